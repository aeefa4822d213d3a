#!/usr/bin/env bash
# The thumbnail cache of a folder of 1,000 photographs of 6000 x 4000 against vipsthumbnail on
# the same files: both pinned by taskset to the same cores (one core, then all), both size modes,
# the median of three runs each (wall seconds), then the currency test of the cached folder.
#
#   bench/thumbnails_vs_vips.sh <build folder with -DMM_BUILD_BENCH=ON> [work folder] [count=1000]
#
# vipsthumbnail comes from libvips-tools (scripts/install-deps.sh).
set -euo pipefail
build="$1"
work="${2:-/tmp/mm-thumbnail-bench}"
count="${3:-1000}"
bench="$build/bench/mm_bench_thumbnails"
fotos="$work/fotos"
export MIRVOMIRVO_HOME="$work/home"
mkdir -p "$work/vips1" "$work/vips2" "$MIRVOMIRVO_HOME"
[ "$(ls "$fotos" 2>/dev/null | wc -l)" = "$count" ] || { rm -rf "$fotos"; "$bench" make "$fotos" "$count" 20; }
cat "$fotos"/*.jpg > /dev/null # the page cache holds the pictures for both tools

median3() { sort -n | sed -n 2p; }
seconds() {
  local TIMEFORMAT=%R
  { time "$@" >/dev/null 2>&1; } 2>&1
}

all="0-$(($(nproc) - 1))"
for cores in 0 "$all"; do
  for mode in 1 2; do
    size=80x60
    [ "$mode" = 2 ] && size=382x258
    ours=() vips=()
    for run in 1 2 3; do
      ours+=("$(seconds taskset -c "$cores" "$bench" build "$fotos" "$mode")")
      vips+=("$(seconds taskset -c "$cores" sh -c "vipsthumbnail -s $size -o '$work/vips$mode/%s.jpg[Q=50]' '$fotos'/*.jpg")")
    done
    a=$(printf '%s\n' "${ours[@]}" | median3)
    b=$(printf '%s\n' "${vips[@]}" | median3)
    echo "cores $cores, $size: cache build $a s, vipsthumbnail $b s, ratio $(awk "BEGIN { printf \"%.3f\", $a / $b }")"
  done
done
# The last builds were of size mode 2 (each build empties both sizes first).
"$bench" check "$fotos" 2
