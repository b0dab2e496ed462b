// What the start makes sure of before the first screen: an empty vault
// file counts as absent, a vault without a key file starts only when it
// holds nothing yet (and none is made), a plain key is read and a sealed
// one left for the log-in, the files are the user's alone, and a killed
// start's leftovers go.
#include "app/key_seal.h"
#include "app/startup.h"
#include "app/vault_key.h"
#include "app/vault_switch.h"
#include "storage/database.h"
#include "storage/own_tables.h"
#include "storage/shipped_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavrel {
namespace {

class StartupTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return QDir(dir.path()).filePath(QLatin1String(name)); }
    QString vault() const { return path("tavrel.db"); }

    void write(const char* name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir;
};

TEST_F(StartupTest, AnEmptyVaultFileIsReplacedByTheShippedVaultAndNoKeyIsMade) {
    write("tavrel.db", {});
    const StartCheck start = prepareStart(dir.path());
    ASSERT_TRUE(start.ok()) << start.error.toStdString();
    EXPECT_EQ(start.keyFile, KeyFile::Kind::Missing) << "the first code makes the key";
    EXPECT_FALSE(start.key.isSet());
    Database db(vault());
    EXPECT_EQ(db.run(QStringLiteral("SELECT * FROM home")).size(), 9);
    EXPECT_TRUE(checkVault(vault()).fresh);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tavrel.db"});
}

TEST_F(StartupTest, EachKindOfKeyFileStartsOrStopsTheStartAndNothingIsWritten) {
    const QByteArray plain = "0123456789ABCDEF0123456789\n";
    const VaultKey key = VaultKey::fromDigits(u"0123456789ABCDEF0123456789");
    const QByteArray sealed =
        formatSealedKey({{sealVaultKey(key, u"2468", SealPolicy::minimum())}});
    QByteArray damaged = sealed;
    damaged.chop(5); // the end of the sealed key, and the newline
    damaged += '\n';
    const struct {
        const char* what;
        const char* statement;     // run on a shipped vault
        const QByteArray* keyFile; // none: no vault.key
        KeyFile::Kind starts;      // Failed: the start stops
        const char* fault;         // in the message of a start that stops
    } cases[] = {
        {"the shipped vault", nullptr, nullptr, KeyFile::Kind::Missing, nullptr},
        {"opened once, no code set yet",
         "CREATE TABLE IF NOT EXISTS login_master (LCODE TEXT,LDATE TEXT)", nullptr,
         KeyFile::Kind::Missing, nullptr},
        {"a login code without a key",
         "CREATE TABLE login_master AS SELECT 'x' AS LCODE, NULL AS LDATE", nullptr,
         KeyFile::Kind::Failed, "Put that vault's key"},
        {"a note without a key", "INSERT INTO notes_master (TITLE) VALUES ('n')", nullptr,
         KeyFile::Kind::Failed, "Put that vault's key"},
        {"a template record without a key", "INSERT INTO tmpl_data (TMPLID) VALUES (12)", nullptr,
         KeyFile::Kind::Failed, "Put that vault's key"},
        {"a plain key", "INSERT INTO notes_master (TITLE) VALUES ('n')", &plain,
         KeyFile::Kind::Plain, nullptr},
        {"a sealed key", "INSERT INTO notes_master (TITLE) VALUES ('n')", &sealed,
         KeyFile::Kind::Sealed, nullptr},
        {"a damaged seal", nullptr, &damaged, KeyFile::Kind::Failed, "is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir here;
        installShippedDatabase(here.path());
        if (c.statement) {
            Database db(QDir(here.path()).filePath(QStringLiteral("tavrel.db")));
            db.run(QString::fromLatin1(c.statement));
        }
        const QString keyFile = vaultKeyPath(here.path());
        if (c.keyFile) {
            QFile file(keyFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.keyFile);
        }
        const QStringList before = QDir(here.path()).entryList(QDir::Files | QDir::Hidden);
        const StartCheck start = prepareStart(here.path());
        EXPECT_EQ(start.ok(), c.starts != KeyFile::Kind::Failed) << start.error.toStdString();
        EXPECT_EQ(QDir(here.path()).entryList(QDir::Files | QDir::Hidden), before)
            << "no key file is made or changed";
        if (c.starts == KeyFile::Kind::Failed) {
            EXPECT_TRUE(start.error.contains(keyFile)) << start.error.toStdString();
            EXPECT_TRUE(start.error.contains(QLatin1String(c.fault))) << start.error.toStdString();
            EXPECT_FALSE(start.key.isSet());
            continue;
        }
        EXPECT_EQ(start.keyFile, c.starts);
        EXPECT_EQ(start.key.isSet(), c.starts == KeyFile::Kind::Plain)
            << "only a plain key is read";
        if (start.key.isSet()) {
            EXPECT_EQ(start.key.units(), key.units());
        }
        if (c.keyFile) {
            QFile file(keyFile);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), *c.keyFile);
        }
    }
}

// The tables of our own (the trash, the history, ...) as the vault holds them.
QStringList ownTablesIn(const QString& vault) {
    Database db(vault);
    QStringList out;
    for (const OwnTable& table : ownTables()) {
        if (!db.run(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=:N"),
                    {{QStringLiteral(":N"), QString::fromLatin1(table.name)}})
                 .isEmpty()) {
            out << QString::fromLatin1(table.name);
        }
    }
    return out;
}

TEST_F(StartupTest, AVaultOfAnEarlierBuildGainsOurTablesAndTheShippedCheckPassesEitherWay) {
    QStringList all;
    for (const OwnTable& table : ownTables())
        all << QString::fromLatin1(table.name);
    ASSERT_TRUE(all.contains("trash") && all.contains("history"));

    installShippedDatabase(dir.path());
    EXPECT_TRUE(checkVault(vault()).ok()) << "a vault without them";
    EXPECT_EQ(ownTablesIn(vault()), QStringList{});
    ASSERT_TRUE(prepareStart(dir.path()).ok());
    EXPECT_EQ(ownTablesIn(vault()), all);
    // The check of the shipped tables alone, as an earlier build runs it,
    // passes on a vault with them; so does this build's, and a start again
    // changes nothing.
    EXPECT_TRUE(checkVault(vault()).ok());
    Database(vault()).run(QStringLiteral("INSERT INTO trash (KIND,RECKEY,DELETED,ROWDATA) "
                                         "VALUES ('bank_entry',1,0,x'00')"));
    ASSERT_TRUE(prepareStart(dir.path()).ok());
    EXPECT_EQ(Database(vault()).run(QStringLiteral("SELECT * FROM trash")).size(), 1);

    // A start that stops writes none of them.
    QTemporaryDir refused;
    installShippedDatabase(refused.path());
    const QString other = QDir(refused.path()).filePath(QStringLiteral("tavrel.db"));
    Database(other).run(QStringLiteral("INSERT INTO notes_master (TITLE) VALUES ('n')"));
    EXPECT_FALSE(prepareStart(refused.path()).ok()) << "a note without a key";
    EXPECT_EQ(ownTablesIn(other), QStringList{});
}

TEST_F(StartupTest, FilesOthersCouldReadBecomeTheUsersAlone) {
    installShippedDatabase(dir.path());
    write("vault.key", "0123456789ABCDEF0123456789\n");
    for (const char* name : {"tavrel.db", "vault.key"}) {
        ASSERT_EQ(::chmod(QFile::encodeName(path(name)).constData(), 0644), 0);
    }
    const StartCheck start = prepareStart(dir.path());
    ASSERT_TRUE(start.ok()) << start.error.toStdString();
    EXPECT_EQ(start.key.text(), "0123456789ABCDEF0123456789");
    ASSERT_EQ(start.notes.size(), 2);
    for (const char* name : {"tavrel.db", "vault.key"}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path(name)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
        EXPECT_TRUE(start.notes.join('\n').contains(path(name)));
    }
    EXPECT_FALSE(start.notes.join('\n').contains(start.key.text())) << "no note holds the key";
    EXPECT_TRUE(prepareStart(dir.path()).notes.isEmpty()) << "said once";
}

TEST_F(StartupTest, AKilledStartsLeftoversAreRemoved) {
    installShippedDatabase(dir.path());
    write("vault.key", "0123456789ABCDEF0123456789");
    write(".tavrel.db.Ab12Cd", "half a vault");
    write(".tavrel.db.Ab12Cd-journal", "its journal");
    // The temporary file of a key that was being written, which holds a key.
    write("vault.key.Zq81Tx", "FEDCBA9876543210FEDCBA9876");
    // What a restore kept is the user's, not a leftover.
    write("vault.key.replaced-20261223-081500", "0123456789ABCDEF0123456789");
    // A lock taken by a process that was killed before it let go.
    const QString lockPath = path("vault.key.lock");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QLockFile lock(lockPath);
        ::_exit(lock.tryLock(0) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(lockPath));

    // The copy a backup or restore killed midway left (the vault and its
    // key), and one whose copy is still being made (its folder is locked).
    write(".tavrel-copy-Qw12Er/tavrel.db", "a copy");
    write(".tavrel-copy-Qw12Er/vault.key", "FEDCBA9876543210FEDCBA9876");
    QDir().mkpath(path(".tavrel-copy-Live99"));
    const int live =
        ::open(QFile::encodeName(path(".tavrel-copy-Live99")).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    const StartCheck start = prepareStart(dir.path());
    ASSERT_TRUE(start.ok()) << start.error.toStdString();
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{".tavrel-copy-Live99", "tavrel.db", "vault.key",
                           "vault.key.replaced-20261223-081500"}));
    EXPECT_TRUE(start.notes.join('\n').contains(path(".tavrel-copy-Qw12Er")))
        << start.notes.join('\n').toStdString();
    ::close(live);
}

// Every file below `dir` with its bytes, links as their targets.
QMap<QString, QByteArray> snapshot(const QString& dir) {
    QMap<QString, QByteArray> out;
    for (const QString& name : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                   QDir::NoDotAndDotDot)) {
        const QFileInfo info(QDir(dir).filePath(name));
        QFile file(info.filePath());
        out.insert(name, info.isSymLink()                 ? "-> " + info.symLinkTarget().toUtf8()
                         : file.open(QIODevice::ReadOnly) ? file.readAll()
                                                          : QByteArray("<unreadable>"));
    }
    return out;
}

// What Tavrel did not make does not start, and is named; SQLite's own
// tables do start. Nothing of the vault changes.
TEST_F(StartupTest, AVaultHoldingWhatTavrelDidNotMakeIsRefusedNamingItAndLeftAsItWas) {
    const struct {
        const char* what;
        const char* sql;   // statements, one a line
        const char* named; // empty: the vault starts
    } cases[] = {
        {"a trigger that deletes every note saved",
         "CREATE TRIGGER forget AFTER INSERT ON notes_master BEGIN DELETE FROM notes_master; END",
         "trigger forget"},
        {"a view", "CREATE VIEW everything AS SELECT * FROM web_master", "view everything"},
        {"a table of another program", "CREATE TABLE contacts (name TEXT)", "table contacts"},
        {"a unique index, which turns a save into a delete",
         "CREATE UNIQUE INDEX one_login ON web_master (COMP)", "index one_login"},
        {"a view in place of a shipped table",
         "DROP TABLE home\nCREATE VIEW home AS SELECT 5 AS DID, 'x' AS DNAME, '' AS \"DESC\", "
         "1 AS DEF, '' AS ICO",
         "view home"},
        {"SQLite's statistics", "ANALYZE", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir other;
        installShippedDatabase(other.path());
        {
            Database db(QDir(other.path()).filePath("tavrel.db"));
            for (const QString& statement : QString::fromLatin1(c.sql).split('\n'))
                db.run(statement);
        }
        const auto before = snapshot(other.path());
        const StartCheck start = prepareStart(other.path());
        if (*c.named == 0) {
            EXPECT_TRUE(start.ok()) << start.error.toStdString();
            continue;
        }
        EXPECT_FALSE(start.ok());
        EXPECT_TRUE(start.error.contains(QLatin1String(c.named))) << start.error.toStdString();
        EXPECT_TRUE(start.error.contains("Nothing was changed")) << start.error.toStdString();
        EXPECT_EQ(snapshot(other.path()), before);
    }

    // Every table of ours (own_tables.h) and the login code's are Tavrel's.
    QTemporaryDir ours;
    installShippedDatabase(ours.path());
    {
        Database db(QDir(ours.path()).filePath("tavrel.db"));
        addOwnTables(db);
        db.run(QStringLiteral("CREATE TABLE login_master (LCODE TEXT,LDATE TEXT)"));
        EXPECT_EQ(foreignObjects(db), QStringList());
    }
    const StartCheck start = prepareStart(ours.path());
    EXPECT_TRUE(start.ok()) << start.error.toStdString();
}

// A link in place of the vault or its key is refused, with its path: its
// target is neither used nor made private.
TEST_F(StartupTest, ALinkInPlaceOfTheVaultOrItsKeyIsRefusedWithItsPath) {
    QTemporaryDir elsewhere;
    installShippedDatabase(elsewhere.path());
    const QString realKey = QDir(elsewhere.path()).filePath("vault.key");
    {
        QFile key(realKey);
        ASSERT_TRUE(key.open(QIODevice::WriteOnly));
        key.write("0123456789ABCDEF0123456789");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(realKey).constData(), 0644), 0);
    for (const char* linked : {"vault.key", "tavrel.db"}) {
        SCOPED_TRACE(linked);
        QTemporaryDir data;
        if (QLatin1String(linked) == QLatin1String("vault.key")) {
            installShippedDatabase(data.path());
        } else {
            QFile::copy(realKey, QDir(data.path()).filePath("vault.key"));
        }
        const QString link = QDir(data.path()).filePath(QLatin1String(linked));
        ASSERT_TRUE(QFile::link(QDir(elsewhere.path()).filePath(QLatin1String(linked)), link));
        const auto before = snapshot(data.path());
        const StartCheck start = prepareStart(data.path());
        EXPECT_FALSE(start.ok());
        EXPECT_TRUE(start.error.contains(link + " is a symbolic link"))
            << start.error.toStdString();
        EXPECT_EQ(snapshot(data.path()), before);
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(realKey).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "what the link leads to is left alone";
}

// A restore killed at any step of its switch (the journal written, then each
// file kept aside and moved in its turn) is finished by the next start: the
// new pair is in place, the old one kept, and nothing of the restore left.
TEST_F(StartupTest, ARestoreKilledAtAnyStepOfItsSwitchIsFinishedAtTheNextStart) {
    const auto vaultWith = [](const QString& dir, const QByteArray& key, const char* note) {
        QDir().mkpath(dir);
        installShippedDatabase(dir);
        Database db(QDir(dir).filePath("tavrel.db"));
        db.run(QStringLiteral("INSERT INTO notes_master (TITLE,SAFE) VALUES(:T,0)"),
               {{":T", QString::fromLatin1(note)}});
        QFile file(QDir(dir).filePath("vault.key"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(key);
    };
    const QByteArray oldKey = "0123456789ABCDEF0123456789";
    const QByteArray newKey = "FEDCBA9876543210FEDCBA9876";
    const auto noteIn = [](const QString& file) {
        Database db(file);
        return db.run(QStringLiteral("SELECT TITLE FROM notes_master"))
            .value(0)
            .value("TITLE")
            .toString();
    };
    const auto contentOf = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    const QString suffix = QStringLiteral(".replaced-20260101-000000");
    // The moves of a switch, in their order.
    const QStringList names{"vault.key", "tavrel.db"};
    for (int done = 0; done <= 4; ++done) {
        SCOPED_TRACE(done);
        QTemporaryDir data;
        vaultWith(data.path(), oldKey, "old");
        const QString staging = QDir(data.path()).filePath(".tavrel-copy-Sw1tch");
        vaultWith(staging, newKey, "new");
        ASSERT_EQ(writeRestoreJournal(data.path(), ".tavrel-copy-Sw1tch", suffix), "");
        for (int step = 0; step < done; ++step) {
            const QString target = QDir(data.path()).filePath(names[step / 2]);
            if (step % 2 == 0) {
                ASSERT_EQ(::link(QFile::encodeName(target).constData(),
                                 QFile::encodeName(target + suffix).constData()),
                          0);
            } else {
                ASSERT_EQ(
                    ::rename(QFile::encodeName(QDir(staging).filePath(names[step / 2])).constData(),
                             QFile::encodeName(target).constData()),
                    0);
            }
        }
        const StartCheck start = prepareStart(data.path());
        ASSERT_TRUE(start.ok()) << start.error.toStdString();
        EXPECT_EQ(start.key.text(), QString::fromLatin1(newKey));
        EXPECT_EQ(noteIn(QDir(data.path()).filePath("tavrel.db")), "new")
            << "the pair is the new one";
        EXPECT_EQ(contentOf(QDir(data.path()).filePath("vault.key") + suffix), oldKey);
        EXPECT_EQ(noteIn(QDir(data.path()).filePath("tavrel.db") + suffix), "old");
        EXPECT_EQ(
            QDir(data.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"tavrel.db", "tavrel.db" + suffix, "vault.key", "vault.key" + suffix}));
    }
}

} // namespace
} // namespace tavrel
