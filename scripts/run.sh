#!/usr/bin/env bash
# Installs what is missing, builds Tavrel and starts it. Arguments are passed
# to the app (for instance --data-dir DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target tavrel
exec "$root/build/src/tavrel" "$@"
