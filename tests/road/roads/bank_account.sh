# The bank account editor: a record's whole life, every box on the way.
road() {
    # The account number is one Tab from the bank's name, the password
    # (encrypted) thirteen, past the copy buttons of the account number and
    # the login.
    editor_road 0 "Bank Accounts" bank_master BID BANK 1 13 PWD
}
