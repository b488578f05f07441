#!/usr/bin/env python3
"""The first frame on screen measured from outside the program.

Runs the real host program (`tovira`, signed out and signed in), a bare Qt
window and one with a line of text (`startup_bench --probe-bare`,
`--probe-text`) in turn, each a fresh process with a
fresh home folder, with first_frame_shim.so preloaded: the shim writes when
the process sends its first image to the X server, with the process CPU and
peak memory then. Prints each run, the medians and the ratios to the two windows.

    first_frame.py BIN_DIR [runs=12]

BIN_DIR holds tovira, data/app.so, startup_bench, startup_session and
first_frame_shim.so (a release build's bin/ after `--target benches`).
Needs an X display (DISPLAY).
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def environment(home):
    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
               XDG_DOCUMENTS_DIR=home + "/Documents",
               DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent")
    return env


def run_once(argv, shim, template=None):
    with tempfile.TemporaryDirectory() as home:
        if template:
            shutil.copytree(template, home, dirs_exist_ok=True)
        env = environment(home)
        env["LD_PRELOAD"] = shim
        read_end, write_end = os.pipe()
        env["FIRST_FRAME_FD"] = str(write_end)
        t0 = time.monotonic_ns()
        p = subprocess.Popen(argv, env=env, pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        os.close(write_end)
        line = b""
        with os.fdopen(read_end, "rb") as stamps:
            line = stamps.readline()
            # As startup_bench's probes do: a second on screen, so the X
            # server is not still tearing this window down when the next starts.
            time.sleep(1)
            p.kill()
        p.wait()
        fields = line.split()
        if len(fields) != 4 or fields[0] != b"first_image":
            raise SystemExit("%s put no image on screen" % argv[0])
        return ((int(fields[1]) - t0) / 1e6, int(fields[2]) / 1e6, int(fields[3]) / 1024)


def main():
    bin_dir = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    shim = os.path.join(bin_dir, "first_frame_shim.so")
    signed_in = tempfile.mkdtemp()
    subprocess.run([os.path.join(bin_dir, "startup_session")], env=environment(signed_in), check=True)
    what = {
        "app signed out": ([os.path.join(bin_dir, "tovira")], None),
        "app signed in": ([os.path.join(bin_dir, "tovira")], signed_in),
        "bare window": ([os.path.join(bin_dir, "startup_bench"), "--probe-bare"], None),
        "window with text": ([os.path.join(bin_dir, "startup_bench"), "--probe-text"], None),
    }
    series = {name: [] for name in what}
    print("load before:", open("/proc/loadavg").read().strip())
    print("run  what              first image ms  CPU ms  peak MB")
    for i in range(runs):
        for name, (argv, template) in what.items():
            r = run_once(argv, shim, template)
            series[name].append(r)
            print("%3d  %-16s  %14.1f  %6.1f  %7.1f" % (i + 1, name, r[0], r[1], r[2]), flush=True)
    print("load after:", open("/proc/loadavg").read().strip())
    shutil.rmtree(signed_in, ignore_errors=True)
    med = {}
    for name, runs_of in series.items():
        med[name] = [statistics.median(r[i] for r in runs_of) for i in range(3)]
        print("median %s: first image %.1f ms (min %.1f), CPU %.1f ms, peak %.1f MB" %
              (name, med[name][0], min(r[0] for r in runs_of), med[name][1], med[name][2]))
    for name in ("app signed out", "app signed in"):
        for base in ("bare window", "window with text"):
            print("%s / %s: %.2fx wall, %.2fx CPU" %
                  (name, base, med[name][0] / med[base][0], med[name][1] / med[base][1]))


if __name__ == "__main__":
    main()
