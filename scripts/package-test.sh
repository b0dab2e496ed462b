#!/usr/bin/env bash
# Checks the Debian package that `cmake --build BUILD --target package` made:
# it holds what `cmake --install` installs plus its copyright file and
# changelog, and lintian finds no error and no warning in it. As root, it
# then installs the package with apt-get, runs the installed programs and one
# road against the installed app, checks that every Qt plugin and QML module
# the app loads comes from a package it depends on, purges the package again
# (with any package apt-get brought in for it) and checks that nothing it
# installed is left. A machine where tavrel is installed already keeps it:
# the install check is skipped there.
# Usage: scripts/package-test.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/tavrel_${version}_$(dpkg --print-architecture).deb"
[ -n "$version" ] && [ -f "$deb" ] || {
    echo "package: $deb is missing (cmake --build $build --target package)" >&2
    exit 1
}
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-package.XXXXXX")
installed_here=0
xvfb_pid=""
app_pid=""

# apt-get without questions, waiting for another apt or dpkg to finish.
apt() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -qq "$@"
}

fail() {
    echo "package: FAILED: $*" >&2
    exit 1
}

# Whether dpkg knows the package tavrel, installed or with its configuration
# files left.
tavrel_known() {
    dpkg-query -W -f='${db:Status-Abbrev}' tavrel 2>/dev/null | grep -q '^[a-z][ic]'
}

packages() {
    dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' | sed -n 's/^.i. *//p' | sort
}

cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    if ((installed_here)) && tavrel_known; then
        echo "package: purging tavrel after a failure" >&2
        apt purge tavrel >/dev/null || true
        if [ -s "$work/brought" ]; then
            # shellcheck disable=SC2046
            apt purge $(cat "$work/brought") >/dev/null || true
        fi
    fi
    rm -rf "$work"
}
trap cleanup EXIT

echo "package: $deb"

# The package's files are those of `cmake --install` under /usr, plus the
# copyright file and the changelog.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
{
    (cd "$work/prefix" && find . -type f | sed 's|^\./|/usr/|')
    printf '%s\n' /usr/share/doc/tavrel/copyright /usr/share/doc/tavrel/changelog.gz
} | sort >"$work/expected"
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./\(.*[^/]\)$|/\1|p' | sort >"$work/packaged"
if ! diff -u "$work/expected" "$work/packaged" >&2; then
    fail "the package's files are not those of cmake --install (- expected, + packaged)"
fi
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"

echo "package: lintian" >&2
lintian_status=0
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$work/lintian.log" >&2 || true
[ "$lintian_status" -eq 0 ] || fail "lintian found errors or warnings"

if [ "$(id -u)" -ne 0 ]; then
    echo "package: not root, so the install check (apt-get install, the installed programs," \
        "a road, apt-get purge) is skipped"
    exit 0
fi
# One install check at a time on a machine (parallel runs of this script
# would install and purge the same package under each other).
exec 9>/run/lock/tavrel-package-test
flock 9
if tavrel_known; then
    echo "package: tavrel is installed on this machine already, so the install check is" \
        "skipped and the installed one is left as it is"
    exit 0
fi

# What the package will put on the machine, and which of its directories are
# there already (those stay after the purge).
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./\(.*[^/]\)/*$|/\1|p' | sort -u >"$work/paths"
while IFS= read -r path; do
    if [ -e "$path" ]; then echo "$path"; fi
done <"$work/paths" >"$work/there_before"
packages >"$work/packages_before"

echo "package: apt-get install $deb" >&2
installed_here=1
# A copy that apt's own user can read, wherever the build tree is.
cp "$deb" "$work/" && chmod 755 "$work" && chmod 644 "$work/$(basename "$deb")"
apt install --no-install-recommends "$work/$(basename "$deb")" >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log" >&2
    fail "apt-get install failed"
}
packages >"$work/packages_after"
comm -13 "$work/packages_before" "$work/packages_after" | grep -vx 'tavrel' >"$work/brought" ||
    true
if [ -s "$work/brought" ]; then
    echo "package: apt-get brought in $(wc -l <"$work/brought") packages for it" >&2
fi
dpkg -L tavrel | grep -vx '/\.' | sort >"$work/listed"

# The installed programs, with a home of their own so that nothing is left in
# the caller's.
export HOME="$work/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME"
out=$(/usr/bin/tavrel --version) || fail "/usr/bin/tavrel --version failed"
[ "$out" = "tavrel $version" ] || fail "/usr/bin/tavrel --version said '$out'"
out=$(/usr/bin/tavrel-cli --help) || fail "/usr/bin/tavrel-cli --help failed"
[[ $out == "Usage: tavrel-cli "* ]] || fail "/usr/bin/tavrel-cli --help said '${out%%$'\n'*}'"
echo "package: /usr/bin/tavrel --version and /usr/bin/tavrel-cli --help answer" >&2

# Every Qt plugin and QML module the running app loads belongs to a package
# that tavrel depends on, directly or through others: the shared libraries it
# links come from dpkg-shlibdeps, these are loaded by name and need naming.
# Read from the app on a display of its own, showing its first screen, in a
# plain environment (no desktop's theme or input method).
Xvfb -displayfd 3 -noreset -screen 0 720x1280x24 -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || fail "Xvfb gave no display"
mkdir -m 700 "$work/runtime"
env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u QT_QPA_PLATFORMTHEME -u QT_IM_MODULE \
    -u QT_STYLE_OVERRIDE DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb \
    XDG_RUNTIME_DIR="$work/runtime" QML_IMPORT_TRACE=1 \
    /usr/bin/tavrel --data-dir "$work/vault" >/dev/null 2>"$work/app.log" &
app_pid=$!
shown=0
for ((i = 0; i < 150; i++)); do
    kill -0 "$app_pid" 2>/dev/null || {
        cat "$work/app.log" >&2
        fail "the installed tavrel ended before its window"
    }
    if DISPLAY=":$(head -n 1 "$work/display")" xdotool search --onlyvisible --pid "$app_pid" \
        --name 'Tavrel$' >/dev/null 2>&1; then
        shown=1
        break
    fi
    sleep 0.1
done
((shown)) || fail "the installed tavrel showed no window"
# Its first screen drawn, with every view of it loaded.
sleep 0.5
qt_dir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt6
{
    sed -n "s|.* \(${qt_dir}/[^ ]*\.so\)\$|\1|p" "/proc/$app_pid/maps"
    grep -o "\"${qt_dir}/qml/[^\"]*/qmldir\"" "$work/app.log" | tr -d '"'
} | sort -u >"$work/loaded"
kill "$app_pid" && wait "$app_pid" 2>/dev/null || true
app_pid=""
grep -q '/platforms/libqxcb\.so$' "$work/loaded" && grep -q '/qml/QtQuick/qmldir$' "$work/loaded" ||
    fail "the app's loaded plugins and QML modules could not be read"
apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances tavrel | grep -v '^[ <]' | sort -u >"$work/closure"
while IFS= read -r file; do
    owner=$(dpkg -S "$file" 2>/dev/null | head -n 1 | cut -d: -f1) || true
    [ -n "$owner" ] || owner=$(dpkg -S "${file#/usr}" 2>/dev/null | head -n 1 | cut -d: -f1) || true
    [ -n "$owner" ] || fail "no package holds $file, which the app loads"
    grep -qx "$owner" "$work/closure" || echo "$file ($owner)"
done <"$work/loaded" >"$work/undeclared"
if [ -s "$work/undeclared" ]; then
    cat "$work/undeclared" >&2
    fail "the app loads these, from packages that tavrel does not depend on"
fi
kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
echo "package: the $(wc -l <"$work/loaded") Qt plugins and QML modules it loads come from its" \
    "dependencies" >&2

echo "package: a road against /usr/bin/tavrel" >&2
bash "$root/tests/road/run.sh" /usr/bin/tavrel /usr/bin/tavrel-cli \
    "$root/tests/road/roads/notes.sh" "$build/package-road" || fail "the road failed"

echo "package: apt-get purge tavrel" >&2
# shellcheck disable=SC2046
apt purge tavrel $(cat "$work/brought") >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log" >&2
    fail "apt-get purge failed"
}
installed_here=0
tavrel_known && fail "dpkg still knows tavrel after the purge"
packages >"$work/packages_purged"
diff -u "$work/packages_before" "$work/packages_purged" >&2 ||
    fail "the installed packages differ from those before the install"
while IFS= read -r path; do
    if [ -e "$path" ] && ! grep -qxF "$path" "$work/there_before"; then echo "$path"; fi
done <"$work/listed" >"$work/left"
if [ -s "$work/left" ]; then
    cat "$work/left" >&2
    fail "these were installed by the package and are still there"
fi
echo "package: installed, ran, purged; none of its $(wc -l <"$work/listed") paths is left"
