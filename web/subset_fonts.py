#!/usr/bin/env python3
"""Cuts the Nanum fonts for the web build: ASCII, every Hangul syllable and jamo (a player may
type any nickname), and every other character that the assets and the code hold.

    subset_fonts.py SOURCE_ROOT OUT_DIR

Needs Debian's python3-fonttools and fonts-nanum. Prints the sizes before and after."""
import os
import logging
import pathlib
import sys

from fontTools import subset

logging.getLogger("fontTools").setLevel(logging.ERROR)  # it lists the hinting tables it drops

FONTS = "/usr/share/fonts/truetype/nanum"
NAMES = ["NanumGothic.ttf", "NanumGothicBold.ttf"]
TEXT_FOLDERS = ["assets", "engine", "game", "content", "platform", "app"]
TEXT_SUFFIXES = {".json", ".cpp", ".h"}


def used_characters(root):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars |= {chr(c) for c in range(0xAC00, 0xD7A4)}  # Hangul syllables
    chars |= {chr(c) for c in range(0x3131, 0x318F)}  # compatibility jamo, shown while composing
    for folder in TEXT_FOLDERS:
        for path in pathlib.Path(root, folder).rglob("*"):
            if path.suffix in TEXT_SUFFIXES and path.is_file():
                chars |= set(path.read_text(encoding="utf-8", errors="ignore"))
    return {c for c in chars if ord(c) >= 0x20}


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    root, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    text = "".join(sorted(used_characters(root)))
    for name in NAMES:
        source = os.path.join(FONTS, name)
        if not os.path.isfile(source):
            sys.exit(f"subset_fonts: {source} is missing; it comes with Debian's fonts-nanum")
        options = subset.Options()
        options.layout_features = ["*"]
        font = subset.load_font(source, options)
        cutter = subset.Subsetter(options)
        cutter.populate(text=text)
        cutter.subset(font)
        target = os.path.join(out, name)
        subset.save_font(font, target, options)
        print(f"{name}: {os.path.getsize(source) // 1024} KiB -> {os.path.getsize(target) // 1024} KiB "
              f"({len(text)} characters)")


if __name__ == "__main__":
    main()
