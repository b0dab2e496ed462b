# Templates: one designed in the template designer, a record kept through
# the form built from its titles, and the template deleted once it has no
# records, every box on the way.
road() {
    local record="SELECT count(*) FROM tmpl_data"

    set_code_and_log_in 1357
    open_templates

    note "a new template: a name without a first title is refused"
    press ctrl+n
    wait_title "New Template"
    typed "Passwords"
    press Tab
    typed "Logins of my own"
    press ctrl+s
    expect_box
    answer Return "New Template"
    expect_vault "SELECT count(*) FROM home" 9
    expect_vault "SELECT count(*) FROM tmpl_def" 0

    note "the focus is on the first title: three titles, the third marked secret, saved"
    typed "Site"
    press Tab
    typed "User"
    press Tab
    typed "Password"
    press ctrl+k
    press ctrl+s
    expect_box
    expect_vault "SELECT h.DNAME, s.FIELD FROM tmpl_secret s JOIN home h ON h.rowid = s.TMPLID" \
        "Passwords|3"
    expect_vault "SELECT h.DNAME, h.\"DESC\", h.DEF, h.ICO, typeof(h.DID), d.F1, d.F2, d.F3
                  FROM home h JOIN tmpl_def d ON d.TMPLID = h.rowid" \
        "Passwords|Logins of my own|0|std.png|null|Site|User|Password"
    # The other sixteen titles are stored as empty texts, not left NULL.
    expect_vault "SELECT F4||F5||F6||F7||F8||F9||F10||F11||F12||F13||F14||F15||F16||F17||F18||F19
                  = '' FROM tmpl_def" 1
    answer Return "Custom Templates"

    note "back: the designer opens as a new template again; Cancel writes nothing"
    press Escape
    wait_title "New Template"
    press ctrl+s
    expect_box
    answer Return "New Template"
    press_cancel_or_delete
    wait_title "Custom Templates"
    expect_vault "SELECT count(*) FROM tmpl_def" 1

    go_home
    open_category 9 Passwords
    note "a new record saved empty: the check names the first title"
    press ctrl+n
    press ctrl+s
    expect_box
    answer Return Passwords
    expect_vault "$record" 0

    note "the record saved: three inputs, from the three titles"
    # Tab goes from input to input, past the buttons beside them.
    typed "example.org"
    press Tab
    typed "jane"
    press Tab
    typed "pw 1"
    press ctrl+s
    expect_box
    expect_vault "SELECT count(*) FROM tmpl_data d JOIN home h ON h.rowid = d.TMPLID
                  WHERE h.DNAME = 'Passwords'" 1
    local column want
    for ((column = 1; column <= 19; column++)); do
        case $column in
        1) want=example.org ;;
        2) want=jane ;;
        3) want="pw 1" ;;
        *) want="" ;;
        esac
        [ "$(decrypted "$(vault "SELECT F$column FROM tmpl_data")")" = "$want" ] ||
            fail "field $column is not stored encrypted as \"$want\""
    done
    local stored_key
    stored_key=$(vault "SELECT TDID FROM tmpl_data")
    answer Return Passwords

    note "back: the new record's editor, then the list before it"
    press Escape
    press Escape
    wait_title Passwords

    note "the list shows the record: open it and update it"
    press Return
    press ctrl+a
    typed "example.com"
    press ctrl+s
    expect_box
    expect_decrypted "SELECT F1 FROM tmpl_data" "example.com"
    expect_vault "SELECT TDID FROM tmpl_data" "$stored_key"
    answer Return Passwords

    note "back: the editor shows the record as stored; the password updated"
    press Escape
    repeat Tab 2
    press ctrl+a
    typed "pw 2"
    press ctrl+s
    expect_box
    expect_decrypted "SELECT F3 FROM tmpl_data" "pw 2"
    expect_decrypted "SELECT F1 FROM tmpl_data" "example.com"
    expect_vault "SELECT TDID FROM tmpl_data" "$stored_key"
    answer Return Passwords

    go_home
    open_templates
    note "the template with its record: Delete, Yes, and the designer refuses"
    press Return
    wait_title "Edit Template"
    press_cancel_or_delete
    expect_box
    # The refusal follows the question at once, in a box of its own.
    press y
    answer Return "Edit Template"
    expect_vault "SELECT count(*) FROM home h JOIN tmpl_def d ON d.TMPLID = h.rowid" 1
    expect_vault "$record" 1

    go_home
    open_category 9 Passwords
    note "open the record, Delete: Enter answers No"
    press Return
    press_cancel_or_delete
    expect_box
    answer Return Passwords
    expect_vault "$record" 1

    note "Delete again: Y answers Yes"
    press Return
    expect_box
    answer y Passwords
    expect_vault "$record" 0

    note "back: the deleted record's editor opens as a new one"
    press Escape
    press ctrl+s
    expect_box
    answer Return Passwords
    expect_vault "$record" 0

    go_home
    open_templates
    note "the template without records: Delete, Yes, and it is gone"
    press Return
    wait_title "Edit Template"
    press_cancel_or_delete
    expect_box
    answer y "Custom Templates"
    expect_vault "SELECT count(*) FROM home" 9
    expect_vault "SELECT count(*) FROM tmpl_def" 0

    note "back: the deleted template's designer opens as a new one"
    press Escape
    wait_title "New Template"
    press_cancel_or_delete
    wait_title "Custom Templates"
    expect_vault "SELECT count(*) FROM tmpl_def" 0
    log_out
}
