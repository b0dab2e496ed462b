# Once fatal, and it wrote the deleted record back: Delete, Yes, back, then
# a save in the editor shown again.
road() {
    on_bank_accounts_with_one
    delete_first_bank_account
    note "back: the editor is one for a new account; saving asks for a name"
    press Escape
    press ctrl+s
    expect_box
    answer Return "Bank Accounts"
    expect_vault "SELECT count(*) FROM bank_master" 0
    press Escape
    log_out
}
