#!/usr/bin/env python3
"""The literal check on small planted trees: roles and steps pass, a literal
font, text colour, spacing, margin or corner radius in a screen fails, theme/
and pictures are free."""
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
    ("spacing and margins from the steps",
     {"home/a.cpp": "row->setSpacing(Theme::space(Space::Gap));\ncol->setContentsMargins(Theme::margins(Space::Large));\n"
                    "col->setContentsMargins(0, 0, 0, 0);\ncol->addSpacing(Theme::kBackRowHeight);\n"}, 0),
    ("a planted spacing by number", {"wallet/a.cpp": "row->setSpacing(8);\n"}, 1),
    ("a planted margin by number", {"account/a.cpp": "col->setContentsMargins(0, 12, 0, 0);\n"}, 1),
    ("a number inside a spacing's expression", {"home/a.cpp": "col->addSpacing(snow ? 20 : Theme::space(Space::Wide));\n"}, 1),
    ("a number in QMargins", {"home/a.cpp": "m = QMargins(6, 0, 6, 0);\n"}, 1),
    ("a horizontal spacing by number", {"home/a.cpp": "grid->setHorizontalSpacing(10);\n"}, 1),
    ("a size compared with is a condition",
     {"wallet/a.cpp": "row->setSpacing(size >= 44 ? Theme::space(Space::Row) : Theme::space(Space::Medium));\n"}, 0),
    ("a number on a wrapped call's next line",
     {"home/a.cpp": "col->setContentsMargins(Theme::space(Space::Large), Theme::space(Space::Row),\n"
                    "                        16, Theme::space(Space::Row));\n"}, 1),
    ("a wrapped call from the steps",
     {"home/a.cpp": "p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::radius(Radius::Field),\n"
                    "                  Theme::radius(Radius::Field));\nrow->setSpacing(0);\n"}, 0),
    ("a planted corner radius by number", {"home/a.cpp": "p.drawRoundedRect(r, 14, 14);\n"}, 1),
    ("a path's corner radius by number", {"wallet/a.cpp": "path.addRoundedRect(r, 18, 18, Qt::AbsoluteSize);\n"}, 1),
    ("a radius from the steps",
     {"home/a.cpp": "p.drawRoundedRect(r, Theme::radius(Radius::Tile), Theme::radius(Radius::Tile));\n"}, 0),
    ("a pill's radius from its height", {"home/a.cpp": "p.drawRoundedRect(r, r.height() / 2, r.height() / 2);\n"}, 0),
    ("a drawn icon's fractional corner", {"root/a.cpp": "p.drawRoundedRect(QRectF(6, 2, 12, 20), 2.4, 2.4);\n"}, 0),
    ("a painter's own shapes", {"art/a.cpp": "p.drawRoundedRect(r, 14, 14);\n"}, 0),
    ("the theme defines the steps",
     {"theme/text_roles.h": "row->setSpacing(8);\n", "theme/tovira_theme.cpp": "p.drawRoundedRect(r, 14, 14);\n"}, 0),
    ("a theme component spacing by number", {"theme/flow_parts.cpp": "row->setSpacing(8);\n"}, 1),
    ("a theme component rounding by number", {"theme/surfaces.cpp": "p.drawRoundedRect(r, 16, 16);\n"}, 1),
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
