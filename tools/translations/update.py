#!/usr/bin/python3
"""Brings src/translations/en.ts and zh-Hant.ts up to date with the texts in the
code: lupdate collects them, English comes from english.tsv, Traditional Chinese
from OpenCC (s2twp) unless zh-Hant-overrides.tsv holds a reviewed form. Texts
without English stay unfinished, which the translation test reports.

To add texts: write them in the code, add their English to english.tsv, run this,
review the Traditional Chinese in the diff (correct it in zh-Hant-overrides.tsv).
Needs qttools5-dev-tools (lupdate) and opencc."""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SRC = os.path.join(ROOT, "src")
TS_DIR = os.path.join(SRC, "translations")
LUPDATE = "/usr/lib/qt5/bin/lupdate" if os.path.exists("/usr/lib/qt5/bin/lupdate") else "lupdate"


def read_table(path):
    table = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            context, source, text = line.split("\t", 2)
            table[(context, source.replace("\\n", "\n"))] = text.replace("\\n", "\n")
    return table


def lookup(table, context, source):
    if (context, source) in table:
        return table[(context, source)]
    return table.get(("*", source))


def opencc(texts):
    if not texts:
        return []
    sep = "\u2028"
    joined = "\n".join(t.replace("\n", sep) for t in texts) + "\n"
    out = subprocess.run(["opencc", "-c", "s2twp.json"], input=joined.encode("utf-8"),
                         stdout=subprocess.PIPE, check=True).stdout.decode("utf-8")
    lines = out.rstrip("\n").split("\n")
    if len(lines) != len(texts):
        sys.exit("opencc returned %d lines for %d texts" % (len(lines), len(texts)))
    return [l.replace(sep, "\n") for l in lines]


def run_lupdate(ts, language):
    subprocess.run([LUPDATE, "-silent", "-locations", "none", "-no-obsolete",
                    "-target-language", language, SRC, "-ts", ts], check=True)


def messages(tree):
    for context in tree.getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            yield name, message


def set_translation(message, text):
    translation = message.find("translation")
    translation.text = text
    translation.attrib.pop("type", None)


def write(tree, path):
    body = ET.tostring(tree.getroot(), encoding="unicode")
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n' + body + "\n")


def main():
    os.makedirs(TS_DIR, exist_ok=True)
    english = read_table(os.path.join(HERE, "english.tsv"))
    overrides = read_table(os.path.join(HERE, "zh-Hant-overrides.tsv"))

    en_ts = os.path.join(TS_DIR, "en.ts")
    run_lupdate(en_ts, "en")
    tree = ET.parse(en_ts)
    missing = []
    for context, message in messages(tree):
        source = message.findtext("source")
        text = lookup(english, context, source)
        if text is None:
            missing.append("%s\t%s" % (context, source))
        else:
            set_translation(message, text)
    write(tree, en_ts)

    hant_ts = os.path.join(TS_DIR, "zh-Hant.ts")
    run_lupdate(hant_ts, "zh_TW")
    tree = ET.parse(hant_ts)
    pending = [(c, m) for c, m in messages(tree)]
    converted = opencc([m.findtext("source") for _, m in pending])
    for (context, message), text in zip(pending, converted):
        reviewed = lookup(overrides, context, message.findtext("source"))
        set_translation(message, reviewed if reviewed is not None else text)
    write(tree, hant_ts)

    if missing:
        print("No English yet (add to tools/translations/english.tsv):")
        print("\n".join(missing))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
