# Once fatal, and the typing was lost: a bank account deleted (Yes/No), then
# a new credit card saved without its name (OK).
road() {
    on_bank_accounts_with_one
    delete_first_bank_account
    go_home
    open_category 1 "Credit Cards"
    note "+ (it has the focus on an empty list), the holder typed, then Save"
    press Return
    press Tab
    typed "Jane Doe"
    press ctrl+s
    expect_box
    answer Return "Credit Cards"
    note "the name after the check's box, the number, Save: nothing typed lost"
    typed "Visa"
    repeat Tab 4
    typed "4111"
    press ctrl+s
    expect_box
    expect_vault "SELECT CNAME||'|'||OWNER FROM cc_master" "Visa|Jane Doe"
    answer Return "Credit Cards"
    log_out
}
