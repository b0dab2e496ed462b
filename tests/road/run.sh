#!/usr/bin/env bash
# Runs one road (a file of roads/) on the real app: a display of its own
# (Xvfb, 720x1280 unless the road names another size in a line
# `road_screen=WIDTHxHEIGHT`, and then the window fills it; no window
# manager), a fresh data directory, and the app driven by xdotool.
# Usage: run.sh TAVREL TAVREL_CLI ROAD_FILE ARTIFACT_DIR
# (the programs to drive: the built ones, or installed ones such as
# /usr/bin/tavrel and /usr/bin/tavrel-cli)
set -euo pipefail

tavrel=$1
tavrel_cli=$2
road_file=$3
artifacts=$4

for tool in Xvfb xdotool sqlite3; do
    if ! command -v "$tool" >/dev/null; then
        echo "road: $tool is missing; scripts/deps.sh installs it" >&2
        exit 1
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-road.XXXXXX")
mkdir -p "$artifacts"
rm -f "$artifacts/failure.png"
xvfb_pid=""

source "$(dirname "$0")/lib.sh"

cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    local pid
    for pid in "${road_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and says which, so roads can run side
# by side. -noreset: the display stays when the app that was its last
# client quits, so the next start finds it.
road_screen=$(sed -n 's/^road_screen=\([0-9]*x[0-9]*\)$/\1/p' "$road_file")
Xvfb -displayfd 3 -noreset -screen 0 "${road_screen:-720x1280}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
    sleep 0.05
done
[ -s "$work/display" ] || fail "Xvfb gave no display"
export DISPLAY=":$(head -n 1 "$work/display")"
# The app runs on the display, whatever the test environment asks of Qt.
export QT_QPA_PLATFORM=xcb
unset XAUTHORITY
export XDG_RUNTIME_DIR="$work/runtime"
# The app speaks English, whatever the language of the shell that runs the
# roads (roads/german.sh chooses German itself).
export LANG=C.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES
mkdir -m 700 "$XDG_RUNTIME_DIR"

source "$road_file"
road
if [ -n "$app_pid" ]; then
    alive
fi
no_qml_warnings
echo "road: passed, $step_no steps"
