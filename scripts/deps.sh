#!/usr/bin/env bash
# Installs what building, running and testing Tavrel need, from Debian's
# packages. Idempotent: packages already present are left alone, and apt-get
# runs only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build clang libclang-rt-14-dev pkg-config
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools libqt6sql6-sqlite
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-templates qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qttest qml6-module-qtqml-models qml6-module-qtqml
  qml6-module-qtquick-dialogs
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev libsqlite3-dev
  libzxcvbn-dev libsodium-dev wamerican
  xvfb xauth xdotool xclip sqlite3 time desktop-file-utils appstream
  dpkg-dev file lintian
  python3-icalendar dbus python3-dbus python3-gi at-spi2-core python3-pyatspi
  keepassxc
  dbus-bin dbus-daemon
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}" >&2
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
