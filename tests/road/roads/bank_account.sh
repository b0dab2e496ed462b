# The bank account editor: a record's whole life, every box on the way.
road() {
    # The account number is one Tab from the bank's name, the password
    # (encrypted) eight: Tab goes from input to input.
    editor_road 0 "Bank Accounts" bank_master BID BANK 1 8 PWD
}
