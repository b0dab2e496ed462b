# One app per vault: a second start on the open vault ends and leaves the
# first one as it was, backup works beside the open app, restore is refused
# until the app has ended, and then puts the backup back.

road() {
    set_code_and_log_in 2468
    note "start the app a second time on the same vault"
    local out status=0
    out=$("$tavrel" --data-dir "$data" 2>&1) || status=$?
    [ "$status" -eq 0 ] || fail "the second start ended with status $status: $out"
    [ "$out" = "tavrel: Tavrel is already open on this vault; its window was brought forward" ] ||
        fail "the second start said \"$out\""
    wait_title Home

    note "back up beside the open app"
    "$tavrel_cli" backup "$work/backup" --data-dir "$data" >"$work/cli.log" 2>&1 ||
        fail "backup failed: $(cat "$work/cli.log")"
    printf '2468' >"$work/code"
    note "restore is refused while the app is open"
    status=0
    out=$("$tavrel_cli" restore "$work/backup" --force --data-dir "$data" \
        --code-file "$work/code" 2>&1) || status=$?
    [ "$status" -eq 2 ] || fail "restore ended with status $status: $out"
    [[ $out == *"Tavrel is open on the vault in $data; close it first"* ]] ||
        fail "restore said \"$out\""

    open_category 0 "Bank Accounts"
    add_bank_account Later 42
    log_out
    note "with the app ended, restore puts the backup back"
    "$tavrel_cli" restore "$work/backup" --force --data-dir "$data" \
        --code-file "$work/code" >"$work/cli.log" 2>&1 ||
        fail "restore failed: $(cat "$work/cli.log")"
    expect_vault "SELECT count(*) FROM bank_master" 0
    start_and_log_in 2468
    log_out
}
