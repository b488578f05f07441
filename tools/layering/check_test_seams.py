#!/usr/bin/env python3
"""Fails when a test outside tests/support sets a test seam by a bare call
(`Thing::setSomethingForTesting(...)`) instead of through a guard that puts
it back (support/seams.h: `Seam name{&Thing::setSomethingForTesting, value}`).

A bare set outlives its test: the next test in the same process meets the
seam as the last one left it, so a binary passes one test a process and
fails run whole. Taking the setter's address for a guard is the allowed form.

Usage: check_test_seams.py [TESTS_DIR]
"""
import os
import re
import sys

# The guards themselves, and the fixtures' plumbing, live here.
OWNER = "support/"

# A call of a setter seam, not its address (`&Thing::setXForTesting`).
# The Windows runner's seams are named in its own style (SetXForTesting).
BARE_SET = re.compile(r"(?<![&\w:])(?:\w+::)*(?<!\w)[sS]et\w*ForTesting\s*\(")
ADDRESS = re.compile(r"&\s*(?:\w+::)*[sS]et\w*ForTesting\b")
COMMENT = re.compile(r"^\s*//")


def bare_calls(line):
    # Drop what takes an address first, so `&A::setXForTesting` never matches.
    return BARE_SET.search(ADDRESS.sub("", line))


def check(tests_dir):
    problems = []
    for dirpath, _, names in os.walk(tests_dir):
        for name in sorted(names):
            if not name.endswith((".cpp", ".h", ".cc")):
                continue
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, tests_dir).replace(os.sep, "/")
            if rel.startswith(OWNER):
                continue
            with open(full, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    if COMMENT.match(line):
                        continue
                    if bare_calls(line):
                        problems.append(f"{rel}:{number}: {line.strip()}")
    return problems


def main():
    tests_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../tests")
    problems = check(tests_dir)
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"{len(problems)} bare seam set(s): hold a Seam (tests/support/seams.h) instead", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
