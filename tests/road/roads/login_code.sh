# The login code guards the vault's key: the first start makes no key until
# the code is set, then seals it under the code; Ctrl+L locks and the code
# unlocks; the code is changed on the login screen (a wrong old code first,
# which counts as a failed log-in); after a new start the old code fails and
# the new one opens the vault.
road() {
    start_app
    wait_title Home
    [ -e "$data/vault.key" ] && fail "a key was made before the first code"
    note "set the first code"
    typed 1357
    press Return
    typed 1357
    press Return
    wait_title "Welcome to Corvane Vazoz"
    expect_sealed
    log_in_with 1357

    note "lock with Ctrl+L, then unlock with the code"
    press ctrl+l
    wait_title "Welcome to Corvane Vazoz"
    log_in_with 1357
    press ctrl+l
    wait_title "Welcome to Corvane Vazoz"

    note "change the code, with a wrong old code first"
    press Tab Tab Return
    wait_title Home
    typed 9999
    press Return
    typed 2468
    press Return
    typed 2468
    press Return
    expect_vault "SELECT count(*) FROM watchdog WHERE LGSTAT=0" 1
    expect_sealed
    note "the right old code (typed over the refused one)"
    typed 1357
    press Return Return Return
    wait_title "Welcome to Corvane Vazoz"
    expect_sealed
    expect_vault "SELECT count(*) FROM login_master" 1
    log_in_with 2468
    log_out

    start_app
    wait_title "Welcome to Corvane Vazoz"
    note "the old code opens nothing any more"
    typed 1357
    press Return
    expect_vault "SELECT count(*) FROM watchdog WHERE LGSTAT=0" 2
    [ "$(title)" = "Welcome to Corvane Vazoz — Tavrel" ] || fail "the old code was taken"
    log_in_with 2468
    expect_vault "SELECT count(*) FROM watchdog WHERE LGSTAT=1" 4
    log_out
}
