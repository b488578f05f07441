#!/usr/bin/env python3
"""Writes core/text_keys.h: one constant per key of the translation table.

Usage: gen_text_keys.py KEYS_TXT OUT_HEADER
A key that is a C++ keyword gets a trailing underscore ("or" is Tk::or_).
The header is rewritten only when its text changes, so a touch of the key
list recompiles nothing.
"""
import os
import re
import sys

CPP_KEYWORDS = set("""
alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t char32_t
class compl concept const consteval constexpr constinit const_cast continue co_await co_return co_yield
decltype default delete do double dynamic_cast else enum explicit export extern false float for friend
goto if inline int long mutable namespace new noexcept not not_eq nullptr operator or or_eq private
protected public register reinterpret_cast requires return short signed sizeof static static_assert
static_cast struct switch template this thread_local throw true try typedef typeid typename union
unsigned using virtual void volatile wchar_t while xor xor_eq
""".split())
KEY = re.compile(r"^[a-z_][a-z0-9_]*$")


def main():
    src, out = sys.argv[1], sys.argv[2]
    with open(src, encoding="utf-8") as f:
        keys = [line.strip() for line in f if line.strip()]
    bad = [k for k in keys if not KEY.match(k)]
    if bad:
        sys.exit(f"gen_text_keys: not a plain key: {bad[:5]}")
    lines = [
        "// Generated from tools/i18n/keys.txt by tools/i18n/gen_text_keys.py; do not edit.",
        "#pragma once",
        "",
        '#include "core/text_key.h"',
        "",
        "namespace Tk {",
    ]
    for k in keys:
        name = k + "_" if k in CPP_KEYWORDS else k
        lines.append(f'inline constexpr TextKey {name}{{"{k}"}};')
    lines += ["}  // namespace Tk", ""]
    text = "\n".join(lines)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    if os.path.exists(out):
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
