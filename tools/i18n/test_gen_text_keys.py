#!/usr/bin/env python3
"""The text-key headers on small planted trees: a source gets the keys it
uses, a misspelt key fails naming its line, and a new key rewrites only the
headers of the sources that use it."""
import os
import subprocess
import sys
import tempfile

GEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gen_text_keys.py")


class Tree:
    def __init__(self, keys, files):
        self.root = tempfile.mkdtemp()
        self.keys = os.path.join(self.root, "keys.txt")
        self.manifest = os.path.join(self.root, "files.txt")
        self.out = os.path.join(self.root, "out")
        self.write(self.keys, "\n".join(keys) + "\n")
        for path, text in files.items():
            self.write(os.path.join(self.root, path), text)
        self.write(self.manifest, "\n".join(os.path.join(self.root, p) for p in files) + "\n")

    @staticmethod
    def write(path, text):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def run(self):
        return subprocess.run([sys.executable, GEN, self.keys, self.out, self.root, self.manifest],
                              capture_output=True, text=True)

    def header(self, path):
        with open(os.path.join(self.out, path), encoding="utf-8") as f:
            return f.read()

    def stamps(self):
        found = {}
        for d, _, names in os.walk(self.out):
            for n in names:
                found[os.path.relpath(os.path.join(d, n), self.out)] = os.stat(os.path.join(d, n)).st_mtime_ns
        return found


def constant(name, key):
    return f'inline constexpr TextKey {name}{{"{key}"}};'


failures = []


def check(name, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else f": {detail}"))
    if not ok:
        failures.append(name)


# What each source's header holds.
tree = Tree(["title", "or", "hint", "shared_label"],
            {"src/a.cpp": "f(Tk::title);\nf(Tk::or_);\n// Tk::hint in a comment\ng(\"Tk::hint\");\n",
             "src/b.cpp": "f(Tk::hint);\nf(Tk::shared_label);\n",
             "src/c.h": "inline TextKey k() { return Tk::shared_label; }\n"})
got = tree.run()
check("known keys build", got.returncode == 0, got.stderr)
CASES = [
    ("a source gets the keys it uses", "src/a.cpp.h", constant("title", "title"), True),
    ("a keyword key takes a trailing underscore", "src/a.cpp.h", constant("or_", "or"), True),
    ("a key in a comment or a string is no use", "src/a.cpp.h", constant("hint", "hint"), False),
    ("a source gets no key it does not use", "src/b.cpp.h", constant("title", "title"), False),
    ("a key a header uses is shared", "shared.h", constant("shared_label", "shared_label"), True),
    ("a shared key is not defined twice", "src/b.cpp.h", constant("shared_label", "shared_label"), False),
]
for name, header, line, present in CASES:
    check(name, (line in tree.header(header)) == present, tree.header(header))

# A new key rewrites the headers of its users and no other.
before = tree.stamps()
Tree.write(tree.keys, "title\nor\nhint\nshared_label\nunused_new\n")
check("an unused new key builds", tree.run().returncode == 0)
check("an unused new key rewrites no header", tree.stamps() == before, tree.stamps())
Tree.write(tree.keys, "title\nor\nhint\nshared_label\nunused_new\nnew_key\n")
Tree.write(os.path.join(tree.root, "src/b.cpp"), "f(Tk::hint);\nf(Tk::shared_label);\nf(Tk::new_key);\n")
tree.run()
changed = sorted(p for p, t in tree.stamps().items() if before.get(p) != t)
check("a new key used by one source rewrites its header alone", changed == ["src/b.cpp.h"], changed)

# A misspelt key fails, naming the file and line.
bad = Tree(["title"], {"src/a.cpp": "f(Tk::title);\nf(Tk::titel);\n"}).run()
check("a misspelt key fails", bad.returncode != 0)
check("the failure names the file and line", "src/a.cpp:2: Tk::titel" in bad.stderr, bad.stderr)

sys.exit(1 if failures else 0)
