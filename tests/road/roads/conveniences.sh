# The conveniences of a working day, in the real window: a website found by
# typing on its list (case and accents aside), a generated password saved
# in its place, copied with its button and read back from the display's
# clipboard, the app locked with Ctrl+L while the clipboard keeps the secret
# until its delay has passed, a new log-in that opens the login the lock kept,
# and the record found again by the search of every category; Esc twice at
# once closes the generator and then asks to discard the editor's change.

# What the display's clipboard holds now; nothing when no one owns it.
clipboard() {
    timeout 3 xclip -o -selection clipboard 2>/dev/null || true
}

now_ms() {
    local t=${EPOCHREALTIME/[.,]/}
    printf '%s\n' $((t / 1000))
}

# In the generator: Use (Enter), then Ctrl+S, until the save's box is up.
# The dialog takes Enter only once it has opened, and the editor takes
# Ctrl+S only once it has closed: until then a key is passed over (Enter in
# the password input does nothing), so both are pressed again until the box
# shows.
use_and_save() {
    local attempt i
    for ((attempt = 0; attempt < 10; attempt++)); do
        press Return
        press ctrl+s
        for ((i = 0; i < 5; i++)); do
            alive
            [ "$(title)" = "Alert — Tavrel" ] && return 0
            sleep 0.1
        done
    done
    fail "the generator's Use and Ctrl+S gave no box"
}

road() {
    command -v xclip >/dev/null || fail "xclip is missing; scripts/deps.sh installs it"
    local delay=3
    mkdir -m 700 -p "$data"
    printf '[clipboard]\nclearSeconds=%s\n' "$delay" >"$data/settings.ini"
    chmod 600 "$data/settings.ini"

    set_code_and_log_in 2468
    # A bank account whose name matches the search too: the search of every
    # category shows it first, under its own category.
    open_category 0 "Bank Accounts"
    add_bank_account "Zurich Savings" 4711
    go_home

    # The two website logins are written into the vault as the editor
    # writes them (the secrets encrypted under the vault's key): typing a
    # "ü" through xdotool remaps the keyboard on the fly, which a busy
    # display can lose. The editor's own saving is what the later steps
    # drive.
    note "two website logins in the vault, the second with a password"
    local empty old
    empty=$(encrypted '')
    old=$(encrypted oldsecret7)
    vault "INSERT INTO web_master (RNAME,SERVER,LOGIN,PWD,NOTES,COMP)
           VALUES ('Alpha Bank portal','alpha.example','$empty','$empty','',0),
                  ('Zürich Post','post.example','$empty','$old','',0)"
    expect_vault "SELECT RNAME FROM web_master WHERE COMP=0 ORDER BY WEBID" $'Alpha Bank portal\nZürich Post'
    open_category 2 Websites
    local alpha zurich alpha_row
    alpha=$(vault "SELECT WEBID FROM web_master WHERE RNAME='Alpha Bank portal'")
    zurich=$(vault "SELECT WEBID FROM web_master WHERE RNAME='Zürich Post'")
    alpha_row=$(vault "SELECT * FROM web_master WHERE WEBID=$alpha")
    [ "$(decrypted "$(vault "SELECT PWD FROM web_master WHERE WEBID=$zurich")")" = oldsecret7 ] ||
        fail "the old password is not stored"

    note "type on the list: \"zurich\" leaves one row, Enter opens it"
    typed "zurich"
    press Return
    wait_title Websites

    note "Ctrl+G from the password: the generator, Use, then Ctrl+S"
    repeat Tab 3
    press ctrl+g
    use_and_save
    local password
    password=$(decrypted "$(vault "SELECT PWD FROM web_master WHERE WEBID=$zurich")")
    # Saved in the login the search found, not in a new record or the other.
    expect_vault "SELECT count(*) FROM web_master" 2
    [ "$password" != oldsecret7 ] || fail "the generated password was not saved in Zürich Post"
    [ "${#password}" -eq 20 ] || fail "the generated password \"$password\" is not 20 characters long"
    # Every kind of character by default, and nothing else (ASCII classes).
    (
        LC_ALL=C
        [[ $password =~ [a-z] && $password =~ [A-Z] && $password =~ [0-9] &&
            $password =~ [[:punct:]] && $password =~ ^[[:alnum:][:punct:]]+$ ]]
    ) || fail "the generated password \"$password\" is not of the four kinds of character"
    [ "$(vault "SELECT * FROM web_master WHERE WEBID=$alpha")" = "$alpha_row" ] ||
        fail "the other login changed"
    answer Return Websites

    note "open it again by search and copy the password with Ctrl+Shift+C"
    typed "zurich"
    press Return
    repeat Tab 3
    local copied_at held="" i
    copied_at=$(now_ms)
    press ctrl+shift+c
    for ((i = 0; i < patience; i++)); do
        held=$(clipboard)
        [ -n "$held" ] && break
        alive
        sleep 0.1
    done
    [ "$held" = "$password" ] || fail "the clipboard holds \"$held\", not the stored password"

    note "lock with Ctrl+L: the login screen, the clipboard kept until its delay"
    press ctrl+l
    wait_title "Welcome to Corvane Vazoz"
    for ((i = 0; i < patience; i++)); do
        held=$(clipboard)
        [ -z "$held" ] && break
        [ "$held" = "$password" ] || fail "the clipboard holds \"$held\", not the copied password"
        alive
        sleep 0.1
    done
    [ -z "$held" ] || fail "the clipboard still holds the password long after its delay"
    local after=$(($(now_ms) - copied_at))
    # A coarse timer may fire up to 5 % early.
    [ "$after" -ge $((delay * 950)) ] ||
        fail "the clipboard was emptied after $after ms, before its delay of $delay s"

    note "log in again: the login the lock kept opens again; home, its search finds it"
    typed 2468
    press Return
    wait_title Websites
    go_home
    press ctrl+f
    wait_title Search
    typed "zurich"
    press Down Down Return
    wait_title Websites
    note "the editor holds that login: rename it"
    press End
    typed " main"
    press ctrl+s
    expect_box
    expect_vault "SELECT RNAME FROM web_master WHERE WEBID=$zurich" "Zürich Post main"
    [ "$(vault "SELECT * FROM web_master WHERE WEBID=$alpha")" = "$alpha_row" ] ||
        fail "the other login changed"
    answer Return Websites

    note "a change, the generator, then Esc twice at once: it closes, and the second asks to discard"
    typed " again"
    repeat Tab 3
    press ctrl+g
    # The dialog has opened (its grow and fade take about 0.2 s).
    sleep 0.6
    # The second Esc comes while the dialog would still be fading out.
    press Escape Escape
    expect_box
    answer y Websites
    expect_vault "SELECT RNAME FROM web_master WHERE WEBID=$zurich" "Zürich Post main"
    [ "$(decrypted "$(vault "SELECT PWD FROM web_master WHERE WEBID=$zurich")")" = "$password" ] ||
        fail "the cancelled generator changed the password"
    log_out
}
