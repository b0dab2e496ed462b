# The vault screen: from the about screen, Back up now into a folder chosen
# in the platform's folder dialog, then another app's export chosen in its
# file dialog (Qt's own, in the window, driven by keyboard), its plan,
# Cancel, then Import; the records land in their categories, the secrets
# encrypted, and the list of what came in opens.
fixtures="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../vault_io/fixtures" && pwd)"

# The file dialog lies inside the window and shows no title of its own:
# it has its list ready a moment after it opens.
dialog_ready() {
    sleep 1
}

road() {
    # The dialogs open in the app's working directory, which holds a folder
    # for the backup and the export: the folder is the first row of both
    # dialogs, the export the file dialog's second.
    mkdir -p "$work/exports/backups"
    cp "$fixtures/bitwarden.json" "$work/exports/bitwarden.json"
    cd "$work/exports"
    set_code_and_log_in 2468
    note "open the about screen, then the vault screen"
    tap -124 28
    wait_title About
    press Tab Return
    wait_title Vault

    note "back up into the folder the folder dialog opens on"
    # Back up now stands before Import a file.
    press shift+Tab Return
    dialog_ready
    # The folder dialog's Open button, which no key reaches, takes its
    # current row.
    tap -52 -255
    wait_title "Backed up"
    [ -s "$work/exports/backups/tavrel.db" ] || fail "the backup holds no vault"
    cmp -s "$work/exports/backups/vault.key" "$data/vault.key" ||
        fail "the backup's key file is not the vault's"
    [ "$(sqlite3 "$work/exports/backups/tavrel.db" "PRAGMA integrity_check")" = ok ] ||
        fail "the backup is damaged"
    answer Return Vault

    note "Esc closes the file dialog and nothing is planned"
    # Back up now keeps the focus; Import a file is the next button.
    press Tab Return
    dialog_ready
    press Escape
    wait_title Vault

    note "choose the file, then cancel its plan"
    press Return
    dialog_ready
    press Down Return
    dialog_ready
    # The plan opens on Import; Cancel stands before it.
    press shift+Tab Return
    expect_vault "SELECT count(*) FROM web_master" 0

    note "choose the file again and import it"
    press Return
    dialog_ready
    press Down Return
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
