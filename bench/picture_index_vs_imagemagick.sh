#!/usr/bin/env bash
# The picture index of 200 photographs of 6000 x 4000 at the default 100 x 100, quality 90, against
# ImageMagick's mogrify and vipsthumbnail making the same thumbnails of the same files, in the same
# run: the median of three runs each (wall seconds), every tool on all cores. Like work: mogrify
# is told the size it needs (-define jpeg:size, so it decodes at a reduced scale as the index
# and vipsthumbnail do), and vipsthumbnail runs as one process and as one process per core over
# its share of the files (the index works on several files at once). Goal: the index faster than
# vipsthumbnail both ways (ratio below 1). The machine's load is printed with the figures; the
# script exits non-zero when a goal is missed.
#
#   bench/picture_index_vs_imagemagick.sh <build folder with -DMM_BUILD_BENCH=ON> [work folder] [count=200]
#
# The pictures come from mm_bench_thumbnails make (20 distinct pictures under the count names).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/bench_goal.sh"
build="$1"
work="${2:-/tmp/mm-picture-index-bench}"
count="${3:-200}"
fotos="$work/fotos"
export MIRVOMIRVO_HOME="$work/home"
mkdir -p "$work/magick" "$work/vips" "$MIRVOMIRVO_HOME"
[ "$(ls "$fotos" 2>/dev/null | wc -l)" = "$count" ] || { rm -rf "$fotos"; "$build/bench/mm_bench_thumbnails" make "$fotos" "$count" 20; }
cat "$fotos"/*.jpg > /dev/null # the page cache holds the pictures for every tool

median3() { sort -n | sed -n 2p; }
seconds() {
  local TIMEFORMAT=%R
  { time "$@" >/dev/null 2>&1; } 2>&1
}
n=$(nproc)

ours=() magick=() vips=() vipsn=()
for run in 1 2 3; do
  rm -rf "$work/album"
  ours+=("$(seconds "$build/bench/mm_bench_picture_index" "$fotos" "$work/album")")
  magick+=("$(seconds mogrify -define jpeg:size=200x200 -path "$work/magick" -resize '100x100!' -quality 90 "$fotos"/*.jpg)")
  vips+=("$(seconds sh -c "vipsthumbnail -s '100x100!' -o '$work/vips/%s.jpg[Q=90]' '$fotos'/*.jpg")")
  vipsn+=("$(seconds sh -c "ls '$fotos'/*.jpg | xargs -P $n -n $(((count + n - 1) / n)) vipsthumbnail -s '100x100!' -o '$work/vips/%s.jpg[Q=90]'")")
done
a=$(printf '%s\n' "${ours[@]}" | median3)
b=$(printf '%s\n' "${magick[@]}" | median3)
c=$(printf '%s\n' "${vips[@]}" | median3)
d=$(printf '%s\n' "${vipsn[@]}" | median3)
echo "$count pictures at 100x100 (load $(machine_load)): picture index $a s, mogrify $b s, vipsthumbnail $c s, $n vipsthumbnail processes $d s"
echo "ratio to mogrify $(ratio "$a" "$b"), to vipsthumbnail $(ratio "$a" "$c"), to $n vipsthumbnail processes $(ratio "$a" "$d")"
ls "$work/album/BildIndexThumps" | wc -l | xargs echo "thumbnails written:"
goal_at_most "picture index / vipsthumbnail" "$(ratio "$a" "$c")" 1
goal_at_most "picture index / $n vipsthumbnail processes" "$(ratio "$a" "$d")" 1
goal_exit
