#!/usr/bin/env python3
"""The seam check on small planted trees: guards pass, a bare set in a test or
a fixture fails, tests/support and comments are free."""
import os
import sys

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_test_seams.py")
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(CHECK))
from source_lines import run_on  # noqa: E402


def run(files):
    return run_on(CHECK, files)


CASES = [
    ("a guard member", {"wallet/a_test.cpp": "Seam link{&ConnectivityService::setPlatformForTesting, p};\n"}, 0),
    ("a guard over two lines", {"home/a_test.cpp": "Seam s{\n    &Clock::setTimerScaleForTesting, 0.0, 1.0};\n"}, 0),
    ("an optional guard", {"toolkit/a_test.cpp": "o.emplace(&AnimationPreference::setDisabledForTesting, false);\n"}, 0),
    ("a bare set in a test", {"wallet/a_test.cpp": "    ConnectivityService::setPlatformForTesting(link);\n"}, 1),
    ("a bare set in a fixture", {"home/home_fixture.h": "AnimationPreference::setDisabledForTesting(false);\n"}, 1),
    ("a bare set beside a guard", {"a/b.cpp": "Seam s{&A::setXForTesting, 1}; A::setYForTesting(2);\n"}, 1),
    ("a bare set in the Windows style", {"windows/a_test.cpp": "    SetWindowAttributeSetterForTesting(nullptr);\n"}, 1),
    ("a Windows-style guard", {"windows/a_test.cpp": "Seam a{&SetWindowAttributeSetterForTesting, &f};\n"}, 0),
    ("a bare set without its class", {"a/b.cpp": "    setHookForTesting(nullptr);\n"}, 1),
    ("the guards' own home", {"support/seams.h": "set(value); A::setXForTesting(v);\n"}, 0),
    ("a comment naming the call", {"a/b.cpp": "// was A::setXForTesting(1)\n"}, 0),
    ("other test hooks", {"a/b.cpp": "FrameTicker::tickForTesting();\nA::resetForTesting();\n"}, 0),
]

failed = 0
for name, files, expected in CASES:
    got = run(files)
    if got.returncode != expected:
        failed += 1
        print(f"FAIL {name}: exit {got.returncode}, expected {expected}\n{got.stderr}")
    else:
        print(f"ok   {name}")
sys.exit(1 if failed else 0)
