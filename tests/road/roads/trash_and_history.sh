# The nets under a delete and an update, in the real window: a card with
# every field filled is deleted, found in the trash (Ctrl+Shift+T on home,
# and tavrel-cli trash), and restored under its old key with every column as
# it was stored; a website's password is changed twice in its editor and the
# first one restored from its History (Ctrl+Shift+H).
road() {
    set_code_and_log_in 2468
    printf '2468\n' >"$work/code"

    note "a card with every field filled"
    local secrets=(CNUMBER CEXPIR CCV PIN LOGIN PWD)
    local texts=(4111111111111111 12/29 123 9876 holder "card pass")
    vault "INSERT INTO cc_master (CNAME,OWNER,CATEGORY,KIND,CNUMBER,CEXPIR,CCV,PIN,LOGIN,PWD,
               SUPPORT,CONTACT,CUSTOM,SERVER)
           VALUES ('Travel card','A Holder','Travel','Visa','$(encrypted "${texts[0]}")',
               '$(encrypted "${texts[1]}")','$(encrypted "${texts[2]}")',
               '$(encrypted "${texts[3]}")','$(encrypted "${texts[4]}")',
               '$(encrypted "${texts[5]}")','+49 30 1234','a@example.org','Extra',
               'bank.example')"
    local before key
    before=$(vault "SELECT * FROM cc_master")
    key=$(vault "SELECT CCID FROM cc_master")
    open_category 1 "Credit Cards"

    note "open the card, Delete, Yes: it goes to the trash"
    press Return
    press_cancel_or_delete
    expect_box
    answer y "Credit Cards"
    expect_vault "SELECT count(*) FROM cc_master" 0
    expect_vault "SELECT KIND || ' ' || RECKEY FROM trash" "cc_entry $key"
    if vault "SELECT hex(ROWDATA) FROM trash" | grep -qi "$(printf 'Travel card' | xxd -p)"; then
        fail "the trash holds the card's name in the clear"
    fi
    note "tavrel-cli trash lists it by its two lines"
    local listed
    listed=$("$tavrel_cli" trash --data-dir "$data" --code-file "$work/code" 2>&1) ||
        fail "tavrel-cli trash failed: $listed"
    grep -q "^  Credit Cards/$key .*  Travel card  —  A Holder\$" <<<"$listed" ||
        fail "tavrel-cli trash listed: $listed"

    go_home
    note "Ctrl+Shift+T: the trash, on the card; Tab to Restore"
    press ctrl+shift+t
    wait_title Trash
    repeat Tab 3
    press Return
    wait_title "Credit Cards"
    expect_vault "SELECT count(*) FROM trash" 0
    expect_vault "SELECT * FROM cc_master" "$before"
    local i
    for i in "${!secrets[@]}"; do
        expect_decrypted "SELECT ${secrets[$i]} FROM cc_master WHERE CCID=$key" "${texts[$i]}"
    done
    note "the card restored opens from its list"
    press Return
    press Escape
    wait_title "Credit Cards"

    go_home
    note "a website, its password changed twice"
    vault "INSERT INTO web_master (RNAME,SERVER,LOGIN,PWD,NOTES,COMP)
           VALUES ('Shop','shop.example','$(encrypted me)','$(encrypted firstpass)','',0)"
    open_category 2 Websites
    local password
    for password in secondpass thirdpass; do
        note "open the website, its password becomes $password"
        press Return
        repeat Tab 3
        press ctrl+a
        typed "$password"
        press ctrl+s
        expect_box
        expect_decrypted "SELECT PWD FROM web_master" "$password"
        answer Return Websites
    done
    expect_vault "SELECT count(*) FROM history WHERE KIND='web_entry'" 2

    note "open it, Ctrl+Shift+H: its History; the older version restored"
    press Return
    press ctrl+shift+h
    wait_title History
    press Down
    repeat Tab 2
    press Return
    expect_box
    expect_decrypted "SELECT PWD FROM web_master" "firstpass"
    answer Return Websites
    expect_vault "SELECT count(*) FROM history WHERE KIND='web_entry'" 3
    expect_decrypted "SELECT LOGIN FROM web_master" "me"
    log_out
}
