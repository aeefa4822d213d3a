#!/bin/sh
# Runs a window test on a virtual X server of its own, optionally under a window manager, which
# decides (as on a desktop) which windows are shown and which stand over which:
#   with_x_server.sh [--window-manager] <test program> [arguments...]
# Our runs start their servers one at a time, each on a display number that no lock file or
# socket names: a server that tries a display in use (xvfb-run -a, Xvfb -displayfd) takes that
# display's socket away for a moment, and a client connecting then fails.
# A cookie that only this run knows guards the display.
# The window manager runs without key bindings (it must leave the program's keys alone) and
# without killing programs that answer its pings late (a slow sanitized build); the test starts
# once it manages the screen. Exits with the test's code.
set -u
with_wm=no
if [ "${1:-}" = "--window-manager" ]; then
  with_wm=yes
  shift
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/mm-xserver.XXXXXX") || exit 1
xvfb=
wm=
stop() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
fail() {
  echo "with_x_server.sh: $1" >&2
  for log in "$dir"/*.log; do
    [ -s "$log" ] && sed 's/^/  /' "$log" >&2
  done
  stop
  exit 1
}
trap 'stop; exit 143' TERM INT HUP
# Waits until the command succeeds while process $1 runs: 0 once it does, 1 when the process
# ended first, 2 after 60 s.
wait_while_running() {
  pid=$1
  shift
  waited=0
  until "$@"; do
    kill -0 "$pid" 2>/dev/null || return 1
    waited=$((waited + 1))
    [ "$waited" -gt 1200 ] && return 2
    sleep 0.05
  done
  return 0
}
# The server writes its display number to descriptor 3 once it accepts connections.
server_ready() { grep -q '^[0-9][0-9]*$' "$dir/ready" 2>/dev/null; }
# The window manager has claimed the screen once the root window names its check window.
manager_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
auth="$dir/Xauthority"
: >"$auth"
exec 9>/tmp/.mirvomirvo-xserver.lock
flock -w 120 9 || fail "no turn to start an X server in 120 s"
number=100
tries=0
while :; do
  while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do
    number=$((number + 1))
  done
  xauth -q -f "$auth" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie" || fail "xauth could not write $auth"
  Xvfb ":$number" -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 -auth "$auth" \
    3>"$dir/ready" >"$dir/xvfb.log" 2>&1 9>&- &
  xvfb=$!
  wait_while_running "$xvfb" server_ready
  case $? in
    0) break ;;
    2) fail "Xvfb :$number not ready after 60 s" ;;
  esac
  # Someone else's server took the number in the meantime: the next one.
  wait "$xvfb" 2>/dev/null
  xvfb=
  tries=$((tries + 1))
  [ "$tries" -ge 20 ] && fail "Xvfb started on no display from :100 to :$number"
  number=$((number + 1))
done
exec 9>&-
DISPLAY=":$number"
XAUTHORITY=$auth
export DISPLAY XAUTHORITY

if [ "$with_wm" = yes ]; then
  : >"$dir/keys"
  MB_HUNG_APP_HANDLER=/bin/true matchbox-window-manager -use_titlebar yes -kbdconfig "$dir/keys" \
    >"$dir/wm.log" 2>&1 &
  wm=$!
  wait_while_running "$wm" manager_ready
  case $? in
    1) wm= && fail "matchbox-window-manager ended before it managed $DISPLAY" ;;
    2) fail "no window manager on $DISPLAY after 60 s" ;;
  esac
fi

"$@"
rc=$?
stop
exit "$rc"
