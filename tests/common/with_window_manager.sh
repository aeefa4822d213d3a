#!/bin/sh
# Runs a window test on the display that xvfb-run made for it, under a window manager, which
# decides (as on a desktop) which windows are shown and which stand over which:
#   with_window_manager.sh <test program> [arguments...]
# Starts matchbox-window-manager without key bindings (it must leave the program's keys alone)
# and without killing programs that answer its pings late (a slow sanitized build), waits until it
# manages the screen, runs the test and ends the window manager. Exits with the test's code.
set -u
keys=$(mktemp)
MB_HUNG_APP_HANDLER=/bin/true matchbox-window-manager -use_titlebar yes -kbdconfig "$keys" >/dev/null 2>&1 &
wm=$!
stop() {
  kill "$wm" 2>/dev/null
  wait "$wm" 2>/dev/null
  rm -f "$keys"
}
# The window manager has claimed the screen once the root window names its check window.
waited=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  if ! kill -0 "$wm" 2>/dev/null; then
    echo "with_window_manager.sh: matchbox-window-manager ended before it managed the screen" >&2
    rm -f "$keys"
    exit 1
  fi
  waited=$((waited + 1))
  if [ "$waited" -gt 1200 ]; then
    echo "with_window_manager.sh: no window manager on the screen after 60 s" >&2
    stop
    exit 1
  fi
  sleep 0.05
done
"$@"
rc=$?
stop
exit "$rc"
