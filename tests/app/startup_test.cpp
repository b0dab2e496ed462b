// What the start makes sure of before the first screen: an empty vault
// file counts as absent, a key is made only for a vault that holds
// nothing yet, the files are the user's alone, and a killed start's
// leftovers go.
#include "app/startup.h"
#include "app/vault_key.h"
#include "storage/database.h"
#include "storage/shipped_database.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir;
};

TEST_F(StartupTest, AnEmptyVaultFileIsReplacedByTheShippedVault) {
    write("tavrel.db", {});
    const StartCheck start = prepareStart(dir.path());
    ASSERT_TRUE(start.ok()) << start.error.toStdString();
    EXPECT_TRUE(isVaultKeyText(start.key)) << "a vault that holds nothing gets a new key";
    Database db(vault());
    EXPECT_EQ(db.run(QStringLiteral("SELECT * FROM home")).size(), 9);
    EXPECT_TRUE(checkVault(vault()).fresh);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"tavrel.db", "vault.key"}));
}

TEST_F(StartupTest, AKeyIsMadeOnlyForAVaultThatHoldsNoCodeAndNoRecord) {
    const struct {
        const char* what;
        const char* statement; // run on a shipped vault
        bool keyMade;
    } cases[] = {
        {"the shipped vault", nullptr, true},
        {"opened once, no code set yet",
         "CREATE TABLE IF NOT EXISTS login_master (LCODE TEXT,LDATE TEXT)", true},
        {"a login code", "CREATE TABLE login_master AS SELECT 'x' AS LCODE, NULL AS LDATE", false},
        {"a note", "INSERT INTO notes_master (TITLE) VALUES ('n')", false},
        {"a template record", "INSERT INTO tmpl_data (TMPLID) VALUES (12)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir here;
        installShippedDatabase(here.path());
        if (c.statement) {
            Database db(QDir(here.path()).filePath(QStringLiteral("tavrel.db")));
            db.run(QString::fromLatin1(c.statement));
        }
        const StartCheck start = prepareStart(here.path());
        const QString keyFile = vaultKeyPath(here.path());
        EXPECT_EQ(start.ok(), c.keyMade) << start.error.toStdString();
        EXPECT_EQ(QFile::exists(keyFile), c.keyMade);
        if (!c.keyMade) {
            EXPECT_TRUE(start.error.contains(keyFile)) << start.error.toStdString();
            EXPECT_TRUE(start.key.isEmpty());
        }
    }
}

TEST_F(StartupTest, FilesOthersCouldReadBecomeTheUsersAlone) {
    installShippedDatabase(dir.path());
    write("vault.key", "0123456789ABCDEF0123456789\n");
    for (const char* name : {"tavrel.db", "vault.key"}) {
        ASSERT_EQ(::chmod(QFile::encodeName(path(name)).constData(), 0644), 0);
    }
    const StartCheck start = prepareStart(dir.path());
    ASSERT_TRUE(start.ok()) << start.error.toStdString();
    EXPECT_EQ(start.key, "0123456789ABCDEF0123456789");
    ASSERT_EQ(start.notes.size(), 2);
    for (const char* name : {"tavrel.db", "vault.key"}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path(name)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
        EXPECT_TRUE(start.notes.join('\n').contains(path(name)));
    }
    EXPECT_FALSE(start.notes.join('\n').contains(start.key)) << "no note holds the key";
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

    const StartCheck start = prepareStart(dir.path());
    ASSERT_TRUE(start.ok()) << start.error.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{"tavrel.db", "vault.key", "vault.key.replaced-20261223-081500"}));
}

} // namespace
} // namespace tavrel
