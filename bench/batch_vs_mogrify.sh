#!/usr/bin/env bash
# The batch run of the effect list (turn, mirror, half size, grey; new JPEG files of quality 80)
# over 100 photographs of 6000 x 4000 against ImageMagick's mogrify doing the same to the same
# files: both pinned by taskset to the same cores (all, then one), each with its default
# threading, the median of three runs each (wall seconds); then both outputs are checked.
#
#   bench/batch_vs_mogrify.sh <build folder with -DMM_BUILD_BENCH=ON> [work folder] [count=100]
set -euo pipefail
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
for cores in "$all" 0; do
  ours=() magick=()
  for run in 1 2 3; do
    ours+=("$(seconds taskset -c "$cores" "$bench" run "$fotos" "$work/ours")")
    rm -rf "$work/mogrify" && mkdir -p "$work/mogrify"
    magick+=("$(seconds taskset -c "$cores" sh -c "mogrify -path '$work/mogrify' -rotate 90 -flop -sample 50% -colorspace Gray -quality 80 '$fotos'/*.jpg")")
  done
  a=$(printf '%s\n' "${ours[@]}" | median3)
  b=$(printf '%s\n' "${magick[@]}" | median3)
  echo "cores $cores: batch run $a s, mogrify $b s, ratio $(awk "BEGIN { printf \"%.3f\", $a / $b }")"
  taskset -c "$cores" "$bench" run "$fotos" "$work/ours"
done
"$bench" check "$work/ours" "$count"
"$bench" check "$work/mogrify" "$count"
