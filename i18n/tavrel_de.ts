<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>BackupAge</name>
    <message>
        <source>No backup of the vault has been made yet.</source>
        <translation>Vom Tresor wurde noch keine Sicherung angelegt.</translation>
    </message>
    <message>
        <source>Last backup: %1.</source>
        <translation>Letzte Sicherung: %1.</translation>
    </message>
    <message>
        <source>The vault has not been backed up yet. Back it up from About.</source>
        <translation>Der Tresor wurde noch nie gesichert. Sichern Sie ihn unter „Über“.</translation>
    </message>
    <message>
        <source>The vault was last backed up %1 days ago. Back it up from About.</source>
        <translation>Der Tresor wurde zuletzt vor %1 Tagen gesichert. Sichern Sie ihn unter „Über“.</translation>
    </message>
</context>
<context>
    <name>Control</name>
    <message>
        <source>%1, hidden</source>
        <extracomment>A screen reader&apos;s name of an input whose text is hidden; %1 is its caption.</extracomment>
        <translation>%1, verborgen</translation>
    </message>
    <message>
        <source>unavailable</source>
        <extracomment>What a screen reader says of a control that cannot be used now.</extracomment>
        <translation>nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>DataDir</name>
    <message>
        <source>No data directory could be determined.</source>
        <translation>Es konnte kein Datenverzeichnis bestimmt werden.</translation>
    </message>
    <message>
        <source>The data directory %1 exists but is not a directory.</source>
        <translation>Das Datenverzeichnis %1 existiert, ist aber kein Verzeichnis.</translation>
    </message>
    <message>
        <source>Could not create the directory %1.</source>
        <translation>Das Verzeichnis %1 konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Could not create the data directory %1.</source>
        <translation>Das Datenverzeichnis %1 konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Could not restrict the permissions of %1.</source>
        <translation>Die Zugriffsrechte von %1 konnten nicht eingeschränkt werden.</translation>
    </message>
</context>
<context>
    <name>ExpiryWatch</name>
    <message>
        <source>%1 day</source>
        <translation>%1 Tag</translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation>%1 Tagen</translation>
    </message>
    <message>
        <source>%1 week</source>
        <translation>%1 Woche</translation>
    </message>
    <message>
        <source>%1 weeks</source>
        <translation>%1 Wochen</translation>
    </message>
    <message>
        <source>%1 month</source>
        <translation>%1 Monat</translation>
    </message>
    <message>
        <source>%1 months</source>
        <translation>%1 Monaten</translation>
    </message>
    <message>
        <source>%1 year</source>
        <translation>%1 Jahr</translation>
    </message>
    <message>
        <source>%1 years</source>
        <translation>%1 Jahren</translation>
    </message>
    <message>
        <source>Passport</source>
        <translation>Reisepass</translation>
    </message>
    <message>
        <source>Driving licence</source>
        <translation>Führerschein</translation>
    </message>
    <message>
        <source>Insurance policy</source>
        <translation>Versicherungspolice</translation>
    </message>
    <message>
        <source>Credit card</source>
        <translation>Kreditkarte</translation>
    </message>
    <message>
        <source>Renewal date</source>
        <translation>Verlängerungsdatum</translation>
    </message>
    <message>
        <source>Expiry date</source>
        <translation>Ablaufdatum</translation>
    </message>
    <message>
        <source>renews today</source>
        <translation>wird heute verlängert</translation>
    </message>
    <message>
        <source>expires today</source>
        <translation>läuft heute ab</translation>
    </message>
    <message>
        <source>renews tomorrow</source>
        <translation>wird morgen verlängert</translation>
    </message>
    <message>
        <source>expires tomorrow</source>
        <translation>läuft morgen ab</translation>
    </message>
    <message>
        <source>renews in %1</source>
        <extracomment>%1 is a span of time: &quot;3 weeks&quot;.</extracomment>
        <translation>wird in %1 verlängert</translation>
    </message>
    <message>
        <source>expires in %1</source>
        <translation>läuft in %1 ab</translation>
    </message>
    <message>
        <source>renewal was yesterday</source>
        <translation>Verlängerung war gestern</translation>
    </message>
    <message>
        <source>expired yesterday</source>
        <translation>gestern abgelaufen</translation>
    </message>
    <message>
        <source>renewal was %1 ago</source>
        <extracomment>%1 is a span of time: &quot;3 weeks&quot;.</extracomment>
        <translation>Verlängerung war vor %1</translation>
    </message>
    <message>
        <source>expired %1 ago</source>
        <translation>vor %1 abgelaufen</translation>
    </message>
    <message>
        <source>Expired</source>
        <translation>Abgelaufen</translation>
    </message>
    <message>
        <source>Due</source>
        <translation>Fällig</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>Coming up</source>
        <translation>Demnächst</translation>
    </message>
    <message>
        <source>%1 renews</source>
        <extracomment>%1 names the record: &quot;Passport P1234567 (J. Morgan)&quot;.</extracomment>
        <translation>%1 wird verlängert</translation>
    </message>
    <message>
        <source>%1 expires</source>
        <translation>%1 läuft ab</translation>
    </message>
    <message>
        <source>%1 is a folder</source>
        <translation>%1 ist ein Ordner</translation>
    </message>
</context>
<context>
    <name>FileLock</name>
    <message>
        <source>cannot open the lock file %1: %2</source>
        <translation>die Sperrdatei %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>cannot lock %1: %2</source>
        <translation>%1 kann nicht gesperrt werden: %2</translation>
    </message>
    <message>
        <source>%1 is held by another program</source>
        <translation>%1 wird von einem anderen Programm gehalten</translation>
    </message>
</context>
<context>
    <name>KeySeal</name>
    <message>
        <source>it does not begin with the sealed key&apos;s tag</source>
        <translation>sie beginnt nicht mit der Kennung eines versiegelten Schlüssels</translation>
    </message>
    <message>
        <source>line %1 is not a seal</source>
        <translation>Zeile %1 ist kein Siegel</translation>
    </message>
    <message>
        <source>line %1 has no readable cost</source>
        <translation>Zeile %1 hat keine lesbaren Kosten</translation>
    </message>
    <message>
        <source>line %1 asks for a cost outside %2 to %3 MiB and %4 to %5 passes</source>
        <translation>Zeile %1 verlangt Kosten außerhalb von %2 bis %3 MiB und %4 bis %5 Durchläufen</translation>
    </message>
    <message>
        <source>line %1 has a damaged salt, nonce or seal</source>
        <translation>Zeile %1 hat ein beschädigtes Salz, eine beschädigte Nonce oder ein beschädigtes Siegel</translation>
    </message>
    <message>
        <source>it holds %1 seals, where one or two belong</source>
        <translation>sie enthält %1 Siegel, wo eines oder zwei hingehören</translation>
    </message>
</context>
<context>
    <name>Kinds</name>
    <message>
        <source>Bank name</source>
        <translation>Name der Bank</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Account number</source>
        <translation>Kontonummer</translation>
    </message>
    <message>
        <source>Copy account number</source>
        <translation>Kontonummer kopieren</translation>
    </message>
    <message>
        <source>Branch</source>
        <translation>Filiale</translation>
    </message>
    <message>
        <source>Branch address</source>
        <translation>Adresse der Filiale</translation>
    </message>
    <message>
        <source>Web address</source>
        <translation>Webadresse</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Kontakt</translation>
    </message>
    <message>
        <source>Without http://</source>
        <translation>Ohne http://</translation>
    </message>
    <message>
        <source>Open the web site</source>
        <translation>Website öffnen</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>Call the bank</source>
        <translation>Bank anrufen</translation>
    </message>
    <message>
        <source>Write an e-mail</source>
        <translation>E-Mail schreiben</translation>
    </message>
    <message>
        <source>Online banking</source>
        <translation>Onlinebanking</translation>
    </message>
    <message>
        <source>SWIFT code</source>
        <translation>SWIFT-Code</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>NEFT code</source>
        <translation>NEFT-Code</translation>
    </message>
    <message>
        <source>Account holder</source>
        <translation>Kontoinhaber</translation>
    </message>
    <message>
        <source>Enter Bank Name !</source>
        <translation>Bitte den Namen der Bank eingeben!</translation>
    </message>
    <message>
        <source>Bank Account Number Required !</source>
        <translation>Kontonummer erforderlich!</translation>
    </message>
    <message>
        <source>Enter Valid Email Id !</source>
        <translation>Bitte eine gültige E-Mail-Adresse eingeben!</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Copy login</source>
        <translation>Benutzernamen kopieren</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>Passwort anzeigen</translation>
    </message>
    <message>
        <source>Copy password</source>
        <translation>Passwort kopieren</translation>
    </message>
    <message>
        <source>Generate a password</source>
        <translation>Passwort erzeugen</translation>
    </message>
    <message>
        <source>Card name</source>
        <translation>Name der Karte</translation>
    </message>
    <message>
        <source>Card</source>
        <translation>Karte</translation>
    </message>
    <message>
        <source>Card holder</source>
        <translation>Karteninhaber</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
    <message>
        <source>Kind of card</source>
        <translation>Kartenart</translation>
    </message>
    <message>
        <source>Card number</source>
        <translation>Kartennummer</translation>
    </message>
    <message>
        <source>Card details</source>
        <translation>Kartendaten</translation>
    </message>
    <message>
        <source>Copy card number</source>
        <translation>Kartennummer kopieren</translation>
    </message>
    <message>
        <source>Expiry date</source>
        <translation>Ablaufdatum</translation>
    </message>
    <message>
        <source>Verification code (CCV)</source>
        <translation>Prüfnummer (CCV)</translation>
    </message>
    <message>
        <source>Show verification code</source>
        <translation>Prüfnummer anzeigen</translation>
    </message>
    <message>
        <source>Generate a verification code</source>
        <translation>Prüfnummer erzeugen</translation>
    </message>
    <message>
        <source>Show PIN</source>
        <translation>PIN anzeigen</translation>
    </message>
    <message>
        <source>Generate a PIN</source>
        <translation>PIN erzeugen</translation>
    </message>
    <message>
        <source>Online account</source>
        <translation>Onlinekonto</translation>
    </message>
    <message>
        <source>Support phone</source>
        <translation>Telefon des Kundendienstes</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Kundendienst</translation>
    </message>
    <message>
        <source>Call support</source>
        <translation>Kundendienst anrufen</translation>
    </message>
    <message>
        <source>Contact e-mail</source>
        <translation>Kontakt-E-Mail</translation>
    </message>
    <message>
        <source>Custom field</source>
        <translation>Eigenes Feld</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Weiteres</translation>
    </message>
    <message>
        <source>Online account address</source>
        <translation>Adresse des Onlinekontos</translation>
    </message>
    <message>
        <source>Enter Name!</source>
        <translation>Bitte einen Namen eingeben!</translation>
    </message>
    <message>
        <source>Enter Credit Card No.!</source>
        <translation>Bitte die Kreditkartennummer eingeben!</translation>
    </message>
    <message>
        <source>Enter Valid Expiration Date !</source>
        <translation>Bitte ein gültiges Ablaufdatum eingeben!</translation>
    </message>
    <message>
        <source>Holder</source>
        <translation>Inhaber</translation>
    </message>
    <message>
        <source>Issue date</source>
        <translation>Ausstellungsdatum</translation>
    </message>
    <message>
        <source>Validity</source>
        <translation>Gültigkeit</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Enter Valid Issue Date !</source>
        <translation>Bitte ein gültiges Ausstellungsdatum eingeben!</translation>
    </message>
    <message>
        <source>Enter Valid Expiry Date !</source>
        <translation>Bitte ein gültiges Ablaufdatum eingeben!</translation>
    </message>
    <message>
        <source>Issue Date and Expiry Date cant be same !</source>
        <translation>Ausstellungsdatum und Ablaufdatum dürfen nicht gleich sein!</translation>
    </message>
    <message>
        <source>Issue Date cant be  greater than Expiry Date !</source>
        <translation>Das Ausstellungsdatum darf nicht nach dem Ablaufdatum liegen!</translation>
    </message>
    <message>
        <source>Licence</source>
        <translation>Führerschein</translation>
    </message>
    <message>
        <source>Licence number</source>
        <translation>Führerscheinnummer</translation>
    </message>
    <message>
        <source>Enter Driving License No.!</source>
        <translation>Bitte die Führerscheinnummer eingeben!</translation>
    </message>
    <message>
        <source>Passport</source>
        <translation>Reisepass</translation>
    </message>
    <message>
        <source>Passport number</source>
        <translation>Passnummer</translation>
    </message>
    <message>
        <source>Enter Passport No.!</source>
        <translation>Bitte die Passnummer eingeben!</translation>
    </message>
    <message>
        <source>Policy holder</source>
        <translation>Versicherungsnehmer</translation>
    </message>
    <message>
        <source>Policy</source>
        <translation>Police</translation>
    </message>
    <message>
        <source>Insurance company</source>
        <translation>Versicherungsgesellschaft</translation>
    </message>
    <message>
        <source>Policy name</source>
        <translation>Name der Police</translation>
    </message>
    <message>
        <source>Policy date</source>
        <translation>Policendatum</translation>
    </message>
    <message>
        <source>Dates</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Policy number</source>
        <translation>Policennummer</translation>
    </message>
    <message>
        <source>Renewal date</source>
        <translation>Verlängerungsdatum</translation>
    </message>
    <message>
        <source>Premium</source>
        <translation>Beitrag</translation>
    </message>
    <message>
        <source>Enter Owner !</source>
        <translation>Bitte den Versicherungsnehmer eingeben!</translation>
    </message>
    <message>
        <source>Enter Company !</source>
        <translation>Bitte die Versicherungsgesellschaft eingeben!</translation>
    </message>
    <message>
        <source>Enter Policy No.!</source>
        <translation>Bitte die Policennummer eingeben!</translation>
    </message>
    <message>
        <source>Enter Valid Policy Date !</source>
        <translation>Bitte ein gültiges Policendatum eingeben!</translation>
    </message>
    <message>
        <source>Enter Valid Renewal Date !</source>
        <translation>Bitte ein gültiges Verlängerungsdatum eingeben!</translation>
    </message>
    <message>
        <source>Policy Date and Expiry Date cant be same !</source>
        <translation>Policendatum und Ablaufdatum dürfen nicht gleich sein!</translation>
    </message>
    <message>
        <source>Policy Date cant be Greater than Expiry Date !</source>
        <translation>Das Policendatum darf nicht nach dem Ablaufdatum liegen!</translation>
    </message>
    <message>
        <source>Renewal Date and Policy Date cant be same !</source>
        <translation>Verlängerungsdatum und Policendatum dürfen nicht gleich sein!</translation>
    </message>
    <message>
        <source>Renewal Date and Expiry Date cant be same !</source>
        <translation>Verlängerungsdatum und Ablaufdatum dürfen nicht gleich sein!</translation>
    </message>
    <message>
        <source>Renewal Date cant be Lesser than Policy Date !</source>
        <translation>Das Verlängerungsdatum darf nicht vor dem Policendatum liegen!</translation>
    </message>
    <message>
        <source>Renewal Date cant be Grater than Expiry Date !</source>
        <translation>Das Verlängerungsdatum darf nicht nach dem Ablaufdatum liegen!</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Bezeichnung</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>Enter URL!</source>
        <translation>Bitte eine Webadresse eingeben!</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>Computer</translation>
    </message>
    <message>
        <source>Computer name or IP address</source>
        <translation>Computername oder IP-Adresse</translation>
    </message>
    <message>
        <source>Enter Computer Name or IP!</source>
        <translation>Bitte Computernamen oder IP-Adresse eingeben!</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message>
        <source>Enter Title!</source>
        <translation>Bitte einen Titel eingeben!</translation>
    </message>
    <message>
        <source>Enter Notes!</source>
        <translation>Bitte eine Notiz eingeben!</translation>
    </message>
    <message>
        <source>Safe</source>
        <translation>Safe</translation>
    </message>
    <message>
        <source>Safe code</source>
        <translation>Safe-Kombination</translation>
    </message>
    <message>
        <source>Show safe code</source>
        <translation>Safe-Kombination anzeigen</translation>
    </message>
    <message>
        <source>Generate a safe code</source>
        <translation>Safe-Kombination erzeugen</translation>
    </message>
    <message>
        <source>Enter Safe Code!</source>
        <translation>Bitte die Safe-Kombination eingeben!</translation>
    </message>
    <message>
        <source>Template number</source>
        <translation>Vorlagennummer</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Erzeugen</translation>
    </message>
    <message>
        <source>Enter %1 !</source>
        <translation>Bitte %1 eingeben!</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>DD/MM/YYYY</source>
        <translation>TT/MM/JJJJ</translation>
    </message>
    <message>
        <source>MM/YY</source>
        <translation>MM/JJ</translation>
    </message>
</context>
<context>
    <name>LoginScreen</name>
    <message>
        <source>This vault&apos;s key is already locked under another login code, and only that code opens its records. Type the code you chose before.</source>
        <translation>Der Schlüssel dieses Tresors ist bereits mit einem anderen Anmeldecode verschlossen, und nur dieser Code öffnet seine Einträge. Geben Sie den Code ein, den Sie früher gewählt haben.</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Y</source>
        <extracomment>The key that answers Yes: the first letter of the Yes button.</extracomment>
        <translation>J</translation>
    </message>
    <message>
        <source>N</source>
        <extracomment>The key that answers No: the first letter of the No button.</extracomment>
        <translation>N</translation>
    </message>
</context>
<context>
    <name>PasswordStrength</name>
    <message>
        <source>Very weak</source>
        <translation>Sehr schwach</translation>
    </message>
    <message>
        <source>Weak</source>
        <translation>Schwach</translation>
    </message>
    <message>
        <source>Fair</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Strong</source>
        <translation>Stark</translation>
    </message>
    <message>
        <source>Very strong</source>
        <translation>Sehr stark</translation>
    </message>
</context>
<context>
    <name>Platform</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
</context>
<context>
    <name>RecordNets</name>
    <message>
        <source>This entry cannot be read with this vault&apos;s key, so it cannot be restored.</source>
        <translation>Dieser Eintrag lässt sich mit dem Schlüssel dieses Tresors nicht lesen und kann daher nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>This entry is no longer in the trash.</source>
        <translation>Dieser Eintrag ist nicht mehr im Papierkorb.</translation>
    </message>
    <message>
        <source>The template of this record is gone, so the record cannot be restored.</source>
        <translation>Die Vorlage dieses Eintrags gibt es nicht mehr, daher kann er nicht wiederhergestellt werden.</translation>
    </message>
</context>
<context>
    <name>Screen</name>
    <message>
        <source>The vault could not be written: %1. The change was not saved.</source>
        <translation>In den Tresor konnte nicht geschrieben werden: %1. Die Änderung wurde nicht gespeichert.</translation>
    </message>
</context>
<context>
    <name>ShippedDatabase</name>
    <message>
        <source>the shipped schema is missing from the program</source>
        <translation>dem Programm fehlt das mitgelieferte Schema</translation>
    </message>
    <message>
        <source>cannot create the vault database in %1: %2</source>
        <translation>die Tresordatenbank kann in %1 nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>cannot install the vault database as %1: %2</source>
        <translation>die Tresordatenbank kann nicht als %1 eingerichtet werden: %2</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>%1 can be used by other users of this computer, and its permissions could not be changed; make it readable by you alone.</source>
        <translation>%1 kann von anderen Benutzern dieses Computers verwendet werden, und die Zugriffsrechte ließen sich nicht ändern; machen Sie die Datei nur für sich lesbar.</translation>
    </message>
    <message>
        <source>%1 could be used by other users of this computer; it is now readable and writable by you alone.</source>
        <translation>%1 konnte von anderen Benutzern dieses Computers verwendet werden; jetzt können nur Sie die Datei lesen und schreiben.</translation>
    </message>
    <message>
        <source>Could not lock %1.lock to add Tavrel&apos;s tables to the vault; they are added at the next start.</source>
        <translation>%1.lock konnte nicht gesperrt werden, um Tavrels Tabellen zum Tresor hinzuzufügen; sie werden beim nächsten Start hinzugefügt.</translation>
    </message>
    <message>
        <source>Tavrel&apos;s own tables could not be added to %1 (%2); they are added at the next start.</source>
        <translation>Tavrels eigene Tabellen konnten nicht zu %1 hinzugefügt werden (%2); sie werden beim nächsten Start hinzugefügt.</translation>
    </message>
    <message>
        <source>Could not lock %1.lock to prepare the vault; is another Tavrel starting?</source>
        <translation>%1.lock konnte nicht gesperrt werden, um den Tresor vorzubereiten; startet gerade ein anderes Tavrel?</translation>
    </message>
    <message>
        <source>A restore into %1 was cut short and cannot be finished: %2.</source>
        <translation>Eine Wiederherstellung nach %1 wurde abgebrochen und kann nicht abgeschlossen werden: %2.</translation>
    </message>
    <message>
        <source>Removed %1, the copy a backup or restore that was cut short left behind.</source>
        <translation>%1 entfernt, die Kopie, die eine abgebrochene Sicherung oder Wiederherstellung hinterlassen hat.</translation>
    </message>
    <message>
        <source>There is no vault key file %1, but the vault %2 already holds a login code or records, which only its own key can open. Put that vault&apos;s key (the vault.key kept with its backups) at %1 and start again. Nothing was changed.</source>
        <translation>Es gibt keine Tresorschlüsseldatei %1, aber der Tresor %2 enthält bereits einen Anmeldecode oder Einträge, die nur sein eigener Schlüssel öffnet. Legen Sie den Schlüssel dieses Tresors (die vault.key bei seinen Sicherungen) unter %1 ab und starten Sie erneut. Es wurde nichts geändert.</translation>
    </message>
</context>
<context>
    <name>StartupError</name>
    <message>
        <source>Tavrel cannot start</source>
        <translation>Tavrel kann nicht starten</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>StorageError</name>
    <message>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <source>the vault file cannot be opened</source>
        <translation>die Tresordatei kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>the vault file or its folder is read-only</source>
        <translation>die Tresordatei oder ihr Ordner ist schreibgeschützt</translation>
    </message>
    <message>
        <source>permission to use the vault file was denied</source>
        <translation>der Zugriff auf die Tresordatei wurde verweigert</translation>
    </message>
    <message>
        <source>the vault file is damaged</source>
        <translation>die Tresordatei ist beschädigt</translation>
    </message>
    <message>
        <source>the vault is busy: another program is using it</source>
        <translation>der Tresor ist belegt: ein anderes Programm verwendet ihn</translation>
    </message>
    <message>
        <source>the disk reported an error</source>
        <translation>der Datenträger hat einen Fehler gemeldet</translation>
    </message>
    <message>
        <source>there is not enough memory</source>
        <translation>es ist nicht genug Speicher frei</translation>
    </message>
    <message>
        <source>the database reported an unexpected error</source>
        <translation>die Datenbank hat einen unerwarteten Fehler gemeldet</translation>
    </message>
</context>
<context>
    <name>VaultCheck</name>
    <message>
        <source>The vault %1 cannot be used: %2. Nothing was changed.</source>
        <translation>Der Tresor %1 kann nicht verwendet werden: %2. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>the file is damaged (quick_check: %1); restore it from a backup</source>
        <translation>die Datei ist beschädigt (quick_check: %1); stellen Sie sie aus einer Sicherung wieder her</translation>
    </message>
    <message>
        <source>it is not a Tavrel vault (it has no table %1)</source>
        <translation>es ist kein Tavrel-Tresor (ihm fehlt die Tabelle %1)</translation>
    </message>
    <message>
        <source>it is not a Tavrel vault (its table %1 has no column %2)</source>
        <translation>es ist kein Tavrel-Tresor (seiner Tabelle %1 fehlt die Spalte %2)</translation>
    </message>
    <message>
        <source>%1 more</source>
        <translation>%1 weitere</translation>
    </message>
    <message>
        <source>it holds what Tavrel did not make (%1), which could change or hide what Tavrel saves; remove it with sqlite3 if you trust it, or restore a backup</source>
        <translation>er enthält, was Tavrel nicht angelegt hat (%1), und das könnte verändern oder verbergen, was Tavrel speichert; entfernen Sie es mit sqlite3, wenn Sie der Datei vertrauen, oder stellen Sie eine Sicherung wieder her</translation>
    </message>
    <message>
        <source>it is a directory, not a vault file</source>
        <translation>es ist ein Verzeichnis, keine Tresordatei</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>sie existiert nicht</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>it is not a database file</source>
        <translation>es ist keine Datenbankdatei</translation>
    </message>
    <message>
        <source>%1 is a symbolic link (to %2). Tavrel uses only the file itself there, never one a link leads to: put the file in its place, or name the folder that holds it with --data-dir. Nothing was changed.</source>
        <translation>%1 ist ein symbolischer Link (auf %2). Tavrel verwendet dort nur die Datei selbst, nie eine, auf die ein Link zeigt: Legen Sie die Datei an ihren Platz oder nennen Sie den Ordner, der sie enthält, mit --data-dir. Es wurde nichts geändert.</translation>
    </message>
</context>
<context>
    <name>VaultKey</name>
    <message>
        <source>The vault key file %1 does not hold a vault key: it must contain exactly %2 hexadecimal digits (0-9, A-F), optionally followed by a newline. The file was left unchanged.</source>
        <translation>Die Tresorschlüsseldatei %1 enthält keinen Tresorschlüssel: Sie muss genau %2 Hexadezimalziffern (0-9, A-F) enthalten, wahlweise gefolgt von einem Zeilenumbruch. Die Datei wurde nicht verändert.</translation>
    </message>
    <message>
        <source>The vault key file %1 is damaged: %2. Without it the vault cannot be opened; put back the vault.key of a backup made with this vault. The file was left unchanged.</source>
        <translation>Die Tresorschlüsseldatei %1 ist beschädigt: %2. Ohne sie lässt sich der Tresor nicht öffnen; legen Sie die vault.key einer Sicherung dieses Tresors zurück. Die Datei wurde nicht verändert.</translation>
    </message>
    <message>
        <source>The vault key file %1 is not a regular file.</source>
        <translation>Die Tresorschlüsseldatei %1 ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>Could not read the vault key file %1: %2.</source>
        <translation>Die Tresorschlüsseldatei %1 konnte nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>Could not read the vault key file %1.</source>
        <translation>Die Tresorschlüsseldatei %1 konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Could not create the vault key file %1: %2.</source>
        <translation>Die Tresorschlüsseldatei %1 konnte nicht angelegt werden: %2.</translation>
    </message>
    <message>
        <source>Could not restrict the permissions of %1.</source>
        <translation>Die Zugriffsrechte von %1 konnten nicht eingeschränkt werden.</translation>
    </message>
    <message>
        <source>Could not write the vault key file %1: %2.</source>
        <translation>Die Tresorschlüsseldatei %1 konnte nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>There is no vault key file %1.</source>
        <translation>Es gibt keine Tresorschlüsseldatei %1.</translation>
    </message>
    <message>
        <source>it is too large</source>
        <translation>sie ist zu groß</translation>
    </message>
</context>
<context>
    <name>VaultSwitch</name>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 is not a restore journal Tavrel wrote; move it away once you have checked tavrel.db and vault.key</source>
        <translation>%1 ist kein Wiederherstellungsprotokoll von Tavrel; verschieben Sie es, sobald Sie tavrel.db und vault.key geprüft haben</translation>
    </message>
    <message>
        <source>Tavrel is open on the vault in %1; close it first</source>
        <translation>Tavrel ist mit dem Tresor in %1 geöffnet; schließen Sie es zuerst</translation>
    </message>
    <message>
        <source>a restore into %1 is under way; try again when it is done</source>
        <translation>eine Wiederherstellung nach %1 läuft; versuchen Sie es erneut, wenn sie fertig ist</translation>
    </message>
    <message>
        <source>the vault in %1 is in use (%2 is held)</source>
        <translation>der Tresor in %1 wird verwendet (%2 ist gesperrt)</translation>
    </message>
    <message>
        <source>cannot create a folder in %1: %2</source>
        <translation>in %1 kann kein Ordner angelegt werden: %2</translation>
    </message>
    <message>
        <source>cannot lock the folder %1: %2</source>
        <translation>der Ordner %1 kann nicht gesperrt werden: %2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>cannot keep %1 as %2: %3</source>
        <translation>%1 kann nicht als %2 aufbewahrt werden: %3</translation>
    </message>
    <message>
        <source>cannot put %1 in place: %2</source>
        <translation>%1 kann nicht an seinen Platz gelegt werden: %2</translation>
    </message>
    <message>
        <source>cannot sync %1 to disk: %2</source>
        <translation>%1 kann nicht auf den Datenträger geschrieben werden: %2</translation>
    </message>
    <message>
        <source>cannot remove %1: %2</source>
        <translation>%1 kann nicht entfernt werden: %2</translation>
    </message>
</context>
<context>
    <name>VaultUnlock</name>
    <message>
        <source>Could not lock %1.lock to write the vault key.</source>
        <translation>%1.lock konnte nicht gesperrt werden, um den Tresorschlüssel zu schreiben.</translation>
    </message>
    <message>
        <source>Your vault is open, but its key could not be locked under your login code (%1). Until it is, vault.key holds the key readable by anyone who has a copy of the file. Tavrel will try again at your next log-in.</source>
        <translation>Ihr Tresor ist geöffnet, aber sein Schlüssel konnte nicht mit Ihrem Anmeldecode verschlossen werden (%1). Bis dahin enthält vault.key den Schlüssel lesbar für jeden, der eine Kopie der Datei hat. Tavrel versucht es bei Ihrer nächsten Anmeldung erneut.</translation>
    </message>
    <message>
        <source>Your login code is empty, so it cannot lock your vault&apos;s key: vault.key holds the key readable by anyone who has a copy of the file. Choose a login code with &quot;Change login code&quot; to protect it.</source>
        <translation>Ihr Anmeldecode ist leer und kann den Schlüssel Ihres Tresors daher nicht verschließen: vault.key enthält den Schlüssel lesbar für jeden, der eine Kopie der Datei hat. Wählen Sie mit „Anmeldecode ändern“ einen Anmeldecode, um ihn zu schützen.</translation>
    </message>
    <message>
        <source>The vault key could not be opened: there is not enough memory that can be kept out of swap.</source>
        <translation>Der Tresorschlüssel konnte nicht geöffnet werden: Es ist nicht genug Speicher frei, der aus der Auslagerung herausgehalten werden kann.</translation>
    </message>
    <message>
        <source>The vault key could not be opened: %1.</source>
        <translation>Der Tresorschlüssel konnte nicht geöffnet werden: %1.</translation>
    </message>
    <message>
        <source>there is not enough memory</source>
        <translation>es ist nicht genug Speicher frei</translation>
    </message>
</context>
<context>
    <name>VaultView</name>
    <message>
        <source>Exports (*.csv *.xml *.json)</source>
        <translation>Exporte (*.csv *.xml *.json)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Tavrel is already open on this vault</source>
        <translation>Tavrel ist mit diesem Tresor bereits geöffnet</translation>
    </message>
    <message>
        <source>Tavrel, a personal vault for bank logins, cards and documents.</source>
        <translation>Tavrel, ein persönlicher Tresor für Bankzugänge, Karten und Dokumente.</translation>
    </message>
    <message>
        <source>Keep the vault (tavrel.db and vault.key) in &lt;dir&gt; instead of the per-user application data location.</source>
        <translation>Den Tresor (tavrel.db und vault.key) in &lt;verz&gt; statt am Datenort des Benutzers aufbewahren.</translation>
    </message>
    <message>
        <source>dir</source>
        <translation>verz</translation>
    </message>
    <message>
        <source>Speak &lt;code&gt; (de for German, en for English) instead of the system&apos;s language (LANG, LC_MESSAGES).</source>
        <translation>In der Sprache &lt;code&gt; (de für Deutsch, en für Englisch) statt in der Sprache des Systems (LANG, LC_MESSAGES) sprechen.</translation>
    </message>
    <message>
        <source>code</source>
        <translation>code</translation>
    </message>
    <message>
        <source> (see --help)</source>
        <translation> (siehe --help)</translation>
    </message>
    <message>
        <source>unexpected argument %1 (see --help)</source>
        <translation>unerwartetes Argument %1 (siehe --help)</translation>
    </message>
    <message>
        <source>there is no translation for %1; the app speaks English</source>
        <translation>für %1 gibt es keine Übersetzung; die App spricht Englisch</translation>
    </message>
    <message>
        <source>A restore into %1 is under way; start Tavrel when it is done.</source>
        <translation>Eine Wiederherstellung nach %1 läuft; starten Sie Tavrel, wenn sie fertig ist.</translation>
    </message>
    <message>
        <source>Tavrel is already open on this vault; its window was brought forward</source>
        <translation>Tavrel ist mit diesem Tresor bereits geöffnet; sein Fenster wurde nach vorn geholt</translation>
    </message>
    <message>
        <source>the cipher&apos;s key cache could not be locked into memory; its keys may be written to swap</source>
        <translation>der Schlüsselzwischenspeicher der Verschlüsselung konnte nicht im Arbeitsspeicher gesperrt werden; seine Schlüssel können in die Auslagerung geschrieben werden</translation>
    </message>
    <message>
        <source>the user interface could not be loaded</source>
        <translation>die Benutzeroberfläche konnte nicht geladen werden</translation>
    </message>
</context>
<context>
    <name>tavrel::AboutScreen</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informationen</translation>
    </message>
    <message>
        <source>Tavrel icon</source>
        <translation>Tavrel-Symbol</translation>
    </message>
    <message>
        <source>Tavrel</source>
        <translation>Tavrel</translation>
    </message>
    <message>
        <source>Your personal vault for bank accounts, cards, documents and passwords. Every secret is encrypted on this device.</source>
        <translation>Ihr persönlicher Tresor für Bankkonten, Karten, Dokumente und Passwörter. Jedes Geheimnis wird auf diesem Gerät verschlüsselt.</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Web site</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>Visit the web site</source>
        <translation>Website besuchen</translation>
    </message>
    <message>
        <source>View login log</source>
        <translation>Anmeldeprotokoll ansehen</translation>
    </message>
    <message>
        <source>Back up, export, import</source>
        <translation>Sichern, exportieren, importieren</translation>
    </message>
    <message>
        <source>Vault file</source>
        <translation>Tresordatei</translation>
    </message>
    <message>
        <source>Vault key file</source>
        <translation>Tresorschlüsseldatei</translation>
    </message>
    <message>
        <source>Keep a copy of the key file with every backup of the vault: without it, the encrypted fields of the copy cannot be read. Keep both where only you can reach them.</source>
        <translation>Bewahren Sie bei jeder Sicherung des Tresors eine Kopie der Schlüsseldatei auf: Ohne sie lassen sich die verschlüsselten Felder der Kopie nicht lesen. Bewahren Sie beide dort auf, wo nur Sie sie erreichen.</translation>
    </message>
    <message>
        <source>Last backup</source>
        <translation>Letzte Sicherung</translation>
    </message>
</context>
<context>
    <name>tavrel::FormScreen</name>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Alert</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Discard your changes?</source>
        <translation>Ihre Änderungen verwerfen?</translation>
    </message>
</context>
<context>
    <name>tavrel::GeneratorPanel</name>
    <message>
        <source>Characters</source>
        <translation>Zeichen</translation>
    </message>
    <message>
        <source>Words</source>
        <translation>Wörter</translation>
    </message>
    <message>
        <source>Digits (PIN)</source>
        <translation>Ziffern (PIN)</translation>
    </message>
    <message>
        <source>What to make</source>
        <translation>Was erzeugt wird</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Lower case letters (a-z)</source>
        <translation>Kleinbuchstaben (a-z)</translation>
    </message>
    <message>
        <source>Upper case letters (A-Z)</source>
        <translation>Großbuchstaben (A-Z)</translation>
    </message>
    <message>
        <source>Digits (0-9)</source>
        <translation>Ziffern (0-9)</translation>
    </message>
    <message>
        <source>Symbols (!#$%&amp;…)</source>
        <translation>Sonderzeichen (!#$%&amp;…)</translation>
    </message>
    <message>
        <source>Avoid look-alike characters (0 O 1 l I …)</source>
        <translation>Ähnlich aussehende Zeichen meiden (0 O 1 l I …)</translation>
    </message>
    <message>
        <source>Number of words</source>
        <translation>Anzahl der Wörter</translation>
    </message>
    <message>
        <source>Between the words</source>
        <translation>Zwischen den Wörtern</translation>
    </message>
    <message>
        <source>Number of digits</source>
        <translation>Anzahl der Ziffern</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Generate again</source>
        <translation>Neu erzeugen</translation>
    </message>
    <message>
        <source>Generated text</source>
        <translation>Erzeugter Text</translation>
    </message>
    <message>
        <source>Choose at least one kind of character.</source>
        <translation>Wählen Sie mindestens eine Zeichenart.</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Erzeugen</translation>
    </message>
    <message>
        <source>Generate: %1</source>
        <translation>Erzeugen: %1</translation>
    </message>
    <message>
        <source>Strength: %1 (%2 bits)</source>
        <translation>Stärke: %1 (%2 Bit)</translation>
    </message>
</context>
<context>
    <name>tavrel::HistoryScreen</name>
    <message>
        <source>No field changed</source>
        <translation>Kein Feld geändert</translation>
    </message>
    <message>
        <source>Changed: %1</source>
        <translation>Geändert: %1</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Earlier versions</source>
        <translation>Frühere Fassungen</translation>
    </message>
    <message>
        <source>No earlier versions of this record are kept.</source>
        <translation>Von diesem Eintrag sind keine früheren Fassungen aufbewahrt.</translation>
    </message>
    <message>
        <source>The version</source>
        <translation>Die Fassung</translation>
    </message>
    <message>
        <source>Show secrets</source>
        <translation>Geheimnisse anzeigen</translation>
    </message>
    <message>
        <source>Restore this version</source>
        <translation>Diese Fassung wiederherstellen</translation>
    </message>
    <message>
        <source>Field %1</source>
        <translation>Feld %1</translation>
    </message>
    <message>
        <source>This version cannot be read with this vault&apos;s key.</source>
        <translation>Diese Fassung lässt sich mit dem Schlüssel dieses Tresors nicht lesen.</translation>
    </message>
    <message>
        <source>No field changed.</source>
        <translation>Kein Feld geändert.</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
</context>
<context>
    <name>tavrel::HomeScreen</name>
    <message>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>Papierkorb</translation>
    </message>
    <message>
        <source>Search every category</source>
        <translation>In allen Kategorien suchen</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Vorlagen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Kategorien</translation>
    </message>
    <message>
        <source>Coming up</source>
        <translation>Demnächst</translation>
    </message>
    <message>
        <source>See all</source>
        <translation>Alle ansehen</translation>
    </message>
    <message>
        <source>Back up, export, import</source>
        <translation>Sichern, exportieren, importieren</translation>
    </message>
</context>
<context>
    <name>tavrel::ListSearch</name>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Search results</source>
        <translation>Suchergebnisse</translation>
    </message>
</context>
<context>
    <name>tavrel::LoginLogScreen</name>
    <message>
        <source>Success</source>
        <translation>Erfolgreich</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Logs</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>Login attempts</source>
        <translation>Anmeldeversuche</translation>
    </message>
    <message>
        <source>No login attempts recorded</source>
        <translation>Keine Anmeldeversuche verzeichnet</translation>
    </message>
    <message>
        <source>Clear log</source>
        <translation>Protokoll leeren</translation>
    </message>
    <message>
        <source>Alert</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Clear the log of every login attempt?</source>
        <translation>Das Protokoll aller Anmeldeversuche leeren?</translation>
    </message>
</context>
<context>
    <name>tavrel::LoginScreen</name>
    <message>
        <source>Login code</source>
        <translation>Anmeldecode</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Log-in message</source>
        <translation>Anmeldemeldung</translation>
    </message>
    <message>
        <source>Change login code</source>
        <translation>Anmeldecode ändern</translation>
    </message>
    <message>
        <source>Current login code</source>
        <translation>Bisheriger Anmeldecode</translation>
    </message>
    <message>
        <source>New login code</source>
        <translation>Neuer Anmeldecode</translation>
    </message>
    <message>
        <source>Confirm the new login code</source>
        <translation>Neuen Anmeldecode bestätigen</translation>
    </message>
    <message>
        <source>Confirmation message</source>
        <translation>Bestätigungsmeldung</translation>
    </message>
    <message>
        <source>Save login code</source>
        <translation>Anmeldecode speichern</translation>
    </message>
    <message>
        <source>Failed login attempts</source>
        <translation>Fehlgeschlagene Anmeldeversuche</translation>
    </message>
    <message>
        <source>How AES encryption protects your vault</source>
        <translation>Wie die AES-Verschlüsselung Ihren Tresor schützt</translation>
    </message>
    <message>
        <source>Wait before the next attempt</source>
        <translation>Wartezeit bis zum nächsten Versuch</translation>
    </message>
    <message>
        <source>Strength of the new login code</source>
        <translation>Stärke des neuen Anmeldecodes</translation>
    </message>
    <message>
        <source>Back to logging in</source>
        <translation>Zurück zur Anmeldung</translation>
    </message>
    <message>
        <source>Failed Login Attempts %1,Check you Log Files.</source>
        <extracomment>The system&apos;s own words, spelling included; %1 is the count.</extracomment>
        <translation>Fehlgeschlagene Anmeldeversuche: %1. Prüfen Sie Ihr Protokoll.</translation>
    </message>
    <message>
        <source>Opening your vault…</source>
        <translation>Ihr Tresor wird geöffnet …</translation>
    </message>
    <message>
        <source>Alert</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Changing your login code…</source>
        <translation>Ihr Anmeldecode wird geändert …</translation>
    </message>
    <message>
        <source>Locking your vault with your login code…</source>
        <translation>Ihr Tresor wird mit Ihrem Anmeldecode verschlossen …</translation>
    </message>
    <message>
        <source>Your login code has been changed. Enter the new code to open your vault.</source>
        <translation>Ihr Anmeldecode wurde geändert. Geben Sie den neuen Code ein, um Ihren Tresor zu öffnen.</translation>
    </message>
    <message>
        <source>Your login code has been set. Enter it to open your vault.</source>
        <translation>Ihr Anmeldecode ist festgelegt. Geben Sie ihn ein, um Ihren Tresor zu öffnen.</translation>
    </message>
    <message>
        <source>Enter your login code to open your vault.</source>
        <translation>Geben Sie Ihren Anmeldecode ein, um Ihren Tresor zu öffnen.</translation>
    </message>
    <message>
        <source>Type your current login code, then the new one twice.</source>
        <translation>Geben Sie Ihren bisherigen Anmeldecode ein, dann zweimal den neuen.</translation>
    </message>
    <message>
        <source>Choose a login code. You will need it every time you open your vault.</source>
        <translation>Wählen Sie einen Anmeldecode. Sie brauchen ihn jedes Mal, wenn Sie Ihren Tresor öffnen.</translation>
    </message>
    <message>
        <source>Welcome to Corvane Vazoz</source>
        <translation>Willkommen bei Corvane Vazoz</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Invalid Login Code</source>
        <translation>Ungültiger Anmeldecode</translation>
    </message>
    <message>
        <source>Confirmation Code Missmatch</source>
        <translation>Bestätigung stimmt nicht mit dem Code überein</translation>
    </message>
    <message>
        <source>Checking your vault…</source>
        <translation>Ihr Tresor wird geprüft …</translation>
    </message>
    <message>
        <source>%1. Anyone with a copy of your vault&apos;s files could open it by guessing a code this weak.</source>
        <extracomment>%1 is the strength line (&quot;Strength: weak (20 bits)&quot;).</extracomment>
        <translation>%1. Wer eine Kopie der Dateien Ihres Tresors hat, könnte ihn durch Erraten eines so schwachen Codes öffnen.</translation>
    </message>
    <message>
        <source>Too many wrong codes. Try again in %1:%2</source>
        <translation>Zu viele falsche Codes. Neuer Versuch in %1:%2</translation>
    </message>
</context>
<context>
    <name>tavrel::RecordEditor</name>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Record number</source>
        <translation>Eintragsnummer</translation>
    </message>
    <message>
        <source>Password strength</source>
        <translation>Passwortstärke</translation>
    </message>
    <message>
        <source>Copied to the clipboard</source>
        <translation>In die Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>%1 copied to the clipboard</source>
        <translation>%1 in die Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Enter Valid Email Id !</source>
        <translation>Bitte eine gültige E-Mail-Adresse eingeben!</translation>
    </message>
</context>
<context>
    <name>tavrel::RecordListScreen</name>
    <message>
        <source>Records</source>
        <translation>Einträge</translation>
    </message>
    <message>
        <source>Search this list</source>
        <translation>In dieser Liste suchen</translation>
    </message>
    <message>
        <source>No entries match your search.</source>
        <translation>Kein Eintrag passt zu Ihrer Suche.</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Nothing here yet. Tap + to add your first entry.</source>
        <translation>Noch nichts da. Tippen Sie auf +, um Ihren ersten Eintrag anzulegen.</translation>
    </message>
    <message>
        <source>This category holds no entries.</source>
        <translation>Diese Kategorie enthält keine Einträge.</translation>
    </message>
</context>
<context>
    <name>tavrel::Screen</name>
    <message>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Sperren</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Nothing on this computer could open %1</source>
        <translation>Nichts auf diesem Computer konnte %1 öffnen</translation>
    </message>
    <message>
        <source>%1 for 1 minute</source>
        <extracomment>%1 says what was copied (&quot;Password copied&quot;), %2 how long it stays.</extracomment>
        <translation>%1, für 1 Minute</translation>
    </message>
    <message>
        <source>%1 for %2 minutes</source>
        <translation>%1, für %2 Minuten</translation>
    </message>
    <message>
        <source>%1 for 1 second</source>
        <translation>%1, für 1 Sekunde</translation>
    </message>
    <message>
        <source>%1 for %2 seconds</source>
        <translation>%1, für %2 Sekunden</translation>
    </message>
    <message>
        <source>Alert</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Do you want to Delete?</source>
        <translation>Möchten Sie das löschen?</translation>
    </message>
    <message>
        <source>The vault could not be opened: %1.</source>
        <translation>Der Tresor konnte nicht geöffnet werden: %1.</translation>
    </message>
    <message>
        <source>The vault could not be read: %1.</source>
        <translation>Der Tresor konnte nicht gelesen werden: %1.</translation>
    </message>
    <message>
        <source>Visit %1</source>
        <translation>%1 besuchen</translation>
    </message>
</context>
<context>
    <name>tavrel::SearchScreen</name>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Search results</source>
        <translation>Suchergebnisse</translation>
    </message>
    <message>
        <source>Search every category</source>
        <translation>In allen Kategorien suchen</translation>
    </message>
    <message>
        <source>No entries match your search.</source>
        <translation>Kein Eintrag passt zu Ihrer Suche.</translation>
    </message>
    <message>
        <source>Type to find a record in every category.</source>
        <translation>Tippen Sie, um einen Eintrag in allen Kategorien zu finden.</translation>
    </message>
</context>
<context>
    <name>tavrel::TemplateDesigner</name>
    <message>
        <source>Category number</source>
        <translation>Kategorienummer</translation>
    </message>
    <message>
        <source>Definition number</source>
        <translation>Definitionsnummer</translation>
    </message>
    <message>
        <source>Template name</source>
        <translation>Name der Vorlage</translation>
    </message>
    <message>
        <source>Required, for example Wi-Fi networks</source>
        <translation>Erforderlich, zum Beispiel WLAN-Netze</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Shown under the name on the home screen</source>
        <translation>Auf der Startseite unter dem Namen gezeigt</translation>
    </message>
    <message>
        <source>Field %1 title</source>
        <translation>Titel von Feld %1</translation>
    </message>
    <message>
        <source>Required, for example Network name</source>
        <translation>Erforderlich, zum Beispiel Netzname</translation>
    </message>
    <message>
        <source>Field %1 is secret</source>
        <translation>Feld %1 ist geheim</translation>
    </message>
    <message>
        <source>Edit Template</source>
        <translation>Vorlage bearbeiten</translation>
    </message>
    <message>
        <source>New Template</source>
        <translation>Neue Vorlage</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Vorlage</translation>
    </message>
    <message>
        <source>Field titles</source>
        <translation>Feldtitel</translation>
    </message>
    <message>
        <source>Templet Name Required</source>
        <translation>Name der Vorlage erforderlich</translation>
    </message>
    <message>
        <source>Field Title Required</source>
        <translation>Feldtitel erforderlich</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Cant Delete this Templet
</source>
        <translation>Diese Vorlage kann nicht gelöscht werden
</translation>
    </message>
    <message>
        <source>1 record still uses this template: delete it first, then the template can be deleted.</source>
        <translation>1 Eintrag verwendet diese Vorlage noch: Löschen Sie ihn zuerst, dann lässt sich die Vorlage löschen.</translation>
    </message>
    <message>
        <source>%1 records still use this template: delete them first, then the template can be deleted.</source>
        <translation>%1 Einträge verwenden diese Vorlage noch: Löschen Sie sie zuerst, dann lässt sich die Vorlage löschen.</translation>
    </message>
</context>
<context>
    <name>tavrel::TemplateListScreen</name>
    <message>
        <source>Custom Templates</source>
        <translation>Eigene Vorlagen</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Vorlagen</translation>
    </message>
    <message>
        <source>No templates yet. Tap + to design your own kind of record.</source>
        <translation>Noch keine Vorlagen. Tippen Sie auf +, um Ihre eigene Art von Eintrag zu entwerfen.</translation>
    </message>
    <message>
        <source>New template</source>
        <translation>Neue Vorlage</translation>
    </message>
</context>
<context>
    <name>tavrel::TemplateRecordEditor</name>
    <message>
        <source>The field titles of this template are missing, so its records cannot be shown or saved here.</source>
        <translation>Die Feldtitel dieser Vorlage fehlen, daher lassen sich ihre Einträge hier weder anzeigen noch speichern.</translation>
    </message>
    <message>
        <source>Show %1</source>
        <translation>%1 anzeigen</translation>
    </message>
    <message>
        <source>Copy %1</source>
        <translation>%1 kopieren</translation>
    </message>
    <message>
        <source>Generate %1</source>
        <translation>%1 erzeugen</translation>
    </message>
</context>
<context>
    <name>tavrel::TrashScreen</name>
    <message>
        <source>Trash</source>
        <translation>Papierkorb</translation>
    </message>
    <message>
        <source>Deleted records</source>
        <translation>Gelöschte Einträge</translation>
    </message>
    <message>
        <source>The trash is empty.</source>
        <translation>Der Papierkorb ist leer.</translation>
    </message>
    <message>
        <source>The chosen entry</source>
        <translation>Der gewählte Eintrag</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Delete for ever</source>
        <translation>Endgültig löschen</translation>
    </message>
    <message>
        <source>Empty trash</source>
        <translation>Papierkorb leeren</translation>
    </message>
    <message>
        <source>A record</source>
        <translation>Ein Eintrag</translation>
    </message>
    <message>
        <source>A template</source>
        <translation>Eine Vorlage</translation>
    </message>
    <message>
        <source>%1, deleted %2</source>
        <translation>%1, gelöscht am %2</translation>
    </message>
    <message>
        <source>Restored</source>
        <translation>Wiederhergestellt</translation>
    </message>
    <message>
        <source>Alert</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Do you want to delete this for ever?</source>
        <translation>Möchten Sie das endgültig löschen?</translation>
    </message>
    <message>
        <source>Do you want to empty the trash? Nothing in it can be restored afterwards.</source>
        <translation>Möchten Sie den Papierkorb leeren? Danach lässt sich nichts daraus wiederherstellen.</translation>
    </message>
    <message>
        <source>This entry cannot be read</source>
        <translation>Dieser Eintrag kann nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>tavrel::VaultScreen</name>
    <message>
        <source>Vault</source>
        <translation>Tresor</translation>
    </message>
    <message>
        <source>Copy the vault and its key file into a folder, checked before it replaces an earlier backup there. Keep the folder where only you can reach it.</source>
        <translation>Den Tresor und seine Schlüsseldatei in einen Ordner kopieren, geprüft, bevor sie eine frühere Sicherung dort ersetzen. Bewahren Sie den Ordner dort auf, wo nur Sie ihn erreichen.</translation>
    </message>
    <message>
        <source>Back up now</source>
        <translation>Jetzt sichern</translation>
    </message>
    <message>
        <source>Write every record and template, decrypted, to one file, to read elsewhere or to move to another app. The file holds every secret in the clear.</source>
        <translation>Alle Einträge und Vorlagen entschlüsselt in eine Datei schreiben, um sie anderswo zu lesen oder in eine andere App zu übernehmen. Die Datei enthält jedes Geheimnis im Klartext.</translation>
    </message>
    <message>
        <source>Export as CSV</source>
        <translation>Als CSV exportieren</translation>
    </message>
    <message>
        <source>Export as JSON</source>
        <translation>Als JSON exportieren</translation>
    </message>
    <message>
        <source>Bring in the records of another password manager: an export of KeePassXC (CSV or XML), Bitwarden (unencrypted JSON or CSV), 1Password (CSV), Chrome, Edge or Firefox (CSV). You see what each item becomes before anything is written.</source>
        <translation>Die Einträge eines anderen Passwortmanagers übernehmen: einen Export von KeePassXC (CSV oder XML), Bitwarden (unverschlüsseltes JSON oder CSV), 1Password (CSV), Chrome, Edge oder Firefox (CSV). Sie sehen, was aus jedem Eintrag wird, bevor etwas geschrieben wird.</translation>
    </message>
    <message>
        <source>Import a file</source>
        <translation>Datei importieren</translation>
    </message>
    <message>
        <source>What comes in</source>
        <translation>Was übernommen wird</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The backup was not made: %1</source>
        <translation>Die Sicherung wurde nicht angelegt: %1</translation>
    </message>
    <message>
        <source>Backed up</source>
        <translation>Gesichert</translation>
    </message>
    <message>
        <source>The vault and its key file were copied to %1 and checked. Keep the key file with the vault: without it the encrypted fields cannot be read.</source>
        <translation>Der Tresor und seine Schlüsseldatei wurden nach %1 kopiert und geprüft. Bewahren Sie die Schlüsseldatei beim Tresor auf: Ohne sie lassen sich die verschlüsselten Felder nicht lesen.</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>The file will hold every secret of the vault in the clear: anyone who can read it can read them all. Export anyway?</source>
        <translation>Die Datei wird jedes Geheimnis des Tresors im Klartext enthalten: Wer sie lesen kann, kann sie alle lesen. Trotzdem exportieren?</translation>
    </message>
    <message>
        <source>JSON (*.json)</source>
        <translation>JSON (*.json)</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>The export was not written: %1</source>
        <translation>Der Export wurde nicht geschrieben: %1</translation>
    </message>
    <message>
        <source>%1 fields were written to %2, readable by you alone. The file holds every secret in the clear: keep it where no one else can reach it, and delete it when you are done.</source>
        <translation>%1 Felder wurden nach %2 geschrieben, nur für Sie lesbar. Die Datei enthält jedes Geheimnis im Klartext: Bewahren Sie sie dort auf, wo niemand sonst sie erreicht, und löschen Sie sie, wenn Sie fertig sind.</translation>
    </message>
    <message>
        <source>Exported</source>
        <translation>Exportiert</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 is not an export Tavrel can read. Export again from KeePassXC, Bitwarden, 1Password, Chrome, Edge or Firefox.</source>
        <translation>%1 ist kein Export, den Tavrel lesen kann. Exportieren Sie erneut aus KeePassXC, Bitwarden, 1Password, Chrome, Edge oder Firefox.</translation>
    </message>
    <message>
        <source>%1 · into the notes: %2</source>
        <translation>%1 · in die Notizen: %2</translation>
    </message>
    <message>
        <source>%1 cannot be imported: %2. Nothing was written.</source>
        <translation>%1 kann nicht importiert werden: %2. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>%1 from the %2 export %3: %4.</source>
        <translation>%1 aus dem %2-Export %3: %4.</translation>
    </message>
    <message>
        <source>Imported</source>
        <translation>Importiert</translation>
    </message>
    <message>
        <source>Imported %1 from %2: %3.</source>
        <translation>%1 aus %2 importiert: %3.</translation>
    </message>
    <message>
        <source>1 record</source>
        <translation>1 Eintrag</translation>
    </message>
    <message>
        <source>Backup progress</source>
        <translation>Fortschritt der Sicherung</translation>
    </message>
    <message>
        <source>Copying the vault…</source>
        <translation>Der Tresor wird kopiert…</translation>
    </message>
    <message>
        <source>Copying the vault… %1%</source>
        <translation>Der Tresor wird kopiert… %1 %</translation>
    </message>
    <message>
        <source>Checking the copy…</source>
        <translation>Die Kopie wird geprüft…</translation>
    </message>
</context>
<context>
    <name>tavrel::WatchListModel</name>
    <message>
        <source>%1 “%2” is not a date</source>
        <translation>%1 „%2“ ist kein Datum</translation>
    </message>
    <message>
        <source>Dates Tavrel could not read</source>
        <translation>Daten, die Tavrel nicht lesen konnte</translation>
    </message>
</context>
<context>
    <name>tavrel::WatchScreen</name>
    <message>
        <source>Expiry watch</source>
        <translation>Ablaufdaten</translation>
    </message>
    <message>
        <source>Dates to watch</source>
        <translation>Zu beobachtende Daten</translation>
    </message>
    <message>
        <source>No passport, driving licence, insurance policy or credit card holds a date yet.</source>
        <translation>Noch hat kein Reisepass, Führerschein, keine Versicherungspolice und keine Kreditkarte ein Datum.</translation>
    </message>
    <message>
        <source>Export to calendar</source>
        <translation>In den Kalender exportieren</translation>
    </message>
    <message>
        <source>Calendar files (*.ics)</source>
        <translation>Kalenderdateien (*.ics)</translation>
    </message>
    <message>
        <source>The calendar could not be written: %1.</source>
        <translation>Der Kalender konnte nicht geschrieben werden: %1.</translation>
    </message>
    <message>
        <source>1 date written to %1</source>
        <translation>1 Datum in %1 geschrieben</translation>
    </message>
    <message>
        <source>%1 dates written to %2</source>
        <translation>%1 Daten in %2 geschrieben</translation>
    </message>
    <message>
        <source>it is not a file on this device</source>
        <translation>das ist keine Datei auf diesem Gerät</translation>
    </message>
</context>
</TS>
