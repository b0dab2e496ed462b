#include "app/assets.h"
#include "storage/database.h"
#include "storage/shipped_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrel {
namespace {

QString vaultIn(const QTemporaryDir& dir) {
    return QDir(dir.path()).filePath(QStringLiteral("tavrel.db"));
}

TEST(ShippedDatabase, HoldsEveryTableAndTheBuiltInCategories) {
    QTemporaryDir dir;
    ASSERT_TRUE(installShippedDatabase(dir.path()));
    Database db(vaultIn(dir));
    for (const char* table :
         {"home", "tmpl_def", "tmpl_data", "bank_master", "cc_master", "web_master", "notes_master",
          "dppass_master", "ins_master", "watchdog"}) {
        EXPECT_NO_THROW(db.run(QStringLiteral("SELECT * FROM ") + QLatin1String(table))) << table;
    }
    EXPECT_TRUE(db.run(QStringLiteral("SELECT name FROM sqlite_master WHERE name='login_master'"))
                    .isEmpty());

    const Rows home = db.run(QStringLiteral("select rowid,* from home ORDER BY DEF DESC,DNAME"));
    QList<int> codes;
    for (const Row& row : home) {
        codes << row.value("DID").toInt();
        EXPECT_GT(row.value("DEF").toInt(), 0);
        EXPECT_FALSE(row.value("DNAME").toString().isEmpty());
        EXPECT_FALSE(row.value("DESC").toString().isEmpty());
        EXPECT_FALSE(assetUrl(row.value("ICO").toString()).isEmpty())
            << row.value("ICO").toString().toStdString();
    }
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (QList<int>{1, 3, 4, 5, 7, 8, 9, 10, 11}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tavrel.db"})
        << "nothing half-made is left beside the vault";
}

TEST(ShippedDatabase, AnExistingFileIsNeverTouched) {
    QTemporaryDir dir;
    {
        QFile file(vaultIn(dir));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a database, but the user's file");
    }
    EXPECT_FALSE(installShippedDatabase(dir.path()));
    QFile file(vaultIn(dir));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "not a database, but the user's file");
}

TEST(ShippedDatabase, AFailedInstallLeavesNoVault) {
    QTemporaryDir dir;
    // A data directory that cannot hold files: its parent is a plain file.
    const QString file = QDir(dir.path()).filePath(QStringLiteral("plain"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString unusable = QDir(file).filePath(QStringLiteral("vault"));
    EXPECT_THROW(installShippedDatabase(unusable), StorageError);
    EXPECT_FALSE(QFile::exists(QDir(unusable).filePath(QStringLiteral("tavrel.db"))));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plain"});
}

TEST(Database, BindsNamedParametersAndKeepsTextAsTyped) {
    QTemporaryDir dir;
    installShippedDatabase(dir.path());
    Database db(vaultIn(dir));
    db.run(QStringLiteral("INSERT OR REPLACE INTO bank_master ('BANK','ACNO') VALUES(:BANK,:ACNO)"),
           {{QStringLiteral(":BANK"), QStringLiteral("x'); DROP TABLE home; --")},
            {QStringLiteral(":ACNO"), QStringLiteral("007")}});
    const qint64 id = db.lastInsertId();
    EXPECT_GT(id, 0);
    // The key travels as the text the editor shows.
    db.run(QStringLiteral("INSERT OR REPLACE INTO bank_master ('BID','BANK','ACNO') "
                          "VALUES(:BID,:BANK,:ACNO)"),
           {{QStringLiteral(":BID"), QString::number(id)},
            {QStringLiteral(":BANK"), QStringLiteral("Changed")},
            {QStringLiteral(":ACNO"), QStringLiteral("007")}});
    const Rows rows = db.run(QStringLiteral("select 5 as SCREEN,* from bank_master ORDER BY BID"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("BID").toLongLong(), id);
    EXPECT_EQ(rows[0].value("BANK").toString(), "Changed");
    EXPECT_EQ(rows[0].value("ACNO").toString(), "007");
    EXPECT_EQ(rows[0].value("SCREEN").toInt(), 5);
    EXPECT_TRUE(rows[0].value("PWD").isNull());
    EXPECT_EQ(db.run(QStringLiteral("SELECT * FROM home")).size(), 9);
}

TEST(Database, ATransactionWritesAllOfItsStatementsOrNone) {
    QTemporaryDir dir;
    installShippedDatabase(dir.path());
    Database db(vaultIn(dir));
    Database other(vaultIn(dir));
    const auto count = [&](const char* table) {
        return other.run(QStringLiteral("SELECT count(*) AS N FROM ") + QLatin1String(table))
            .value(0)
            .value("N")
            .toInt();
    };
    const QString addHome = QStringLiteral("INSERT INTO home (DNAME,DEF) VALUES ('T',0)");
    const QString addDefinition = QStringLiteral("INSERT INTO tmpl_def (TMPLID,F1) VALUES (1,'x')");

    db.transaction([&] {
        db.run(addHome);
        db.run(addDefinition);
    });
    EXPECT_EQ(count("home"), 10) << "committed: another connection sees both rows";
    EXPECT_EQ(count("tmpl_def"), 1);

    // A failing statement undoes the one before it and goes on to the caller.
    EXPECT_THROW(db.transaction([&] {
        db.run(addHome);
        db.run(QStringLiteral("INSERT INTO no_such_table VALUES (1)"));
    }),
                 StorageError);
    // So does any other exception that leaves the work.
    EXPECT_THROW(db.transaction([&] {
        db.run(addDefinition);
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(count("home"), 10);
    EXPECT_EQ(count("tmpl_def"), 1);

    // The connection is usable, outside any transaction, afterwards.
    db.run(addDefinition);
    EXPECT_EQ(count("tmpl_def"), 2);
}

TEST(Database, ALoneSurrogateInAPlainTextIsStoredAsTheReplacementCharacter) {
    QTemporaryDir dir;
    installShippedDatabase(dir.path());
    Database db(vaultIn(dir));
    const struct {
        const char16_t* typed;
        const char16_t* stored;
        const char* utf8; // the bytes in the file, in hexadecimal
    } cases[] = {
        {u"a\xD800"
         "b",
         u"a\xFFFD"
         "b",
         "61EFBFBD62"},
        {u"\xDC00x", u"\xFFFDx", "EFBFBD78"},
        {u"x\xD83D", u"x\xFFFD", "78EFBFBD"},
        {u"\xDE00\xD83D", u"\xFFFD\xFFFD", "EFBFBDEFBFBD"},
        {u"\xD83D\xD83D\xDE00!", u"\xFFFD\U0001F600!", "EFBFBDF09F988021"},
        {u"\U0001F600 ok", u"\U0001F600 ok", "F09F9880206F6B"},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        db.run(QStringLiteral("INSERT INTO bank_master (BANK) VALUES(:BANK)"),
               {{QStringLiteral(":BANK"), typed}});
        const Rows rows =
            db.run(QStringLiteral(
                       "SELECT BANK, hex(CAST(BANK AS BLOB)) AS H FROM bank_master WHERE BID=:B"),
                   {{QStringLiteral(":B"), db.lastInsertId()}});
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].value("BANK").toString(), QString::fromUtf16(c.stored))
            << rows[0].value("H").toString().toStdString();
        EXPECT_EQ(rows[0].value("H").toString().toStdString(), c.utf8);
    }
}

TEST(Database, EveryConnectionSetsItsJournalSyncingWaitAndSecureDelete) {
    QTemporaryDir dir;
    installShippedDatabase(dir.path());
    Database db(vaultIn(dir));
    EXPECT_EQ(db.run(QStringLiteral("PRAGMA journal_mode")).value(0).first().toString(), "delete");
    EXPECT_EQ(db.run(QStringLiteral("PRAGMA synchronous")).value(0).first().toInt(), 2); // FULL
    EXPECT_EQ(db.run(QStringLiteral("PRAGMA busy_timeout")).value(0).first().toInt(), 5000);
    EXPECT_EQ(db.run(QStringLiteral("PRAGMA secure_delete")).value(0).first().toInt(), 1);
}

TEST(Database, FailuresCarryWhatWasDoneAndWhy) {
    QTemporaryDir dir;
    installShippedDatabase(dir.path());
    Database db(vaultIn(dir));
    try {
        db.run(QStringLiteral("SELECT * FROM no_such_table"));
        ADD_FAILURE() << "no error";
    } catch (const StorageError& e) {
        EXPECT_EQ(e.access(), StorageError::Access::Read);
        EXPECT_EQ(e.code(), 1); // SQLITE_ERROR
    }
    const QString notADatabase = QDir(dir.path()).filePath(QStringLiteral("noise"));
    {
        QFile file(notADatabase);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'z'));
    }
    try {
        Database other(notADatabase);
        ADD_FAILURE() << "no error";
    } catch (const StorageError& e) {
        EXPECT_EQ(e.access(), StorageError::Access::Open);
        EXPECT_EQ(e.reason(), "the vault file is damaged");
    }
}

} // namespace
} // namespace tavrel
