#!/usr/bin/env bash
# Installs what is missing, builds MirvoMirvo with its tests and runs every test through ctest.
#   scripts/test.sh             plain debug build, every test
#   scripts/test.sh --sanitize  built with AddressSanitizer and UndefinedBehaviorSanitizer
#   scripts/test.sh --ci        what CI runs (.ci/run), step by step:
#                                 1. every test under the sanitizers (build/asan)
#                                 2. every test again in a plain optimised (-O2) build that also
#                                    compiles the benchmarks (build/plain), among them those the
#                                    sanitizers cannot run (label nosanitizer)
#                                 3. the fuzz targets built with clang, each run a few seconds on
#                                    its seed corpus (build/fuzz)
#                               A test that skips fails the run.
# Further arguments go to ctest (for example -L album); not with --ci.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode=plain
case "${1:-}" in
  --sanitize) mode=sanitize; shift ;;
  --ci) mode=ci; shift ;;
esac
jobs="$(nproc)"

if [ "$mode" = ci ]; then
  bash "$root/scripts/install-deps.sh" --fuzz
  # Tests that need a missing program fail instead of skipping.
  export CI=true
else
  bash "$root/scripts/install-deps.sh"
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

step_start=0
step() {
  step_start=$SECONDS
  echo
  echo "=== $* ==="
}
step_done() {
  echo "=== done in $(( (SECONDS - step_start) / 60 )) min $(( (SECONDS - step_start) % 60 )) s ==="
}

configure() { # <build dir> <cmake options...> (a later -DCMAKE_BUILD_TYPE wins)
  local dir="$1"; shift
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug "$@"
}

# Runs ctest in <build dir>; under CI a skipped test (a QSKIP or GTEST_SKIP reached) fails too.
run_tests() { # <build dir> <ctest options...>
  local dir="$1"; shift
  # A test that hangs (a window waiting for an answer) fails after five minutes instead of
  # holding the whole run.
  local rc=0
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j "$jobs" "$@") || rc=$?
  if [ "$mode" = ci ]; then
    local log="$dir/Testing/Temporary/LastTest.log"
    if grep -E '^(SKIP   : |\[  SKIPPED \] [^0-9])' "$log"; then
      echo "error: the tests above skipped; in CI every test must run" >&2
      rc=1
    else
      echo "No test skipped."
    fi
  fi
  return $rc
}

case "$mode" in
  plain)
    configure "$root/build/test" -DMM_BUILD_TESTS=ON
    cmake --build "$root/build/test" -j "$jobs"
    run_tests "$root/build/test" "$@"
    ;;
  sanitize)
    configure "$root/build/asan" -DMM_BUILD_TESTS=ON -DMM_SANITIZE=ON
    cmake --build "$root/build/asan" -j "$jobs"
    run_tests "$root/build/asan" "$@"
    ;;
  ci)
    # Every step runs even when one before it failed, so that one log shows everything; the
    # run fails at the end, naming the failed steps.
    total_start=$SECONDS
    failed=()
    ci_step() { # <title> <command...>
      local title="$1"; shift
      step "$title"
      if "$@"; then step_done; else echo "=== FAILED: $title ==="; failed+=("$title"); fi
    }
    asan_build() {
      configure "$root/build/asan" -DMM_BUILD_TESTS=ON -DMM_SANITIZE=ON -DMM_UNITY=ON &&
        cmake --build "$root/build/asan" -j "$jobs"
    }
    # Optimised as users build it (-O2), so that a test that passes only on a slow build fails
    # here; without line tables, which nothing in this step reads.
    plain_build() {
      configure "$root/build/plain" -DMM_BUILD_TESTS=ON -DMM_BUILD_BENCH=ON -DMM_UNITY=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g0 -DNDEBUG" &&
        cmake --build "$root/build/plain" -j "$jobs"
    }
    fuzz_run() {
      CC=clang CXX=clang++ configure "$root/build/fuzz" -DMM_BUILD_FUZZ=ON -DMM_BUILD_TESTS=OFF -DMM_UNITY=ON ||
        return 1
      local fuzz_targets t work
      fuzz_targets=$(sed -n 's/^mm_add_fuzzer(\(fuzz_[a-z_]*\)).*/\1/p' "$root/fuzz/CMakeLists.txt")
      cmake --build "$root/build/fuzz" -j "$jobs" --target $fuzz_targets || return 1
      for t in $fuzz_targets; do
        work="$root/build/fuzz/corpus/$t"
        rm -rf "$work" && mkdir -p "$work"
        echo "--- $t on fuzz/corpus/$t"
        "$root/build/fuzz/fuzz/$t" "$work" "$root/fuzz/corpus/$t" -max_total_time=5 -timeout=10 \
          -print_final_stats=1 > "$work.log" 2>&1 || { tail -n 40 "$work.log"; echo "error: $t found a fault" >&2; return 1; }
        grep -E '^(stat::number_of_executed_units|stat::new_units_added|Done)' "$work.log" || true
      done
    }
    ci_step "Sanitizer build (AddressSanitizer, UBSan)" asan_build
    ci_step "Every test under the sanitizers" run_tests "$root/build/asan" -LE nosanitizer
    ci_step "Plain build with the benchmarks" plain_build
    ci_step "Every test without the sanitizers (also those they cannot run)" run_tests "$root/build/plain"
    ci_step "Fuzz targets (clang, libFuzzer), each a few seconds on its seed corpus" fuzz_run
    echo
    if [ ${#failed[@]} -gt 0 ]; then
      echo "CI FAILED after $(( (SECONDS - total_start) / 60 )) min; failed steps:"
      printf '  %s\n' "${failed[@]}"
      exit 1
    fi
    echo "CI passed in $(( (SECONDS - total_start) / 60 )) min (installs not counted)."
    ;;
esac
