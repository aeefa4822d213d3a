#!/usr/bin/env bash
# The panorama maker's stitching of six 3000 x 2000 JPEGs (flat) beside Hugin's command-line
# pipeline on the same files and the same cores, for information: pto_gen, cpfind --linearmatch,
# cpclean, autooptimiser -a -m -l -s, pano_modify --canvas=AUTO --crop=AUTO, nona -m TIFF_m and
# enblend to a JPEG of quality 95 (Hugin also finds features, optimises a lens model and blends
# in several bands). Ours prints its stages, libjpeg-turbo's decode of the files and its peak
# memory; Hugin's time is the median of three runs (wall seconds).
#
#   bench/panorama_vs_hugin.sh <build folder with -DMM_BUILD_BENCH=ON> [work folder] [cores=all]
#
# pto_gen and the rest come from hugin-tools, enblend from enblend (scripts/install-deps.sh).
set -euo pipefail
build="$1"
work="${2:-/tmp/mm-panorama-bench}"
cores="${3:-0-$(($(nproc) - 1))}"
bench="$build/bench/mm_bench_panorama"
bilder="$work/bilder"
export MIRVOMIRVO_HOME="$work/home"
mkdir -p "$bilder" "$MIRVOMIRVO_HOME"
[ -f "$bilder/teil5.jpg" ] || "$bench" make "$bilder"
cat "$bilder"/*.jpg > /dev/null # the page cache holds the pictures for both

echo "== ours (cores $cores)"
taskset -c "$cores" "$bench" stitch "$bilder" "$work/ours.jpg" 3

hugin_run() {
  local d="$work/hugin"
  rm -rf "$d" && mkdir -p "$d" && cd "$d"
  pto_gen -f 50 -o p.pto "$bilder"/teil*.jpg
  cpfind --linearmatch -o p.pto p.pto
  cpclean -o p.pto p.pto
  autooptimiser -a -m -l -s -o p.pto p.pto
  pano_modify --canvas=AUTO --crop=AUTO -o p.pto p.pto
  nona -m TIFF_m -o remap p.pto
  enblend --compression=95 -o "$work/hugin.jpg" remap*.tif
}
seconds() {
  local TIMEFORMAT=%R
  { time "$@" >/dev/null 2>&1; } 2>&1
}
export -f hugin_run
export bilder work
times=()
for run in 1 2 3; do
  times+=("$(seconds taskset -c "$cores" bash -c hugin_run)")
done
echo "== Hugin pipeline (cores $cores): median $(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p) s of ${times[*]}"
