#!/usr/bin/env python3
"""The money history and the gift history of the real app, timed from outside.

Starts history_app_backend (the demo backend whose user has N entries in the
money history and N received + N sent gifts, signed in into a fresh home
folder) and the real `tovira` built for it, with frame_stamp_shim.so
preloaded, which stamps every image the app sends to the X server with the
process's CPU. Once the dashboard rests, as a user would, through the X
server (XTest):

- money: scrolls the dashboard down to its recent activity and presses its
  "See all" (the money history), then Escape back to the dashboard, and
  again; with FROM=drawer, opens the drawer with the menu button and
  presses its "History" shortcut instead (the drawer's closing slide comes
  with the page's entrance then);
- gift: scrolls the dashboard down to its services, presses "See more" and
  the "Gift" service (the gift page), then its "My gifts" row (the gift
  history), then Escape back to the gift page, and again.

For the first open and each later one it reports the time from the press to
the last image of the page's entrance and the process's CPU (all threads)
over that time (as the shim stamped it with that image), and the memory the
open added (VmRSS); and for each Escape back, the same to the exit's last
image. Each run is a new process; at the end, the median and
the worst over the runs.

    history_app.py APP BENCH_BIN money|gift [entries=100] [runs=5] [later=4]

TRACE=1 prints every image of each press: ms after it / CPU ms. PERF=file
records the first open of each run with `perf record` (dwarf stacks);
PERF_OPEN=k the k-th later open instead.

APP is a `tovira` configured with -DTOVIRA_API_BASE=http://127.0.0.1:PORT/quenza_api
-DTOVIRA_RATES_BASE=http://127.0.0.1:PORT -DTOVIRA_PROBE_HOST=localhost (a
release build); BENCH_BIN holds history_app_backend and frame_stamp_shim.so
(a release build's bin/ after `--target benches`). PORT (default 47887) is
the port; SHOT=prefix takes a screenshot of each page at rest after the first
open (prefix-dashboard.png, prefix-drawer.png or prefix-services.png and
prefix-gift.png, prefix-history.png); IDLE=ms waits that long on the dashboard before the first press
(default 1000: a user does not press within the first frame); LOCALE=ar
starts the app in Arabic, its controls where that language puts them. Needs an X
display with a window manager (DISPLAY); the window must be the only Tovira
window there.
"""
import ctypes
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from catalog_app import XTest, launched, now_ns, recorded, rss_mb  # noqa: E402

LIBC = ctypes.CDLL(None, use_errno=True)


class Timespec(ctypes.Structure):
    _fields_ = [("tv_sec", ctypes.c_long), ("tv_nsec", ctypes.c_long)]


def process_cpu_ns(pid):
    """The process's CPU clock, as the shim reads it in the process
    (CLOCK_PROCESS_CPUTIME_ID: threads that ended count too)."""
    clock = ctypes.c_int()
    if LIBC.clock_getcpuclockid(pid, ctypes.byref(clock)) != 0:
        raise SystemExit("history_app.py: no CPU clock for the app")
    ts = Timespec()
    if LIBC.clock_gettime(clock, ctypes.byref(ts)) != 0:
        raise SystemExit("history_app.py: the app's CPU clock cannot be read")
    return ts.tv_sec * 1000000000 + ts.tv_nsec

PORT = int(os.environ.get("PORT", "47887"))
IDLE_MS = int(os.environ.get("IDLE", "1000"))
FROM_DRAWER = os.environ.get("FROM") == "drawer"
# Where the controls are in the window's client area (440 x 700), read from
# the app's own screenshots at rest (SHOT=...), in English.
# Right to left, the dashboard and the gift page mirror: a place's x is
# measured from the other edge of the 440-pixel window.
RTL = os.environ.get("LOCALE", "en") in ("ar", "ckb")


def placed(at):
    return (440 - at[0], at[1]) if RTL else at


# An exit's images come within this long after Escape (its 220 ms and a frame).
EXIT_MS = 300
DRAWER_BUTTON = (39, 39)     # the dashboard's menu button, top left
DRAWER_HISTORY = (256, 245)  # the drawer's "History" shortcut (the money history)
SCROLL_AT, SCROLL_NOTCHES = (220, 430), 5  # down the dashboard to its services
SEE_MORE = (214, 402)        # the services' "See more", so scrolled
SEE_ALL = (369, 481)         # the recent activity's "See all", so scrolled
GIFT_SERVICE = (267, 533)    # the "Gift" service, once shown
MY_GIFTS = (220, 190)        # the gift page's "My gifts" row (the gift history)


def window_origin():
    """The top left of the window's client area on the screen (xwininfo's,
    which a window manager's frame does not shift)."""
    for _ in range(100):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tovira$"],
                             capture_output=True, text=True).stdout.split()
        if out:
            info = subprocess.run(["xwininfo", "-id", out[-1]], capture_output=True, text=True).stdout
            values = {}
            for line in info.splitlines():
                if ":" in line:
                    key, _, value = line.strip().partition(":")
                    values[key] = value.strip()
            if int(values.get("Width", "0")) > 100:
                return int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
        time.sleep(0.1)
    raise SystemExit("history_app.py: the Tovira window did not show")


def shot(name):
    prefix = os.environ.get("SHOT")
    if prefix:
        subprocess.run(["import", "-window", "root", "%s-%s.png" % (prefix, name)], check=False)


def one_run(app, bench_bin, which, entries, later):
    """One process: the first open and `later` more; a list of
    (wall ms, CPU ms, +MB), the first open first."""
    started = time.monotonic()
    with launched(app, bench_bin, ["history_app_backend", "--port", str(PORT), "--entries", str(entries)],
                  "history_app") as (app_proc, stamps):
        if os.environ.get("TRACE"):
            print("  the dashboard rested after %.1f s, %d images" % (time.monotonic() - started, stamps.count()))
        ox, oy = window_origin()
        xt = XTest()
        time.sleep(IDLE_MS / 1000.0)
        pid = app_proc.pid

        def brought_since(n0, t0):
            # What an action brought: a frame already on its way is not its.
            with stamps.lock:
                return [i for i in stamps.images[n0:] if i[0] >= t0]

        def press(at, quiet_ms=700, timeout_s=30):
            # The control's hover fades in first, as under a user's pointer.
            n0 = stamps.count()
            at = placed(at)
            xt.move(ox + at[0], oy + at[1])
            stamps.image_at_rest(n0, 300, 1)
            n0, rss0, cpu0 = stamps.count(), rss_mb(pid), process_cpu_ns(pid)
            t0 = now_ns()
            xt.click_button(1)
            if stamps.image_at_rest(n0, quiet_ms, timeout_s) is None:
                raise SystemExit("history_app.py: a press brought no image")
            brought = brought_since(n0, t0)
            if not brought:
                raise SystemExit("history_app.py: a press brought no image")
            last = brought[-1]
            if os.environ.get("TRACE"):
                print("  images: " + " ".join("%.0f/%.1f/%dk" % ((t - t0) / 1e6, (c - cpu0) / 1e6, px // 1000)
                                              for t, c, px in brought))
            return (last[0] - t0) / 1e6, (last[1] - cpu0) / 1e6, rss_mb(pid) - rss0

        backs = []

        def back():
            n0, cpu0 = stamps.count(), process_cpu_ns(pid)
            t0 = now_ns()
            xt.key("Escape")
            # The gift page's field blinks its cursor: it never rests long.
            if stamps.image_at_rest(n0, 700, 3) is None:
                raise SystemExit("history_app.py: Escape brought no image")
            # The exit's last image: the page beneath at rest again (a cursor
            # that blinks after it is not the exit's).
            exit_images = [i for i in brought_since(n0, t0) if i[0] - t0 < EXIT_MS * 1e6]
            if exit_images:
                backs.append(((exit_images[-1][0] - t0) / 1e6, (exit_images[-1][1] - cpu0) / 1e6, 0))

        def open_at(at, i):
            """The i-th open; with PERF=file, the first (or PERF_OPEN's) under `perf record`."""
            if not os.environ.get("PERF") or i != int(os.environ.get("PERF_OPEN", "0")):
                return press(at)
            with recorded(pid, os.environ["PERF"], int(os.environ.get("PERF_HZ", "4000"))):
                return press(at)

        shot("dashboard")

        def to_services():
            n0 = stamps.count()
            xt.move(ox + SCROLL_AT[0], oy + SCROLL_AT[1])
            for _ in range(SCROLL_NOTCHES):
                xt.click_button(5)  # the wheel, down
                time.sleep(0.05)
            # The dot beside "See more" pulses: the dashboard never rests long.
            stamps.image_at_rest(n0, 700, 2)

        def opens_of(at, before_each=lambda i: None):
            """The first open and `later` more of the page at `at`, back in between."""
            opens = []
            for i in range(1 + later):
                if i:
                    back()
                before_each(i)
                opens.append(open_at(at, i))
                if i == 0:
                    shot("history")
            return opens

        if which == "money" and FROM_DRAWER:
            def open_drawer(i):
                press(DRAWER_BUTTON)
                if i == 0:
                    shot("drawer")
            opens = opens_of(DRAWER_HISTORY, open_drawer)
        elif which == "money":
            to_services()
            shot("services")
            opens = opens_of(SEE_ALL)
        else:
            to_services()
            press(SEE_MORE)
            shot("services")
            press(GIFT_SERVICE, timeout_s=2)
            shot("gift")
            opens = opens_of(MY_GIFTS)
        return opens, backs

def main():
    app = os.path.abspath(sys.argv[1])
    bench_bin = os.path.abspath(sys.argv[2])
    which = sys.argv[3]
    if which not in ("money", "gift"):
        raise SystemExit("history_app.py: money or gift")
    entries = int(sys.argv[4]) if len(sys.argv) > 4 else 100
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 5
    later = int(sys.argv[6]) if len(sys.argv) > 6 else 4
    print("load before:", open("/proc/loadavg").read().strip())
    firsts, laters, backs = [], [], []
    for r in range(runs):
        opens, run_backs = one_run(app, bench_bin, which, entries, later)
        firsts.append(opens[0])
        laters.extend(opens[1:])
        backs.extend(run_backs)
        print("run %d: first %.1f ms, %.1f ms CPU, +%.1f MB; later CPU %s" %
              (r + 1, opens[0][0], opens[0][1], opens[0][2], " ".join("%.1f" % o[1] for o in opens[1:])))
        if r == 0:
            os.environ.pop("SHOT", None)
    print("load after:", open("/proc/loadavg").read().strip())

    def line(name, xs):
        walls, cpus = [x[0] for x in xs], [x[1] for x in xs]
        return ("%s (%d): to the last image median %.1f ms, worst %.1f; CPU median %.1f ms, worst %.1f" %
                (name, len(xs), statistics.median(walls), max(walls), statistics.median(cpus), max(cpus)))

    what = "money history" if which == "money" else "gift history"
    size = "%d" % entries if which == "money" else "%d + %d" % (entries, entries)
    print("%s at %s entries" % (what, size))
    print(line("first open", firsts))
    if laters:
        print(line("later opens", laters))
    if backs:
        print(line("backs (Escape)", backs))


if __name__ == "__main__":
    main()
