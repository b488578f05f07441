"""The real app on a real X server: Xvfb with a window manager, the demo
backend, xdotool for the pointer and the keys, and screenshots read at probe
points. Nothing here reaches into the app: it sees what a user sees."""

import os
import re
import select
import shutil
import signal
import socket
import subprocess
import tempfile
import time


# ImageMagick's own, where a wrapper of the same name stands earlier on the path.
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"


class Timeout(AssertionError):
    pass


def wait_until(what, predicate, timeout=30.0, every=0.15):
    """Polls `predicate` until it answers something true; fails naming `what`."""
    end = time.monotonic() + timeout
    last = None
    while True:
        last = predicate()
        if last:
            return last
        if time.monotonic() > end:
            raise Timeout("waited %.0f s for %s" % (timeout, what))
        time.sleep(every)


class Image:
    """A screenshot: RGB rows of the whole screen."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @staticmethod
    def from_ppm(raw):
        # P6 <w> <h> <max> then the pixels; header fields split by whitespace.
        fields, pos = [], 0
        while len(fields) < 4:
            while raw[pos:pos + 1].isspace():
                pos += 1
            if raw[pos:pos + 1] == b"#":
                pos = raw.index(b"\n", pos)
                continue
            end = pos
            while not raw[end:end + 1].isspace():
                end += 1
            fields.append(raw[pos:end])
            pos = end
        assert fields[0] == b"P6" and fields[3] == b"255", fields
        w, h = int(fields[1]), int(fields[2])
        return Image(w, h, raw[pos + 1:pos + 1 + w * h * 3])

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def crop(self, x, y, w, h):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + w), min(self.height, y + h)
        rows = [self.data[(r * self.width + x0) * 3:(r * self.width + x1) * 3] for r in range(y0, y1)]
        return Image(x1 - x0, y1 - y0, b"".join(rows))

    def scaled(self, k):
        rows = []
        for r in range(self.height):
            row = self.data[r * self.width * 3:(r + 1) * self.width * 3]
            wide = b"".join(row[i:i + 3] * k for i in range(0, len(row), 3))
            rows.extend([wide] * k)
        return Image(self.width * k, self.height * k, b"".join(rows))

    def ppm(self):
        return b"P6 %d %d 255\n" % (self.width, self.height) + self.data

    def save(self, path):
        subprocess.run([CONVERT, "ppm:-", path], input=self.ppm(), check=True)

    def mean(self):
        n = max(1, self.width * self.height)
        sums = [0, 0, 0]
        for i in range(0, len(self.data), 3):
            sums[0] += self.data[i]
            sums[1] += self.data[i + 1]
            sums[2] += self.data[i + 2]
        return tuple(s / n for s in sums)

    def difference(self, other):
        """The share of pixels that differ clearly between two crops of one size."""
        assert (self.width, self.height) == (other.width, other.height)
        a, b = self.data, other.data
        differ = 0
        for i in range(0, len(a), 3):
            if abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2]) > 60:
                differ += 1
        return differ / max(1, self.width * self.height)

    def text(self):
        """What a reader makes of a line of text in this crop."""
        out = subprocess.run(["tesseract", "stdin", "stdout", "--psm", "7"], input=self.scaled(2).ppm(),
                             capture_output=True, env=dict(os.environ, OMP_THREAD_LIMIT="1"))
        return " ".join(out.stdout.decode("utf-8", "replace").split())

    def words(self):
        """Each word a reader finds anywhere in this crop, as (text, x, y, w, h)
        in the crop's pixels."""
        out = subprocess.run(["tesseract", "stdin", "stdout", "--psm", "11", "tsv"], input=self.scaled(2).ppm(),
                             capture_output=True, env=dict(os.environ, OMP_THREAD_LIMIT="1"))
        found = []
        for row in out.stdout.decode("utf-8", "replace").splitlines()[1:]:
            f = row.split("\t")
            if len(f) < 12 or not f[11].strip():
                continue
            x, y, w, h = (int(v) // 2 for v in f[6:10])
            found.append((f[11].strip(), x, y, w, h))
        return found


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Desktop:
    """Xvfb on a display it picks itself, with openbox as the window manager."""

    def __init__(self, size="1280x1024x24"):
        self.size = size
        self.procs = []
        self.display = None

    def start(self):
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", self.size, "-nolisten", "tcp"],
                                pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        os.close(write)
        self.procs.append(xvfb)
        number = b""
        with os.fdopen(read, "rb") as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("WAYLAND_DISPLAY", None)
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, start_new_session=True)
        self.procs.append(wm)
        wait_until("the window manager", lambda: b"_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]), timeout=30)
        return self

    def run(self, args, **kw):
        return subprocess.run(args, env=self.env, capture_output=True, **kw).stdout

    def shot(self):
        return Image.from_ppm(self.run(["import", "-window", "root", "-depth", "8", "ppm:-"]))

    def windows(self):
        """Every shown top-level client window: (name, x, y, width, height)."""
        out = self.run(["xwininfo", "-root", "-tree"]).decode("utf-8", "replace")
        found = []
        for line in out.splitlines():
            line = line.strip()
            if not line.startswith("0x") or '"' not in line:
                continue
            name = line.split('"')[1]
            geometry = line.rsplit(None, 2)
            if len(geometry) < 3 or "x" not in geometry[-2]:
                continue
            size = geometry[-2].split("+")[0]
            absolute = geometry[-1].lstrip("+").replace("-", "+-").split("+")
            try:
                w, h = (int(v) for v in size.split("x"))
                x, y = int(absolute[0]), int(absolute[1])
            except ValueError:
                continue
            found.append((name, x, y, w, h))
        return found

    def stop(self):
        for p in reversed(self.procs):
            stop_process(p)
        self.procs = []


def stop_process(p, grace=5.0):
    if p.poll() is not None:
        return
    try:
        os.killpg(p.pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    try:
        p.wait(grace)
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        p.wait()


class App:
    """The real tovira against the demo backend, in a home of its own, on `desk`."""

    def __init__(self, desk, build, port, workdir, env=None, prefix=None):
        self.desk, self.build, self.port = desk, build, port
        # Put before both programs' command lines (a clock of faketime's).
        self.prefix = prefix or []
        self.home = tempfile.mkdtemp(prefix="home-", dir=workdir)
        self.extra_env = env or {}
        self.backend = self.app = None
        self.backend_rest = ""
        # Run before every click: what a user clears away first.
        self.before_click = None
        self.x = self.y = None

    def env(self):
        e = dict(self.desk.env, HOME=self.home, XDG_STATE_HOME=os.path.join(self.home, ".state"),
                 XDG_CONFIG_HOME=os.path.join(self.home, ".config"), XDG_DATA_HOME=os.path.join(self.home, ".data"),
                 XDG_CACHE_HOME=os.path.join(self.home, ".cache"), XDG_RUNTIME_DIR=os.path.join(self.home, ".run"),
                 QT_QPA_PLATFORM="xcb", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        for k in ("QT_QPA_PLATFORMTHEME", "TOVIRA_TEST", "QT_SCALE_FACTOR"):
            e.pop(k, None)
        e.update(self.extra_env)
        os.makedirs(e["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        return e

    def start(self, timeout=90):
        state = os.path.join(self.home, "state.json")
        self.backend = subprocess.Popen(
            self.prefix + [os.path.join(self.build, "bin", "tovira-demo-backend"), "--port", str(self.port), "--state", state],
            env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
        line = self.backend.stdout.readline().decode()
        if not line.startswith("listening"):
            raise RuntimeError("the demo backend did not start: " + line)
        self.app_log = open(os.path.join(self.home, "tovira.log"), "wb")
        self.app = subprocess.Popen(self.prefix + [os.path.join(self.build, "bin", "tovira")], env=self.env(),
                                    stdout=self.app_log, stderr=subprocess.STDOUT, start_new_session=True)

        def window():
            if self.app.poll() is not None:
                raise RuntimeError("tovira ended with %s" % self.app.returncode)
            for name, x, y, w, h in self.desk.windows():
                if name == "Tovira" and w >= 300 and h >= 500:
                    return (x, y, w, h)
            return None

        self.x, self.y, self.w, self.h = wait_until("the app's window", window, timeout)
        return self

    def backend_line(self, what, pattern, timeout=30):
        """Waits for a line of the backend's console matching `pattern` (what
        it "mails": the sign-up and reset codes) and gives its first group."""
        rule = re.compile(pattern)
        # Read from the pipe itself: a buffered reader would hide lines from select.
        fd = self.backend.stdout.fileno()
        end = time.monotonic() + timeout
        seen = []
        while True:
            *lines, self.backend_rest = self.backend_rest.split("\n")
            for line in lines:
                seen.append(line)
                m = rule.search(line)
                if m:
                    return m.group(1)
            left = end - time.monotonic()
            ready = left > 0 and select.select([fd], [], [], left)[0]
            chunk = os.read(fd, 4096) if ready else b""
            if not chunk:
                raise Timeout("%s; the backend said last: %r" % (what, seen[-3:]))
            self.backend_rest += chunk.decode(errors="replace")

    def stop(self):
        for p in (self.app, self.backend):
            if p:
                stop_process(p)
        shutil.rmtree(self.home, ignore_errors=True)

    # ---- what the window shows
    def shot(self):
        return self.desk.shot().crop(self.x, self.y, self.w, self.h)

    def text(self, x, y, w, h, image=None):
        return (image or self.shot()).crop(x, y, w, h).text()

    def wait_text(self, what, box, words, timeout=30):
        """Waits until the line of text in `box` holds one of `words`."""
        words = [words] if isinstance(words, str) else words
        seen = []

        def found():
            t = self.text(*box)
            seen.append(t)
            return t if any(word.lower() in t.lower() for word in words) else None

        try:
            return wait_until(what, found, timeout, every=0.3)
        except Timeout as e:
            raise Timeout("%s; read last: %r" % (e, seen[-3:])) from None

    def find_word(self, what, word, box=None, timeout=30, last=False):
        """Waits until `word` (as it is written, capitals too) is read in `box`
        (the whole window by default) and
        gives its box in the window, (x, y, w, h): the topmost match, or with
        `last` the lowest, as where a text is also a button's the button
        comes after the text."""
        bx, by, bw, bh = box or (0, 0, self.w, self.h)
        seen = []

        def found():
            words = self.shot().crop(bx, by, bw, bh).words()
            seen[:] = [w[0] for w in words]
            hits = sorted((w for w in words if w[0].strip(".,;:!?") == word), key=lambda w: w[2])
            if not hits:
                return None
            t, x, y, w, h = hits[-1] if last else hits[0]
            return (bx + x, by + y, w, h)

        try:
            return wait_until(what, found, timeout, every=0.3)
        except Timeout as e:
            raise Timeout("%s; read last: %r" % (e, seen[:40])) from None

    def click_word(self, what, word, box=None, timeout=30, last=False, dx=0, dy=0):
        """Clicks the middle of `word` where the window shows it, moved by
        (`dx`, `dy`) for a control that a text labels."""
        x, y, w, h = self.find_word(what, word, box, timeout, last)
        self.click(x + w // 2 + dx, y + h // 2 + dy)
        return (x, y, w, h)

    # ---- the pointer and the keys
    def click(self, x, y):
        if self.before_click:
            self.before_click()
        self.desk.run(["xdotool", "mousemove", "--sync", str(self.x + x), str(self.y + y), "click", "1"])

    def key(self, *keys):
        self.desk.run(["xdotool", "key", "--clearmodifiers"] + list(keys))

    def type(self, text):
        self.desk.run(["xdotool", "type", "--delay", "40", text])
