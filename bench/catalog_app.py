#!/usr/bin/env python3
"""The catalog of the real app at 10,000 products, timed from outside.

Starts catalog_app_backend (the demo backend with a catalog of N products,
its user signed in into a fresh home folder) and the real `tovira` built for
it, with frame_stamp_shim.so preloaded, which stamps every image the app
sends to the X server. Then, as a user would, through the X server (XTest):
opens the "Cards" tab (the catalog of all cards) and types a brand's name
into its search field and takes it back (k, o, r, three backspaces), again
and again. Reports:

- the open: from the click to the last image before the window rests,
  the process's CPU (all threads) over it and the memory it added (VmRSS);
- each key: from the key sent to the last image it brings on screen
  (the mean, the median and the worst, and the worst of each key), with the
  process's CPU per key; apart, the first round, whose keys bring cards the
  app has not shown before, and the memory the keys left (VmRSS).

    catalog_app.py APP BENCH_BIN [products=10000] [rounds=8]

APP is a `tovira` configured with -DTOVIRA_API_BASE=http://127.0.0.1:47875/quenza_api
-DTOVIRA_RATES_BASE=http://127.0.0.1:47875 -DTOVIRA_PROBE_HOST=localhost (a
release build); BENCH_BIN holds catalog_app_backend and frame_stamp_shim.so
(a release build's bin/ after `--target benches`). PORT (default 47875) moves
the port; LOCALE=ar starts the app in that language; PERF=file records the
first round of keys with `perf record` (dwarf stacks); SHOT=file.png takes a screenshot once "ko" is typed. Needs an X display with a window manager (DISPLAY); the window
must be the only Tovira window there.
"""
import contextlib
import ctypes
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

PORT = int(os.environ.get("PORT", "47875"))
# Where the tab and the field are in the window (440 x 700, left to right).
CARDS_TAB = (170, 652) if os.environ.get("LOCALE", "en") != "ar" else (270, 652)
SEARCH_FIELD = (220, 140)
KEYS = ["k", "o", "r", "BackSpace", "BackSpace", "BackSpace"]
KEY_NAMES = ["k", "o", "r", "bs1", "bs2", "bs3"]


def now_ns():
    return time.monotonic_ns()


class Stamps:
    """The images the app sent, as the shim writes them: (monotonic ns,
    process CPU ns, pixels) each."""

    def __init__(self, fd):
        self.images = []
        self.lock = threading.Condition()
        threading.Thread(target=self.read, args=(fd,), daemon=True).start()

    def read(self, fd):
        with os.fdopen(fd, "rb") as f:
            for line in f:
                fields = line.split()
                if len(fields) == 4 and fields[0] == b"image":
                    with self.lock:
                        self.images.append((int(fields[1]), int(fields[2]), int(fields[3])))
                        self.lock.notify_all()

    def count(self):
        with self.lock:
            return len(self.images)

    def image_at_rest(self, since_count, quiet_ms, timeout_s):
        """Waits for an image after the first `since_count` and then for
        `quiet_ms` without one; the last image (time, CPU), or None."""
        deadline = time.monotonic() + timeout_s
        with self.lock:
            while len(self.images) <= since_count:
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.lock.wait(left)
            while True:
                last = self.images[-1]
                n = len(self.images)
                self.lock.wait(quiet_ms / 1000.0)
                if len(self.images) == n and now_ns() - last[0] >= quiet_ms * 1e6:
                    return last
                if time.monotonic() > deadline:
                    return self.images[-1]

    def rest_after(self, since_count, quiet_ms, timeout_s):
        """As image_at_rest, the last image's time alone."""
        last = self.image_at_rest(since_count, quiet_ms, timeout_s)
        return None if last is None else last[0]


def process_cpu_ns(pid):
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total


def rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return -1


class XTest:
    def __init__(self):
        self.x = ctypes.CDLL("libX11.so.6")
        self.t = ctypes.CDLL("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.t.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                ctypes.c_ulong]
        self.d = self.x.XOpenDisplay(None)
        if not self.d:
            raise SystemExit("catalog_app.py: no X display")

    def move(self, x, y):
        self.t.XTestFakeMotionEvent(self.d, -1, x, y, 0)
        self.x.XSync(self.d, 0)
        time.sleep(0.05)

    def click_button(self, button):
        self.t.XTestFakeButtonEvent(self.d, button, 1, 0)
        self.t.XTestFakeButtonEvent(self.d, button, 0, 0)
        self.x.XFlush(self.d)

    def click(self, x, y):
        self.move(x, y)
        self.click_button(1)

    def key(self, name):
        code = self.x.XKeysymToKeycode(self.d, self.x.XStringToKeysym(name.encode()))
        self.t.XTestFakeKeyEvent(self.d, code, 1, 0)
        self.t.XTestFakeKeyEvent(self.d, code, 0, 0)
        self.x.XFlush(self.d)


def window_origin():
    for _ in range(100):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tovira$"],
                             capture_output=True, text=True).stdout.split()
        if out:
            geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", out[-1]],
                                 capture_output=True, text=True).stdout
            values = dict(line.split("=", 1) for line in geo.split() if "=" in line)
            if int(values.get("WIDTH", 0)) > 100:
                return int(values["X"]), int(values["Y"])
        time.sleep(0.1)
    raise SystemExit("catalog_app.py: the Tovira window did not show")


@contextlib.contextmanager
def recorded(pid, path, frequency):
    """`perf record` of the process (dwarf stacks) into `path` while the
    block runs; a second to attach first."""
    perf = subprocess.Popen(["perf", "record", "-q", "-F", str(frequency), "--call-graph", "dwarf,16384",
                             "-p", str(pid), "-o", path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    try:
        yield
    finally:
        perf.send_signal(signal.SIGINT)
        perf.wait()


@contextlib.contextmanager
def launched(app, bench_bin, backend_args, tool):
    """The app's backend (`backend_args`: its name in BENCH_BIN and its
    arguments) and the app built for it, with the shim preloaded, in a fresh
    home folder; yields the app's process and its Stamps once its first image
    rests. Both end, and the folder goes, when the block does."""
    home = tempfile.mkdtemp(prefix=tool + "-")
    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
               XDG_STATE_HOME=home + "/state", XDG_CACHE_HOME=home + "/cache",
               DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent")
    backend = subprocess.Popen([os.path.join(bench_bin, backend_args[0])] + backend_args[1:],
                               env=dict(env, QT_QPA_PLATFORM="offscreen"), stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    app_proc = None
    try:
        if backend.stdout.readline().strip() != "ready":
            raise SystemExit("%s.py: the backend did not start" % tool)
        read_end, write_end = os.pipe()
        app_env = dict(env, LD_PRELOAD=os.path.join(bench_bin, "frame_stamp_shim.so"),
                       FRAME_STAMP_FD=str(write_end))
        app_proc = subprocess.Popen([app], env=app_env, pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        os.close(write_end)
        stamps = Stamps(read_end)
        if stamps.rest_after(0, 1500, 30) is None:
            raise SystemExit("%s.py: the app put no image on screen" % tool)
        yield app_proc, stamps
    finally:
        if app_proc:
            app_proc.kill()
            app_proc.wait()
        backend.kill()
        backend.wait()
        shutil.rmtree(home, ignore_errors=True)


def main():
    app = os.path.abspath(sys.argv[1])
    bench_bin = os.path.abspath(sys.argv[2])
    products = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 8
    with launched(app, bench_bin, ["catalog_app_backend", "--port", str(PORT), "--products", str(products)],
                  "catalog_app") as (app_proc, stamps):
        ox, oy = window_origin()
        xt = XTest()
        print("load before:", open("/proc/loadavg").read().strip())

        # The open.
        rss0, cpu0, n0 = rss_mb(app_proc.pid), process_cpu_ns(app_proc.pid), stamps.count()
        t0 = now_ns()
        xt.click(ox + CARDS_TAB[0], oy + CARDS_TAB[1])
        last = stamps.rest_after(n0, 700, 30)
        cpu1, rss1 = process_cpu_ns(app_proc.pid), rss_mb(app_proc.pid)
        print("open %d products: %.1f ms to the last image, %.1f ms CPU, +%.1f MB (VmRSS %.1f MB)" %
              (products, (last - t0) / 1e6, (cpu1 - cpu0) / 1e6, rss1 - rss0, rss1))

        # Into the field, then the keys.
        n0 = stamps.count()
        xt.click(ox + SEARCH_FIELD[0], oy + SEARCH_FIELD[1])
        stamps.rest_after(n0, 300, 5)
        walls, cpus, by_key = [], [], {k: [] for k in KEY_NAMES}
        first_walls, first_cpus = [], []
        rss_keys = rss_mb(app_proc.pid)
        def keys_of_round(r):
            for key, name in zip(KEYS, KEY_NAMES):
                n0, c0 = stamps.count(), process_cpu_ns(app_proc.pid)
                t0 = now_ns()
                xt.key(key)
                last = stamps.rest_after(n0, 150, 5)
                if last is None:
                    raise SystemExit("catalog_app.py: a key brought no image")
                cpu = (process_cpu_ns(app_proc.pid) - c0) / 1e6
                if r == 0 and name == "o" and os.environ.get("SHOT"):
                    subprocess.run(["import", "-window", "root", os.environ["SHOT"]], check=False)
                if r == 0:
                    # The first round warms what a key first touches.
                    first_walls.append((last - t0) / 1e6)
                    first_cpus.append(cpu)
                    continue
                walls.append((last - t0) / 1e6)
                cpus.append(cpu)
                by_key[name].append((last - t0) / 1e6)

        for r in range(rounds):
            if r == 0 and os.environ.get("PERF"):
                with recorded(app_proc.pid, os.environ["PERF"], 10000):
                    keys_of_round(r)
            else:
                keys_of_round(r)
        print("load after:", open("/proc/loadavg").read().strip())
        print("keys at %d products (%d keys): mean %.2f ms, median %.2f, worst %.2f; CPU mean %.2f ms, "
              "median %.2f, worst %.2f" % (products, len(walls), statistics.mean(walls), statistics.median(walls),
                                           max(walls), statistics.mean(cpus), statistics.median(cpus), max(cpus)))
        print("worst by key: " + ", ".join("%s %.1f" % (k, max(v)) for k, v in by_key.items()))
        print("mean by key: " + ", ".join("%s %.1f" % (k, statistics.mean(v)) for k, v in by_key.items()))
        print("first round (%d keys): mean %.2f ms, worst %.2f; CPU mean %.2f ms, worst %.2f" %
              (len(first_walls), statistics.mean(first_walls), max(first_walls), statistics.mean(first_cpus),
               max(first_cpus)))
        print("first round by key: " + ", ".join("%s %.1f ms (CPU %.1f)" % (k, w, c)
                                                 for k, w, c in zip(KEY_NAMES, first_walls, first_cpus)))
        print("memory after the keys: +%.1f MB (VmRSS %.1f MB)" % (rss_mb(app_proc.pid) - rss_keys,
                                                                   rss_mb(app_proc.pid)))

if __name__ == "__main__":
    main()
