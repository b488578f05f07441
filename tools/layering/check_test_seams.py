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

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from source_lines import lines, report  # noqa: E402

# The guards themselves, and the fixtures' plumbing, live here.
OWNER = "support/"

# A call of a setter seam, not its address (`&Thing::setXForTesting`).
# The Windows runner's seams are named in its own style (SetXForTesting).
BARE_SET = re.compile(r"(?<![&\w:])(?:\w+::)*(?<!\w)[sS]et\w*ForTesting\s*\(")
ADDRESS = re.compile(r"&\s*(?:\w+::)*[sS]et\w*ForTesting\b")


def bare_calls(line):
    # Drop what takes an address first, so `&A::setXForTesting` never matches.
    return BARE_SET.search(ADDRESS.sub("", line))


def check(tests_dir):
    problems = []
    for rel, number, line in lines(tests_dir, (".cpp", ".h", ".cc"), lambda rel, name: rel.startswith(OWNER)):
        if bare_calls(line):
            problems.append(f"{rel}:{number}: {line.strip()}")
    return problems


def main():
    tests_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../tests")
    problems = check(tests_dir)
    return report(problems, "bare seam set(s): hold a Seam (tests/support/seams.h) instead")


if __name__ == "__main__":
    sys.exit(main())
