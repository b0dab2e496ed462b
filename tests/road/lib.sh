# The verbs of a road: the real app on a virtual display of phone size,
# driven by keyboard as a person would, and the vault read with sqlite3.
#
# A road is a file in roads/ that defines one function, `road`, written with
# the verbs below; run.sh gives it a fresh data directory, a display of its
# own and the app, and fails it when a step fails, the app dies or it writes
# a QML warning. Waiting is done on what the app shows: the window's title
# (the screen's title, or "Alert" while a message box is up) and the vault,
# never on time alone.
#
# Sourced by run.sh, which sets: tavrel, tavrel_cli, work (an empty
# directory of the road's own) and artifacts (where a failure leaves its
# screenshot and the app's output).

data="$work/vault"
# The key a road plants in a new vault (plant_key), as the pass phrase
# tavrel-cli reads the vault's fields with: once a code is set, vault.key
# holds the key sealed.
road_key="$work/road.key"
# The shipped schema, for roads that build a vault as an earlier build left it.
schema="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/src/storage/tavrel.sql"
app_pid=""
window=""
step_no=0
# Other processes a road started (a session bus, a notification service):
# run.sh ends them with the road.
road_pids=()

# How long a wait may take before the road fails, in tenths of a second.
patience=150

note() {
    step_no=$((step_no + 1))
    printf 'road: %3d %s\n' "$step_no" "$*"
}

fail() {
    printf 'road: FAILED at step %d: %s\n' "$step_no" "$*" >&2
    if [ -n "$window" ] && command -v import >/dev/null; then
        import -window root "$artifacts/failure.png" 2>/dev/null &&
            printf 'road: the screen is in %s\n' "$artifacts/failure.png" >&2
    fi
    if [ -s "$work/app.log" ]; then
        printf 'road: the app wrote:\n' >&2
        sed 's/^/    /' "$work/app.log" >&2
    fi
    exit 1
}

# Fails the road when the app is no longer running.
alive() {
    [ -n "$app_pid" ] || fail "the app is not running"
    if ! kill -0 "$app_pid" 2>/dev/null; then
        local status=0
        wait "$app_pid" || status=$?
        app_pid=""
        fail "the app died (exit status $status)"
    fi
}

# Fails the road when the app wrote a QML warning: a view that warns has a
# fault (a binding that failed, a component that could not be made).
no_qml_warnings() {
    if grep -qE '\.qml:[0-9]+|QQmlComponent|^qt\.qml|^qml:' "$work/app.log" 2>/dev/null; then
        fail "the app wrote a QML warning"
    fi
}

# The window's title as the platform shows it: "<title> — Tavrel".
title() {
    xdotool getwindowname "$window" 2>/dev/null || true
}

# Waits until the window's title names `$1` (a screen's title, or "Alert").
wait_title() {
    local want="$1 — Tavrel" i
    [ "$1" = "Tavrel" ] && want="Tavrel"
    for ((i = 0; i < patience; i++)); do
        alive
        [ "$(title)" = "$want" ] && return 0
        sleep 0.1
    done
    fail "the window's title stayed \"$(title)\", not \"$want\""
}

# Waits until the display answers: an app started before would fail with
# "could not connect to display".
wait_display() {
    local i
    for ((i = 0; i < patience; i++)); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "the display $DISPLAY does not answer"
}

# Starts the app on the road's vault and gives its window the keyboard.
start_app() {
    note "start the app"
    wait_display
    "$tavrel" --data-dir "$data" >>"$work/app.log" 2>&1 &
    app_pid=$!
    local i
    window=""
    for ((i = 0; i < patience; i++)); do
        alive
        window=$(xdotool search --onlyvisible --pid "$app_pid" --name 'Tavrel$' 2>/dev/null |
            head -n 1) || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "the app showed no window"
    # A road at another size than the phone's: the window fills the display.
    if [ -n "${road_screen:-}" ]; then
        xdotool windowmove --sync "$window" 0 0
        xdotool windowsize --sync "$window" "${road_screen%x*}" "${road_screen#*x}"
    fi
    # There is no window manager: the window takes the keyboard by itself.
    xdotool windowfocus --sync "$window"
    # Out of the window, so that no tooltip opens under the pointer.
    xdotool mousemove 715 1275
}

# Presses keys, as xdotool names them: Return, Escape, Tab, shift+Tab,
# ctrl+s, y, ...
press() {
    alive
    xdotool key --delay 60 "$@"
}

# Taps the window at a point given from its left (or, when negative, from
# its right) and from its top (or bottom), as a finger would, for buttons
# that no key reaches directly; the pointer then leaves the window again.
tap() {
    alive
    local x=$1 y=$2 WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
    [ "$x" -lt 0 ] && x=$((WIDTH + x))
    [ "$y" -lt 0 ] && y=$((HEIGHT + y))
    xdotool mousemove --window "$window" "$x" "$y" click 1 mousemove 715 1275
}

# Types a text (letters, digits and blanks) into the focused input.
typed() {
    alive
    xdotool type --delay 40 -- "$1"
}

# Presses `$2` (default 1) times the key `$1`.
repeat() {
    local i
    for ((i = 0; i < ${2:-1}; i++)); do
        press "$1"
    done
}

# A message box is up: its title is in the window's title.
expect_box() {
    wait_title Alert
}

# Answers the box on show with a key, and waits until it has gone and the
# screen titled `$2` is back.
answer() {
    note "answer the box with $1"
    press "$1"
    wait_title "$2"
}

# Runs a statement on the vault; one line per row, columns joined by "|".
vault() {
    sqlite3 -batch -cmd '.timeout 3000' "$data/tavrel.db" "$1"
}

# Waits until the statement gives `$2`.
expect_vault() {
    local got="" i
    for ((i = 0; i < patience; i++)); do
        got=$(vault "$1" 2>&1) || true
        [ "$got" = "$2" ] && return 0
        alive
        sleep 0.1
    done
    fail "the vault gave \"$got\" for \"$1\", not \"$2\""
}

# A new data directory whose vault.key holds a key in the clear, as every
# vault written before the seal did (nothing when the vault has a key file
# already). The first code keeps that key and seals it, so the road knows
# the key of its vault: road_key holds it.
plant_key() {
    mkdir -m 700 -p "$data"
    [ -e "$data/vault.key" ] && return 0
    od -An -N13 -tx1 /dev/urandom | tr -d ' \n' | tr a-f A-F >"$road_key"
    printf '\n' >>"$road_key"
    chmod 600 "$road_key"
    cp "$road_key" "$data/vault.key"
}

# The clear text of an encrypted value, read with the vault's key.
decrypted() {
    printf '%s\n' "$1" | "$tavrel_cli" decrypt --pass-file "$road_key"
}

# A text encrypted under the vault's key, as the app stores it.
encrypted() {
    printf '%s' "$1" | "$tavrel_cli" encrypt --pass-file "$road_key"
}

# vault.key holds the key sealed (`$1` seals, default one), and no key in
# the clear: no run of 26 hexadecimal digits.
expect_sealed() {
    local key="$data/vault.key"
    [ "$(head -n 1 "$key")" = "tavrel-sealed-key 1" ] || fail "vault.key is not sealed"
    [ "$(grep -c '^seal argon2id13 ' "$key")" = "${1:-1}" ] ||
        fail "vault.key holds $(grep -c '^seal ' "$key") seals, not ${1:-1}"
    if grep -Eq '[0-9A-Fa-f]{26}' "$key"; then fail "vault.key holds a key in the clear"; fi
    if [ -s "$road_key" ] && grep -qF "$(head -c 26 "$road_key")" "$data"/* 2>/dev/null; then
        fail "a file of the vault holds its key in the clear"
    fi
    return 0
}

# Logs out with the title bar's log-out button, the last at its end, and
# waits for the app to end well.
log_out() {
    note "log out"
    tap -28 28
    local i status=0
    for ((i = 0; i < patience; i++)); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && fail "the app did not end on log-out"
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" -eq 0 ] || fail "the app ended with status $status on log-out"
}

# A session bus of the road's own (dbus-daemon), for the apps it starts
# from now on; the desktop's services it activates (the accessibility bus)
# end with it. QT_LINUX_ACCESSIBILITY_ALWAYS_ON makes Qt show its tree to
# the accessibility bus without a screen reader running.
start_session_bus() {
    note "start a session bus"
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" \
        >>"$work/bus.log" 2>&1 &
    road_pids+=($!)
    local i
    for ((i = 0; i < patience; i++)); do
        [ -s "$work/bus" ] && break
        sleep 0.1
    done
    [ -s "$work/bus" ] || fail "dbus-daemon gave no address"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
    export DBUS_SESSION_BUS_ADDRESS
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    # The accessibility bus and its registry, up before the app starts:
    # Qt shows its tree only to a registry that is already there.
    /usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0).childCount' \
        2>>"$work/bus.log" || fail "the accessibility bus did not start"
}

# A desktop notification service on the road's bus that writes each notice
# it is sent to `$1`, one JSON object a line (tools/notification_server.py).
start_notification_service() {
    note "start a notification service"
    : >"$1"
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/tools/notification_server.py" "$1" \
        >"$work/notices.ready" 2>>"$work/bus.log" &
    road_pids+=($!)
    local i
    for ((i = 0; i < patience; i++)); do
        grep -qx ready "$work/notices.ready" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "the notification service did not start"
}

# The accessible names of the rows of the list named `$1` in the window, as
# a screen reader reads them, one a line (tools/accessible_rows.py).
accessible_rows() {
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/tools/accessible_rows.py" tavrel "$1"
}

# Waits until the list named `$1` has `$2` rows for a screen reader.
expect_rows() {
    local got="" i
    for ((i = 0; i < patience; i++)); do
        got=$(accessible_rows "$1" 2>/dev/null) || true
        [ "$(printf '%s' "$got" | grep -c '')" = "$2" ] && return 0
        alive
        sleep 0.1
    done
    fail "the list \"$1\" read \"$got\", not $2 rows"
}

# Waits until a text on show in the window reads `$1` (with `shown`, the
# default) or until none does (with `gone`), as a screen reader reads it
# (tools/accessible_texts.py; the road starts a session bus first).
expect_text() {
    local want="$1" mode="${2:-shown}" got="" i
    for ((i = 0; i < patience; i++)); do
        got=$(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/tools/accessible_texts.py" \
            tavrel 2>/dev/null) || true
        if printf '%s\n' "$got" | grep -qxF -- "$want"; then
            [ "$mode" = shown ] && return 0
        elif [ "$mode" = gone ] && [ -n "$got" ]; then
            # Gone from a window whose texts were read, not from a failed read.
            return 0
        fi
        alive
        sleep 0.1
    done
    fail "the text \"$want\" is $([ "$mode" = shown ] && echo "not on show" || echo "still on show")"
}

# From now on the app starts in German (LANG=de_DE.UTF-8, for the app
# alone: the locale need not be generated, Qt reads the language from LANG
# itself).
in_german() {
    printf '#!/bin/sh\nLANG=de_DE.UTF-8 exec "%s" "$@"\n' "$tavrel" >"$work/tavrel-de"
    chmod +x "$work/tavrel-de"
    tavrel="$work/tavrel-de"
}

# Waits until the screen titled `$1` is up, then fails the step when a text
# on show is not German, or when none reads (or holds) `$2`, as a screen
# reader hears them (tools/untranslated.py, against i18n/tavrel_de.ts; the
# road starts a session bus first). Allowed beside the catalogue's German:
# the categories of the vault and the texts in the array german_texts
# (what the road typed or put in the vault).
expect_german() {
    note "every text of \"$1\" is German${2:+, among them \"$2\"}"
    wait_title "$1"
    local allowed="$work/allowed" got="" status i
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
    {
        vault 'SELECT DNAME FROM home; SELECT "DESC" FROM home;' 2>/dev/null || true
        printf '%s\n' "${german_texts[@]}"
    } >"$allowed"
    for ((i = 0; i < 20; i++)); do
        status=0
        got=$(EXPECT_TEXT="${2:-}" /usr/bin/python3 "$root/tests/road/tools/untranslated.py" \
            tavrel "$root/i18n/tavrel_de.ts" "$allowed") || status=$?
        [ "$status" -eq 0 ] && return 0
        # Nothing read yet, or not all of it (the tree is still being
        # built): read again.
        [ "$status" -eq 1 ] && break
        sleep 0.2
    done
    fail "untranslated on \"$1\": $(printf '%s' "$got" | tr '\n' '|')"
}

# ---- common stretches of road ----

# The first start: set the login code (typed twice), then log in with it.
# The vault's key is the road's own (plant_key); setting the code seals it,
# which takes a second or so (the title changes when it is done).
set_code_and_log_in() {
    plant_key
    start_app
    wait_title Home
    note "set the login code"
    typed "$1"
    press Return
    typed "$1"
    press Return
    wait_title "Welcome to Corvane Vazoz"
    expect_vault "SELECT count(*) FROM login_master" 1
    expect_sealed
    log_in_with "$1"
}

# A later start: log in with the stored code.
start_and_log_in() {
    start_app
    wait_title "Welcome to Corvane Vazoz"
    log_in_with "$1"
}

# Logs in with `$1` and waits for home: the title changes once the key has
# been derived from the code (about a second).
log_in_with() {
    note "log in"
    typed "$1"
    press Return
    wait_title Home
}

# From home: the category in row `$1` (0 is the first), titled `$2`.
open_category() {
    note "open $2"
    repeat Down "$1"
    press Return
    wait_title "$2"
}

# From home: the template list, with the title bar's templates button, the
# fourth from its end.
open_templates() {
    note "open the templates"
    # Home's title bar from its right end: log out, lock, on a window 840
    # pixels wide or more the vault button, About, then the templates.
    local WIDTH
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^WIDTH=')"
    if [ "$WIDTH" -ge 840 ]; then tap -220 28; else tap -172 28; fi
    wait_title "Custom Templates"
}

# In a record editor: the foot's left button, Cancel (or Delete).
press_cancel_or_delete() {
    note "press Cancel/Delete"
    tap 100 -37
}

# Home, with the title bar's first button.
go_home() {
    note "go home"
    tap 28 28
    wait_title Home
}

# From a bank account list: adds an account by its name and number, and
# returns to the list.
add_bank_account() {
    note "add the bank account $1"
    press ctrl+n
    typed "$1"
    press Tab
    typed "$2"
    press ctrl+s
    expect_box
    expect_vault "SELECT count(*) FROM bank_master WHERE BANK='$1' AND ACNO='$2'" 1
    answer Return "Bank Accounts"
}

# In a record editor, from its first input: types into the other inputs that
# a save requires. `$1` lists them by the Tabs that lead from the first input
# to each, in the form's order; an entry TABS=TEXT types TEXT there, a bare
# TABS types `$2`.
fill_required() {
    local entry tabs text at=0
    for entry in $1; do
        tabs=${entry%%=*}
        text=$2
        [ "$entry" = "$tabs" ] || text=${entry#*=}
        repeat Tab $((tabs - at))
        typed "$text"
        at=$tabs
    done
}

# Waits until the statement's rows, each decrypted with the vault's key and
# joined by newlines, give `$2`.
expect_decrypted() {
    local got="" row i
    for ((i = 0; i < patience; i++)); do
        got=""
        while IFS= read -r row; do
            got+="$(decrypted "$row")"$'\n'
        done < <(vault "$1" 2>&1)
        got=${got%$'\n'}
        [ "$got" = "$2" ] && return 0
        alive
        sleep 0.1
    done
    fail "the vault gave \"$got\" decrypted for \"$1\", not \"$2\""
}

# The whole life of one record in a record editor, every message box on the
# way and back after each save and delete, then log-out and a new start:
#
#   editor_road ROW TITLE TABLE KEY NAME REQUIRED SECRET_TABS SECRET \
#               [FLAG TWIN_ROW TWIN_TITLE TWIN_FLAG]
#
# ROW and TITLE: the category on home. TABLE and KEY: its table and key
# column. NAME: the column of the first input; a save with every input empty
# must fail a check, which focuses the first input, or (written NAME/N, for a
# first input that may stay empty) the input N Tabs after it. REQUIRED: the other inputs a save requires, as
# fill_required takes them. SECRET and SECRET_TABS: an encrypted column and
# the Tabs from the first input to its input; when SECRET is NAME (the first
# input is the kind's only encrypted one), the name is read decrypted.
# FLAG (COLUMN=VALUE): the kind shares its table with a twin and writes this
# value on every save; its record must be stored with it, and the twin's
# list (TWIN_ROW, TWIN_TITLE, which writes TWIN_FLAG) must not show it.
editor_road() {
    local row=$1 title=$2 table=$3 key=$4 name=${5%/*} required=$6 secret_tabs=$7 secret=$8
    local at_fault=0
    [ "$name" = "$5" ] || at_fault=${5#*/}
    local flag=${9:-} twin_row=${10:-} twin_title=${11:-} twin_flag=${12:-}
    local names="SELECT $name FROM $table${flag:+ WHERE $flag} ORDER BY $key"
    local expect_names=expect_vault
    [ "$name" = "$secret" ] && expect_names=expect_decrypted

    set_code_and_log_in 2468
    open_category "$row" "$title"

    note "a new record saved empty: the first check"
    press ctrl+n
    press ctrl+s
    expect_box
    answer Return "$title"
    expect_vault "SELECT count(*) FROM $table" 0
    repeat shift+Tab "$at_fault"

    note "the new record saved"
    typed "First"
    fill_required "$required" "Second 1"
    press ctrl+s
    expect_box
    $expect_names "$names" "First"
    answer Return "$title"

    note "back: the new record's editor, then the list before it"
    press Escape
    press Escape
    wait_title "$title"

    note "open the record and rename it"
    press Return
    press ctrl+a
    typed "Renamed"
    press ctrl+s
    expect_box
    $expect_names "$names" "Renamed"
    answer Return "$title"

    note "back: the editor shows the new name; a secret added and updated"
    press Escape
    repeat Tab "$secret_tabs"
    press ctrl+a
    typed "s3cret"
    press ctrl+s
    expect_box
    expect_vault "SELECT count(*) FROM $table" 1
    if [ "$name" = "$secret" ]; then
        $expect_names "$names" "s3cret"
    else
        $expect_names "$names" "Renamed"
        [ "$(decrypted "$(vault "SELECT $secret FROM $table")")" = "s3cret" ] ||
            fail "the secret is not stored encrypted under the vault key"
    fi
    answer Return "$title"

    note "back, then Delete: Enter answers No"
    press Escape
    local stored_key
    stored_key=$(vault "SELECT $key FROM $table")
    press_cancel_or_delete
    expect_box
    answer Return "$title"
    expect_vault "SELECT count(*) FROM $table" 1

    note "Delete again: Y answers Yes"
    press Return
    expect_box
    answer y "$title"
    expect_vault "SELECT count(*) FROM $table" 0

    note "back: the deleted record's editor opens as a new one"
    press Escape
    press ctrl+s
    expect_box
    answer Return "$title"
    expect_vault "SELECT count(*) FROM $table" 0
    repeat shift+Tab "$at_fault"
    typed "Kept"
    fill_required "$required" "Second 2"
    press ctrl+s
    expect_box
    $expect_names "$names" "Kept"
    [ "$(vault "SELECT $key FROM $table")" -gt "$stored_key" ] ||
        fail "the new record took the deleted record's key"
    answer Return "$title"

    log_out
    start_and_log_in 2468
    expect_vault "SELECT count(*) FROM watchdog WHERE LGSTAT=1" 2
    $expect_names "$names" "Kept"
    open_category "$row" "$title"
    note "open the record kept, and back"
    press Return
    press Escape

    if [ -n "$twin_title" ]; then
        go_home
        open_category "$twin_row" "$twin_title"
        note "the twin's list leaves the record out: Return opens a new one"
        press Return
        typed "Probe"
        fill_required "$required" "Second 3"
        press ctrl+s
        expect_box
        $expect_names "SELECT $name FROM $table WHERE $twin_flag ORDER BY $key" "Probe"
        $expect_names "$names" "Kept"
        answer Return "$twin_title"
    fi
    log_out
}

# The first start, logged in, on the bank account list with one account.
on_bank_accounts_with_one() {
    set_code_and_log_in 1357
    open_category 0 "Bank Accounts"
    add_bank_account Hausbank 12345
}

# From a bank account list: opens its first account and deletes it (Yes).
delete_first_bank_account() {
    note "open the first account, Delete, Yes"
    press Return
    press_cancel_or_delete
    expect_box
    answer y "Bank Accounts"
    expect_vault "SELECT count(*) FROM bank_master" 0
}
