#!/usr/bin/env bash
# Installs what is missing, builds MirvoMirvo with its tests and runs every test through ctest.
#   scripts/test.sh             plain debug build
#   scripts/test.sh --sanitize  built with AddressSanitizer and UndefinedBehaviorSanitizer
# Further arguments go to ctest (for example -L album).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sanitize=OFF
if [ "${1:-}" = "--sanitize" ]; then sanitize=ON; shift; fi
bash "$root/scripts/install-deps.sh"
build="$root/build/test"
[ "$sanitize" = ON ] && build="$root/build/asan"
jobs="$(nproc)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMM_BUILD_TESTS=ON -DMM_SANITIZE="$sanitize"
cmake --build "$build" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
# A test that hangs (a window waiting for an answer) fails after two minutes instead of
# holding the whole run.
ctest --output-on-failure --timeout 120 -j "$jobs" "$@"
