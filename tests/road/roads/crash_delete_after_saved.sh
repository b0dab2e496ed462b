# Once fatal: the delete question (Yes/No) right after "Saved" (OK).
road() {
    on_bank_accounts_with_one
    note "open the new row, Delete, and N keeps it"
    press Return
    press_cancel_or_delete
    expect_box
    answer n "Bank Accounts"
    expect_vault "SELECT count(*) FROM bank_master" 1
    press Escape
    log_out
}
