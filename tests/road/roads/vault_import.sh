# The vault screen: from the about screen (a phone's home title bar has no
# room for its button, and its shortcut does nothing there), Back up now of
# a vault of some 90 MB into a folder chosen in the platform's folder
# dialog, copied away from the window while its bar fills, then another
# app's export chosen in its file dialog, its plan,
# Cancel, then Import; the records land in their categories, the secrets
# encrypted, and the list of what came in opens. Back on the vault screen,
# Export as CSV: No to its question writes nothing, Yes and a name typed in
# the save dialog write every record in the clear, for the user alone.
# Every dialog is Qt's own, drawn in the window, and driven by keys alone.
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
    note "on a phone's window home has no vault button: its shortcut does nothing"
    press ctrl+shift+b
    sleep 0.5
    [ "$(title)" = "Home — Tavrel" ] || fail "the shortcut left home on a phone's window"

    note "a vault large enough that its backup takes a while"
    # Versions of a record no list shows: they weigh on the copy, not on the
    # export or the import below.
    vault "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000)
           INSERT INTO history (KIND,RECKEY,CHANGED,ROWDATA)
           SELECT 'web', 999999, i, randomblob(400) FROM n" >/dev/null
    expect_vault "SELECT count(*) FROM history" 200000

    note "open the about screen, then the vault screen"
    tap -124 28
    wait_title About
    press Tab Return
    wait_title Vault

    note "back up into the folder the folder dialog opens on"
    # The screen opens on Back up now, its first action.
    press Return
    dialog_ready
    # The folder dialog opens on its list; Tab leads on to Cancel, then to
    # Open, which takes the current row.
    press Tab Tab Return
    wait_title "Backed up"
    [ -s "$work/exports/backups/tavrel.db" ] || fail "the backup holds no vault"
    cmp -s "$work/exports/backups/vault.key" "$data/vault.key" ||
        fail "the backup's key file is not the vault's"
    [ "$(sqlite3 "$work/exports/backups/tavrel.db" "PRAGMA integrity_check")" = ok ] ||
        fail "the backup is damaged"
    [ "$(sqlite3 "$work/exports/backups/tavrel.db" "SELECT count(*) FROM history")" = 200000 ] ||
        fail "the backup is not the whole vault"
    [ -z "$(ls -A "$work/exports/backups" | grep -v '^tavrel.db$' | grep -v '^vault.key$')" ] ||
        fail "the backup left something beside its two files"
    answer Return Vault

    note "Esc closes the file dialog and nothing is planned"
    # Back up now keeps the focus; Import a file is three buttons on.
    press Tab Tab Tab Return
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

    note "choose the file again, with the dialog's Open button, and import it"
    press Return
    dialog_ready
    # Shift+Tab goes from the list to the folder bar's up button, then
    # round to Open, the last control.
    press Down shift+Tab shift+Tab Return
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

    note "back on the vault screen, export as CSV: No, the question's default, writes nothing"
    press Escape
    wait_title Vault
    # The screen, made again, opens on Back up now; Export as CSV is next.
    press Tab Return
    wait_title Export
    answer Return Vault
    [ -z "$(ls "$work/exports" | grep -v '^backups$' | grep -v '^bitwarden.json$')" ] ||
        fail "No wrote a file"

    note "export as CSV: Yes, then a name typed in the save dialog"
    press Return
    wait_title Export
    answer y Vault
    dialog_ready
    # The save dialog opens on its file name field; Return hands the name
    # to the dialog, and Tab leads on past the filter and Cancel to Save.
    typed "vault export"
    press Return Tab Tab Tab Return
    wait_title Exported
    answer Return Vault
    # The name typed without a suffix gets the format's.
    export="$work/exports/vault export.csv"
    [ "$(stat -c %a "$export")" = 600 ] || fail "the export is readable by others"
    grep -q '^Category,Record,Field,Value,Template' "$export" || fail "the export has no header"
    grep -q '^Credit Cards,[0-9]*,Card number,4111111111111111,' "$export" ||
        fail "the export does not hold the card's number in the clear"
    [ "$(ls -A "$work/exports" | grep -c '^\.tavrel')" = 0 ] || fail "the export left a folder"

    log_out
}
