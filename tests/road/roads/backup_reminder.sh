# The last backup: a vault that has gone 30 days without one is told so
# on the home screen, the about screen says none was made; Back up now on
# the vault screen records it, the about screen then says when, and the
# home screen's line is gone.

road() {
    mkdir -p "$work/here/backups"
    cd "$work/here"
    # The app first found no backup long ago.
    mkdir -m 700 -p "$data"
    printf '[backup]\nnoneSince=1000\n' >"$data/settings.ini"
    chmod 600 "$data/settings.ini"
    start_session_bus
    set_code_and_log_in 2468
    note "home says the vault has not been backed up"
    expect_text "The vault has not been backed up yet. Back it up from About."

    note "the about screen says no backup was made"
    tap -124 28
    wait_title About
    expect_text "No backup of the vault has been made yet."

    note "back up on the vault screen"
    press Tab Return
    wait_title Vault
    # The screen opens on Back up now.
    press Return
    sleep 1
    # The folder dialog opens on its list; Tab leads on to Cancel, then to
    # Open, which takes the folder on its first row.
    press Tab Tab Return
    wait_title "Backed up"
    answer Return Vault
    grep -qE '^last=[0-9]{13}$' "$data/settings.ini" || fail "the backup's time was not kept"

    note "the about screen says when, to the minute"
    press Escape
    wait_title About
    local last
    last=$(sed -n 's/^last=\([0-9]*\)$/\1/p' "$data/settings.ini")
    expect_text "Last backup: $(LC_ALL=C date -d "@$((last / 1000))" '+%-d %b %Y, %H:%M')."

    note "home has no reminder any more"
    press Escape
    wait_title Home
    expect_text "The vault has not been backed up yet. Back it up from About." gone
    log_out
}
