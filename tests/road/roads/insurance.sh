# The insurance policy editor: a policy's whole life, every box on the way,
# then the dates: one rule's box, and a valid set stored as typed.
road() {
    # Company and policy number are required, one and three Tabs from the
    # owner; the policy number is the encrypted one.
    editor_road 8 "Insurance Policies" ins_master INSID OWNER "1 3" 3 PNUM

    start_and_log_in 2468
    open_category 8 "Insurance Policies"
    note "open the policy: a policy date after the expiry date is refused"
    press Return
    # Past the policy's name, number and premium.
    repeat Tab 5
    typed "31.12.2025"
    press Tab
    typed "01.01.2025"
    press ctrl+s
    expect_box
    expect_vault "SELECT POLICYDT||'|'||EXPDT FROM ins_master" "|"
    answer Return "Insurance Policies"

    note "the focus is back on the policy date: dates in order, a renewal between"
    press ctrl+a
    typed "01.01.2025"
    press Tab
    press ctrl+a
    typed "31.12.2025"
    press Tab
    typed "1.6.2025"
    press ctrl+s
    expect_box
    expect_vault "SELECT OWNER||'|'||POLICYDT||'|'||EXPDT||'|'||RDATE FROM ins_master" \
        "Kept|01.01.2025|31.12.2025|1.6.2025"
    answer Return "Insurance Policies"
    log_out
}
