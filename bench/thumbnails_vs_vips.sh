#!/usr/bin/env bash
# The thumbnail cache of a folder of 1,000 photographs of 6000 x 4000 against vipsthumbnail on
# the same files: both pinned by taskset to the same cores (one core, then all), both size modes,
# the median of three runs each (wall seconds), then the currency test of the cached folder.
# On several cores vipsthumbnail runs twice: as one process (which works on one file at a time)
# and as one process per core over its share of the files, like the cache's threads.
# The cache's worker threads run at nice 5 (below the window thread); every vipsthumbnail runs
# at nice 5 too, so that on a loaded machine both get the same share of the cores. Beside the
# wall time each side's processor time (user + system, all its processes) is printed, the
# figure that load does not move.
# Goal: the cache build faster than each (ratio below 1). The machine's load is printed with the
# figures; the script exits non-zero when a goal is missed.
#
#   bench/thumbnails_vs_vips.sh <build folder with -DMM_BUILD_BENCH=ON> [work folder] [count=1000]
#
# vipsthumbnail comes from libvips-tools (scripts/install-deps.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/bench_goal.sh"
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
# "wall processor" seconds of one run.
seconds() {
  local TIMEFORMAT='%R %U %S'
  { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%s %.2f\n", $1, $2 + $3 }'
}
wall() { cut -d' ' -f1 | median3; }
cpu() { cut -d' ' -f2 | median3; }

all="0-$(($(nproc) - 1))"
for cores in 0 "$all"; do
  n=$(cores_in "$cores")
  for mode in 1 2; do
    size=80x60
    [ "$mode" = 2 ] && size=382x258
    ours=() vips=() vipsn=()
    for run in 1 2 3; do
      ours+=("$(seconds taskset -c "$cores" "$bench" build "$fotos" "$mode")")
      vips+=("$(seconds taskset -c "$cores" nice -n 5 sh -c "vipsthumbnail -s $size -o '$work/vips$mode/%s.jpg[Q=50]' '$fotos'/*.jpg")")
      if [ "$n" -gt 1 ]; then
        vipsn+=("$(seconds taskset -c "$cores" nice -n 5 sh -c "ls '$fotos'/*.jpg | xargs -P $n -n $(((count + n - 1) / n)) vipsthumbnail -s $size -o '$work/vips$mode/%s.jpg[Q=50]'")")
      fi
    done
    a=$(printf '%s\n' "${ours[@]}" | wall) ap=$(printf '%s\n' "${ours[@]}" | cpu)
    b=$(printf '%s\n' "${vips[@]}" | wall) bp=$(printf '%s\n' "${vips[@]}" | cpu)
    echo "cores $cores, $size (load $(machine_load)): cache build $a s ($ap s processor), vipsthumbnail $b s ($bp s processor), ratio $(ratio "$a" "$b") ($(ratio "$ap" "$bp") processor)"
    goal_at_most "cache build / vipsthumbnail, cores $cores, $size" "$(ratio "$a" "$b")" 1
    if [ "$n" -gt 1 ]; then
      c=$(printf '%s\n' "${vipsn[@]}" | wall) cp=$(printf '%s\n' "${vipsn[@]}" | cpu)
      echo "cores $cores, $size: $n vipsthumbnail processes $c s ($cp s processor), ratio $(ratio "$a" "$c") ($(ratio "$ap" "$cp") processor)"
      goal_at_most "cache build / $n vipsthumbnail processes, $size" "$(ratio "$a" "$c")" 1
    fi
  done
done
# The last builds were of size mode 2 (each build empties both sizes first).
"$bench" check "$fotos" 2
goal_exit
