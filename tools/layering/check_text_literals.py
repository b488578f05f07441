#!/usr/bin/env python3
"""Fails when a file of the app module outside theme/ sets a font or a text
colour from a literal instead of stating a role of the theme's table, or
spaces, pads or rounds by a number instead of the theme's steps.

Flagged: StartStyles::font( and StartStyles::setTextColor( (the table's
Theme::text replaces both), a font sized or weighted at the call
(setPixelSize, setPointSize[F], setWeight, setBold, a QFont built with a
size), a text colour put into a palette (WindowText, Text, ButtonText) and a
text colour in a style sheet ("color:#...").

Spacing and radii: a whole number other than 0 among the arguments of
setSpacing, setHorizontalSpacing, setVerticalSpacing, addSpacing,
setContentsMargins and QMargins (one compared with, as in "size >= 44 ? ...",
is a condition, not a length), and a whole-number corner radius of
drawRoundedRect or addRoundedRect, anywhere but in the theme's files that
define the steps and the toolkit's look (text_roles, tovira_theme,
start_styles). Theme::space, Theme::margins, Theme::radius and the named
distances of theme/text_roles.h replace them.

Not flagged: fill and drawing colours. Painters (art/, the mode painters, card
faces, brand tiles) draw pictures whose colours are the picture's own; the
rule is about type and text colours, which must follow the theme. Likewise
the painters' shapes: a radius in art/, or a fractional one (a drawn icon's
corner), is the figure's own geometry.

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


# Pictures: their shapes are their own.
PAINTERS = "art/"
# The theme's files that define the steps and the toolkit's look; the rest of
# theme/ (its shared components) spaces and rounds by the steps like any view.
DEFINERS = ("text_roles", "tovira_theme", "start_styles")

SPACING_CALL = re.compile(r"\b(setSpacing|setHorizontalSpacing|setVerticalSpacing|addSpacing|setContentsMargins|"
                          r"QMargins)\(")
RADIUS_CALL = re.compile(r"\b(drawRoundedRect|addRoundedRect)\(")
NUMBER = re.compile(r"(?<![\w.])(\d+)(?![\w.])")
COMPARED = re.compile(r"(<=|>=|==|!=|<|>)\s*$")


def arguments(line, start):
    """The text between the parenthesis opened at start-1 and its match, or the
    rest of the text when it has none."""
    depth = 1
    for i in range(start, len(line)):
        if line[i] in "([{":
            depth += 1
        elif line[i] in ")]}":
            depth -= 1
            if depth == 0:
                return line[start:i]
    return line[start:]


def split(args):
    parts, depth, cur = [], 0, ""
    for ch in args:
        depth += ch in "([{"
        depth -= ch in ")]}"
        if ch == "," and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    return parts + [cur]


def spacing_literal(line):
    for m in SPACING_CALL.finditer(line):
        args = arguments(line, m.end())
        for n in NUMBER.finditer(args):
            if n.group(1) != "0" and not COMPARED.search(args[: n.start()]):
                return True
    return False


def radius_literal(line):
    for m in RADIUS_CALL.finditer(line):
        parts = split(arguments(line, m.end()))
        if len(parts) in (3, 4) and any(re.fullmatch(r"\s*\d+\s*", p) and p.strip() != "0" for p in parts[1:3]):
            return True
    return False


def defines_steps(rel):
    return rel.startswith(OWNER) and rel[len(OWNER):].split(".")[0] in DEFINERS


def check(app_dir):
    def skip(rel, name):
        return defines_steps(rel) or rel in EXEMPT or rel in ALLOWED

    problems = []
    # A call clang-format wrapped is read whole, from the line it starts on.
    held = None  # (rel, number, text so far) of a call still open
    for rel, number, line in lines(app_dir, skip=skip):
        if not rel.startswith(OWNER):
            for what, rule in RULES:
                if rule.search(line):
                    problems.append(f"{rel}:{number}: {what}: {line.strip()}")
        if held and held[0] == rel:
            held = (rel, held[1], held[2] + " " + line.strip())
        else:
            held = (rel, number, line)
        text = held[2]
        if text.count("(") > text.count(")") and (SPACING_CALL.search(text) or RADIUS_CALL.search(text)):
            continue
        rel, start, text = held
        held = None
        if spacing_literal(text):
            problems.append(f"{rel}:{start}: a spacing or margin by number: {text.strip()}")
        if not rel.startswith(PAINTERS) and radius_literal(text):
            problems.append(f"{rel}:{start}: a corner radius by number: {text.strip()}")
    return problems


def main():
    app_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../src/app")
    problems = check(app_dir)
    return report(problems, "literal(s): state a TextRole/ColorRole, a Space or a Radius (theme/text_roles.h) instead")


if __name__ == "__main__":
    sys.exit(main())
