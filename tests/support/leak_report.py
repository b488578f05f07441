#!/usr/bin/env python3
"""Tells a sanitizer test's failure that may run again from one that may not.

Qt leaves an HTTP request's objects behind when its client goes before the
client's network thread has run the clean-up queued for it, and LeakSanitizer
reports them at exit. Only a test whose one fault is that report may run once
more, and so may a test that passed but whose leak check never gave a verdict
because LeakSanitizer's own tracer crashed at exit. A failed assertion, a
crash of the test, any other sanitizer report, or a leaked object allocated
anywhere but in Qt's network code fails at once.

    leak_report.py OUTPUT_FILE        exit 0: rerun, 1: fail now
    leak_report.py --junit FILE.xml   ctest's JUnit file: prints the failed tests
                                      that may rerun; exit 1 when any other failed
"""
import re
import sys
import xml.etree.ElementTree as ET

LEAK_HEADER = "ERROR: LeakSanitizer: detected memory leaks"
OTHER_REPORTS = re.compile(
    r"ERROR: AddressSanitizer|ERROR: LeakSanitizer: (?!detected memory leaks)|runtime error:|"
    r"WARNING: ThreadSanitizer|WARNING: MemorySanitizer|AddressSanitizer:DEADLYSIGNAL|"
    r"^\[  FAILED  \]|: Failure$|terminate called",
    re.M,
)
RECORD = re.compile(r"^(Direct|Indirect) leak of \d+ byte\(s\) in \d+ object\(s\) allocated from:$", re.M)
# Every frame line, also one Qt's libraries give without a symbol.
FRAME = re.compile(r"^\s*#\d+ 0x[0-9a-f]+ +(?:in )?(.*)$", re.M)
# LeakSanitizer stopping the threads to scan them, and crashing while at it.
TRACER_CRASH = re.compile(r"^Tracer caught signal \d+: .*\n==\d+==LeakSanitizer has encountered a fatal error\.$", re.M)
SUMMARY = re.compile(r"^SUMMARY: AddressSanitizer: \d+ byte\(s\) leaked in \d+ allocation\(s\)\.$", re.M)

# Frames that only hand out memory, or Qt's core under a network object's
# own constructor (its library, or its templates built into the caller from
# Qt's core headers); they say nothing about who leaked.
ALLOCATOR = re.compile(
    r"^(operator new|operator new\[\]|malloc|calloc|realloc|__interceptor_|__libc_|strdup|posix_memalign)"
    r"|libasan|liblsan|libQt6Core\.so|/qt6/QtCore/"
)
QT_NETWORK = re.compile(
    r"libQt6Network\.so|\bQNetworkAccessManager|\bQHttpNetwork\w*|\bQNetworkReplyHttpImpl\w*|"
    r"\bQHttpThreadDelegate|\bQNetworkAccess\w*Backend"
)


def leak_only(output: str) -> bool:
    """True when the output's only fault is Qt's network objects leaking, or
    the leak check's tracer crashing after the test passed."""
    if "[  PASSED  ]" not in output or OTHER_REPORTS.search(output):
        return False
    if LEAK_HEADER not in output:
        return bool(TRACER_CRASH.search(output)) and not RECORD.search(output)
    report = output[output.index(LEAK_HEADER):]
    starts = [m.end() for m in RECORD.finditer(report)]
    if not starts:
        return False
    ends = starts[1:] + [len(report)]
    blamed_network = False
    for start, end in zip(starts, ends):
        # Unwinding through Qt's libraries, built without frame pointers, can
        # break: from an unknown module on the frames are noise.
        frames = []
        for frame in FRAME.findall(report[start:end]):
            if not frame.strip() or "<unknown module>" in frame:
                break
            frames.append(frame)
        culprit = next((f for f in frames if not ALLOCATOR.search(f)), None)
        if culprit is None:
            # Qt's core alone names no culprit: it hangs off what another
            # record names.
            continue
        if not QT_NETWORK.search(culprit):
            return False
        blamed_network = True
    return blamed_network and bool(SUMMARY.search(report))


def failed_from_junit(path: str):
    """(name, leak only) for every failed test of a ctest JUnit file."""
    for case in ET.parse(path).getroot().iter("testcase"):
        if case.get("status") == "fail" or case.find("failure") is not None:
            out = case.find("system-out")
            yield case.get("name"), out is not None and leak_only(out.text or "")


def main(argv):
    if len(argv) == 3 and argv[1] == "--junit":
        final = False
        for name, rerun in failed_from_junit(argv[2]):
            if rerun:
                print(name)
            else:
                final = True
                print(f"not only Qt's network leak: {name}", file=sys.stderr)
        return 1 if final else 0
    if len(argv) == 2:
        with open(argv[1], encoding="utf-8", errors="replace") as f:
            return 0 if leak_only(f.read()) else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
