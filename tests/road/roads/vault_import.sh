# The vault screen: from the about screen, another app's export chosen in
# the platform's file dialog (Qt's own, in the window, driven by keyboard),
# its plan, Cancel, then Import; the records land in their categories, the
# secrets encrypted, and the list of what came in opens.
fixtures="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../vault_io/fixtures" && pwd)"

# The file dialog lies inside the window and shows no title of its own:
# it has its list ready a moment after it opens.
dialog_ready() {
    sleep 1
}

road() {
    # The dialog opens in the app's working directory, which holds only the
    # export: its first row is the file.
    mkdir -p "$work/exports"
    cp "$fixtures/bitwarden.json" "$work/exports/bitwarden.json"
    cd "$work/exports"
    set_code_and_log_in 2468
    note "open the about screen, then the vault screen"
    tap -124 28
    wait_title About
    press Tab Return
    wait_title Vault

    note "Esc closes the file dialog and nothing is planned"
    press Return
    dialog_ready
    press Escape
    wait_title Vault

    note "choose the file, then cancel its plan"
    press Return
    dialog_ready
    press Return
    dialog_ready
    # The plan opens on Import; Cancel stands before it.
    press shift+Tab Return
    expect_vault "SELECT count(*) FROM web_master" 0

    note "choose the file again and import it"
    press Return
    dialog_ready
    press Return
    dialog_ready
    press Return
    wait_title Imported
    expect_vault "SELECT count(*) FROM web_master WHERE COMP=0" 2
    expect_vault "SELECT count(*) FROM notes_master WHERE SAFE=0" 2
    expect_vault "SELECT count(*) FROM cc_master" 2
    expect_vault "SELECT count(*) FROM dppass_master WHERE PASSPORT=1" 1
    expect_vault "SELECT count(*) FROM dppass_master WHERE PASSPORT=0" 1
    [ "$(decrypted "$(vault "SELECT CNUMBER FROM cc_master WHERE CNAME='Travel Visa'")")" = \
        4111111111111111 ] || fail "the card number is not the export's"
    [ "$(decrypted "$(vault "SELECT CEXPIR FROM cc_master WHERE CNAME='Travel Visa'")")" = \
        03/29 ] || fail "the expiry is not MM/YY"
    answer Return Websites
    log_out
}
