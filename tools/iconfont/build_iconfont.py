#!/usr/bin/python3
"""Builds src/assets/fonts/iconfont.ttf from the Material Icons font of Debian's
fonts-material-design-icons-iconfont (Apache-2.0): one Material glyph at each code
point of mapping.tsv, family "glossamericon". The result is committed; the build
does not run this.

Needs python3-fonttools and fonts-material-design-icons-iconfont."""
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
PKG = "/usr/share/fonts-material-design-icons-iconfont"
SOURCE_FONT = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
SOURCE_CSS = PKG + "/css/material-design-icons.css"
OUT = os.path.join(ROOT, "src", "assets", "fonts", "iconfont.ttf")
FAMILY = "glossamericon"


def read_mapping(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cp, name = line.split("\t")[:2]
            rows.append((int(cp, 16), name))
    return rows


def material_code_points():
    # The package's stylesheet is the table of icon names to code points.
    css = open(SOURCE_CSS, encoding="utf-8").read()
    pairs = re.findall(r'\.material-icons\.([a-z0-9_]+):before\s*\{\s*content:\s*"\\([0-9a-fA-F]+)"', css)
    return {name: int(cp, 16) for name, cp in pairs}


def main():
    mapping = read_mapping(os.path.join(HERE, "mapping.tsv"))
    names = material_code_points()
    missing = sorted({n for _, n in mapping if n not in names})
    if missing:
        sys.exit("unknown Material icon names: " + ", ".join(missing))

    font = TTFont(SOURCE_FONT)
    source_cmap = font.getBestCmap()
    wanted = sorted({names[n] for _, n in mapping})

    # Keep only the chosen glyphs; ligatures and layout tables are of no use here.
    options = subset.Options()
    options.layout_features = []
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.glyph_names = True
    sub = subset.Subsetter(options)
    sub.populate(unicodes=wanted)
    sub.subset(font)
    for tag in ("GSUB", "GPOS", "GDEF"):
        if tag in font:
            del font[tag]

    glyph_of = {cp: source_cmap[names[n]] for cp, n in mapping}
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap = dict(glyph_of)
    font["cmap"].tables = [t for t in font["cmap"].tables if t.isUnicode() and t.format in (4, 12)]
    if not font["cmap"].tables:
        sys.exit("source font has no Unicode cmap")

    name = font["name"]
    name.names = []
    labels = {
        0: "Glyphs from Material Icons, Copyright Google and the Material Design Authors, Apache-2.0",
        1: FAMILY, 2: "Regular", 3: FAMILY + " 1.0", 4: FAMILY, 5: "Version 1.0", 6: FAMILY,
        13: "Licensed under the Apache License, Version 2.0",
        14: "http://www.apache.org/licenses/LICENSE-2.0",
    }
    for nid, text in labels.items():
        name.setName(text, nid, 3, 1, 0x409)
        name.setName(text, nid, 1, 0, 0)
    os2 = font["OS/2"]
    os2.usFirstCharIndex = min(glyph_of)
    os2.usLastCharIndex = min(max(glyph_of), 0xFFFF)

    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    font.save(OUT)
    print("wrote %s: %d code points, %d glyphs" % (OUT, len(glyph_of), len(font.getGlyphOrder())))


if __name__ == "__main__":
    main()
