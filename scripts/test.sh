#!/usr/bin/env bash
# Installs what is missing, checks the desktop files, builds everything,
# lints the QML and runs every test: the whole suite headless, then the Debian
# package (built, checked with lintian and, as root, installed, run and
# purged), then the field cipher again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then each benchmark briefly as a smoke run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/deps.sh"

export QT_QPA_PLATFORM=offscreen

echo "== desktop entry and AppStream description" >&2
desktop-file-validate "$root/dist/linux/app.tavrel.Tavrel.desktop"
appstreamcli validate --no-net --strict "$root/dist/linux/app.tavrel.Tavrel.metainfo.xml"

echo "== build and test" >&2
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$jobs"
# qmllint on every view and component, against the app's C++ types; any
# warning fails the run.
cmake --build "$root/build" --target tavrel_ui_qmllint
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" -LE bench

echo "== Debian package" >&2
cmake --build "$root/build" --target package
bash "$root/scripts/package-test.sh" "$root/build"

echo "== field cipher under ASan and UBSan" >&2
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ -DTAVREL_CRYPTO_ONLY=ON -DTAVREL_SANITIZE=address,undefined >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

echo "== benchmarks (smoke run)" >&2
ctest --test-dir "$root/build" --output-on-failure -L bench
