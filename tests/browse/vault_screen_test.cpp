// The vault screen, headless: from the about screen, Back up now into a
// chosen folder, Export after its question into a chosen file, a chosen
// export's plan
// (what each item becomes), Cancel and Import, the list that opens on what
// came in, and files that cannot be imported, which write nothing.
#include "browse_fixture.h"

#include "app/settings.h"
#include "screens/about_screen.h"
#include "screens/backup_age.h"
#include "screens/vault_screen.h"
#include "storage/database.h"
#include "support/unwritable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>
#include <string>

namespace tavrel::testing {
namespace {

// Each test drives real screens through the base fixture's taps and answers and plays the view's
// part: where a signal asks for a file or folder dialog, the test calls planImport, backUp or
// exportFile with a path under dir. Outcomes are then read in three places: the open message, the
// screen's controls, and the database or folder itself.
class VaultScreenTest : public BrowseFixture {
protected:
    // Goes through home and about, so those screens lie beneath the vault screen and Back from it
    // leads to about. The reference is to the screen on top now; once the test leaves that screen,
    // it has to be fetched again.
    VaultScreen& openVault() {
        openHome();
        tap("btnAbout");
        tap("btnVault");
        return top<VaultScreen>();
    }
    // Truncate lets a second call with the same name replace the contents, which the changing.json
    // case relies on. The QFile closes as the function returns, so the bytes are on disk before a
    // screen opens the path.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    // TAVREL_IMPORT_FIXTURES has to be a string literal, since it is joined to the slash while
    // compiling. A missing fixture fails the expectation with its name and then yields empty
    // bytes.
    static QByteArray fixture(const char* name) {
        QFile file(QStringLiteral(TAVREL_IMPORT_FIXTURES "/") + QLatin1String(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll();
    }
    // Sums the four tables an import can fill here. Zero therefore means that no category received
    // anything, and the 8 of the import test includes the passport and the driving licence.
    qint64 records() {
        return count("web_master") + count("notes_master") + count("cc_master") +
               count("dppass_master");
    }
};

TEST_F(VaultScreenTest, APlanShowsWhatEachItemBecomesAndCancelWritesNothing) {
    VaultScreen& vault = openVault();
    EXPECT_EQ(vault.title(), "Vault");
    EXPECT_FALSE(control("lstPlan").isVisible());
    EXPECT_FALSE(control("btnImportNow").isVisible());
    EXPECT_EQ(vault.focusControl(), "btnBackUp") << "it opens on its first action";
    int wanted = 0;
    // The screen opens no dialog itself; it emits fileWanted and waits for planImport. Counting
    // the signal shows that one tap asks exactly once.
    QObject::connect(&vault, &VaultScreen::fileWanted, [&wanted] { ++wanted; });
    tap("btnImport");
    EXPECT_EQ(wanted, 1) << "Import a file asks the view for its file dialog";

    vault.planImport(writeFile("bw.json", fixture("bitwarden.json")));
    EXPECT_TRUE(platform.messages.empty()) << openMessageText().toStdString();
    // Seven items give eight records because item 6, an identity, becomes both a passport and a
    // driving licence: 2 + 2 + 2 + 1 + 1 = 8. The earlier password is counted as left out instead
    // of being dropped silently.
    EXPECT_EQ(control("lblPlan").text(),
              "8 records from the Bitwarden JSON export bw.json: 2 Websites, 2 Notes, 2 Credit "
              "Cards, 1 Passports, 1 Driving Licences. Left out: 1 earlier password(s) of the "
              "items' histories.");
    const Lines want{
        {"Websites: Ünïcode Mail", "item 1 · into the notes: Folder, URL 2, TOTP, PIN hint, "
                                   "Backup key"},
        {"Websites: Bare login", "item 2"},
        {"Notes: Alarm codes", "item 3"},
        {"Credit Cards: Travel Visa", "item 4 · into the notes: Folder"},
        {"Credit Cards: Store card", "item 5 · into the notes: Expiry year"},
        {"Passports: Anna Kovács",
         "item 6 · into the notes: Name, Title, Email, Phone, Social security number, Username, "
         "Address 1, City, Postal code, Country"},
        {"Driving Licences: Anna Kovács", "item 6"},
        {"Notes: Work identity", "item 7 · into the notes: Holder, Company"},
    };
    // Compares the whole list with its order, so a missing, extra or moved row fails too. Rows
    // follow the items of the file, and the two made from item 6 stand next to each other.
    EXPECT_EQ(lines(vault.plan()), want);
    EXPECT_TRUE(control("btnImportNow").isVisible());
    EXPECT_EQ(vault.focusControl(), "btnImportNow");
    EXPECT_EQ(records(), 0) << "a plan writes nothing";

    tap("btnCancelImport");
    EXPECT_FALSE(control("lstPlan").isVisible());
    // Cancel has to empty the model as well as hide the list, or rows of a dropped plan would
    // still be there behind it.
    EXPECT_EQ(vault.plan().rowCount(), 0);
    EXPECT_EQ(records(), 0);
}

TEST_F(VaultScreenTest, ImportWritesEveryRecordAndOpensTheListOfWhatCameIn) {
    VaultScreen& vault = openVault();
    vault.planImport(writeFile("bw.json", fixture("bitwarden.json")));
    tap("btnImportNow");
    EXPECT_EQ(openMessageText(),
              "Imported 8 records from bw.json: 2 Websites, 2 Notes, 2 Credit Cards, 1 "
              "Passports, 1 Driving Licences.");
    EXPECT_EQ(records(), 8);
    // Names are stored in the clear and can be searched for, while the number and the expiry are
    // stored encrypted and have to go through decrypt before they are compared.
    const Rows card = sql("SELECT CNAME,CNUMBER,CEXPIR FROM cc_master WHERE CNAME='Travel Visa'");
    ASSERT_EQ(card.size(), 1);
    EXPECT_EQ(decrypt(card.front().value("CNUMBER").toString()), "4111111111111111");
    EXPECT_EQ(decrypt(card.front().value("CEXPIR").toString()), "03/29");
    const Rows note = sql("SELECT NOTES FROM notes_master WHERE TITLE='Alarm codes'");
    ASSERT_EQ(note.size(), 1);
    // Line breaks inside a stored note are CR LF, so a comparison with a bare \n would fail.
    EXPECT_EQ(decrypt(note.front().value("NOTES").toString()), "front door 4471\r\nback door 8812");
    answer(MessageButton::Ok);
    EXPECT_EQ(topClass(), "bank_home");
    ASSERT_NE(topData(), nullptr);
    // Of the four categories that received records, the list opens on Websites, the first one the
    // message names.
    EXPECT_EQ(topData()->title, "Websites");
    EXPECT_EQ(top<RecordListScreen>().title(), "Websites");
}

TEST_F(VaultScreenTest, AFileThatCannotBeImportedIsSaidAndWritesNothing) {
    VaultScreen& vault = openVault();
    // An unfinished document: one good login and a comma, with the array and the object still
    // open. Each use appends a second item and the closing brackets, so a fault there is reported
    // as item 2 and there is a good record before it that must not be kept.
    const QByteArray start = "{\"encrypted\":false,\"folders\":[],\"items\":[{\"type\":1,"
                             "\"name\":\"ok\",\"login\":{\"username\":\"u\"}},";
    const struct {
        const char* name;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"faulty.json", start + "{\"type\":6}]}",
         "faulty.json cannot be imported: item 2: an item of type 6"},
        {"notes.txt", "just some text\n", "notes.txt is not an export Tavrel can read"},
        {"locked.json", "{\"encrypted\":true,\"data\":\"2.x|y\"}", "as unencrypted JSON"},
    };
    // All cases run on the same screen, so each also shows that the refusal before it left no plan
    // behind. The message is answered within the loop so that the next openMessageText reads the
    // next case's box.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vault.planImport(writeFile(QLatin1String(c.name), c.bytes));
        EXPECT_TRUE(openMessageText().contains(QLatin1String(c.says)))
            << openMessageText().toStdString();
        answer(MessageButton::Ok);
        EXPECT_FALSE(control("lstPlan").isVisible());
        EXPECT_EQ(records(), 0);
    }
    // Nothing creates this path, so the failure comes from opening the file and not from its
    // contents.
    vault.planImport(dir.filePath("missing.csv"));
    EXPECT_TRUE(openMessageText().startsWith("Cannot read")) << openMessageText().toStdString();
    answer(MessageButton::Ok);

    // The file changes between its plan and Import: the fault is found while
    // writing, and the records before it are not kept.
    const QString path = writeFile("changing.json", start + "{\"type\":2,\"name\":\"n\"}]}");
    vault.planImport(path);
    ASSERT_TRUE(control("btnImportNow").isVisible()) << openMessageText().toStdString();
    // Same path, new contents: Import reads the file again instead of writing from the rows of the
    // plan. Item 1 is still good and item 2 is now of type 7, so the fault lies behind a record
    // that could already be written.
    writeFile("changing.json", start + "{\"type\":7}]}");
    tap("btnImportNow");
    EXPECT_TRUE(openMessageText().contains("item 2")) << openMessageText().toStdString();
    EXPECT_TRUE(openMessageText().contains("Nothing was written"));
    answer(MessageButton::Ok);
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(topClass(), "vault");
}

TEST_F(VaultScreenTest, BackUpNowCopiesTheVaultAndItsKeyCheckedOrSaysWhyNot) {
    VaultScreen& vault = openVault();
    // The text goes in encrypted, as the app stores it, so that reading it back from the copy
    // shows that the row and its encryption both came through.
    sql("INSERT INTO notes_master (TITLE,NOTES,SAFE) VALUES ('kept',:N,0)",
        {{":N", encrypt("in the backup")}});
    int wanted = 0;
    QObject::connect(&vault, &VaultScreen::folderWanted, [&wanted] { ++wanted; });
    tap("btnBackUp");
    EXPECT_EQ(wanted, 1) << "Back up now asks the view for its folder dialog";

    // Neither backups nor today is created by the test, so the backup has to make the whole path
    // itself.
    const QString folder = dir.filePath("backups/today");
    vault.backUp(folder);
    EXPECT_TRUE(openMessageText().startsWith("The vault and its key file were copied to " +
                                             QDir::toNativeSeparators(folder)))
        << openMessageText().toStdString();
    answer(MessageButton::Ok);
    QFile key(QDir(folder).filePath("vault.key"));
    QFile original(QDir(context->dataDir).filePath("vault.key"));
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The key must match byte for byte; with another key the copied database could not be
    // decrypted.
    EXPECT_EQ(key.readAll(), original.readAll());
    {
        // Opens the copy as a database of its own instead of comparing files, so it must be usable
        // and hold the row. The block closes it before the test goes on.
        Database copy(QDir(folder).filePath("tavrel.db"));
        const Rows rows = copy.run("SELECT NOTES FROM notes_master WHERE TITLE='kept'");
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(decrypt(rows.front().value("NOTES").toString()), "in the backup");
    }

    // A folder that is a file: nothing is made, and the box says why.
    const QString notAFolder = writeFile("plain-file", "x");
    vault.backUp(notAFolder);
    EXPECT_TRUE(openMessageText().startsWith("The backup was not made: "))
        << openMessageText().toStdString();
    answer(MessageButton::Ok);
    EXPECT_EQ(vault.focusControl(), "btnBackUp");
}

TEST_F(VaultScreenTest, ExportAsksFirstThenWritesEverySecretDecryptedForTheUserAlone) {
    VaultScreen& vault = openVault();
    // The line break and the double quotes are there on purpose: both need quoting in CSV and
    // escaping in JSON, so an export that joins fields plainly would fail below.
    sql("INSERT INTO notes_master (TITLE,NOTES,SAFE) VALUES ('Alarm',:N,0)",
        {{":N", encrypt("front door 4471\nback \"door\"")}});
    struct Wanted {
        QUrl folder;
        QString title;
        QString filter;
        QString suffix;
    };
    std::vector<Wanted> wanted;
    // Records the arguments of each request, so that the dialog's folder, title, filter and suffix
    // can be checked without a dialog.
    QObject::connect(&vault, &VaultScreen::exportFileWanted,
                     [&wanted](const QUrl& folder, const QString& title, const QString& filter,
                               const QString& suffix) {
                         wanted.push_back({folder, title, filter, suffix});
                     });
    const struct {
        const char* button;
        bool json;
        const char* chosen;
        const char* written; // a name without a suffix gets the format's
        const char* filter;
        const char* suffix;
    } cases[] = {
        {"btnExportCsv", false, "vault", "vault.csv", "CSV (*.csv)", "csv"},
        {"btnExportJson", true, "vault.json", "vault.json", "JSON (*.json)", "json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Without this the second case would still hold the first one's request, and the size
        // check of 1 would see 2.
        wanted.clear();
        // No, the default, asks for no file.
        tap(QLatin1String(c.button));
        ASSERT_FALSE(platform.messages.empty());
        const Message& question = platform.messages.back().message;
        EXPECT_EQ(question.buttons, MessageButtons::YesNo);
        EXPECT_EQ(question.defaultButton, MessageButton::No);
        EXPECT_TRUE(question.text.startsWith("The file will hold every secret of the vault in "
                                             "the clear"))
            << question.text.toStdString();
        answer(MessageButton::No);
        EXPECT_TRUE(wanted.empty());
        EXPECT_EQ(vault.focusControl(), QLatin1String(c.button));

        tap(QLatin1String(c.button));
        answer(MessageButton::Yes);
        ASSERT_EQ(wanted.size(), 1u);
        // The dialog is offered the current directory to start in, passed as a file URL and not as
        // a plain path.
        EXPECT_EQ(wanted.front().folder, QUrl::fromLocalFile(QDir::currentPath()));
        EXPECT_EQ(wanted.front().filter, QLatin1String(c.filter));
        EXPECT_EQ(wanted.front().suffix, QLatin1String(c.suffix));
        EXPECT_EQ(wanted.front().title, control(QLatin1String(c.button)).caption());
        // The tapped button decides the format and the screen remembers it, because exportFile is
        // given only a path. The name "vault" has no suffix to tell by, and it still has to become
        // vault.csv.
        EXPECT_EQ(vault.exportAsJson(), c.json);

        const QString path = dir.filePath(QLatin1String(c.written));
        vault.exportFile(dir.filePath(QLatin1String(c.chosen)));
        EXPECT_TRUE(
            openMessageText().contains(" fields were written to " + QDir::toNativeSeparators(path)))
            << openMessageText().toStdString();
        answer(MessageButton::Ok);
        EXPECT_EQ(vault.focusControl(), QLatin1String(c.button));
        QFile file(path);
        // In Qt's permission flags 0x0077 covers read, write and execute for the group (0x0070)
        // and for others (0x0007). The result must be empty; the owner's bits lie higher and are
        // not looked at.
        EXPECT_EQ(file.permissions() & 0x0077, QFileDevice::Permissions{})
            << "readable by the user alone";
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (c.json) {
            bool found = false;
            // Looks through all rows because the note's place among them is not fixed here.
            // Parsing undoes the JSON escapes, so the value is compared with a real line break and
            // plain quotes; Record is a string, "1", not a number.
            for (const QJsonValue& row : QJsonDocument::fromJson(bytes).array()) {
                const QJsonObject o = row.toObject();
                found = found || (o.value("Category") == "Notes" && o.value("Record") == "1" &&
                                  o.value("Value") == "front door 4471\nback \"door\"");
            }
            EXPECT_TRUE(found) << bytes.toStdString();
        } else {
            // The header has to be the very first bytes, so a byte order mark in front of it would
            // fail.
            EXPECT_TRUE(bytes.startsWith("Category,Record,Field,Value,Template"));
            // CSV doubles a quote inside a quoted field: back "door" becomes back ""door"", and
            // the field's own closing quote makes three in a row before the comma. The line break
            // stays as it is within the quotes.
            EXPECT_TRUE(bytes.contains(",\"front door 4471\nback \"\"door\"\"\","))
                << bytes.toStdString();
        }
    }

    // A place an export may not replace: nothing is written, and the box
    // says why.
    QDir(dir.path()).mkdir("taken.csv");
    vault.exportFile(dir.filePath("taken.csv"));
    EXPECT_TRUE(openMessageText().startsWith("The export was not written: "))
        << openMessageText().toStdString();
    EXPECT_TRUE(openMessageText().contains("is a directory"));
    answer(MessageButton::Ok);
    EXPECT_TRUE(QFileInfo(dir.filePath("taken.csv")).isDir());
}

// Home's title bar has the vault button only on a wide window (a phone's
// bar is full; there the about screen leads to the vault screen); hidden,
// neither a tap nor its shortcut opens anything.
TEST_F(VaultScreenTest, HomeOpensTheVaultFromItsTitleBarOnAWideWindowOnly) {
    HomeScreen& home = openHome();
    EXPECT_FALSE(control("btnVault").isVisible()) << "until the view tells its width";
    // 840 is the first width that shows the button; 839.5 must not be rounded up to it. The last
    // case goes from 1920 back to 600, which checks hiding after showing and leaves the button
    // hidden for the tap that follows.
    const struct {
        double width;
        bool shown;
    } cases[] = {{360, false}, {720, false}, {839.5, false},
                 {840, true},  {1920, true}, {600, false}};
    for (const auto& c : cases) {
        home.setViewWidth(c.width);
        EXPECT_EQ(control("btnVault").isVisible(), c.shown) << c.width;
        EXPECT_EQ(home.viewWidth(), c.width);
    }
    tap("btnVault");
    EXPECT_EQ(topClass(), "home");

    // The keyboard on the button when the window narrows: it goes to the
    // categories, not to nothing.
    home.setViewWidth(1280);
    // Tells the screen that the keyboard is on the button, as the view would. The assertion after
    // it makes sure the focus really was there, or the move checked next would prove nothing.
    control("btnVault").noteFocus();
    ASSERT_EQ(home.focusControl(), "btnVault");
    home.setViewWidth(720);
    EXPECT_EQ(home.focusControl(), "lsHome");

    home.setViewWidth(1280);
    EXPECT_EQ(control("btnVault").caption(), "Back up, export, import");
    tap("btnVault");
    EXPECT_EQ(topClass(), "vault");
    EXPECT_EQ(top<VaultScreen>().focusControl(), "btnBackUp");
}

// Hidden entries are included so that a leftover temporary file shows up, and QDir sorts by name
// by default, so lists can be compared directly. A folder that does not exist also gives an empty
// list, which is why tests expecting one create the folder first.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// While the backup's work runs (held here until the test lets it go), the
// screen says so and takes no other action; once it is over the bar is
// full, the actions are open again and the outcome is said.
TEST_F(VaultScreenTest, ABackupUnderWayShutsTheOtherActionsAndEndsFullWithItsOutcome) {
    VaultScreen& vault = openVault();
    const char* const actions[] = {"btnBackUp", "btnExportCsv", "btnExportJson", "btnImport"};
    int changes = 0;
    QObject::connect(&vault, &VaultScreen::backupProgressChanged, [&changes] { ++changes; });
    // Has to be set before backUp, or the work would not be held and the state in between could
    // not be looked at.
    platform.holdBackground = true;
    const QString folder = dir.filePath("backups/held");
    tap("btnBackUp");
    vault.backUp(folder);
    EXPECT_TRUE(vault.backingUp());
    // Progress is a fraction: 0 when the work is queued, 1 when it is over.
    EXPECT_EQ(vault.backupProgress(), 0);
    EXPECT_FALSE(vault.backupChecking());
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(control("lblBackupProgress").isVisible());
    EXPECT_EQ(control("lblBackupProgress").text(), "Copying the vault…");
    for (const char* name : actions)
        EXPECT_FALSE(control(name).isEnabled()) << name;

    // Nothing else starts meanwhile, whatever asks for it.
    tap("btnExportCsv");
    // These calls go to the screen directly, past the disabled buttons, so the screen's own
    // methods must refuse while a backup runs. Each refusal is silent: no message, no plan and no
    // file.
    vault.backUp(dir.filePath("backups/second"));
    vault.exportFile(dir.filePath("meanwhile.csv"));
    vault.planImport(writeFile("bw.json", fixture("bitwarden.json")));
    EXPECT_TRUE(platform.messages.empty()) << openMessageText().toStdString();
    // Still one piece of held work, so the second backUp queued nothing.
    EXPECT_EQ(platform.heldBackground(), 1);
    EXPECT_FALSE(control("lstPlan").isVisible());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("meanwhile.csv")));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("tavrel.db")));

    // Runs the held work and returns how many pieces there were. The end of the backup is handled
    // within this call, so the lines after it can check the outcome at once.
    EXPECT_EQ(platform.releaseBackground(), 1);
    EXPECT_FALSE(vault.backingUp());
    EXPECT_EQ(vault.backupProgress(), 1);
    EXPECT_FALSE(control("lblBackupProgress").isVisible());
    for (const char* name : actions)
        EXPECT_TRUE(control(name).isEnabled()) << name;
    EXPECT_TRUE(openMessageText().startsWith("The vault and its key file were copied to " +
                                             QDir::toNativeSeparators(folder)))
        << openMessageText().toStdString();
    answer(MessageButton::Ok);
    EXPECT_EQ(vault.focusControl(), "btnBackUp");
    // Exactly these two files, so no temporary or partial file of the copying is left beside them.
    EXPECT_EQ(entriesOf(folder), (QStringList{"tavrel.db", "vault.key"}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("backups/second")));
}

// A folder the backup cannot write into: the box says so, nothing is left
// in it, and no backup time is recorded.
TEST_F(VaultScreenTest, ABackupIntoAReadOnlyFolderSaysWhyAndLeavesNothing) {
    VaultScreen& vault = openVault();
    const QString folder = dir.filePath("read-only");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Has to be a named object, so that the folder stays shut until the test ends. Where write
    // access cannot be taken away, ok() is false and the test is skipped, since the backup would
    // simply succeed.
    const Unwritable shut(folder);
    if (!shut.ok()) GTEST_SKIP() << "cannot make a folder read-only here";
    vault.backUp(folder);
    EXPECT_TRUE(openMessageText().startsWith("The backup was not made: "))
        << openMessageText().toStdString();
    EXPECT_FALSE(vault.backingUp());
    EXPECT_TRUE(control("btnBackUp").isEnabled());
    answer(MessageButton::Ok);
    EXPECT_EQ(vault.focusControl(), "btnBackUp");
    EXPECT_EQ(entriesOf(folder), QStringList{});
    // A new Settings object reads what is stored in the data folder; 0 means that no backup has
    // been recorded.
    EXPECT_EQ(Settings(context->dataDir).lastBackupMillis(), 0);
}

// Leaving the screen while its backup runs stops the backup: the work,
// let go after the move (and before or after the screen is dropped), keeps
// nothing and says nothing, and the screen that is shown now is not
// disturbed.
TEST_F(VaultScreenTest, LeavingOrLockingMidBackupStopsItAndKeepsNothing) {
    // The lock comes last: it forgets the vault key.
    const struct {
        const char* name;
        // Returns void because ASSERT_TRUE needs that in the function it stands in. A failed
        // assertion leaves only the lambda, not the test, so the screen on top is checked again
        // after the call.
        std::function<void()> leave;
        const char* shown;
        bool dropFirst; // the screen is dropped before its work goes on
    } cases[] = {
        {"back", [this] { ASSERT_TRUE(back()); }, "about", false},
        {"home", [this] { tap("btnHome"); }, "home", true},
        {"lock", [this] { ASSERT_TRUE(navigator->lock()); }, "TavrelHome", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openVault();
        platform.holdBackground = true;
        const QString folder = dir.filePath(QStringLiteral("left/") + QLatin1String(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        control("btnBackUp").tap();
        top<VaultScreen>().backUp(folder);
        // Counted after the backup has started and before the screen is left, so any box that the
        // stopped work or the leaving adds would make the later comparison fail.
        const std::size_t boxes = platform.messages.size();
        c.leave();
        ASSERT_EQ(topClass(), QLatin1String(c.shown));
        // reap drops the screens that were left. With dropFirst the work goes on after its screen
        // is gone, so it must not touch it; in the other cases the screen still exists then and is
        // dropped by the second reap.
        if (c.dropFirst) navigator->reap();
        // The backup's work, and the next screen's own (home reads its watch).
        EXPECT_GE(platform.releaseBackground(), 1);
        navigator->reap();
        // Undone in each round so that the next openVault starts without holding the work of the
        // screens it passes through.
        platform.holdBackground = false;
        EXPECT_EQ(platform.messages.size(), boxes) << "a screen that left says nothing";
        EXPECT_EQ(topClass(), QLatin1String(c.shown));
        EXPECT_EQ(entriesOf(folder), QStringList{});
        EXPECT_EQ(Settings(context->dataDir).lastBackupMillis(), 0);
    }
}

// The home screen's reminder: 30 days after the last backup, or after the
// app first found none; a clock set back reminds of nothing.
TEST_F(VaultScreenTest, HomeRemindsOfABackupAfterThirtyDaysWithoutOne) {
    // 86,400,000 milliseconds. Thirty of them are 2,592,000,000, more than a 32-bit int can hold,
    // hence the 64-bit type.
    constexpr qint64 day = 24LL * 60 * 60 * 1000;
    constexpr qint64 now = 1'800'000'000'000;
    // In last and noneSince, 0 stands for a value that is not set. The first two rows mark the
    // limit: one hour short of 30 days gives no reminder, exactly 30 days does. The 400-day row
    // sets both values and shows that the last backup counts, not the older 900-day mark.
    const struct {
        const char* name;
        qint64 last;
        qint64 noneSince;
        const char* says; // "" for no reminder
    } cases[] = {
        {"backed up 29 days and 23 hours ago", now - 30 * day + 3'600'000, 0, ""},
        {"backed up 30 days ago", now - 30 * day, 0,
         "The vault was last backed up 30 days ago. Back it up from About."},
        {"backed up 400 days ago", now - 400 * day, now - 900 * day,
         "The vault was last backed up 400 days ago. Back it up from About."},
        {"backed up in the clock's future", now + day, 0, ""},
        {"none, first found missing 31 days ago", 0, now - 31 * day,
         "The vault has not been backed up yet. Back it up from About."},
        {"none, first found missing 29 days ago", 0, now - 29 * day, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that a time stored by one row cannot decide the next.
        QTemporaryDir own;
        Settings settings(own.path());
        if (c.last) ASSERT_TRUE(settings.setLastBackup(c.last));
        if (c.noneSince) ASSERT_TRUE(settings.setNoBackupSince(c.noneSince));
        EXPECT_EQ(backupReminder(settings, now), QLatin1String(c.says));
    }

    // On the home screen: the first one notes that no backup was found and
    // shows nothing; one made 30 days later says so.
    Settings settings(context->dataDir);
    const qint64 start = platform.nowMillis();
    // Opening home is itself what stores the time, and it takes it from the platform's clock, so
    // the value can be compared exactly with start.
    HomeScreen& first = openHome();
    EXPECT_FALSE(first.backupDue()->isVisible());
    EXPECT_EQ(settings.noBackupSinceMillis(), start);
    platform.setNow(start + 30 * day);
    // Makes a new home screen, which works out the reminder with the moved clock. That is why the
    // screen on top is fetched again and first is no longer used.
    tap("btnHome");
    HomeScreen& later = top<HomeScreen>();
    EXPECT_TRUE(later.backupDue()->isVisible());
    EXPECT_EQ(later.backupDue()->text(),
              "The vault has not been backed up yet. Back it up from About.");
}

// A backup made on the vault screen, or by tavrel-cli backup (the same
// call), is what the about screen says; a failed one records nothing.
TEST_F(VaultScreenTest, TheAboutScreenSaysWhenTheLastBackupWasMade) {
    openHome();
    tap("btnAbout");
    EXPECT_EQ(control("lblLastBackup").text(), "No backup of the vault has been made yet.");
    tap("btnVault");
    VaultScreen& vault = top<VaultScreen>();
    // The recorded time comes from the system clock, not from platform.nowMillis(), so it cannot
    // be known beforehand. It is bracketed between one reading before the backup and one after.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    vault.backUp(dir.filePath("backups"));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    answer(MessageButton::Ok);
    const qint64 last = Settings(context->dataDir).lastBackupMillis();
    EXPECT_GE(last, before);
    EXPECT_LE(last, after);
    ASSERT_TRUE(back());
    ASSERT_EQ(topClass(), "about");
    // Read after going back, so the about screen must show the new backup and not the text it had
    // when it was first opened.
    const QString said = control("lblLastBackup").text();
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(last);
    // The day is written without a leading zero and followed by a space, and the year by a comma
    // and the time, as in "Last backup: 5 " and "2031, 09:07". What stands between day and year is
    // not compared.
    EXPECT_TRUE(said.startsWith("Last backup: " + QString::number(at.date().day()) + " "))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QString::number(at.date().year()) + ", " + at.toString("HH:mm")))
        << said.toStdString();

    // A failed backup records nothing.
    Settings(context->dataDir).setLastBackup(1);
    tap("btnVault");
    top<VaultScreen>().backUp(writeFile("plain-file", "x"));
    answer(MessageButton::Ok);
    EXPECT_EQ(Settings(context->dataDir).lastBackupMillis(), 1);
}

} // namespace
} // namespace tavrel::testing
