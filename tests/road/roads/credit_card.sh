# The credit card editor: a record's whole life, every box on the way.
road() {
    # The card number, required and encrypted, is four Tabs from its name.
    editor_road 1 "Credit Cards" cc_master CCID CNAME 4 4 CNUMBER
}
