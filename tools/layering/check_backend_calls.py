#!/usr/bin/env python3
"""Fails when a file of the app module asks the backend from anywhere but
core/ (the backend client and the services), a screen's model (*_model.*) or
a reader of answers (*_answers.*). A view hands its presses to its model,
which asks through its source; the view reads only the model.

Flagged: a request of RemoteShopApi (every static member that returns a
task, read from core/remote_shop_api.h, and its network manager `http`) and
any use of the client underneath (ApiHttp::). Not flagged: the addresses it
builds (avatarUrl, actionsUrl...) and the hooks root sets at start-up.

Usage: check_backend_calls.py [SRC_APP_DIR]
"""
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from source_lines import lines, report  # noqa: E402

OWNER = "core/"
MODEL = re.compile(r"_(model|answers)\.(h|cpp)$")

# Services of process state above core that load for the whole app, each
# asking the backend itself.
ALLOWED = {
    # services of process state above core, not views
    "modes/app_modes.cpp": "the modes service asks for the allowed modes",
    "modes/new_year_event.cpp": "the New Year service asks for its status and the gift",
    "theme/wallet_limits.cpp": "the limits service loads the table the money pages share",
    "wallet/wallet_library.cpp": "the wallet's shared rate loader, called by the wallet's sources",
}

TASK = re.compile(r"^\s*static\s+QCoro::Task<.*?>\s+(\w+)\s*\(")


def requests(app_dir):
    """The names of RemoteShopApi's requests; every member when the header
    cannot be read, so a missing header never lets a call through."""
    header = os.path.join(app_dir, "core", "remote_shop_api.h")
    names = {"http"}
    try:
        with open(header, encoding="utf-8") as f:
            for line in f:
                m = TASK.match(line)
                if m:
                    names.add(m.group(1))
    except OSError:
        return None
    return names


def check(app_dir):
    names = requests(app_dir)
    api = r"\w+" if names is None else "|".join(sorted(names))
    rules = [
        ("a backend request", re.compile(r"\bRemoteShopApi::(" + api + r")\b")),
        ("the backend client", re.compile(r"\bApiHttp::")),
    ]
    def skip(rel, name):
        return rel.startswith(OWNER) or MODEL.search(name) or rel in ALLOWED

    problems = []
    for rel, number, line in lines(app_dir, skip=skip):
        for what, rule in rules:
            if rule.search(line):
                problems.append(f"{rel}:{number}: {what}: {line.strip()}")
    return problems


def main():
    app_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../src/app")
    problems = check(app_dir)
    return report(problems, "backend call(s) outside core, a model or a reader: "
                  "ask through the screen's model and its source")


if __name__ == "__main__":
    sys.exit(main())
