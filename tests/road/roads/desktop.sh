# A desktop-sized window: two bank accounts added by keyboard, the list
# opening on the one just saved, Home and End moving in it, and an input
# that opens at the start of its text.
road_screen=1280x1000

road() {
    set_code_and_log_in 2468
    open_category 0 "Bank Accounts"
    add_bank_account First 11
    add_bank_account Second 22
    # The list opens on Second, the record just saved; its name opens with
    # the cursor at its start.
    note "open the current row and type before its name"
    press Return
    typed "x"
    press ctrl+s
    expect_box
    expect_vault "SELECT BANK FROM bank_master WHERE ACNO='22'" xSecond
    answer Return "Bank Accounts"
    note "Home opens the first row"
    press Home Return
    typed "y"
    press ctrl+s
    expect_box
    expect_vault "SELECT BANK FROM bank_master WHERE ACNO='11'" yFirst
    answer Return "Bank Accounts"
    note "End opens the last row"
    press Home End Return
    typed "z"
    press ctrl+s
    expect_box
    expect_vault "SELECT BANK FROM bank_master WHERE ACNO='22'" zxSecond
    answer Return "Bank Accounts"
    log_out
}
