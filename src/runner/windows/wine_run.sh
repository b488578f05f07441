#!/bin/sh
# Runs a Windows program under wine in the build tree's own prefix:
#   wine_run.sh PREFIX WINE PROGRAM [ARGS...]
# The prefix is made on first use. Wine draws its windows on $DISPLAY, which
# must be a screen of at least 1920x1200 (xvfb-run -s "-screen 0 1920x1200x24"),
# since Windows shrinks a window to the screen it is created on.
set -eu
prefix="$1"
wine="$2"
shift 2
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ -z "${DISPLAY:-}" ]; then
  echo "wine_run.sh: no DISPLAY; run under xvfb-run -s \"-screen 0 1920x1200x24\"" >&2
  exit 2
fi
if [ ! -f "$prefix/.ready" ]; then
  mkdir -p "$prefix"
  # Tests start in parallel: one of them makes the prefix, the others wait.
  (
    flock 9
    if [ ! -f "$prefix/.ready" ]; then
      "$wine" wineboot -i >/dev/null 2>&1
      touch "$prefix/.ready"
    fi
  ) 9>"$prefix.lock"
fi
exec "$wine" "$@"
