"""What the line checks share: the lines of a tree's sources with comment
lines left out, the report, and a planted tree for their own tests."""
import os
import re
import subprocess
import sys
import tempfile

COMMENT = re.compile(r"^\s*//")


def lines(root, endings=(".cpp", ".h"), skip=lambda rel, name: False):
    """(path below root, line number, line) of every source line, in a
    stable order; files `skip` names are left out."""
    for dirpath, _, names in os.walk(root):
        for name in sorted(names):
            if not name.endswith(endings):
                continue
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            if skip(rel, name):
                continue
            with open(full, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    if not COMMENT.match(line):
                        yield rel, number, line


def report(problems, advice):
    """Prints the problems and what to do instead; the exit status."""
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"{len(problems)} {advice}", file=sys.stderr)
        return 1
    return 0


def planted(files):
    """A new folder holding `files` (path: text)."""
    root = tempfile.mkdtemp()
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    return root


def run_on(check, files):
    """The check script `check` run on a planted tree of `files`."""
    return subprocess.run([sys.executable, check, planted(files)], capture_output=True, text=True)
