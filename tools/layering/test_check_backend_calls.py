#!/usr/bin/env python3
"""The backend-call check on small planted trees: models, readers and core
may ask, a view may not, and an address or a hook is no request."""
import os
import sys

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_backend_calls.py")
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(CHECK))
from check_backend_calls import ALLOWED  # noqa: E402
from source_lines import run_on  # noqa: E402

HEADER = (
    "class RemoteShopApi {\npublic:\n"
    "    static QCoro::Task<ApiResult> kycStatus();\n"
    "    static QCoro::Task<ApiResult> submitKyc(const QString& fullName,\n"
    "                                            const QString& docType);\n"
    "    static QString avatarUrl(const QString& key);\n"
    "    static inline std::function<void()> onSessionExpired;\n};\n"
)


def run(files, header=True):
    return run_on(CHECK, {"core/remote_shop_api.h": HEADER, **files} if header else files)


CALL = "const ApiResult r = co_await RemoteShopApi::kycStatus();\n"
CASES = [
    ("a planted request in a view", {"account/kyc_screen.cpp": CALL}, 1, True),
    ("a request split over lines", {"home/a.cpp": "co_await RemoteShopApi::submitKyc(\n  name, type);\n"}, 1, True),
    ("a request in a header", {"home/a.h": "inline auto f() { return RemoteShopApi::kycStatus(); }\n"}, 1, True),
    ("the client underneath", {"home/a.cpp": "ApiHttp::inFlightForTesting();\n"}, 1, True),
    ("its network manager", {"home/a.cpp": "RemoteShopApi::http()->get(request);\n"}, 1, True),
    ("a model asks", {"account/kyc_model.cpp": CALL}, 0, True),
    ("a reader asks", {"wallet/gift_answers.cpp": CALL}, 0, True),
    ("core asks", {"core/session.cpp": CALL}, 0, True),
    ("a name that only ends like a model", {"home/remodel.cpp": CALL}, 1, True),
    ("an address is no request", {"receipts/a.cpp": "QUrl(RemoteShopApi::avatarUrl(key));\n"}, 0, True),
    ("a hook set at start-up", {"root/a.cpp": "RemoteShopApi::onSessionExpired = [] {};\n"}, 0, True),
    ("a comment naming the call", {"home/a.cpp": "// was RemoteShopApi::kycStatus()\n"}, 0, True),
    ("a page moved onto its model", {"home/catalog_view.cpp": CALL}, 1, True),
    ("without the header every member counts", {"home/a.cpp": "RemoteShopApi::avatarUrl(key);\n"}, 1, False),
]
# The list shrinks as views are converted; while it has one, it may still ask.
if ALLOWED:
    CASES.append(("a file still allowed", {sorted(ALLOWED)[0]: CALL}, 0, True))

failed = 0
for name, files, expected, header in CASES:
    got = run(files, header)
    if got.returncode != expected:
        failed += 1
        print(f"FAIL {name}: exit {got.returncode}, expected {expected}\n{got.stderr}")
    else:
        print(f"ok   {name}")
sys.exit(1 if failed else 0)
