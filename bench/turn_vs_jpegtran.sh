#!/usr/bin/env bash
# A quarter turn of 200 photographs of 4000 x 3000 (4:2:2, quality 92, EXIF, colour profile and
# comment) one process per file, writing included: the browser's turn ("drehen90rechts", the file
# replaced through a temporary file) and a batch run of the one entry "Drehen(+90)" over the file
# ("Überschreiben"), each against `jpegtran -copy all -perfect -rotate 90` over the same files into
# new files, in one run: the three in turn, three rounds, both sides pinned by taskset to the same
# one core, the median of each (wall seconds). Our side turns the files in place, so its rounds
# go right then right again (4:2:2 turned is 4:4:0; both stay whole blocks); jpegtran always reads
# the first round's files. Then every output is checked.
# Goal: each at most 1.2 times jpegtran. The machine's load is printed with the figures; the
# script exits non-zero when a goal is missed (MM_BENCH_NO_GOALS=1: report only).
#
#   bench/turn_vs_jpegtran.sh <build folder with -DMM_BUILD_BENCH=ON> [work folder] [count=200] [core=0]
#
# jpegtran comes from libjpeg-turbo-progs, the photographs from mate-backgrounds
# (scripts/install-deps.sh --bench).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/bench_goal.sh"
build="$1"
work="${2:-/tmp/mm-turn-bench}"
count="${3:-200}"
core="${4:-0}"
bench="$build/bench/mm_bench_turn"
fotos="$work/fotos"
export MIRVOMIRVO_HOME="$work/home"
mkdir -p "$MIRVOMIRVO_HOME"
[ "$(ls "$fotos" 2>/dev/null | wc -l)" = "$count" ] || { rm -rf "$fotos"; "$bench" make "$fotos" "$count" 10; }

median3() { sort -n | sed -n 2p; }
seconds() {
  local TIMEFORMAT=%R
  { time "$@" >/dev/null; } 2>&1
}
# A fresh copy of the photographs for our side to turn in place (copied, not linked: each file
# its own, as a user's are); the page cache holds them and the originals for both tools.
fresh() {
  rm -rf "${work:?}/$1" && cp -r "$fotos" "$work/$1"
  cat "$work/$1"/*.jpg "$fotos"/*.jpg > /dev/null
}
each() { # each WAY FOLDER: our driver over every file of the folder, a process per file
  taskset -c "$core" sh -c 'for f in "$2"/*.jpg; do "$0" "$1" "$f" || exit 1; done' "$bench" "$1" "$2"
}
peer() { # jpegtran over every photograph into the folder "jpegtran", a process per file
  rm -rf "$work/jpegtran" && mkdir -p "$work/jpegtran"
  taskset -c "$core" sh -c 'for f in "$0"/*.jpg; do jpegtran -copy all -perfect -rotate 90 -outfile "$1/${f##*/}" "$f" || exit 1; done' "$fotos" "$work/jpegtran"
}

fresh browser
fresh batch
browser=() batch=() jpegtran=()
for run in 1 2 3; do
  browser+=("$(seconds each browser "$work/browser")")
  jpegtran+=("$(seconds peer)")
  batch+=("$(seconds each batch "$work/batch")")
done
a=$(printf '%s\n' "${browser[@]}" | median3)
b=$(printf '%s\n' "${batch[@]}" | median3)
j=$(printf '%s\n' "${jpegtran[@]}" | median3)
echo "$count files, core $core (load $(machine_load)): browser's turn $a s (${browser[*]}), batch run $b s (${batch[*]}), jpegtran $j s (${jpegtran[*]})"
echo "browser's turn / jpegtran $(ratio "$a" "$j"), batch run / jpegtran $(ratio "$b" "$j")"
goal_at_most "browser's turn / jpegtran -copy all -perfect" "$(ratio "$a" "$j")" 1.2
goal_at_most "batch run of one Drehen / jpegtran -copy all -perfect" "$(ratio "$b" "$j")" 1.2
"$bench" check "$work/browser" "$fotos" "$count"
"$bench" check "$work/batch" "$fotos" "$count"
"$bench" check "$work/jpegtran" "$fotos" "$count"
goal_exit
