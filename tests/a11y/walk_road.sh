# The screen reader's walk: every screen as Orca reads it. At each screen
# walk.py checks what a person acts on (role, name, state), that Tab
# reaches it in the screen's order, and a message box's announcement; the
# road moves on with the keyboard and with the buttons' own actions, as a
# screen reader's user does. The window is tall enough that no form scrolls,
# so positions on screen are the layout's.
road_screen=900x2600

walker="$(dirname "$road_file")/walk.py"

walk() {
    note "walk: $*"
    alive
    /usr/bin/python3 "$walker" "$@" || fail "the walk found faults ($1 $2)"
}

# From home: the category in row `$1`, titled `$2`, and a new record's
# editor in it.
walk_new_record() {
    go_home
    open_category "$1" "$2"
    press ctrl+n
    walk screen "$2" Save
    press Escape
    wait_title "$2"
}

road() {
    # The registry runs before the app, which then registers at its start.
    /usr/bin/python3 "$walker" wake
    plant_key
    start_app
    wait_title Home
    walk screen Home "Save login code"
    typed 1357
    press Return
    typed 1357
    press Return
    wait_title "Welcome to Corvane Vazoz"
    walk screen "Welcome to Corvane Vazoz" "Log in"

    note "a wrong code: the refusal and the failed attempts on show"
    typed 9999
    press Return
    expect_vault "SELECT count(*) FROM watchdog WHERE LGSTAT=0" 1
    walk screen "Welcome to Corvane Vazoz" "Log in"

    walk press "Change login code"
    wait_title Home
    walk screen Home "Back to logging in"
    walk press "Back to logging in"
    wait_title "Welcome to Corvane Vazoz"
    # The refused code is still there: typing replaces it.
    press ctrl+a
    log_in_with 1357
    walk screen Home Categories

    walk press "Search every category"
    wait_title Search
    walk screen Search
    press Escape
    wait_title Home

    open_category 0 "Bank Accounts"
    walk screen "Bank Accounts" Add
    press ctrl+n
    walk screen "Bank Accounts" Save
    note "a check's message box"
    press ctrl+s
    expect_box
    walk box "Enter Bank Name !"
    answer Return "Bank Accounts"
    typed Hausbank
    press Tab
    typed 12345
    walk toggle "Show password" Password
    note "the password generator, opened by its button's own action"
    walk press "Generate a password"
    walk dialog "Generate: Password"
    # The kind of text has the focus; the first letter set is four Tabs on.
    repeat Tab 4
    walk flip "Lower case letters (a-z)"
    note "Use, then Ctrl+S once the generator has closed"
    press Return
    local i
    for ((i = 0; i < 20; i++)); do
        press ctrl+s
        [ "$(title)" = "Alert — Tavrel" ] && break
        sleep 0.2
    done
    expect_box
    walk box Saved
    answer Return "Bank Accounts"
    expect_vault "SELECT count(*) FROM bank_master" 1
    note "back to the list, which shows the account"
    press Escape
    press Escape
    wait_title "Bank Accounts"
    walk screen "Bank Accounts" "Hausbank, 12345"
    note "a Yes/No box: the account's Delete, answered No"
    press Return
    walk press Delete
    expect_box
    walk box "Do you want to Delete?"
    answer n "Bank Accounts"
    expect_vault "SELECT count(*) FROM bank_master" 1
    press Escape
    wait_title "Bank Accounts"

    walk_new_record 1 "Credit Cards"
    walk_new_record 2 Websites
    walk_new_record 3 Computers
    walk_new_record 4 Notes
    walk_new_record 5 Safes
    walk_new_record 6 "Driving Licences"
    walk_new_record 7 Passports
    walk_new_record 8 "Insurance Policies"

    go_home
    open_templates
    walk screen "Custom Templates" "New template"
    press ctrl+n
    wait_title "New Template"
    walk screen "New Template" Save
    typed Passwords
    press Tab
    press Tab
    typed Site
    press ctrl+s
    expect_box
    answer Return "Custom Templates"
    walk screen "Custom Templates" Passwords
    note "the template opened again, in the designer"
    press Return
    wait_title "Edit Template"
    walk screen "Edit Template" Update
    press Escape
    wait_title "Custom Templates"
    walk_new_record 9 Passwords

    note "the vault screen, from home's title bar on this wide window"
    go_home
    walk press "Back up, export, import"
    wait_title Vault
    walk screen Vault "Back up now"
    press Escape
    wait_title Home
    walk press About
    wait_title About
    walk screen About "View login log"
    walk press "View login log"
    wait_title Logs
    walk screen Logs "Clear log"
    log_out

    note "the wait after wrong codes: the input says it is unavailable"
    mkdir -m 700 -p "$data"
    printf '[throttle]\nfailures=9\nwaitUntil=%s\n' "$(( $(date +%s) * 1000 + 120000 ))" >"$data/settings.ini"
    start_app
    wait_title "Welcome to Corvane Vazoz"
    walk screen "Welcome to Corvane Vazoz" "Log in"
}
