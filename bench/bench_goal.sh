# The goals of the benchmark scripts, as bench_goal.h keeps them for the programs: each figure
# with a goal is checked with goal_at_most, printed as met or missed, and goal_exit ends the
# script with status 1 when one was missed (MM_BENCH_NO_GOALS=1: report only). Also the
# machine's load, printed beside the figures, and a peer run as one process per core.

goal_missed=0

# goal_at_most NAME VALUE LIMIT
goal_at_most() {
  if awk "BEGIN { exit !($2 <= $3) }"; then
    printf 'goal met    %-48s %10s <= %s\n' "$1" "$2" "$3"
  else
    printf 'GOAL MISSED %-48s %10s <= %s\n' "$1" "$2" "$3"
    goal_missed=1
  fi
}

goal_exit() {
  if [ "$goal_missed" = 1 ] && [ "${MM_BENCH_NO_GOALS:-0}" != 1 ]; then
    exit 1
  fi
  exit 0
}

# The load averages of the last 1, 5 and 15 minutes.
machine_load() {
  cut -d' ' -f1-3 /proc/loadavg
}

# ratio A B: A / B with three decimals.
ratio() {
  awk "BEGIN { printf \"%.3f\", $1 / $2 }"
}

# cores_in LIST: how many cores a taskset list such as "0" or "0-7" names.
cores_in() {
  local n=0 part
  for part in ${1//,/ }; do
    if [[ "$part" == *-* ]]; then
      n=$((n + ${part#*-} - ${part%-*} + 1))
    else
      n=$((n + 1))
    fi
  done
  echo "$n"
}
