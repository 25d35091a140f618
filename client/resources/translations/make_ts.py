#!/usr/bin/python3
"""Writes the Qt translation source (.ts) of one brand and language from texts.tsv.

usage: make_ts.py TEXTS BRANDS BRAND LANGUAGE OUT
  LANGUAGE is en_US or zh_CN. Every text lives in the context "QObject", where the client
  looks all of them up. "{brand}", "{product}", "{web}", "{guide}" and "{mail}" in a text
  are replaced by the brand's row of BRANDS.
"""
import sys
from xml.sax.saxutils import escape


def read_tsv(path):
    with open(path, encoding="utf-8") as f:
        lines = [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]
    header = lines[0].split("\t")
    rows = []
    for number, line in enumerate(lines[1:], start=2):
        fields = line.split("\t")
        if len(fields) != len(header):
            sys.exit(f"{path}:{number}: expected {len(header)} tab-separated columns, got {len(fields)}")
        rows.append(dict(zip(header, fields)))
    return rows


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    texts_path, brands_path, brand, language, out = sys.argv[1:]
    column = {"en_US": "en", "zh_CN": "zh"}.get(language)
    if column is None:
        sys.exit(f"unknown language {language}")
    brands = {row["brand"]: row for row in read_tsv(brands_path)}
    if brand not in brands:
        sys.exit(f"unknown brand {brand}")
    values = brands[brand]

    seen = set()
    messages = []
    for row in read_tsv(texts_path):
        key = row["key"]
        if key in seen:
            sys.exit(f"{texts_path}: key {key!r} appears twice")
        seen.add(key)
        text = row[column]
        for name in ("brand", "product", "web", "guide", "mail"):
            text = text.replace("{" + name + "}", values[name])
        messages.append(
            "    <message>\n"
            f"        <source>{escape(key)}</source>\n"
            f"        <translation>{escape(text)}</translation>\n"
            "    </message>\n")

    with open(out, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        f.write(f'<TS version="2.1" language="{language}">\n<context>\n    <name>QObject</name>\n')
        f.writelines(messages)
        f.write("</context>\n</TS>\n")


if __name__ == "__main__":
    main()
