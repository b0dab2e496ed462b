# The other screens in German, each read as a screen reader hears it (see
# german.sh): home's "Coming up" card and the expiry watch, the search, a
# record list and its editor with the generator, the history, a delete's
# question, the trash, the templates and the designer, the vault screen and
# the login log.
road() {
    local expiry
    expiry=$(date -d "+21 days" +%d/%m/%Y)
    german_texts=(2468 P1234567 "Anna Berg" Shop shop.example "$expiry")

    note "make the vault: a passport that expires in 3 weeks and a website"
    plant_key
    sqlite3 -batch "$data/tavrel.db" <"$schema"
    chmod 600 "$data/tavrel.db"
    vault "CREATE TABLE login_master (LCODE TEXT,LDATE TEXT);
           INSERT INTO login_master (rowid,LCODE,LDATE) VALUES (1,'$(encrypted 2468)',NULL);
           INSERT INTO dppass_master (DLNO,OWNER,ISSUEDT,EXPDT,NOTES,PASSPORT)
           VALUES ('$(encrypted P1234567)','Anna Berg','','$expiry','',1);
           INSERT INTO web_master (RNAME,SERVER,LOGIN,PWD,NOTES,COMP)
           VALUES ('Shop','shop.example','$(encrypted me)','$(encrypted firstpass)','',0);"
    in_german
    start_session_bus
    start_app
    wait_title "Willkommen bei Corvane Vazoz"
    typed 2468
    press Return
    expect_german Startseite "Demnächst"

    note "See all: the expiry watch"
    press shift+Tab Return
    expect_german Ablaufdaten "Zu beobachtende Daten"
    press Escape

    note "Ctrl+F: the search of every category"
    expect_german Startseite
    press ctrl+f
    expect_german Suchen "Tippen Sie, um einen Eintrag in allen Kategorien zu finden."
    press Escape

    note "a website's editor, its generator"
    open_category 2 Websites
    expect_german Websites
    press Return
    expect_german Websites "Passwort, verborgen"
    repeat Tab 3
    press ctrl+g
    expect_german Websites "Neu erzeugen"
    press Escape
    note "a new password: the history holds the first"
    press ctrl+a
    typed secondpass
    press ctrl+s
    expect_german Hinweis "Gespeichert"
    answer Return Websites
    press Return
    press ctrl+shift+h
    expect_german Verlauf "Frühere Fassungen"
    press Escape
    wait_title Websites

    note "Delete asks in German; the trash holds the website"
    press_cancel_or_delete
    expect_german Hinweis "Möchten Sie das löschen?"
    answer j Websites
    expect_vault "SELECT count(*) FROM web_master" 0
    go_home_de
    press ctrl+shift+t
    expect_german Papierkorb "Wiederherstellen"
    press Escape

    note "the templates and a new one's designer"
    expect_german Startseite
    tap -172 28
    expect_german "Eigene Vorlagen"
    press ctrl+n
    expect_german "Neue Vorlage" "Name der Vorlage"
    press Escape
    expect_german "Eigene Vorlagen"
    press Escape

    note "about: the vault screen and the login log"
    expect_german Startseite
    tap -124 28
    expect_german "Über"
    press Tab Return
    expect_german Tresor "Jetzt sichern"
    go_home_de
    tap -124 28
    wait_title "Über"
    press Tab Tab Return
    expect_german Protokoll "Anmeldeversuche"
    log_out
}

# Home, with the title bar's first button.
go_home_de() {
    note "go home"
    tap 28 28
    wait_title Startseite
}
