#!/usr/bin/python3
"""Renders the SVG drawings of this folder into the PNG (and the one GIF) names the
interface loads from "qrc:/assets/". The results are committed; the build does not
run this. Needs librsvg2-bin (rsvg-convert) and python3-pil."""
import os
import subprocess
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(os.path.dirname(os.path.dirname(HERE)), "src", "assets")

# name -> width in pixels; twice the size shown, so they stay sharp when scaled.
PNGS = {
    "error": 64, "warning": 64, "info": 64, "question": 64,
    "icon": 256, "icon_macbar": 44,
    "titlebar": 576, "titlebar_blackwhite": 576,
    "empty": 184, "triangle-down": 32, "welcomCover": 1000,
    "sn": 56, "sn_blackwhite": 56, "zo": 56, "zo_blackwhite": 56,
}
LOADING_FRAMES = 18
LOADING_SIZE = 90


def rsvg(svg_path, png_path, width):
    subprocess.run(["rsvg-convert", "-w", str(width), "-o", png_path, svg_path], check=True)


def render_loading():
    template = open(os.path.join(HERE, "loading.svg"), encoding="utf-8").read()
    frames = []
    with tempfile.TemporaryDirectory() as tmp:
        for i in range(LOADING_FRAMES):
            svg = os.path.join(tmp, "f%d.svg" % i)
            png = os.path.join(tmp, "f%d.png" % i)
            with open(svg, "w", encoding="utf-8") as f:
                f.write(template.replace("ANGLE", str(i * 360 / LOADING_FRAMES)))
            rsvg(svg, png, LOADING_SIZE)
            rgba = Image.open(png).convert("RGBA")
            # GIF has one-bit transparency: blend the soft edge over white and keep
            # only clearly empty pixels transparent.
            flat = Image.new("RGBA", rgba.size, (255, 255, 255, 255))
            flat.alpha_composite(rgba)
            frame = flat.convert("P", palette=Image.ADAPTIVE, colors=63)
            mask = rgba.getchannel("A").point(lambda a: 255 if a < 24 else 0)
            frame.paste(63, mask=mask)
            frames.append(frame)
    out = os.path.join(ASSETS, "loading.gif")
    frames[0].save(out, save_all=True, append_images=frames[1:], duration=55, loop=0,
                   transparency=63, disposal=2, optimize=False)


def main():
    os.makedirs(ASSETS, exist_ok=True)
    for name, width in PNGS.items():
        rsvg(os.path.join(HERE, name + ".svg"), os.path.join(ASSETS, name + ".png"), width)
    render_loading()
    print("rendered %d images into %s" % (len(PNGS) + 1, ASSETS))


if __name__ == "__main__":
    main()
