#!/usr/bin/env bash
# The picture index of 200 photographs of 6000 x 4000 at the default 100 x 100, quality 90, against
# ImageMagick's mogrify and vipsthumbnail making the same thumbnails of the same files, in the same
# run: the median of three runs each (wall seconds), every tool on all cores.
#
#   bench/picture_index_vs_imagemagick.sh <build folder with -DMM_BUILD_BENCH=ON> [work folder] [count=200]
#
# The pictures come from mm_bench_thumbnails make (20 distinct pictures under the count names).
set -euo pipefail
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

ours=() magick=() vips=()
for run in 1 2 3; do
  rm -rf "$work/album"
  ours+=("$(seconds "$build/bench/mm_bench_picture_index" "$fotos" "$work/album")")
  magick+=("$(seconds mogrify -path "$work/magick" -resize '100x100!' -quality 90 "$fotos"/*.jpg)")
  vips+=("$(seconds sh -c "vipsthumbnail -s '100x100!' -o '$work/vips/%s.jpg[Q=90]' '$fotos'/*.jpg")")
done
a=$(printf '%s\n' "${ours[@]}" | median3)
b=$(printf '%s\n' "${magick[@]}" | median3)
c=$(printf '%s\n' "${vips[@]}" | median3)
echo "$count pictures at 100x100: picture index $a s, mogrify $b s, vipsthumbnail $c s"
echo "ratio to mogrify $(awk "BEGIN { printf \"%.3f\", $a / $b }"), to vipsthumbnail $(awk "BEGIN { printf \"%.3f\", $a / $c }")"
ls "$work/album/BildIndexThumps" | wc -l | xargs echo "thumbnails written:"
