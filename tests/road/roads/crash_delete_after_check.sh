# Once fatal: a check's box (OK), back, then the delete question (Yes/No).
road() {
    on_bank_accounts_with_one
    note "a new account saved empty: the check's box, OK"
    press ctrl+n
    press ctrl+s
    expect_box
    answer Return "Bank Accounts"
    note "back, open the account, Delete, and Esc answers No"
    press Escape
    press Return
    press_cancel_or_delete
    expect_box
    answer Escape "Bank Accounts"
    expect_vault "SELECT count(*) FROM bank_master" 1
    press Escape
    log_out
}
