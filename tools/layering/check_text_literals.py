#!/usr/bin/env python3
"""Fails when a file of the app module outside theme/ sets a font or a text
colour from a literal instead of stating a role of the theme's table.

Flagged: StartStyles::font( and StartStyles::setTextColor( (the table's
Theme::text replaces both), a font sized or weighted at the call
(setPixelSize, setPointSize[F], setWeight, setBold, a QFont built with a
size), a text colour put into a palette (WindowText, Text, ButtonText) and a
text colour in a style sheet ("color:#...").

Not flagged: fill and drawing colours. Painters (art/, the mode painters, card
faces, brand tiles) draw pictures whose colours are the picture's own; the
rule is about type and text colours, which must follow the theme.

Usage: check_text_literals.py [SRC_APP_DIR]
"""
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from source_lines import lines, report  # noqa: E402

# theme/ owns the table and the helpers the rule names.
OWNER = "theme/"

# Not views: a printed document's type is set in points for paper (the
# printer's raster lines in its dots), and the start-up error shows when the
# theme could not be read.
EXEMPT = {
    "receipts/raster_line.cpp",
    "receipts/receipt_fonts.cpp",
    "receipts/receipt_service.cpp",
    "root/startup_error.cpp",
}

# Not converted yet: their owners are rewriting them. Empty this list as each
# lands converted.
ALLOWED = set()

RULES = [
    ("a literal font", re.compile(r"StartStyles::font\(")),
    ("a literal text colour", re.compile(r"\bsetTextColor\(")),
    ("a font sized at the call", re.compile(r"\bset(PixelSize|PointSizeF?)\(")),
    ("a font weighted at the call", re.compile(r"\bset(Weight|Bold)\(")),
    ("a font built with a size", re.compile(r"\bQFont(\s+\w+)?\s*[({][^;]*?,\s*[0-9]")),
    ("a text colour in a palette", re.compile(r"setColor\(\s*(QPalette::)?(WindowText|Text|ButtonText)\b")),
    ("a text colour in a style sheet", re.compile(r"[{;\"]\s*color\s*:\s*#")),
]


def check(app_dir):
    def skip(rel, name):
        return rel.startswith(OWNER) or rel in EXEMPT or rel in ALLOWED

    problems = []
    for rel, number, line in lines(app_dir, skip=skip):
        for what, rule in RULES:
            if rule.search(line):
                problems.append(f"{rel}:{number}: {what}: {line.strip()}")
    return problems


def main():
    app_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../src/app")
    problems = check(app_dir)
    return report(problems, "literal(s): state a TextRole/ColorRole (theme/text_roles.h) instead")


if __name__ == "__main__":
    sys.exit(main())
