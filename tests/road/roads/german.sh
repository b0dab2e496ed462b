# The app in German (LANG=de_DE.UTF-8): the login screen, home, an editor
# with its check's message and the about screen, each read as a screen
# reader hears it; every text on show must be German (a translation from
# the catalogue) or the vault's own data (the categories' names stay as the
# vault holds them). A date is still typed and stored DD/MM/YYYY.

road() {
    german_texts=(1357 P1234 31/02/2030 31/12/2030)
    in_german
    start_session_bus
    plant_key
    start_app

    note "the first start asks for a code, in German"
    wait_title Startseite
    expect_german Startseite "Wählen Sie einen Anmeldecode. Sie brauchen ihn jedes Mal, wenn Sie Ihren Tresor öffnen."
    typed 1357
    press Return
    typed 1357
    press Return
    wait_title "Willkommen bei Corvane Vazoz"
    expect_german "Willkommen bei Corvane Vazoz"
    note "log in"
    typed 1357
    press Return
    expect_german Startseite

    note "an editor's check speaks German"
    open_category 0 "Bank Accounts"
    press ctrl+n
    expect_german "Bank Accounts"
    press ctrl+s
    expect_german Hinweis "Bitte den Namen der Bank eingeben!"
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
    expect_german Hinweis "Bitte ein gültiges Ablaufdatum eingeben!"
    answer Return Passports
    press ctrl+a
    typed 31/12/2030
    press ctrl+s
    expect_german Hinweis "Gespeichert"
    expect_vault "SELECT EXPDT FROM dppass_master" "31/12/2030"
    answer Return Passports

    note "go home, then about"
    tap 28 28
    wait_title Startseite
    tap -124 28
    expect_german "Über" "Ihr persönlicher Tresor für Bankkonten, Karten, Dokumente und Passwörter. Jedes Geheimnis wird auf diesem Gerät verschlüsselt."
    log_out
}
