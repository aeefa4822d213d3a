#!/usr/bin/env bash
# The panorama maker's stitching of six 3000 x 2000 JPEGs (flat) beside Hugin's command-line
# pipeline on the same files and the same cores, for information: pto_gen, cpfind --linearmatch,
# cpclean, autooptimiser -a -m -l -s, pano_modify --canvas=AUTO --crop=AUTO, nona -m TIFF_m and
# enblend to a JPEG of quality 95 (Hugin also finds features, optimises a lens model and blends
# in several bands). Ours prints its stages, libjpeg-turbo's decode of the files and its peak
# memory; Hugin's time is the median of `runs` runs (wall seconds). Then both times side by side
# and both results' PSNR against the scene region each one shows (mm_bench_panorama psnr).
# Ours is stitched `runs` times in one process: the median and the first run (all picture memory
# new) both stand against the decode. Our stitching runs threads, the decode one: for a ratio
# that load does not move, pin both to one quiet core (cores=6).
#
#   bench/panorama_vs_hugin.sh <build folder with -DMM_BUILD_BENCH=ON> [work folder] [cores=all] [runs=3]
#
# pto_gen and the rest come from hugin-tools, enblend from enblend (scripts/install-deps.sh).
set -euo pipefail
build="$1"
work="${2:-/tmp/mm-panorama-bench}"
cores="${3:-0-$(($(nproc) - 1))}"
runs="${4:-3}"
bench="$build/bench/mm_bench_panorama"
bilder="$work/bilder"
export MIRVOMIRVO_HOME="$work/home"
mkdir -p "$bilder" "$MIRVOMIRVO_HOME"
[ -f "$bilder/teil5.jpg" ] || "$bench" make "$bilder"
cat "$bilder"/*.jpg > /dev/null # the page cache holds the pictures for both

echo "== ours (cores $cores)"
ours_out="$(taskset -c "$cores" "$bench" stitch "$bilder" "$work/ours.jpg" "$runs")" || ours_status=$?
echo "$ours_out"
ours_s="$(echo "$ours_out" | sed -n 's/^stitching (median of [0-9]*): \([0-9.]*\) s.*/\1/p')"
ours_first="$(echo "$ours_out" | sed -n 's/^first stitching run of the process: \([0-9.]*\) s.*/\1/p')"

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
for run in $(seq "$runs"); do
  times+=("$(seconds taskset -c "$cores" bash -c hugin_run)")
done
hugin_s="$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")"
echo "== Hugin pipeline (cores $cores): median $hugin_s s of ${times[*]}"
echo "== side by side (load: $(cut -d' ' -f1-3 /proc/loadavg))"
echo "ours $ours_s s (first run $ours_first s), Hugin $hugin_s s, ratio $(awk "BEGIN { printf \"%.3f\", $ours_s / $hugin_s }")"
"$bench" psnr "$work/ours.jpg"
[ -f "$work/hugin.jpg" ] && "$bench" psnr "$work/hugin.jpg" || echo "Hugin wrote no result"
exit "${ours_status:-0}"
