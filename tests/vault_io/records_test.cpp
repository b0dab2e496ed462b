// tavrel-cli ls, show, search, export and import, run in-process on vaults
// written here with plain SQL (independent of the code under test): the
// round trip of Tavrel's own export, the CSV variants other programs write,
// what a fault or a dry run leaves, masking, and the export file.
#include "app/search_text.h"
#include "cli/cli.h"
#include "cli/csv.h"
#include "cli/json_table.h"
#include "cli/record_output.h"
#include "cli/vault_records.h"
#include "crypto/aes.h"
#include "screens/kinds/kinds.h"
#include "screens/nets/record_nets.h"
#include "storage/database.h"
#include "storage/shipped_database.h"
#include "support/test_vault.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tavrel {
namespace {

using crypto::AES;

// The digits the test vaults encrypt under. The same constant goes to makeTestVault, enc, dec and
// VaultKey::fromDigits, so a row written here with plain SQL decrypts inside the commands, and
// what they write decrypts here. Give one of them another key and the stored texts no longer
// match.
constexpr char kKey[] = "0123456789ABCDEF0123456789";

// What one in-process run left behind. The two streams are kept apart because the tests care which
// one a text went to: an export to standard output must not be mixed with its own messages. The
// status starts at -1, which no test expects, so a run that never set it cannot pass for a
// success.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Encrypts as the vault's encrypted columns hold it, going through UTF-16 on both sides so that
// umlauts and emoji survive. Stored values carry a nonce, so tests check a column by decrypting it
// with dec and not by comparing it with a second enc of the same text.
QString enc(const QString& text) {
    return QString::fromStdU16String(
        AES::encrypt(text.toStdU16String(), QString::fromLatin1(kKey).toStdU16String(), 256));
}

// Reverses enc for a value just as a row hands it over, which spares the callers a conversion from
// QVariant.
QString dec(const QVariant& stored) {
    return QString::fromStdU16String(AES::decrypt(stored.toString().toStdU16String(),
                                                  QString::fromLatin1(kKey).toStdU16String(), 256));
}

// A file that cannot be opened reads as a marker and not as empty, so it differs from an export
// that was really written. Two unreadable files would still compare equal, which is why callers
// assert the status of both exports before they compare them.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces whatever the path held. The file is flushed and closed when this returns, so a command
// run next reads all of it. ASSERT_TRUE needs a void function and leaves this function alone, not
// the test that called it.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// GoogleTest builds a new fixture for each test, so each has its own temporary folder and code
// file, and vault names such as "v" can be used again from test to test. Tests write a vault with
// SQL, run commands on it through cli, and then look at the files, the streams or the rows.
class RecordsTest : public ::testing::Test {
protected:
    // Only builds the name and creates nothing. For a nested name such as "out/all.csv" the test
    // must make the folder first.
    QString path(const QString& name) const { return tmp_.filePath(name); }

    // A fatal failure in here keeps the test body from running, so no test starts without its
    // folder.
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        codeFile_ = path("code");
        // The newline is what a text editor leaves at the end of a file; the commands must accept
        // the login code with it.
        writeFile(codeFile_, test::kTestCode.toUtf8() + '\n');
    }

    // Sealed under the login code, which every command is given in a file.
    QString makeVault(const QString& name) {
        // Returns the vault's folder, which is what cli passes on as --data-dir and what open
        // expects, not the path of the database file.
        return test::makeTestVault(path(name), test::KeyForm::Sealed, QString::fromLatin1(kKey));
    }

    // Makes a Database of its own at each call, apart from the one a command opens, so a test
    // judges what was stored and not what the command still holds in memory.
    static Database open(const QString& dir) { return Database(QDir(dir).filePath("tavrel.db")); }

    // Runs one command as a shell user would, but inside the test process, so no child has to be
    // started and all output can be read back. Without input, standard input is at its end at
    // once. The arguments come by value, so a caller can change its own list and pass it again.
    Outcome cli(QStringList args, const QString& dir, const std::string& input = {}) const {
        // The common options go behind the test's own arguments, so positions in the caller's list
        // stay valid; the streamed export test relies on that when it exchanges args[3].
        args << QStringLiteral("--data-dir") << dir << QStringLiteral("--code-file") << codeFile_;
        std::vector<std::string> argv;
        for (const QString& a : args)
            argv.push_back(a.toStdString());
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        Outcome r;
        r.status = cli::run(argv, in, out, err);
        r.out = out.str();
        r.err = err.str();
        // Checked here so that all runs made through this helper are covered, failed ones
        // included, whatever else their test looks at. EXPECT lets the test go on and report its
        // own findings as well.
        EXPECT_EQ(r.err.find(kKey), std::string::npos) << "the key is never printed";
        return r;
    }

    // A vault with records of every kind and two templates, written as the
    // app would have written them, with keys that have gaps, a NULL in a
    // plain column, and texts that CSV must quote.
    QString fullVault() {
        // Gives nine built-in categories one record apiece, plus the template Wifi with one record
        // and the template "Empty one" with none. That makes 11 categories and 10 records, numbers
        // that the test of the read commands states outright; a record added here changes them and
        // several search results.
        const QString dir = makeVault(QStringLiteral("full"));
        Database db = open(dir);
        // Holds the database by reference, so it is usable only while db lives in this function.
        // The SQL is read as UTF-8.
        const auto run = [&db](const char* sql, const QVariantMap& p) {
            db.run(QString::fromUtf8(sql), p);
        };
        // The key 4 is set by hand to start with a gap. '007' would lose its zeros if anything
        // took it for a number, BRANCH is the NULL in a plain column, and the address mixes both
        // kinds of line break within one value, which an export must not even out.
        run("INSERT INTO bank_master (BID,BANK,ACNO,BRANCH,ADDRESS,URL,PHONE,EMAIL,LOGIN,PWD,SWIFT,"
            "NEFT,OWNER) VALUES(4,:B,'007',NULL,:ADDR,'bank.example','+1 555','a@b.example',:L,:P,"
            "'SW','NE','Ann')",
            {{":B", "Bank, \"the\" first"},
             {":ADDR", "Line 1\nLine 2\r\nLine 3"},
             {":L", enc("ann")},
             {":P", enc("pw,1\"x")}});
        // PIN holds the encryption of an empty text, which is not the same stored value as an
        // empty column. The spaces around "padded" must survive a CSV round trip, and the password
        // has a character outside the basic plane, so it takes two UTF-16 units.
        run("INSERT INTO cc_master "
            "(CCID,CNAME,OWNER,CATEGORY,KIND,CNUMBER,CEXPIR,CCV,PIN,LOGIN,PWD,"
            "SUPPORT,CONTACT,CUSTOM,SERVER) "
            "VALUES(9,'Visa','Ann','Personal','Credit',:N,:E,:C,:PIN,"
            ":L,:P,'123','c@d.example','  padded  ','card.example')",
            {{":N", enc("4111 1111")},
             {":E", enc("12/27")},
             {":C", enc("123")},
             {":PIN", enc("")},
             {":L", enc("ann")},
             {":P", enc("Grüße 🙂")}});
        // A gap in the keys: the first website record is gone.
        run("INSERT INTO web_master (RNAME,SERVER,LOGIN,PWD,NOTES,COMP) VALUES('x','y',:L,:L,'',0)",
            {{":L", enc("")}});
        // The table is empty again at this point, yet the next two records get the keys 2 and 3,
        // not 1 and 2. Later tests ask for Websites/2 and Computers/3 by number and expect
        // Websites/1 to be unknown.
        db.run(QStringLiteral("DELETE FROM web_master WHERE RNAME='x'"));
        for (int comp = 0; comp <= 1; ++comp) {
            // Websites and computers share one table and are told apart by COMP: 0 makes the
            // website "Café Zürich", 1 the computer "Desk". LOGIN and PWD are encrypted, the other
            // columns are in the clear.
            run("INSERT INTO web_master (RNAME,SERVER,LOGIN,PWD,NOTES,COMP) "
                "VALUES(:R,:S,:L,:P,:N,:C)",
                {{":R", comp ? "Desk" : "Café Zürich"},
                 {":S", comp ? "10.0.0.1" : "cafe.example"},
                 {":L", enc(comp ? "root" : "me")},
                 {":P", enc(comp ? "toor" : "sesame")},
                 {":N", ""},
                 {":C", comp}});
        }
        // Notes and safes share a table in the same way, with SAFE as the flag. The note has no
        // SAFECODE at all, so that column stays unset for it.
        run("INSERT INTO notes_master (TITLE,NOTES,SAFE) VALUES('Todo',:N,0)",
            {{":N", enc("milk\neggs")}});
        run("INSERT INTO notes_master (TITLE,SAFECODE,NOTES,SAFE) VALUES('Home safe',:C,:N,1)",
            {{":C", enc("12-34-56")}, {":N", enc("")}});
        // One driving licence and one passport, again in a shared table; PASSPORT decides which
        // category lists the record.
        for (int passport = 0; passport <= 1; ++passport) {
            run("INSERT INTO dppass_master (DLNO,OWNER,ISSUEDT,EXPDT,NOTES,PASSPORT) "
                "VALUES(:D,'Ann','1/1/2020','1/1/2030','',:P)",
                {{":D", enc(passport ? "P123" : "DL9")}, {":P", passport}});
        }
        run("INSERT INTO ins_master (OWNER,COMPANY,POLICY,POLICYDT,EXPDT,PNUM,NOTES,RDATE,PPRICE) "
            "VALUES('Ann','Acme','Home','1/1/2024','1/1/2025',:N,'n','1/6/2024','100')",
            {{":N", enc("POL-1")}});
        // Templates: one with a hidden field that still holds a value and two
        // fields of one title, one without records.
        run("INSERT INTO home (DNAME,DESC,DEF,ICO) VALUES('Wifi','Networks',0,'std.png')", {});
        // This has to be read before the next insert, since the template's definition and its
        // record both point back to this row of home through TMPLID.
        const qint64 wifi = db.lastInsertId();
        // F2 and F4 share the title "Key", so titles alone do not identify a field. F3 has no
        // title, which hides the field, although the record below stores a value in it.
        run("INSERT INTO tmpl_def (TMPLID,F1,F2,F3,F4,F5,F6,F7,F8,F9,F10,F11,F12,F13,F14,F15,F16,"
            "F17,F18,F19) "
            "VALUES(:T,'SSID','Key','','Key','','','','','','','','','','','','','','',"
            "'')",
            {{":T", wifi}});
        QVariantMap values{{":T", wifi}};
        // Binds all 19 fields, as the insert names all of them. F1 to F4 get texts and F5 to F19
        // the encryption of an empty one. The value in F3 must come through export and import even
        // though show leaves it out.
        for (int i = 1; i <= 19; ++i) {
            values.insert(QStringLiteral(":F%1").arg(i),
                          enc(i == 1   ? QStringLiteral("home-net")
                              : i == 2 ? QStringLiteral("k1")
                              : i == 3 ? QStringLiteral("hidden but kept")
                              : i == 4 ? QStringLiteral("k2")
                                       : QString()));
        }
        run("INSERT INTO tmpl_data (TMPLID,F1,F2,F3,F4,F5,F6,F7,F8,F9,F10,F11,F12,F13,F14,F15,F16,"
            "F17,F18,F19) VALUES(:T,:F1,:F2,:F3,:F4,:F5,:F6,:F7,:F8,:F9,:F10,:F11,:F12,:F13,:F14,"
            ":F15,:F16,:F17,:F18,:F19)",
            values);
        // A template without records can be carried over only by its definition, so this one shows
        // whether an export writes definitions for their own sake.
        run("INSERT INTO home (DNAME,DESC,DEF,ICO) VALUES('Empty one','',0,'std.png')", {});
        run("INSERT INTO tmpl_def (TMPLID,F1) VALUES(:T,'Only')", {{":T", db.lastInsertId()}});
        return dir;
    }

    // A template of `titles` (F1, F2, ...) with one record per entry of
    // `records`, each its values for those titles, as the designer and
    // the template record editor write them.
    // What a search's JSON lists, a record a line: "category|first
    // line|field named", with the record's key after the category if asked.
    static QStringList searchResults(const std::string& json, bool withKey = false) {
        // Turns the JSON into plain strings that QStringList can compare in one step, in the order
        // they were written. A record whose match is already in its listed lines has no field
        // named and ends in a bare separator, as in "Wifi|home-net|". Text that is not JSON yields
        // an empty list, so callers assert the status first.
        QStringList found;
        for (const QJsonValue& category :
             QJsonDocument::fromJson(QByteArray::fromStdString(json)).array()) {
            for (const QJsonValue& record : category[QStringLiteral("records")].toArray()) {
                found << category[QStringLiteral("title")].toString() + u'|' +
                             (withKey ? record[QStringLiteral("key")].toString() + u'|'
                                      : QString()) +
                             record[QStringLiteral("first")].toString() + u'|' +
                             record[QStringLiteral("matched")].toString();
            }
        }
        return found;
    }

    // Adds a row to home, a definition that points to it and one tmpl_data row per record. Titles
    // and values may be shorter than the 19 columns: with the titles "Breed" and "Age", F1 and F2
    // are filled and F3 to F19 become untitled fields.
    static void addTemplate(Database& db, const QString& name, const QStringList& titles,
                            const QList<QStringList>& records) {
        db.run(QStringLiteral("INSERT INTO home (DNAME,DESC,DEF,ICO) VALUES(:N,'',0,'std.png')"),
               {{":N", name}});
        // Taken before the definition is inserted, because that insert would change what
        // lastInsertId gives.
        const qint64 id = db.lastInsertId();
        QVariantMap definition{{":T", id}};
        QVariantMap empty{{":T", id}};
        QString columns;
        QString values;
        for (int i = 1; i <= 19; ++i) {
            // The explicit "" makes a missing title an empty text and not a null string.
            definition.insert(QStringLiteral(":F%1").arg(i), titles.value(i - 1, ""));
            // The lists start with a comma because they follow TMPLID: the statement becomes
            // "(TMPLID,F1,F2,...)" with "(:T,:F1,:F2,...)" for its values.
            columns += QStringLiteral(",F%1").arg(i);
            values += QStringLiteral(",:F%1").arg(i);
        }
        db.run("INSERT INTO tmpl_def (TMPLID" + columns + ") VALUES(:T" + values + ")", definition);
        for (const QStringList& record : records) {
            QVariantMap row{{":T", id}};
            // Fields past the end of the record are encrypted too, as empty texts, so all 19
            // columns hold something that decrypts.
            for (int i = 1; i <= 19; ++i)
                row.insert(QStringLiteral(":F%1").arg(i), enc(record.value(i - 1)));
            db.run("INSERT INTO tmpl_data (TMPLID" + columns + ") VALUES(:T" + values + ")", row);
        }
    }

    // Meant for a query that gives one row with one number, such as count(*); it looks at the
    // first column of the first row and nothing else.
    static qint64 count(Database& db, const char* sql) {
        return db.run(QString::fromLatin1(sql)).value(0).first().toLongLong();
    }

    // Deletes the folder and all that the test put in it when the fixture goes: vaults, exports,
    // links and the code file.
    QTemporaryDir tmp_;
    QString codeFile_;
};

// Exports, imports into a fresh vault and exports again. Encrypted values differ from vault to
// vault, so equal bytes show that the file carries decrypted content alone and that the import
// lost, added and reordered nothing.
TEST_F(RecordsTest, OwnExportReimportsIntoAnEmptyVaultToTheSameFileByteForByte) {
    const QString full = fullVault();
    for (const QString& format : {QStringLiteral("csv"), QStringLiteral("json")}) {
        SCOPED_TRACE(format.toStdString());
        const QString first = path("first." + format);
        ASSERT_EQ(cli({"export", "--format", format, first}, full).status, 0);
        const QString empty = makeVault("empty-" + format);
        const Outcome imported = cli({"import", "--format", format, first}, empty);
        ASSERT_EQ(imported.status, 0) << imported.err;
        const QString second = path("second." + format);
        ASSERT_EQ(cli({"export", "--format", format, second}, empty).status, 0);
        EXPECT_EQ(contentOf(first), contentOf(second));
        const QByteArray text = contentOf(first);
        // The comparison above cannot see a value that the first export left out, since it would
        // then be missing from both files. These checks look for three such values: a password,
        // the value of a field without a title, and a template without records.
        EXPECT_TRUE(text.contains("sesame")) << "decrypted";
        EXPECT_TRUE(text.contains("hidden but kept"));
        EXPECT_TRUE(text.contains("Empty one"));

        // Written as the editor writes: encrypted columns encrypted, the flag a
        // number, texts as text.
        Database db = open(empty);
        // Asks SQLite for the storage class as well, because toInt would also turn the text "1"
        // into 1 and hide a flag that was stored as text.
        const Rows web = db.run(QStringLiteral(
            "select RNAME,PWD,typeof(COMP) as T,COMP from web_master ORDER BY WEBID"));
        ASSERT_EQ(web.size(), 2);
        EXPECT_NE(web[0].value("PWD").toString(), "sesame");
        EXPECT_EQ(dec(web[0].value("PWD")), "sesame");
        EXPECT_EQ(web[0].value("T").toString(), "integer");
        EXPECT_EQ(web[1].value("COMP").toInt(), 1);
        const Rows branch =
            db.run(QStringLiteral("select typeof(BRANCH) as T, BRANCH from bank_master"));
        EXPECT_EQ(branch.value(0).value("T").toString(), "text") << "NULL shows as '', saved ''";
        // A second import matches the templates by name and titles.
        ASSERT_EQ(cli({"import", "--format", format, first}, empty).status, 0);
        // Both templates, Wifi and "Empty one", are found again, so home still has two of them,
        // while the one Wifi record is added a second time: 1 + 1 = 2 rows in tmpl_data.
        EXPECT_EQ(db.run(QStringLiteral("select rowid from home where DEF=0")).size(), 2);
        EXPECT_EQ(db.run(QStringLiteral("select TDID from tmpl_data")).size(), 2);
    }
}

// Export writes as it reads, a piece at a time: to a file and to standard
// output, as CSV and JSON, with and without the trash, its bytes are those
// of the whole table collected first and written at once, over many pieces
// (texts of two-, three- and four-byte characters, quoted, across the
// pieces' ends), every kind, the templates and the trash.
TEST_F(RecordsTest, AStreamedExportIsTheWholeTableWrittenAtOnceByteForByte) {
    // The expected bytes come from the collecting functions exportRows, exportTrashRows, writeCsv
    // and writeJsonTable; the command must produce the same bytes while it streams.
    const QString dir = fullVault();
    {
        Database db = open(dir);
        // Without a surrounding transaction SQLite would commit each of the 1500 inserts by
        // itself, which is far slower.
        db.transaction([&] {
            for (int i = 0; i < 1500; ++i) {
                // The number in the texts grows from one digit to four, so records differ in
                // length and the end of a piece can fall at different places inside a character or
                // a quoted field. Every third record, 500 in all, has a note with outer spaces and
                // a line break.
                db.run(QStringLiteral("INSERT INTO web_master (RNAME,SERVER,LOGIN,PWD,NOTES,COMP) "
                                      "VALUES(:R,'s.example',:L,:P,:N,0)"),
                       {{":R", QStringLiteral("Grüße 🙂 %1, \"q\"").arg(i)},
                        {":L", enc(QStringLiteral("ユーザー%1").arg(i))},
                        {":P", enc(QStringLiteral("p,%1\n").arg(i))},
                        {":N", i % 3 ? QString() : QStringLiteral(" padded\r\nnote ")}});
            }
        });
        addTemplate(db, "Pets", {"Name", "Chip"}, {{"Rex", "123"}});
        // The row of home is the template's id: the same number selects its definition and records
        // through TMPLID.
        const qint64 pets = db.run(QStringLiteral("SELECT rowid FROM home WHERE DNAME='Pets'"))
                                .value(0)
                                .first()
                                .toLongLong();
        const VaultKey key = VaultKey::fromDigits(QString::fromLatin1(kKey));
        nets::RecordNets nets(db, key);
        // Keeps the copies for the trash and deletes the originals in one transaction, so the
        // database does not stop halfway with a record both kept and present.
        db.transaction([&] {
            // A website login, then the template's record and the template.
            const RecordKind& web = recordKindFor(3);
            // The lowest key belongs to "Café Zürich" from fullVault, key 2, as key 1 was deleted
            // there.
            const qint64 first = db.run(QStringLiteral("SELECT min(WEBID) FROM web_master"))
                                     .value(0)
                                     .first()
                                     .toLongLong();
            // Must come before the delete, since it gets just the record's key and needs the row
            // to still be there. A failed ASSERT in this lambda leaves the lambda and not the
            // test.
            ASSERT_TRUE(nets.keepDeleted(web.editorClass, web.description(), first, 1000));
            db.run(deleteStatement(web.description()), {{":WEBID", first}});
            const EditorDescription petForm = kinds::templateRecordForm("Name");
            const qint64 rex =
                db.run(QStringLiteral("SELECT TDID FROM tmpl_data WHERE TMPLID=:T"), {{":T", pets}})
                    .value(0)
                    .first()
                    .toLongLong();
            // The template's record goes into the trash ahead of the template, while its row and
            // its definition both still exist.
            ASSERT_TRUE(nets.keepDeleted(templateKind().editorClass, petForm, rex, 2000));
            db.run(deleteStatement(petForm), {{":TDID", rex}});
            const qint64 definition =
                db.run(QStringLiteral("SELECT rowid FROM tmpl_def WHERE TMPLID=:T"), {{":T", pets}})
                    .value(0)
                    .first()
                    .toLongLong();
            // Again kept first and deleted after: the two deletes that follow remove the name in
            // home and the definition in tmpl_def.
            ASSERT_TRUE(nets.keepTemplate(pets, definition, 3000));
            db.run(QStringLiteral("DELETE FROM home WHERE rowid=:R"), {{":R", pets}});
            db.run(QStringLiteral("DELETE FROM tmpl_def WHERE rowid=:R"), {{":R", definition}});
        });
    }
    QList<QStringList> records;
    QList<QStringList> trash;
    {
        // Reads the tables through the library before any export runs. The vault is closed at the
        // end of the block, so the commands below open it on their own.
        cli::Vault vault(dir, cli::CodeSource{codeFile_.toStdString(), QString()});
        records = vault.exportRows();
        int unreadable = 0;
        trash = vault.exportTrashRows(unreadable);
        // If trash entries could not be read, the command and the reference might both leave them
        // out and still agree; a count of zero rules that out.
        EXPECT_EQ(unreadable, 0);
    }
    // The trash holds the deleted login, and the template with its record.
    QStringList places;
    // The rows are fields, so a record's category and number occur once per field. Dropping the
    // repeats keeps the order of first appearance, and with it the comparison checks the order of
    // the trash too. "Pets/trash" has no number because it is the template itself; "Pets/trash 1"
    // is its record.
    for (const QStringList& row : trash)
        places << row[0] + '/' + row[1];
    places.removeDuplicates();
    EXPECT_EQ(places, (QStringList{"Pets/trash", "Pets/trash 1", "Websites/trash 1"}));
    for (const bool json : {false, true}) {
        for (const bool withTrash : {false, true}) {
            const QString format = json ? QStringLiteral("json") : QStringLiteral("csv");
            SCOPED_TRACE((format + (withTrash ? " with the trash" : "")).toStdString());
            const QList<QStringList> rows = withTrash ? records + trash : records;
            // The trash follows the records, so an export with the trash begins with the same rows
            // as one without.
            const QByteArray whole = json ? cli::writeJsonTable(cli::kExportColumns, rows)
                                          : cli::writeCsv(cli::kExportColumns, rows);
            // 4 * (64 << 10) is 262144 bytes. The 1500 added logins have to average about 175
            // bytes for that; shorten their texts and the test could shrink to a few pieces
            // without anyone noticing.
            ASSERT_GT(whole.size(), 4 * (64 << 10)) << "spans many pieces";
            QStringList args{"export", "--format", format, path("out." + format)};
            if (withTrash) args << "--with-trash";
            const Outcome toFile = cli(args, dir);
            ASSERT_EQ(toFile.status, 0) << toFile.err;
            EXPECT_TRUE(contentOf(path("out." + format)) == whole);
            // The message counts rows of the export, which are fields, and not records.
            EXPECT_NE(toFile.out.find("Exported " + std::to_string(rows.size()) + " fields"),
                      std::string::npos)
                << toFile.out;
            // Index 3 is the target path, after "export", "--format" and the format. With "-" the
            // summary has to move to the error stream, or it would end up in the middle of the
            // exported data.
            args[3] = QStringLiteral("-");
            const Outcome toOutput = cli(args, dir);
            ASSERT_EQ(toOutput.status, 0) << toOutput.err;
            EXPECT_TRUE(QByteArray::fromStdString(toOutput.out) == whole);
            EXPECT_NE(toOutput.err.find("exported " + std::to_string(rows.size()) +
                                        " fields to standard output"),
                      std::string::npos)
                << toOutput.err;
        }
    }
}

// An import writes as it reads, in one transaction: a fault met after
// thousands of records were written leaves the vault as it was, with the
// message that names the fault; a dry run of the same file names it too.
TEST_F(RecordsTest, AStreamedImportWithAFaultAtItsEndWritesNothing) {
    const QString dir = makeVault("v");
    const QString dbFile = QDir(dir).filePath("tavrel.db");
    // The bytes of the whole database file, taken before the first attempt. Comparing them also
    // catches a template or any other leftover that a count of records would miss.
    const QByteArray before = contentOf(dbFile);
    QByteArray own = "Category,Record,Field,Value\r\nPets,,Description,\r\nPets,,Field 1 title,"
                     "Name\r\n";
    QByteArray generic = "name,url,username,password\r\n";
    // The array stays open here, and the faulty element closes it. JSON faults are counted by
    // element and not by line, so the one after 3000 good elements is number 3001.
    QByteArray json = "[\n";
    for (int i = 1; i <= 3000; ++i) {
        own += "Pets," + QByteArray::number(i) + ",Name,Rex " + QByteArray::number(i) + "\r\n";
        generic += "Site " + QByteArray::number(i) + ",s.example,me,\"pw,1\"\r\n";
        json += "{\"Category\": \"Notes\", \"Record\": \"" + QByteArray::number(i) +
                "\", \"Field\": \"Title\", \"Value\": \"n\"},\n";
    }
    const struct {
        const char* name;
        QByteArray file;
        const char* format;
        const char* says;
    } cases[] = {
        {"own.csv", own + "Pets,3001,Colour,red\r\n", "csv",
         "line 3004: Pets has no field \"Colour\""},
        {"generic.csv", generic + "Last,\"open,me,pw\r\n", "csv",
         "line 3002: a quoted field opens here and is never closed"},
        {"own.json",
         json + "{\"Category\": \"Notes\", \"Record\": \"x\", \"Field\": \"Title\", "
                "\"Value\": \"n\"}]\n",
         "json", "record 3001: the record \"x\" is not a number from 1 on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path(c.name), c.file);
        // The real import goes first and the dry run second; the file is compared after both, so a
        // write by either one shows.
        for (const bool dryRun : {false, true}) {
            QStringList args{"import", "--format", c.format, path(c.name)};
            if (dryRun) args << "--dry-run";
            const Outcome r = cli(args, dir);
            EXPECT_EQ(r.status, 2);
            EXPECT_NE(r.err.find(std::string(c.says) + "; nothing was imported"), std::string::npos)
                << r.err;
            // Nothing may be reported as done or planned before the fault is found, so standard
            // output stays empty in both modes.
            EXPECT_EQ(r.out, "");
        }
        EXPECT_TRUE(contentOf(dbFile) == before);
    }
    // Without the fault, the same rows are all written.
    writeFile(path("good.csv"), generic);
    const Outcome good = cli({"import", "--format", "csv", path("good.csv")}, dir);
    ASSERT_EQ(good.status, 0) << good.err;
    EXPECT_NE(good.out.find("Imported 3000 records"), std::string::npos) << good.out;
    Database db = open(dir);
    EXPECT_EQ(count(db, "SELECT count(*) FROM web_master"), 3000);
}

// One file from another program and what must come of it. The expected list has two uses: for
// status 0 it holds the records, for any other status its first entry is a part of the message.
struct CsvCase {
    const char* name;
    QByteArray csv;
    int status;
    // RNAME|SERVER|LOGIN|PWD|NOTES per record, or the message's start.
    QStringList expected;
};

TEST_F(RecordsTest, OtherProgramsCsvVariantsImportAsWebsiteLogins) {
    const std::vector<CsvCase> cases = {
        {"quoted commas, quotes and line breaks",
         "name,url,username,password,notes\n\"A, B\",a.example,u,\"p\"\"q\",\"one\ntwo\"\n",
         0,
         {"A, B|a.example|u|p\"q|one\ntwo"}},
        {"byte-order mark, CRLF, columns in another order and case",
         "\xEF\xBB\xBFURL,Password,Title,Login\r\nb.example,pw,B,user\r\n",
         0,
         {"B|b.example|user|pw|"}},
        {"a missing column is imported empty",
         "name,url,password\nC,c.example,pw\n",
         0,
         {"C|c.example||pw|"}},
        {"an unknown column is ignored",
         "name,url,username,password,folder\nD,d.example,u,pw,Work\n",
         0,
         {"D|d.example|u|pw|"}},
        {"a row with too many fields stops the import",
         "name,url,password\nE,e.example,pw\nF,f.example,pw,extra\n",
         2,
         {"line 3: 4 fields"}},
        {"a stray quote stops the import",
         "name,url,password\nG,g.example,pw\r\nH,h\"x,pw\r\n",
         2,
         {"line 3: a quote"}},
        {"no column that names a field", "alpha,beta\n1,2\n", 2, {"line 1: no column"}},
    };
    for (const CsvCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The index of the case, from the distance between the element and the start of the
        // vector, gives each case a vault of its own. It works because c is a reference into
        // cases; a copy would have an unrelated address.
        const QString dir = makeVault(QStringLiteral("v%1").arg(&c - cases.data()));
        const QString file = path("in.csv");
        writeFile(file, c.csv);
        const Outcome r = cli({"import", "--format", "csv", file}, dir);
        ASSERT_EQ(r.status, c.status) << r.err;
        Database db = open(dir);
        const Rows rows = db.run(QStringLiteral(
            "select RNAME,SERVER,LOGIN,PWD,NOTES,COMP from web_master ORDER BY WEBID"));
        // Refused files are checked for their message and for an empty table, and the loop goes on
        // to the next case, since there are no records to compare.
        if (c.status != 0) {
            EXPECT_NE(r.err.find(c.expected.front().toStdString()), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("nothing was imported"), std::string::npos);
            EXPECT_TRUE(rows.isEmpty()) << "nothing written, not even the good rows";
            continue;
        }
        QStringList got;
        for (const Row& row : rows) {
            // Decrypts LOGIN and PWD and joins the five fields as the table spells them. A missing
            // column shows as nothing between two bars: without a username column the record reads
            // "C|c.example||pw|".
            got << QStringList{row.value("RNAME").toString(), row.value("SERVER").toString(),
                               dec(row.value("LOGIN")), dec(row.value("PWD")),
                               row.value("NOTES").toString()}
                       .join('|');
            // An imported login has to be listed under websites; with COMP 1 it would be a
            // computer.
            EXPECT_EQ(row.value("COMP").toInt(), 0);
        }
        EXPECT_EQ(got, c.expected);
    }
}

// An import writes thousands of fields within a few milliseconds: each gets
// a nonce of its own, in the clock's second, also across imports.
TEST_F(RecordsTest, ImportedFieldsEachGetANonceOfTheirOwnInTheClocksSecond) {
    QByteArray csv = "name,url,username,password\n";
    for (int i = 0; i < 300; ++i) {
        csv += QStringLiteral("Site %1,s%1.example,user%1,pw%1\n").arg(i).toUtf8();
    }
    writeFile(path("logins.csv"), csv);
    // Declared outside the loop so that the second import is also checked against the nonces of
    // the first, 1200 in all.
    std::set<std::string> nonces;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const QString dir = makeVault(QStringLiteral("v%1").arg(run));
        // The clock is read just before and just after the import, so the time of each encryption
        // lies between the two values.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        ASSERT_EQ(cli({"import", "--format", "csv", path("logins.csv")}, dir).status, 0);
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        std::set<std::string> seconds;
        // Collects each second the import touched. With before 1900 and after 2100, the steps are
        // 1900 and 2900; the second is cut down to 2100, which gives the seconds 1 and 2. Stopping
        // at t < after would leave out second 2 and report good nonces as outside.
        for (qint64 t = before; t < after + 1000; t += 1000) {
            const auto n = AES::nonceFor(std::min(t, after));
            // The first four bytes of a nonce are compared as its second, so the rest of it may
            // differ freely within the same second.
            seconds.insert(std::string(n.begin(), n.begin() + 4));
        }
        int fields = 0;
        int outside = 0;
        int repeated = 0;
        for (const Row& row : open(dir).run(QStringLiteral("SELECT LOGIN,PWD FROM web_master"))) {
            for (const char* column : {"LOGIN", "PWD"}) {
                // A stored value is Base64 with the eight nonce bytes in front of the encrypted
                // text, so the nonce can be read without the key.
                const crypto::Bytes raw =
                    crypto::Base64::decode(row.value(column).toString().toStdU16String());
                ASSERT_GT(raw.size(), 8u);
                ++fields;
                // Faults are counted here and judged once after the loop, which gives one number
                // per kind of fault in place of hundreds of separate failures.
                if (!seconds.count(std::string(raw.begin(), raw.begin() + 4))) ++outside;
                if (!nonces.insert(std::string(raw.begin(), raw.begin() + 8)).second) ++repeated;
            }
        }
        // 300 logins with two encrypted columns apiece. Without this check an import that wrote
        // nothing would pass, with zero faults in zero fields.
        EXPECT_EQ(fields, 600);
        EXPECT_EQ(outside, 0) << "nonces ahead of the clock";
        EXPECT_EQ(repeated, 0);
    }
}

TEST_F(RecordsTest, OwnFileWithAFaultAndADryRunWriteNothing) {
    const QString dir = makeVault("v");
    const QString dbFile = QDir(dir).filePath("tavrel.db");
    const QByteArray before = contentOf(dbFile);
    QByteArray own = "Category,Record,Field,Value\r\nPets,,Description,\r\nPets,,Field 1 title,"
                     "Name\r\nPets,1,Name,Rex\r\nNotes,1,Title,Shopping\r\nNotes,1,Note,milk\r\n";
    writeFile(path("good.csv"), own);
    const Outcome dry = cli({"import", "--format", "csv", path("good.csv"), "--dry-run"}, dir);
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_NE(dry.out.find("would create the template Pets"), std::string::npos) << dry.out;
    // The note takes two rows of the file but is counted once, as a record.
    EXPECT_NE(dry.out.find("Notes: 1"), std::string::npos) << dry.out;
    EXPECT_EQ(contentOf(dbFile), before);

    writeFile(path("bad.csv"), own + "Notes,2,Colour,red\r\n");
    const Outcome bad = cli({"import", "--format", "csv", path("bad.csv")}, dir);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("line 7: Notes has no field \"Colour\""), std::string::npos) << bad.err;
    EXPECT_EQ(contentOf(dbFile), before) << "the template of line 2 is not created either";

    // A template of that name with other titles is not written into.
    ASSERT_EQ(cli({"import", "--format", "csv", path("good.csv")}, dir).status, 0);
    // Both the definition and the record are changed, so the file agrees with itself. What is left
    // to refuse is the clash with the Pets template that the import before it created with the
    // title "Name".
    own.replace("Field 1 title,Name", "Field 1 title,Breed");
    own.replace("Pets,1,Name,Rex", "Pets,1,Breed,Pug");
    writeFile(path("other.csv"), own);
    const Outcome other = cli({"import", "--format", "csv", path("other.csv")}, dir);
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.err.find("other field titles"), std::string::npos) << other.err;
}

TEST_F(RecordsTest, ListShowAndSearchReadAsTheAppShowsAndShowMasksSecrets) {
    const QString dir = fullVault();
    // The order of the categories is judged by where their titles stand in the output.
    const Outcome ls = cli({"ls"}, dir);
    ASSERT_EQ(ls.status, 0);
    const auto at = [&](const char* text) { return ls.out.find(text); };
    EXPECT_LT(at("Bank Accounts"), at("Insurance Policies"));
    EXPECT_LT(at("Insurance Policies"), at("Empty one")) << "templates after built-ins";
    EXPECT_LT(at("Empty one"), at("Wifi"));

    // The category is given in small letters and still found. The listed line joins the decrypted
    // number and the owner with a dash.
    const Outcome records = cli({"ls", "passports"}, dir);
    EXPECT_NE(records.out.find("P123  \u2014  Ann"), std::string::npos) << records.out;

    const Outcome masked = cli({"show", "Websites/2"}, dir);
    ASSERT_EQ(masked.status, 0) << masked.err;
    EXPECT_NE(masked.out.find("Café Zürich"), std::string::npos);
    EXPECT_EQ(masked.out.find("sesame"), std::string::npos);
    // The mask has eight stars for a password of six letters, so its length does not give away
    // that of the value.
    EXPECT_NE(masked.out.find("Password:    ********"), std::string::npos) << masked.out;
    const Outcome json = cli({"show", "websites/2", "--json"}, dir);
    EXPECT_EQ(json.out.find("sesame"), std::string::npos);
    // In JSON a masked value is null and not a row of stars, so a program reading it cannot take
    // the mask for the password.
    EXPECT_NE(json.out.find("\"value\": null"), std::string::npos);
    const Outcome shown = cli({"show", "Websites/2", "--reveal"}, dir);
    EXPECT_NE(shown.out.find("sesame"), std::string::npos);
    // Even when asked to reveal, show puts the value on standard output and not on the error
    // stream.
    EXPECT_EQ(shown.err.find("sesame"), std::string::npos);
    // A template record by its titles; the untitled field stays hidden.
    const Outcome wifi = cli({"show", "Wifi/1", "--reveal"}, dir);
    // Both fields titled "Key" must appear, F2 and F4, so the output cannot be put together in a
    // map keyed by title.
    EXPECT_NE(wifi.out.find("Key:  k1"), std::string::npos) << wifi.out;
    EXPECT_NE(wifi.out.find("Key:  k2"), std::string::npos);
    EXPECT_EQ(wifi.out.find("hidden"), std::string::npos);
    // A key is a number: 02 names record 2, which JSON still gives as text.
    const Outcome byNumber = cli({"show", "websites/02", "--json"}, dir);
    ASSERT_EQ(byNumber.status, 0) << byNumber.err;
    EXPECT_NE(byNumber.out.find("\"key\": \"2\""), std::string::npos) << byNumber.out;
    EXPECT_EQ(cli({"show", "Websites/1"}, dir).status, 2) << "key 1 was deleted";
    EXPECT_EQ(cli({"show", "Nowhere/1"}, dir).status, 2);

    // The query differs from "Café Zürich" in case and accents and stops within the second word.
    // The heading gives the id of the category, which can be used in place of its name.
    const Outcome found = cli({"search", "CAFE zur"}, dir);
    EXPECT_NE(found.out.find("Websites (id 3)\n       2  Café Zürich"), std::string::npos)
        << found.out;
    EXPECT_EQ(found.out.find("Computers"), std::string::npos);
    EXPECT_NE(cli({"search", "home-NET"}, dir).out.find("Wifi"), std::string::npos)
        << "decrypted template lines";
    EXPECT_EQ(cli({"search", "sesame"}, dir).out, "No record matches.\n") << "only the lines";
}

// ls, ls CATEGORY and search write each record as they read it: their JSON
// must still be the one document Qt would write for it, and the counts of
// ls (counted by SQLite) must be the records each category lists.
TEST_F(RecordsTest, ReadCommandsWriteAsTheyReadWhatTheCountsSay) {
    const QString dir = fullVault();
    // Parses the output and has Qt write it again. Equal bytes demand more than valid JSON:
    // indentation, the order of the keys, escapes and the final line break must all be Qt's,
    // although the commands put the document together piece by piece.
    const auto json = [&](const QStringList& args) {
        const Outcome r = cli(args + QStringList{QStringLiteral("--json")}, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        const QByteArray out = QByteArray::fromStdString(r.out);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out;
        EXPECT_EQ(doc.toJson(QJsonDocument::Indented), out) << "written as Qt writes it";
        return doc;
    };
    const QJsonArray categories = json({QStringLiteral("ls")}).array();
    // Nine built-in categories and the two templates of fullVault.
    ASSERT_EQ(categories.size(), 11);
    qint64 total = 0;
    for (const QJsonValue& c : categories) {
        const QString id = QString::number(c[QStringLiteral("id")].toInteger());
        SCOPED_TRACE(c[QStringLiteral("title")].toString().toStdString());
        const qint64 count = c[QStringLiteral("records")].toInteger();
        total += count;
        const QJsonObject listed = json({QStringLiteral("ls"), id}).object();
        EXPECT_EQ(listed[QStringLiteral("records")].toArray().size(), count);
        EXPECT_EQ(listed[QStringLiteral("title")], c[QStringLiteral("title")]);
        const Outcome text = cli({QStringLiteral("ls"), id}, dir);
        // The heading uses the singular for one record and the plural otherwise, zero included: ":
        // 1 record" but ": 0 records".
        const std::string head =
            ": " + std::to_string(count) + (count == 1 ? " record\n" : " records\n");
        EXPECT_NE(text.out.find(head), std::string::npos) << text.out;
        // One line for the heading and one for each record. A text with a line break that was
        // printed as it stands would raise the number.
        EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), count + 1) << text.out;
        // show reads each listed record alone, by its key.
        for (const QJsonValue& r : listed[QStringLiteral("records")].toArray()) {
            // Names the record by the category's id, such as "3/2", which stays clear even if two
            // categories share a title.
            const QString name = id + u'/' + r[QStringLiteral("key")].toString();
            EXPECT_EQ(json({QStringLiteral("show"), name}).object()[QStringLiteral("key")],
                      r[QStringLiteral("key")]);
        }
    }
    // One record in each of the nine built-in categories and one in Wifi. A row listed under both
    // values of its flag would make the sum too large.
    EXPECT_EQ(total, 10) << "every record of the vault, once";
    // ls and search read only the key and the lines: the same as the list's
    // whole rows give, for every kind.
    cli::Vault vault(dir, cli::CodeSource{codeFile_.toStdString(), QString()});
    for (const cli::Category& c : vault.categories()) {
        SCOPED_TRACE(c.title.toStdString());
        QStringList whole;
        QStringList listed;
        // The first pass reads whole rows and makes both lines from them, the second reads just
        // what a list needs. Key, first line and second line must agree record by record, in the
        // same order.
        vault.eachRecord(c, [&](const RowRef& row) {
            whole << QString::number(vault.key(c, row)) + u'|' + vault.line(row, true) + u'|' +
                         vault.line(row, false);
        });
        vault.eachListed(c, [&](const cli::ListedRecord& r) {
            listed << QString::number(r.key) + u'|' + r.first + u'|' + r.second;
        });
        EXPECT_EQ(listed, whole);
        EXPECT_EQ(whole.size(), vault.count(c));
    }
    // A key of the same table under the other flag is not this list's.
    EXPECT_EQ(cli({QStringLiteral("show"), QStringLiteral("Websites/3")}, dir).status, 2);
    EXPECT_EQ(cli({QStringLiteral("show"), QStringLiteral("Computers/3")}, dir).status, 0);

    // Matches in several categories, one, and none.
    const struct {
        const char* text;
        int categories;
    } searches[] = {// the holder of a card, a passport, a policy (listed), and of a bank
                    // account and a driving licence (in a field)
                    {"ann", 5},
                    {"home-net", 1},
                    {"no such text", 0}};
    for (const auto& s : searches) {
        SCOPED_TRACE(s.text);
        const QJsonArray found =
            json({QStringLiteral("search"), QString::fromUtf8(s.text)}).array();
        EXPECT_EQ(found.size(), s.categories);
        for (const QJsonValue& c : found)
            EXPECT_FALSE(c[QStringLiteral("records")].toArray().isEmpty());
    }
}

// search finds a record by any field its editor shows in the clear, and
// names the field when the listed lines do not hold the match; a masked
// field and a template's secret or untitled field are never searched.
TEST_F(RecordsTest, SearchReadsEveryFieldShownInTheClearAndNamesIt) {
    const QString dir = fullVault();
    {
        Database db = open(dir);
        // The Wifi template's second "Key" (F4) is secret.
        db.run(QStringLiteral("INSERT INTO tmpl_secret (TMPLID,FIELD) "
                              "SELECT rowid,4 FROM home WHERE DNAME='Wifi'"));
    }
    // The third part is empty when the listed lines already hold the match, as for "P123".
    // Otherwise it gives the field's caption and its text. An empty list stands for a value that
    // exists in the vault but may not be found.
    const struct {
        const char* text;
        std::vector<const char*> found; // "category title|first line|field named"
    } cases[] = {
        {"milk", {"Notes|Todo|Note: milk eggs"}},
        {"4111", {"Credit Cards|Visa|Card number: 4111 1111"}},
        {"c@d", {"Credit Cards|Visa|Contact e-mail: c@d.example"}},
        {"123", {"Credit Cards|Visa|Support phone: 123", "Passports|P123|"}}, // not its CCV
        {"sw", {"Bank Accounts|Bank, \"the\" first|SWIFT code: SW"}},
        {"line 3", {"Bank Accounts|Bank, \"the\" first|Branch address: Line 1 Line 2 Line 3"}},
        {"root", {"Computers|Desk|Login: root"}},
        {"sesame", {}},   // a website's password
        {"toor", {}},     // a computer's
        {"12-34-56", {}}, // a safe's code
        {"k2", {}},       // a secret template field
        {"hidden", {}},   // a template field without a title
        {"k1", {"Wifi|home-net|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome r = cli(
            {QStringLiteral("search"), QString::fromUtf8(c.text), QStringLiteral("--json")}, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        const QStringList found = searchResults(r.out);
        QStringList expected;
        for (const char* e : c.found) {
            expected << QString::fromUtf8(e);
        }
        EXPECT_EQ(found, expected);
        // The text form writes the field named under its record.
        const Outcome text = cli({QStringLiteral("search"), QString::fromUtf8(c.text)}, dir);
        for (const QString& e : expected) {
            // Takes everything from the third part on, so a field text that itself contained a bar
            // would stay whole.
            const QString named = e.section(u'|', 2);
            if (!named.isEmpty()) {
                // The named field stands on a line of its own, indented by ten spaces under its
                // record.
                EXPECT_NE(text.out.find("\n          " + named.toStdString() + "\n"),
                          std::string::npos)
                    << text.out;
            }
        }
        if (expected.isEmpty()) EXPECT_EQ(text.out, "No record matches.\n");
    }
}

// search reads only the columns the lines may come from and rules a record
// out on its stored bytes before making its lines: it must find what the
// lines of the whole rows find, named the same, for every kind and query.
TEST_F(RecordsTest, SearchFindsWhatTheWholeRowsLinesFind) {
    const QString dir = fullVault();
    {
        Database db = open(dir);
        // Texts whose folding is not their lower case (a ligature, a Kelvin
        // sign, a full-width letter, a decomposed accent), numbers stored
        // as numbers, and capitals in the clear and encrypted.
        db.run(QStringLiteral("INSERT INTO web_master (RNAME,SERVER,LOGIN,PWD,NOTES,COMP) "
                              "VALUES(:R,:S,:L,:P,:N,0)"),
               {{":R", QStringLiteral("\uFB01le \u212Aelvin")},
                {":S", QStringLiteral("\uFF21CME.example")},
                {":L", enc(QStringLiteral("ZOE\u0301 Upper"))},
                {":P", enc(QStringLiteral("secret42"))},
                {":N", QStringLiteral("Grosse STRASSE")}});
        db.run(QStringLiteral("INSERT INTO notes_master (TITLE,NOTES,SAFE) VALUES(42,:N,0)"),
               {{":N", enc(QStringLiteral("MiXeD Case 4.5"))}});
        db.run(QStringLiteral("INSERT INTO notes_master (TITLE,NOTES,SAFE) VALUES(4.5,:N,0)"),
               {{":N", enc(QStringLiteral("real"))}});
    }
    cli::Vault vault(dir, cli::CodeSource{codeFile_.toStdString(), QString()});
    // What search found before it read narrowed rows or looked at bytes:
    // every record's lines from its whole row, folded and matched.
    const auto expected = [&](const QString& text) {
        const SearchQuery query(text);
        QStringList found;
        for (const cli::Category& c : vault.categories()) {
            const std::optional<TemplateShape> shape = vault.templateShape(c);
            // Hands out a pointer into shape, so the lambda may be used only within this pass of
            // the loop. Built-in categories have no shape and get null.
            const TemplateShapes shapes = [&](qint64) { return shape ? &*shape : nullptr; };
            vault.eachRecord(c, [&](const RowRef& row) {
                const std::vector<SearchLine> lines = searchLinesOf(
                    row, [&](const QString& stored) { return vault.decrypt(stored); }, shapes);
                std::vector<QString> folded;
                for (const SearchLine& line : lines)
                    folded.push_back(foldForSearch(line.text));
                // The query is given all lines of a record together and not one at a time.
                if (!query.matchesFoldedLines(folded)) return;
                // Below zero means that the first kListedSearchLines lines already show the match,
                // so no field needs naming. Otherwise it is the index of the line whose caption
                // and excerpt are added.
                const qsizetype at = query.lineToName(folded, kListedSearchLines);
                const QString named =
                    at < 0 ? QString()
                           : lines[static_cast<std::size_t>(at)].caption + QStringLiteral(": ") +
                                 query.excerpt(lines[static_cast<std::size_t>(at)].text);
                // The key is part of the comparison, so two records with equal texts cannot be
                // mistaken for one another.
                found << c.title + u'|' + QString::number(vault.key(c, row)) + u'|' +
                             lines[0].text + u'|' + named;
            });
        }
        return found;
    };
    // Covers short and common texts, numbers, folded letters, several words, spaces alone, and
    // values that must stay hidden. "root toor" pairs a computer's login with its masked password.
    const char* const queries[] = {
        "ann",     "ANN",        "e",          "an example", "123",    "1",        "42",
        "4.5",     "fi",         "kelvin",     "acme",       "zoe",    "zo\u00eb", "upper",
        "strasse", "gro\u00dfe", "mixed case", "root toor",  "sesame", "secret42", "k1",
        "k2",      "hidden",     "line 3",     "@",          "-",      "no such",  "   ",
    };
    for (const char* q : queries) {
        const QString text = QString::fromUtf8(q);
        SCOPED_TRACE(q);
        const Outcome r = cli({QStringLiteral("search"), text, QStringLiteral("--json")}, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        const QStringList found = searchResults(r.out, true);
        // Joined into one string, so the order of the results counts and a failure prints both
        // lists in full.
        EXPECT_EQ(found.join(u'\n').toStdString(), expected(text).join(u'\n').toStdString());
    }
    // The loop would also pass if the command and the reference both found nothing. These two
    // lines make sure that the unusual texts are really found.
    EXPECT_GE(expected(QStringLiteral("fi")).size(), 1) << "the ligature folds to fi";
    EXPECT_GE(expected(QStringLiteral("42")).size(), 1) << "a number stored as one";
}

// ls writes a line kept in the clear straight from its stored bytes when
// it can: it must come out as the line's text made printable does, whatever
// the bytes are.
TEST_F(RecordsTest, ListedLinesPrintAsTheirTextsWhateverTheyHold) {
    const QString dir = makeVault(QStringLiteral("awkward"));
    {
        Database db = open(dir);
        // These are SQL expressions and not values: they are placed in the statement as they are,
        // and SQLite evaluates them. That is how control characters and raw bytes get into a text
        // column without passing through a QString first.
        const char* const lines[] = {
            "'plain'",
            "'Zo\u00eb'",
            "'tab\there'",
            "'bell' || char(7)",
            "'nel' || char(133)",
            "'del' || char(127)",
            "char(160) || 'nbsp'",
            "''",
            "NULL",
            "CAST(x'ff41' AS TEXT)",
            "CAST(x'efbbbf41' AS TEXT)",
            "'line\nbreak'",
        };
        // Twelve first lines by four second lines make the 48 records that the heading below
        // expects. Add an entry to either list and that number has to change too.
        for (const char* first : lines) {
            for (const char* second : {"'x'", "''", "NULL", "char(150)"}) {
                db.run(QStringLiteral("INSERT INTO web_master (RNAME,SERVER,COMP) VALUES(%1,%2,0)")
                           .arg(QString::fromUtf8(first), QString::fromUtf8(second)));
            }
        }
    }
    const Outcome text = cli({QStringLiteral("ls"), QStringLiteral("Websites")}, dir);
    ASSERT_EQ(text.status, 0) << text.err;
    // The texts as search and JSON read them.
    cli::Vault vault(dir, cli::CodeSource{codeFile_.toStdString(), QString()});
    const cli::Category websites = vault.category(QStringLiteral("Websites"));
    std::string expected = "Websites (id 3): 48 records\n";
    vault.eachListed(websites, [&](const cli::ListedRecord& r) {
        // The reference must be built from decoded texts. A record that came with raw bytes here
        // would have its texts elsewhere, and the expected lines would be wrong.
        ASSERT_FALSE(r.firstBytes || r.secondBytes);
        // Two spaces, the key right-aligned to six places, two spaces and the first line, so key 2
        // stands behind seven spaces. The dash and the second line are left out when the second
        // line is empty, NULL included.
        expected +=
            (QStringLiteral("  ") + QString::number(r.key).rightJustified(6) +
             QStringLiteral("  ") + cli::printable(r.first, false) +
             (r.second.isEmpty() ? QString()
                                 : QStringLiteral("  \u2014  ") + cli::printable(r.second, false)))
                .toStdString() +
            "\n";
    });
    EXPECT_EQ(text.out, expected);
}

TEST_F(RecordsTest, ExportFileIsTheUsersAloneAndTheWarningNamesIt) {
    const QString dir = fullVault();
    const QString file = path("out.json");
    // The old file is made readable for others on purpose, by an explicit chmod that does not
    // depend on the umask. An export that just wrote into it would keep those rights.
    writeFile(file, "old content, readable by others");
    ::chmod(QFile::encodeName(file).constData(), 0644);
    const Outcome r = cli({"export", "--format", "json", file}, dir);
    ASSERT_EQ(r.status, 0);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The mask 07777 takes in the set-id and sticky bits along with the nine permission bits, so
    // nothing but 0600 passes.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_NE(r.err.find("warning: " + file.toStdString()), std::string::npos);
    EXPECT_NE(r.err.find("in the clear"), std::string::npos);
    EXPECT_EQ(r.err.find("sesame"), std::string::npos);
    // Hidden entries are listed too, since the folder an export works in has a name that starts
    // with a dot.
    EXPECT_EQ(QDir(tmp_.path())
                  .entryList(QDir::Hidden | QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)
                  .filter(QRegularExpression("out\\.json\\.|tavrel-export")),
              QStringList())
        << "no temporary file or folder left";
    EXPECT_EQ(cli({"export", "--format", "xml", file}, dir).status, 2);
    // A missing vault is an error with status 2. The database file must not appear as a side
    // effect of opening it, or a mistyped folder would look like an empty vault from then on.
    EXPECT_EQ(cli({"export", "--format", "csv", file}, path("no-vault")).status, 2);
    EXPECT_FALSE(QFile::exists(path("no-vault/tavrel.db"))) << "no vault is created";
}

// Every vault the app can make comes back from its own export: templates
// that share a name, and templates named like a built-in category, are
// told apart by their ids.
TEST_F(RecordsTest, TemplatesOfOneNameOrABuiltInsNameExportAndImportBackWhole) {
    // Each case fills an empty vault in its own way; make runs once per format, on a new vault
    // each time.
    const struct {
        const char* what;
        std::function<void(Database&)> make;
    } cases[] = {
        {"two templates of one name and titles",
         [](Database& db) {
             // The same name and the same title twice, so just the id can say that Rex belongs to
             // one template and Tom and Kit to the other.
             addTemplate(db, "Pets", {"Name"}, {{"Rex"}});
             addTemplate(db, "Pets", {"Name"}, {{"Tom"}, {"Kit"}});
         }},
        {"two templates of one name, other titles",
         [](Database& db) {
             addTemplate(db, "Pets", {"Name"}, {{"Rex"}});
             addTemplate(db, "Pets", {"Breed", "Age"}, {{"Pug", "3"}});
         }},
        {"a template named like a built-in category that has records",
         [](Database& db) {
             db.run(QStringLiteral("INSERT INTO web_master (RNAME,SERVER,LOGIN,PWD,NOTES,COMP) "
                                   "VALUES('Shop','shop.example',:L,:L,'',0)"),
                    {{":L", enc("me")}});
             addTemplate(db, "Websites", {"Site", "Pin"}, {{"intranet", "1234"}});
         }},
        {"a template named like an empty built-in category",
         [](Database& db) { addTemplate(db, "Notes", {"Topic"}, {{"garden"}}); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        for (const QString format : {QStringLiteral("csv"), QStringLiteral("json")}) {
            SCOPED_TRACE(std::string(c.what) + ", " + format.toStdString());
            // The number rises with every case and format, from 1 to 8, and is used again for the
            // target and both files, so no run finds anything of an earlier one.
            const QString source = makeVault(QStringLiteral("source-%1").arg(++n));
            {
                Database db = open(source);
                c.make(db);
            }
            const QString first = path(QStringLiteral("first-%1.%2").arg(n).arg(format));
            ASSERT_EQ(cli({"export", "--format", format, first}, source).status, 0);
            const QString target = makeVault(QStringLiteral("target-%1").arg(n));
            const Outcome imported = cli({"import", "--format", format, first}, target);
            ASSERT_EQ(imported.status, 0) << imported.err;
            const QString second = path(QStringLiteral("second-%1.%2").arg(n).arg(format));
            ASSERT_EQ(cli({"export", "--format", format, second}, target).status, 0);
            EXPECT_EQ(contentOf(first), contentOf(second));

            // Imported again, the records join the templates they came with.
            Database db = open(target);
            // Counted before the second import. In the first case there are 2 templates and 3
            // records; importing again must leave 2 templates and make 6 records.
            const qint64 templates = count(db, "SELECT count(*) FROM home WHERE DEF=0");
            const qint64 records = count(db, "SELECT count(*) FROM tmpl_data");
            ASSERT_EQ(cli({"import", "--format", format, first}, target).status, 0);
            EXPECT_EQ(count(db, "SELECT count(*) FROM home WHERE DEF=0"), templates);
            EXPECT_EQ(count(db, "SELECT count(*) FROM tmpl_data"), 2 * records);
        }
    }
}

// What is at an export's path is replaced only when it is a regular file
// (or nothing); a link is written through only when asked, and - is
// standard output.
TEST_F(RecordsTest, ExportWritesOnlyToAFileOrANewPathAndDashIsStandardOutput) {
    const QString dir = fullVault();
    const QString fifo = path("fifo");
    // Opening a FIFO for writing waits until someone reads from it, so the command has to look at
    // what the path is before it opens it; otherwise this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socketPath = path("socket");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was set to zero and at most one byte less than the field is copied, so the path
    // stays terminated.
    std::strncpy(address.sun_path, QFile::encodeName(socketPath).constData(),
                 sizeof address.sun_path - 1);
    // Binding is what creates the socket's entry in the folder; no one has to listen on it.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const QString target = path("kept.csv");
    writeFile(target, "keep me");
    const QString link = path("link.csv");
    ASSERT_TRUE(QFile::link(target, link));
    QDir().mkdir(path("folder"));
    // A device of the user's own folder where one may be made (as root,
    // which could also replace /dev/null), else /dev/null.
    QString device = path("device");
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
        device = QStringLiteral("/dev/null");
    }
    const struct {
        QString at;
        const char* says;
    } refused[] = {
        {fifo, "is a FIFO"},          {socketPath, "is a socket"},
        {device, "is a device"},      {path("folder"), "is a directory"},
        {link, "is a symbolic link"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.at.toStdString());
        struct stat before {};
        // lstat looks at the link itself, where stat would look at the file behind it.
        ASSERT_EQ(::lstat(QFile::encodeName(r.at).constData(), &before), 0);
        const Outcome out = cli({"export", "--format", "csv", r.at}, dir);
        EXPECT_EQ(out.status, 2);
        EXPECT_NE(out.err.find(r.says), std::string::npos) << out.err;
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(r.at).constData(), &after), 0);
        // The same inode and the same mode show that the entry was neither removed nor swapped for
        // a new file under its name.
        EXPECT_EQ(after.st_ino, before.st_ino) << "left as it was";
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    ::close(sock);
    EXPECT_EQ(contentOf(target), "keep me");

    // Through the link with --follow: the link stays, the file it names
    // gets the export; a dangling link makes the file it names.
    const Outcome followed = cli({"export", "--format", "csv", link, "--follow"}, dir);
    ASSERT_EQ(followed.status, 0) << followed.err;
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(contentOf(target).startsWith("Category,Record,Field,Value,Template\r\n"));
    // These are Qt's permission flags, written in hexadecimal: 0x0070 stands for the group and
    // 0x0007 for others. It is not an octal Unix mode.
    EXPECT_EQ(QFileInfo(target).permissions() & 0x0077, 0) << "the user's alone";
    const QString dangling = path("dangling.csv");
    ASSERT_TRUE(QFile::link(path("made.csv"), dangling));
    ASSERT_EQ(cli({"export", "--format", "csv", dangling, "--follow"}, dir).status, 0);
    // The link pointed to a file that did not exist; the export creates it under the name the link
    // gives, with the same bytes as the other export.
    EXPECT_EQ(contentOf(path("made.csv")), contentOf(target));

    const Outcome toOutput = cli({"export", "--format", "csv", "-"}, dir);
    ASSERT_EQ(toOutput.status, 0) << toOutput.err;
    EXPECT_EQ(QByteArray::fromStdString(toOutput.out), contentOf(target));
    EXPECT_NE(toOutput.err.find("in the clear"), std::string::npos);
    EXPECT_FALSE(QFileInfo::exists(path("-")));
}

// A killed export's private folder goes at the next export beside it; one
// whose export still runs (its folder locked) stays. An export ended by a
// signal takes its folder with it.
TEST_F(RecordsTest, AnExportCutShortLeavesNoFileOnceTheNextOneRuns) {
    const QString dir = makeVault("big");
    {
        Database db = open(dir);
        db.transaction([&] {
            // Forty thousand records keep the export busy long enough for the test to see its
            // folder and send the signal while it is still writing.
            for (int i = 0; i < 40000; ++i) {
                db.run(QStringLiteral("INSERT INTO web_master (RNAME,SERVER,LOGIN,PWD,NOTES,COMP) "
                                      "VALUES(:R,'s',:L,:L,'',0)"),
                       {{":R", QString::number(i)}, {":L", enc("secret")}});
            }
        });
    }
    QDir().mkpath(path("out"));
    const QString target = path("out/all.csv");
    QProcess child;
    // This one has to be a process of its own, because the signal would otherwise end the test
    // program.
    child.start(QStringLiteral(TAVREL_CLI_PATH),
                {"export", "--format", "csv", target, "--data-dir", dir, "--code-file", codeFile_});
    ASSERT_TRUE(child.waitForStarted());
    QStringList seen;
    // Looks up to 20000 times with half a millisecond between, so it waits ten seconds or a little
    // more before it gives up.
    for (int i = 0; i < 20000 && seen.isEmpty(); ++i) {
        seen = QDir(path("out")).entryList({".tavrel-export-*"}, QDir::Dirs | QDir::Hidden);
        if (seen.isEmpty()) QThread::usleep(500);
    }
    ASSERT_FALSE(seen.isEmpty()) << "the export's folder never showed";
    ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
    ASSERT_TRUE(child.waitForFinished());
    // Qt reports CrashExit when a signal ended the process. The command therefore has to clean up
    // and still die from the signal; an ordinary exit with an error status would fail here.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(QDir(path("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList())
        << "nothing is left: " << child.readAllStandardError().toStdString();

    // What a kill that no handler sees leaves: a folder nobody holds.
    QDir().mkpath(path("out/.tavrel-export-AbC123"));
    writeFile(path("out/.tavrel-export-AbC123/all.csv"), "secret");
    QDir().mkpath(path("out/.tavrel-export-Live99"));
    // Plays the part of an export that is still running. A lock taken with flock belongs to the
    // open file and not to the process, so the export run below, in this same process, still finds
    // the folder locked.
    const int live = ::open(QFile::encodeName(path("out/.tavrel-export-Live99")).constData(),
                            O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    const Outcome next = cli({"export", "--format", "csv", path("out/other.csv")}, dir);
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_NE(next.err.find(".tavrel-export-AbC123, left by an export"), std::string::npos)
        << next.err;
    // The abandoned folder is gone, the locked one is still there, and next to it lies the new
    // export alone, without a working folder of its own.
    EXPECT_EQ(QDir(path("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{".tavrel-export-Live99", "other.csv"}));
    ::close(live);
}

// The commands open no vault that the app would not start with: one
// holding a trigger (here one that deletes every note saved), or whose
// tavrel.db is a link. Nothing is read out or written.
TEST_F(RecordsTest, TheRecordCommandsRefuseAVaultWithForeignObjectsOrALinkedFile) {
    const QString trapped = makeVault("trapped");
    {
        Database db = open(trapped);
        db.run(QStringLiteral("CREATE TRIGGER gone AFTER INSERT ON notes_master BEGIN DELETE "
                              "FROM notes_master; END"));
    }
    const QString linked = path("linked");
    QDir().mkpath(linked);
    // The folder gets a key file, so the missing piece is not what stops the command. The database
    // it links to belongs to an ordinary vault, which leaves the link as the reason for the
    // refusal.
    ASSERT_TRUE(QFile::copy(QDir(trapped).filePath("vault.key"), linked + "/vault.key"));
    ASSERT_TRUE(
        QFile::link(QDir(makeVault("elsewhere")).filePath("tavrel.db"), linked + "/tavrel.db"));
    const std::string notes = "Category,Record,Field,Value\r\nNotes,1,Title,Shopping\r\n";
    writeFile(path("notes.csv"), QByteArray::fromStdString(notes));
    const struct {
        QString dir;
        const char* says;
    } vaults[] = {{trapped, "trigger gone"}, {linked, "is a symbolic link"}};
    // Two vaults by three commands: one that lists, one that writes to the vault and one that
    // writes a file. All six must stop with status 2, name the reason and print nothing on
    // standard output.
    for (const auto& v : vaults) {
        for (const QStringList& args :
             {QStringList{"ls"}, QStringList{"import", "--format", "csv", path("notes.csv")},
              QStringList{"export", "--format", "csv", path("out.csv")}}) {
            SCOPED_TRACE((v.says + (" " + args.join(' '))).toStdString());
            const Outcome r = cli(args, v.dir);
            EXPECT_EQ(r.status, 2);
            EXPECT_NE(r.err.find(v.says), std::string::npos) << r.err;
            EXPECT_TRUE(r.out.empty());
        }
    }
    EXPECT_FALSE(QFileInfo::exists(path("out.csv")));
    Database db = open(trapped);
    EXPECT_EQ(count(db, "SELECT count(*) FROM notes_master"), 0);
    // The trigger is still there: a command that refuses a vault does not repair it either.
    EXPECT_EQ(count(db, "SELECT count(*) FROM sqlite_master WHERE type='trigger'"), 1);
}

// An import reads a piece at a time and no more than 64 MiB; - is standard
// input; a vault that stays busy is a failure to write (1), not bad input.
TEST_F(RecordsTest, ImportReadsAtMost64MiBTakesStandardInputAndABusyVaultIsStatusOne) {
    const QString dir = makeVault("v");
    // This device never comes to an end and has no size to ask for beforehand, so the limit must
    // be kept while reading. An import that collected its whole input first would run until memory
    // was used up.
    const Outcome endless = cli({"import", "--format", "csv", "/dev/zero"}, dir);
    EXPECT_EQ(endless.status, 2);
    EXPECT_NE(endless.err.find("/dev/zero: the file is larger than 64 MiB"), std::string::npos)
        << endless.err;

    const std::string own = "Category,Record,Field,Value\r\nNotes,1,Title,Shopping\r\n";
    const Outcome piped = cli({"import", "--format", "csv", "-"}, dir, own);
    ASSERT_EQ(piped.status, 0) << piped.err;
    Database db = open(dir);
    EXPECT_EQ(count(db, "SELECT count(*) FROM notes_master"), 1);

    writeFile(path("own.csv"), QByteArray::fromStdString(own));
    // Holds the database against every other connection until the rollback, so the import can
    // neither read nor write. The handle must be a different one from the command's, which opens
    // its own.
    db.run(QStringLiteral("BEGIN EXCLUSIVE"));
    const Outcome busy = cli({"import", "--format", "csv", path("own.csv")}, dir);
    db.run(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(busy.status, 1) << busy.err;
    EXPECT_NE(busy.err.find("busy"), std::string::npos) << busy.err;
    // Still the one note from standard input; the import that met the busy vault added nothing.
    EXPECT_EQ(count(db, "SELECT count(*) FROM notes_master"), 1);
}

// Works on SearchQuery alone and needs no vault, hence a plain TEST without the fixture.
TEST(SearchMatch, CaseAndAccentsDoNotMatter) {
    // Both sides are folded, so an accent may be missing from the text or from the query. The
    // match can lie anywhere within the text, but the query must fit whole: "zurichs" is one
    // letter too long for "Zürich". An empty query matches everything, an empty text included.
    const struct {
        const char* haystack;
        const char* needle;
        bool found;
    } cases[] = {
        {"Café Zürich", "cafe zu", true},
        {"Résumé", "RESUME", true},
        {"STRAẞE", "straße", true},
        {"ﬁle", "FILE", true},
        {"naïve", "naive", true},
        {"Cafe", "café", true},
        {"Zürich", "zurichs", false},
        {"", "", true},
        {"abc", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SearchQuery(QString::fromUtf8(c.needle)).matches(QString::fromUtf8(c.haystack)),
                  c.found)
            << c.haystack << " / " << c.needle;
    }
}

} // namespace
} // namespace tavrel
