# The app in German (LANG=de_DE.UTF-8): the login screen, home, an editor
# with its check's message and the about screen, each read as a screen
# reader hears it; every text on show must be German (a translation from
# the catalogue) or the vault's own data (the categories' names stay as the
# vault holds them). A date is still typed and stored DD/MM/YYYY.

# Fails the step when a text on show is not in German, once the screen
# titled `$1` is up, or when none reads `$2` (tools/untranslated.py; the
# allowed texts are the vault's own data and what the road typed).
all_german() {
    note "every text of \"$1\" is German${2:+, among them \"$2\"}"
    wait_title "$1"
    local allowed="$work/allowed" got="" status i
    {
        vault 'SELECT DNAME FROM home; SELECT "DESC" FROM home;' 2>/dev/null || true
        printf '%s\n' "${typed_texts[@]}"
    } >"$allowed"
    for ((i = 0; i < 20; i++)); do
        status=0
        got=$(EXPECT_TEXT="${2:-}" /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../tools/untranslated.py" tavrel \
            "$catalogue" "$allowed") || status=$?
        [ "$status" -eq 0 ] && return 0
        # Nothing read yet, or not all of it (the tree is still being
        # built): read again.
        [ "$status" -eq 1 ] && break
        sleep 0.2
    done
    fail "untranslated on \"$1\": $(printf '%s' "$got" | tr '\n' '|')"
}

road() {
    catalogue="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/i18n/tavrel_de.ts"
    typed_texts=(1357 P1234 31/02/2030 31/12/2030)
    # Only the app runs in German (the locale need not be generated: Qt
    # reads the language from LANG itself).
    printf '#!/bin/sh\nLANG=de_DE.UTF-8 exec "%s" "$@"\n' "$tavrel" >"$work/tavrel-de"
    chmod +x "$work/tavrel-de"
    tavrel="$work/tavrel-de"
    start_session_bus
    plant_key
    start_app

    note "the first start asks for a code, in German"
    wait_title Startseite
    all_german Startseite "Wählen Sie einen Anmeldecode. Sie brauchen ihn jedes Mal, wenn Sie Ihren Tresor öffnen."
    typed 1357
    press Return
    typed 1357
    press Return
    wait_title "Willkommen bei Corvane Vazoz"
    all_german "Willkommen bei Corvane Vazoz"
    note "log in"
    typed 1357
    press Return
    all_german Startseite

    note "an editor's check speaks German"
    open_category 0 "Bank Accounts"
    press ctrl+n
    all_german "Bank Accounts"
    press ctrl+s
    all_german Hinweis "Bitte den Namen der Bank eingeben!"
    answer Return "Bank Accounts"

    note "a date is typed DD/MM/YYYY in German too, and stored so"
    press Escape
    press Escape
    wait_title Startseite
    open_category 7 Passports
    press ctrl+n
    typed P1234
    repeat Tab 3
    typed 31/02/2030
    press ctrl+s
    all_german Hinweis "Bitte ein gültiges Ablaufdatum eingeben!"
    answer Return Passports
    press ctrl+a
    typed 31/12/2030
    press ctrl+s
    all_german Hinweis "Gespeichert"
    expect_vault "SELECT EXPDT FROM dppass_master" "31/12/2030"
    answer Return Passports

    note "go home, then about"
    tap 28 28
    wait_title Startseite
    tap -124 28
    all_german "Über" "Ihr persönlicher Tresor für Bankkonten, Karten, Dokumente und Passwörter. Jedes Geheimnis wird auf diesem Gerät verschlüsselt."
    log_out
}
