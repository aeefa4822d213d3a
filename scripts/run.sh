#!/usr/bin/env bash
# Installs what is missing, builds MirvoMirvo and starts it. Arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMM_BUILD_TESTS=OFF
cmake --build "$build" --target mirvomirvo
exec "$build/mirvomirvo" "$@"
