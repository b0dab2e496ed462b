#!/usr/bin/env bash
# Runs the screen reader's walk (walk_road.sh, with tests/road's verbs) on
# the real app, inside a session bus of its own with the accessibility bus
# behind it, as a desktop with Orca running has them.
# Usage: run.sh TAVREL TAVREL_CLI ARTIFACT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for tool in dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    if ! command -v "$tool" >/dev/null; then
        echo "walk: $tool is missing; scripts/deps.sh installs it" >&2
        exit 1
    fi
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || {
    echo "walk: python3-pyatspi is missing; scripts/deps.sh installs it" >&2
    exit 1
}
# The accessibility bus's socket lies in the runtime directory of the
# session that starts it: one of this run's own, so that walks running side
# by side never share a bus.
runtime=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-walk.XXXXXX")
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
# Qt exposes its tree without a screen reader asking for it.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
dbus-run-session -- bash "$here/../road/run.sh" "$1" "$2" "$here/walk_road.sh" "$3"
