#!/usr/bin/env bash
# The batch run of the effect list (turn, mirror, half size, grey; new JPEG files of quality 80)
# over 100 photographs of 6000 x 4000 against ImageMagick's mogrify doing the same to the same
# files: both pinned by taskset to the same cores (all, then one), each with its default
# threading, the median of three runs each (wall seconds); on several cores mogrify also runs as
# one process per core over its share of the files (the batch works on several files at once).
# Then both outputs are checked. Goal: the batch faster than mogrify both ways (ratio below 1).
# The machine's load is printed with the figures; the script exits non-zero when a goal is missed.
#
#   bench/batch_vs_mogrify.sh <build folder with -DMM_BUILD_BENCH=ON> [work folder] [count=100]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/bench_goal.sh"
build="$1"
work="${2:-/tmp/mm-batch-bench}"
count="${3:-100}"
bench="$build/bench/mm_bench_batch_run"
fotos="$work/fotos"
export MIRVOMIRVO_HOME="$work/home"
mkdir -p "$MIRVOMIRVO_HOME"
[ "$(ls "$fotos" 2>/dev/null | wc -l)" = "$count" ] || { rm -rf "$fotos"; "$bench" make "$fotos" "$count" 10; }
cat "$fotos"/*.jpg > /dev/null # the page cache holds the pictures for both tools

median3() { sort -n | sed -n 2p; }
seconds() {
  local TIMEFORMAT=%R
  { time "$@" >/dev/null 2>&1; } 2>&1
}

all="0-$(($(nproc) - 1))"
mog="-rotate 90 -flop -sample 50% -colorspace Gray -quality 80"
for cores in "$all" 0; do
  n=$(cores_in "$cores")
  ours=() magick=() magickn=()
  for run in 1 2 3; do
    # The batch program's own goal (stalls of its calling thread) is not this comparison's.
    ours+=("$(seconds env MM_BENCH_NO_GOALS=1 taskset -c "$cores" "$bench" run "$fotos" "$work/ours")")
    rm -rf "$work/mogrify" && mkdir -p "$work/mogrify"
    magick+=("$(seconds taskset -c "$cores" sh -c "mogrify -path '$work/mogrify' $mog '$fotos'/*.jpg")")
    if [ "$n" -gt 1 ]; then
      rm -rf "$work/mogrify" && mkdir -p "$work/mogrify"
      magickn+=("$(seconds taskset -c "$cores" sh -c "ls '$fotos'/*.jpg | xargs -P $n -n $(((count + n - 1) / n)) mogrify -path '$work/mogrify' $mog")")
    fi
  done
  a=$(printf '%s\n' "${ours[@]}" | median3)
  b=$(printf '%s\n' "${magick[@]}" | median3)
  echo "cores $cores (load $(machine_load)): batch run $a s, mogrify $b s, ratio $(ratio "$a" "$b")"
  goal_at_most "batch run / mogrify, cores $cores" "$(ratio "$a" "$b")" 1
  if [ "$n" -gt 1 ]; then
    c=$(printf '%s\n' "${magickn[@]}" | median3)
    echo "cores $cores: $n mogrify processes $c s, ratio $(ratio "$a" "$c")"
    goal_at_most "batch run / $n mogrify processes" "$(ratio "$a" "$c")" 1
  fi
  MM_BENCH_NO_GOALS=1 taskset -c "$cores" "$bench" run "$fotos" "$work/ours"
done
"$bench" check "$work/ours" "$count"
"$bench" check "$work/mogrify" "$count"
goal_exit
