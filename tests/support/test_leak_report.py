#!/usr/bin/env python3
"""Which sanitizer outputs leak_report lets run again: only Qt's network leak,
and a leak check whose tracer crashed after the test passed."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from leak_report import leak_only  # noqa: E402

PASSED = "[==========] 1 test from 1 test suite ran. (40 ms total)\n[  PASSED  ] 1 test.\n"
HEADER = "\n=================================================================\n==4242==ERROR: LeakSanitizer: detected memory leaks\n\n"
QT_LEAK = """Direct leak of 16 byte(s) in 1 object(s) allocated from:
    #0 0x7f10 in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95
    #1 0x7f11 in QNetworkAccessManager::createRequest(QNetworkAccessManager::Operation, QNetworkRequest const&, QIODevice*) (/lib/x86_64-linux-gnu/libQt6Network.so.6+0x10bf2a)
    #2 0x7f12 in ApiHttp::send(QNetworkAccessManager*, QNetworkRequest, QByteArray, QByteArray, QHttpMultiPart*, long long, ApiHttp::Wait) src/app/core/remote_shop_api_http.cpp:120

Indirect leak of 24 byte(s) in 1 object(s) allocated from:
    #0 0x7f20 in malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69
    #1 0x7f21 in QArrayData::allocate(QArrayData**, long long, long long, long long, QArrayData::AllocationOption) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x11a2b3)
    #2 0x7f22 in QHttpNetworkRequest::QHttpNetworkRequest(QHttpNetworkRequest const&) (/lib/x86_64-linux-gnu/libQt6Network.so.6+0x9e1c4)

"""
APP_LEAK = """Direct leak of 48 byte(s) in 1 object(s) allocated from:
    #0 0x7f30 in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95
    #1 0x7f31 in CatalogView::loadProducts() src/app/home/catalog_view.cpp:88
    #2 0x7f32 in QNetworkReplyHttpImpl::replyFinished() (/lib/x86_64-linux-gnu/libQt6Network.so.6+0x12c0a1)

"""
# Frames of Qt's core without symbols, and a stack whose unwinding broke in
# it, as a leak of Qt's network thread can give.
UNNAMED_QT = """Indirect leak of 1232 byte(s) in 14 object(s) allocated from:
    #0 0x7f40 in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95
    #1 0x7f41  (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x15eb4c)

Indirect leak of 36 byte(s) in 1 object(s) allocated from:
    #0 0x7f42 in __interceptor_malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69
    #1 0x7f43 in QArrayData::allocate(QArrayData**, long long, long long, long long, QArrayData::AllocationOption) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x1f72b2)
    #2 0x9c7428e1612aecff  (<unknown module>)
    #3 0x7f44 in _dl_lookup_symbol_x elf/dl-lookup.c:776

"""
UNNAMED_OTHER = """Indirect leak of 64 byte(s) in 1 object(s) allocated from:
    #0 0x7f50 in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95
    #1 0x7f51  (/usr/lib/x86_64-linux-gnu/libfoo.so.1+0x1234)

"""
# Qt's core templates, built into the caller from Qt's headers, under a
# network object: still Qt's core.
QT_INLINE = """Indirect leak of 192 byte(s) in 1 object(s) allocated from:
    #0 0x7f60 in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95
    #1 0x7f61 in QUrl::detach() (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x10cf79)
    #2 0x7f62 in QHashPrivate::Data<QHashPrivate::Node<QString, QObject*> >::detached(QHashPrivate::Data<QHashPrivate::Node<QString, QObject*> >*) /usr/include/x86_64-linux-gnu/qt6/QtCore/qhash.h:540

"""
SUMMARY = "SUMMARY: AddressSanitizer: 40 byte(s) leaked in 2 allocation(s).\n"
TRACER = ("Tracer caught signal 11: addr=0x41f0 pc=0x7f0f718e80f0 sp=0x7f0f5531dd10\n"
          "==17429==LeakSanitizer has encountered a fatal error.\n"
          "==17429==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1\n")

CASES = [
    ("Qt's network objects only", PASSED + HEADER + QT_LEAK + SUMMARY, True),
    ("an object our code allocated, called from Qt's network code", PASSED + HEADER + QT_LEAK + APP_LEAK
     + SUMMARY, False),
    ("Qt's network objects with some of Qt's own frames unnamed", PASSED + HEADER + QT_LEAK + UNNAMED_QT + SUMMARY,
     True),
    ("only unnamed frames of Qt's own: nothing blames its network code", PASSED + HEADER + UNNAMED_QT + SUMMARY,
     False),
    ("Qt's network objects with a frame of Qt's core headers", PASSED + HEADER + QT_LEAK + QT_INLINE + SUMMARY,
     True),
    ("our code's frame after one of Qt's core headers", PASSED + HEADER + QT_LEAK
     + QT_INLINE.replace("qhash.h:540\n", "qhash.h:540\n    #3 0x7f63 in CatalogView::loadProducts() src/app/home/catalog_view.cpp:88\n")
     + SUMMARY, False),
    ("an unnamed frame of another library", PASSED + HEADER + QT_LEAK + UNNAMED_OTHER + SUMMARY, False),
    ("our code's frame before the stack breaks", PASSED + HEADER + QT_LEAK
     + APP_LEAK.replace("    #2 0x7f32", "    #2 0x1234  (<unknown module>)\n    #3 0x7f32") + SUMMARY, False),
    ("a failed assertion beside the leak",
     "tests/home/catalog_test.cpp:41: Failure\nExpected equality of these values:\n"
     "[  FAILED  ] CatalogTest.X (40 ms)\n" + HEADER + QT_LEAK + SUMMARY, False),
    ("a crash: the test never passed", "==4242==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000000\n",
     False),
    ("a use after free", PASSED + "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020\n"
     + HEADER + QT_LEAK + SUMMARY, False),
    ("undefined behaviour", PASSED + "src/app/core/json.cpp:12:5: runtime error: signed integer overflow\n"
     + HEADER + QT_LEAK + SUMMARY, False),
    ("a report cut short", PASSED + HEADER + QT_LEAK[:200], False),
    ("a plain failure without any report", "[  FAILED  ] CatalogTest.X (40 ms)\n", False),
    ("the leak check's tracer crashed after the test passed", PASSED + TRACER, True),
    ("the tracer crashed after a failed assertion",
     "tests/home/catalog_test.cpp:41: Failure\n[  FAILED  ] CatalogTest.X (40 ms)\n" + TRACER, False),
    ("the tracer crashed beside a use after free",
     PASSED + "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020\n" + TRACER, False),
    ("a fatal error of LeakSanitizer without the tracer's crash",
     PASSED + "==17429==LeakSanitizer has encountered a fatal error.\n", False),
]


def main():
    wrong = [name for name, text, rerun in CASES if leak_only(text) != rerun]
    for name in wrong:
        print(f"misread: {name}", file=sys.stderr)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
