# A vault written by an earlier build: vault.key holds its key in the clear,
# and its login code and a note are encrypted under it. The first log-in
# with its code seals the key and encrypts the note again (it reads as
# before); from then on only the code opens the vault.
road() {
    note "make the vault as an earlier build left it"
    plant_key
    sqlite3 -batch "$data/tavrel.db" <"$schema"
    local code note_text before after
    code=$(encrypted 2468)
    note_text=$(encrypted "meet at noon")
    vault "CREATE TABLE login_master (LCODE TEXT,LDATE TEXT);
           INSERT INTO login_master (rowid,LCODE,LDATE) VALUES (1,'$code',NULL);
           INSERT INTO notes_master (TITLE,SAFECODE,NOTES,SAFE)
           VALUES ('Plans','','$note_text',0)"
    before=$(vault "SELECT NOTES FROM notes_master")

    start_and_log_in 2468
    note "the key is sealed, the note encrypted again"
    expect_sealed
    after=$(vault "SELECT NOTES FROM notes_master")
    [ "$after" != "$before" ] || fail "the note was not encrypted again"
    [ "$(decrypted "$after")" = "meet at noon" ] || fail "the note no longer reads as it did"
    [ "$(decrypted "$(vault "SELECT LCODE FROM login_master")")" = 2468 ] ||
        fail "the stored code no longer reads as it did"
    open_category 4 Notes
    log_out

    start_app
    wait_title "Welcome to Corvane Vazoz"
    note "a wrong code is refused; the code opens the vault"
    typed 1357
    press Return
    expect_vault "SELECT count(*) FROM watchdog WHERE LGSTAT=0" 1
    log_in_with 2468
    expect_sealed
    log_out
}
