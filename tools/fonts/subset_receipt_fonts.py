#!/usr/bin/env python3
"""Cuts the receipt faces down to the characters receipts can carry, unhinted.

Receipts hold the app's own English rows and whatever names, products and
notes the user and the server bring, in Arabic, Kurdish, Turkish or Latin
script: the subset keeps every character those need, with the layout tables
(the shaping, mark and kerning features the shaper applies) for the glyphs
kept. Without hinting and the
unused glyphs the PDF writer has far less to read and load for each document.

usage: subset_receipt_fonts.py OUT_DIR FONT.ttf...
A face whose file name starts with NotoSansMath keeps the minus sign alone:
it is there only for U+2212, which the other faces lack.

The cut faces take family names of their own, one a file, so the font
matcher never mixes them up with the whole Noto files a system may have
installed under the same names; the PostScript name stays, so a PDF still
names the face it embeds.
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# Inclusive ranges of code points.
RECEIPT_TEXT = [
    (0x0020, 0x007E),  # ASCII
    (0x00A0, 0x00FF),  # Latin-1
    (0x0100, 0x017F),  # Latin Extended-A (Turkish ğ, ı, İ, ş)
    (0x0300, 0x036F),  # combining marks (a lower-cased İ is i and U+0307)
    (0x0600, 0x06FF),  # Arabic, with the Kurdish letters and both digit sets
    (0x0750, 0x077F),  # Arabic Supplement
    (0x2000, 0x206F),  # punctuation, joiners, direction marks and isolates
    (0x20A0, 0x20CF),  # currency signs (euro, lira)
    (0x2190, 0x2199),  # arrows
    (0x2212, 0x2212),  # minus
    (0x25CC, 0x25CC),  # dotted circle, for a mark without its letter
    (0xFB50, 0xFDFF),  # Arabic presentation forms A
    (0xFE70, 0xFEFF),  # Arabic presentation forms B
    (0xFFFD, 0xFFFD),
]
MINUS_ONLY = [(0x0020, 0x0020), (0x2212, 0x2212)]

# One family a file: a fallback family keeps the face it names, where the
# matcher may hand a bold request the regular face of a shared family.
FAMILIES = {
    "NotoNaskhArabic-Regular": "Tovira Receipt Naskh",
    "NotoSans-Regular": "Tovira Receipt Sans",
    "NotoSans-Bold": "Tovira Receipt Sans Bold",
    "NotoSansMath-Regular": "Tovira Receipt Math",
}


def code_points(ranges):
    return [c for lo, hi in ranges for c in range(lo, hi + 1)]


def family_of(file_name):
    return FAMILIES.get(os.path.splitext(file_name)[0])


def rename(font, family):
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 16):
            names.setName(family, record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID == 4:
            names.setName(family, record.nameID, record.platformID, record.platEncID, record.langID)


def cut(source, target):
    file_name = os.path.basename(source)
    ranges = MINUS_ONLY if file_name.startswith("NotoSansMath") else RECEIPT_TEXT
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = False
    options.ignore_missing_unicodes = True
    options.glyph_names = False
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=code_points(ranges))
    subsetter.subset(font)
    family = family_of(file_name)
    if family:
        rename(font, family)
    tmp = target + ".tmp"
    font.save(tmp)
    os.replace(tmp, target)


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    out_dir = argv[1]
    os.makedirs(out_dir, exist_ok=True)
    for source in argv[2:]:
        cut(source, os.path.join(out_dir, os.path.basename(source)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
