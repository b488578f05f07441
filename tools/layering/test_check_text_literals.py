#!/usr/bin/env python3
"""The literal check on small planted trees: roles pass, a literal font or text
colour in a screen fails, theme/ and picture colours are free."""
import os
import sys

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_text_literals.py")
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(CHECK))
from check_text_literals import ALLOWED  # noqa: E402
from source_lines import run_on  # noqa: E402


def run(files):
    return run_on(CHECK, files)


CASES = [
    ("a screen stating roles", {"home/a.cpp": "Theme::text(m_title, TextRole::PageTitle, ColorRole::Ink);\n"}, 0),
    ("a planted StartStyles::font in a screen", {"home/a.cpp": "m_title->setFont(StartStyles::font(13, 700));\n"}, 1),
    ("a literal text colour", {"account/a.cpp": "StartStyles::setTextColor(m_hint, Qt::white);\n"}, 1),
    ("a font sized by hand", {"home/a.cpp": "QFont f = font();\nf.setPixelSize(13);\n"}, 1),
    ("a font built with a size", {"receipts/a.cpp": 'QFont f(QStringLiteral("Vazirmatn"), 12);\n'}, 1),
    ("a text colour in a palette", {"root/a.cpp": "pal.setColor(QPalette::WindowText, QColor(0x1F1B2E));\n"}, 1),
    ("a text colour in a style sheet", {"home/a.cpp": 'l->setStyleSheet("background:#FFF;color:#92400E;");\n'}, 1),
    ("the theme defines the table", {"theme/a.cpp": "f.setPixelSize(13);\nStartStyles::font(13, 700);\n"}, 0),
    ("a painter's own colours", {"art/a.cpp": "p.setBrush(QColor(0xF59E0B));\n"}, 0),
    ("a comment naming the old call", {"home/a.cpp": "// was StartStyles::font(13, 700)\n"}, 0),
]
# The list shrinks as files are converted; while it has one, it may keep a literal.
if ALLOWED:
    CASES.append(("a file still allowed", {sorted(ALLOWED)[0]: "l->setFont(StartStyles::font(20, 900));\n"}, 0))

failed = 0
for name, files, expected in CASES:
    got = run(files)
    if got.returncode != expected:
        failed += 1
        print(f"FAIL {name}: exit {got.returncode}, expected {expected}\n{got.stderr}")
    else:
        print(f"ok   {name}")
sys.exit(1 if failed else 0)
