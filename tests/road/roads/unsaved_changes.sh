# Typing is never lost on the way out of an editor: Esc, Alt+Left and the
# log-out button ask "Discard your changes?" first, Enter keeps the editor
# with what was typed, Y drops it; an unchanged editor leaves at once; a
# lock keeps the editor, and the next log-in opens it with what was typed.

# Taps the log-out button and waits until the app has ended well.
wait_app_end() {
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

road() {
    on_bank_accounts_with_one

    note "open the account, type a new name, Esc: the question, Enter stays"
    press Return
    press ctrl+a
    typed "Leeds"
    press Escape
    expect_box
    answer Return "Bank Accounts"
    typed " Briggate"
    press ctrl+s
    expect_box
    expect_vault "SELECT BANK FROM bank_master" "Leeds Briggate"
    answer Return "Bank Accounts"

    note "open it again, type, Alt+Left: Y drops the change"
    press Return
    typed "X"
    press alt+Left
    expect_box
    answer y "Bank Accounts"
    note "unchanged now: Return opens it, Esc leaves at once without a box"
    press Return
    press Escape
    sleep 0.5
    [ "$(title)" = "Bank Accounts — Tavrel" ] || fail "Esc on an unchanged editor gave \"$(title)\""
    go_home
    expect_vault "SELECT BANK FROM bank_master" "Leeds Briggate"

    note "Ctrl+L with a change: after the log-in the editor is back with it"
    open_category 0 "Bank Accounts"
    press Return
    press ctrl+a
    typed "Kept Across"
    press ctrl+l
    wait_title "Welcome to Corvane Vazoz"
    typed 1357
    press Return
    wait_title "Bank Accounts"
    press ctrl+s
    expect_box
    expect_vault "SELECT BANK FROM bank_master" "Kept Across"
    answer Return "Bank Accounts"
    go_home

    note "log-out with a change: Enter stays, then Y ends the app"
    open_category 0 "Bank Accounts"
    press Return
    typed "Y"
    tap -28 28
    expect_box
    answer Return "Bank Accounts"
    alive
    tap -28 28
    expect_box
    press y
    wait_app_end
    expect_vault "SELECT BANK FROM bank_master" "Kept Across"
}
