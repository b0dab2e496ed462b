// tavrel-cli backup and restore: a consistent copy while another connection
// writes, the files' permissions, the refusals and the kept files, a sealed
// vault backed up without its login code and restored with it.
#include "app/settings.h"
#include "cli/vault_copy.h"
#include "crypto/aes.h"
#include "storage/database.h"
#include "storage/shipped_database.h"
#include "support/test_vault.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include <sys/file.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

namespace tavrel {
namespace {

using test::KeyForm;

constexpr char kKey[] = "0123456789ABCDEF0123456789";
constexpr char kOtherKey[] = "FEDCBA9876543210FEDCBA9876";

struct Outcome {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

unsigned modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class BackupRestoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("xdg")));
        codeFile_ = path(QStringLiteral("code"));
        writeFile(codeFile_, test::kTestCode.toUtf8());
        wrongCodeFile_ = path(QStringLiteral("wrong-code"));
        writeFile(wrongCodeFile_, "orchard 4712");
    }

    QString path(const QString& name) const { return tmp_.filePath(name); }
    static QString db(const QString& dir) {
        return QDir(dir).filePath(QStringLiteral("tavrel.db"));
    }
    static QString key(const QString& dir) {
        return QDir(dir).filePath(QStringLiteral("vault.key"));
    }

    // A vault as the app leaves it: the shipped database, the login code and
    // the key sealed under it; or the key in the clear, and then, when told,
    // no login code yet.
    QString makeVault(const QString& name, const char* vaultKey = kKey,
                      KeyForm form = KeyForm::Sealed, bool loginCode = true) {
        return test::makeTestVault(path(name), form, QString::fromLatin1(vaultKey),
                                   loginCode ? std::optional(test::kTestCode) : std::nullopt);
    }

    Outcome cli(const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(QStringLiteral(TAVREL_CLI_PATH), args);
        EXPECT_TRUE(p.waitForStarted());
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        Outcome r;
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        EXPECT_FALSE(r.out.contains(kKey) || r.err.contains(kKey)) << "the key is never printed";
        return r;
    }

    QTemporaryDir tmp_;
    QProcessEnvironment env_;
    QString codeFile_;
    QString wrongCodeFile_;
};

// Every row of every table, as text: the content of a vault, whatever its
// pages look like.
QStringList dump(const QString& file) {
    Database vault(file);
    QStringList out;
    for (const Row& table : vault.run(
             QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"))) {
        const QString name = table.value(QStringLiteral("name")).toString();
        out << name;
        for (const Row& row : vault.run(QStringLiteral("SELECT rowid,* FROM \"%1\"").arg(name))) {
            QStringList values;
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                values << it.key() + QLatin1Char('=') + it.value().toString();
            out << values.join(QLatin1Char('|'));
        }
    }
    return out;
}

// `n` notes of 1,000 characters each, written in one transaction.
void addNotes(const QString& file, int n) {
    Database vault(file);
    vault.run(QStringLiteral("BEGIN"));
    for (int i = 0; i < n; ++i) {
        vault.run(QStringLiteral("INSERT INTO notes_master ('TITLE','NOTES','SAFE') "
                                 "VALUES(:T,:N,0)"),
                  {{QStringLiteral(":T"), QString::number(i)},
                   {QStringLiteral(":N"), QString(1000, QLatin1Char('n'))}});
    }
    vault.run(QStringLiteral("COMMIT"));
}

QStringList integrity(const QString& file) {
    Database vault(file);
    QStringList lines;
    for (const Row& row : vault.run(QStringLiteral("PRAGMA integrity_check")))
        lines << row.value(QStringLiteral("integrity_check")).toString();
    return lines;
}

TEST_F(BackupRestoreTest, BackupWhileAnotherConnectionWritesRestoresEveryConfirmedRow) {
    const QString data = makeVault(QStringLiteral("data"));
    // Enough pages that the copy is not over before the writer gets going.
    addNotes(db(data), 3000);

    // The writer adds websites one statement at a time, as the app saves,
    // and counts each row once its statement has returned (committed).
    std::atomic<int> confirmed{0};
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        Database vault(db(data));
        while (!stop.load()) {
            const int n = confirmed.load() + 1;
            vault.run(QStringLiteral("INSERT INTO web_master ('RNAME','SERVER','COMP') "
                                     "VALUES(:RNAME,:SERVER,0)"),
                      {{QStringLiteral(":RNAME"), QStringLiteral("site %1").arg(n)},
                       {QStringLiteral(":SERVER"), QStringLiteral("example.org")}});
            confirmed.store(n);
            // A pause between saves, as a person's saves have: a writer that
            // never lets go of the file starves any reader, a backup or not.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    while (confirmed.load() < 50)
        std::this_thread::yield();

    const int before = confirmed.load();
    const Outcome backup = cli({"backup", path("backup"), "--data-dir", data});
    const int during = confirmed.load();
    while (confirmed.load() < during + 20)
        std::this_thread::yield();
    stop.store(true);
    writer.join();
    ASSERT_EQ(backup.status, 0) << backup.err.toStdString();
    EXPECT_GT(during, before) << "the writer went on while the backup ran";

    const QString restored = path("restored");
    const Outcome restore =
        cli({"restore", path("backup"), "--data-dir", restored, "--code-file", codeFile_});
    ASSERT_EQ(restore.status, 0) << restore.err.toStdString();
    EXPECT_EQ(integrity(db(restored)), QStringList{"ok"});
    EXPECT_EQ(contentOf(key(restored)), contentOf(key(data)));

    // One moment of the vault: the websites 1..k in order, k at least every
    // row confirmed before the backup began and at most every row written.
    Database vault(db(restored));
    const Rows rows =
        vault.run(QStringLiteral("SELECT WEBID,RNAME FROM web_master ORDER BY WEBID"));
    ASSERT_GE(rows.size(), before);
    EXPECT_LE(rows.size(), confirmed.load());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].value("WEBID").toInt(), i + 1);
        ASSERT_EQ(rows[i].value("RNAME").toString(), QStringLiteral("site %1").arg(i + 1));
    }
    EXPECT_EQ(vault.run(QStringLiteral("SELECT count(*) AS n FROM notes_master"))
                  .front()
                  .value("n")
                  .toInt(),
              3000);
}

TEST_F(BackupRestoreTest, CopiesAreForTheUserAloneAndNothingElseIsLeftBehind) {
    // The source files readable by all: the copies must still be 0600.
    const QString data =
        makeVault(QStringLiteral("data"), kKey, KeyForm::Plain, /*loginCode=*/false);
    QFile::setPermissions(db(data), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                        QFile::ReadOther);
    QFile::setPermissions(key(data), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

    const QString dest = path("deep/backup");
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const Outcome backup = cli({"backup", dest, "--data-dir", data});
    ASSERT_EQ(backup.status, 0) << backup.err.toStdString();
    // Its time is kept for the app's about and home screens.
    const qint64 last = Settings(data).lastBackupMillis();
    EXPECT_GE(last, before);
    EXPECT_LE(last, QDateTime::currentMSecsSinceEpoch());
    EXPECT_EQ(modeOf(Settings(data).path()), 0600u);
    EXPECT_TRUE(backup.out.contains("none set yet")) << "a vault without a login code says so";
    EXPECT_EQ(modeOf(dest), 0700u);
    EXPECT_EQ(modeOf(db(dest)), 0600u);
    EXPECT_EQ(modeOf(key(dest)), 0600u);
    EXPECT_EQ(entries(dest), (QStringList{"tavrel.db", "vault.key"}));

    // Backing up again replaces the earlier backup of the same vault.
    EXPECT_EQ(cli({"backup", dest, "--data-dir", data}).status, 0);
    EXPECT_EQ(entries(dest), (QStringList{"tavrel.db", "vault.key"}));

    const QString restored = path("new/data");
    ASSERT_EQ(cli({"restore", dest, "--data-dir", restored}).status, 0);
    EXPECT_EQ(modeOf(restored), 0700u);
    EXPECT_EQ(modeOf(db(restored)), 0600u);
    EXPECT_EQ(modeOf(key(restored)), 0600u);
    EXPECT_EQ(entries(restored), (QStringList{"tavrel.db", "vault.key"}));
    EXPECT_EQ(dump(db(restored)), dump(db(data)));
}

TEST_F(BackupRestoreTest, RestoreRefusesToReplaceAVaultWithoutForce) {
    const QString backup = makeVault(QStringLiteral("backup"));
    struct Case {
        const char* name;
        bool db;
        bool key;
    };
    for (const Case& c : {Case{"a vault", true, true}, Case{"only a database", true, false},
                          Case{"only a key", false, true}}) {
        SCOPED_TRACE(c.name);
        const QString data = path(QStringLiteral("data-") + QString::fromLatin1(c.name));
        if (c.db) writeFile(db(data), "the user's vault");
        if (c.key) writeFile(key(data), kOtherKey);
        const QStringList before = entries(data);
        const Outcome r = cli({"restore", backup, "--data-dir", data});
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains("--force")) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(entries(data), before);
        if (c.db) {
            EXPECT_EQ(contentOf(db(data)), "the user's vault");
        }
        if (c.key) {
            EXPECT_EQ(contentOf(key(data)), kOtherKey);
        }
    }
}

TEST_F(BackupRestoreTest, ForceKeepsTheReplacedFilesBesideTheRestoredOnes) {
    const QString backup = makeVault(QStringLiteral("backup"));
    const QString data = makeVault(QStringLiteral("data"), kOtherKey);
    const QStringList oldVault = dump(db(data));
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));

    const QByteArray oldKey = contentOf(key(data));
    const QByteArray backupKey = contentOf(key(backup));
    const cli::CodeSource code{codeFile_.toStdString(), {}};

    const cli::CopyOutcome first = cli::restoreVault(backup, data, true, now, code);
    ASSERT_EQ(first.status, 0) << first.error.toStdString();
    EXPECT_EQ(dump(db(data)), dump(db(backup)));
    EXPECT_EQ(contentOf(key(data)), backupKey);
    EXPECT_EQ(dump(db(data) + ".replaced-20260304-050607"), oldVault);
    EXPECT_EQ(contentOf(key(data) + ".replaced-20260304-050607"), oldKey);

    // A second restore in the same second keeps the first one's files too.
    const cli::CopyOutcome second = cli::restoreVault(backup, data, true, now, code);
    ASSERT_EQ(second.status, 0) << second.error.toStdString();
    EXPECT_EQ(dump(db(data) + ".replaced-20260304-050607"), oldVault);
    EXPECT_EQ(contentOf(key(data) + ".replaced-20260304-050607-2"), backupKey);
    EXPECT_EQ(entries(data), (QStringList{"tavrel.db", "tavrel.db.replaced-20260304-050607",
                                          "tavrel.db.replaced-20260304-050607-2", "vault.key",
                                          "vault.key.replaced-20260304-050607",
                                          "vault.key.replaced-20260304-050607-2"}));

    // Through the program, the stamp is the local time of the run.
    static const QRegularExpression kept(QStringLiteral("^vault\\.key\\.replaced-\\d{8}-\\d{6}$"));
    const qsizetype keptBefore = entries(data).filter(kept).size();
    const Outcome r =
        cli({"restore", "--force", backup, "--data-dir", data, "--code-file=" + codeFile_});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("kept the replaced vault.key")) << r.out.toStdString();
    EXPECT_EQ(entries(data).filter(kept).size(), keptBefore + 1)
        << entries(data).join(' ').toStdString();
}

TEST_F(BackupRestoreTest, SealedVaultIsBackedUpWithoutItsCodeAndRestoredWithIt) {
    const QString data = makeVault(QStringLiteral("data"));
    {
        Database vault(db(data));
        vault.run(QStringLiteral("INSERT INTO notes_master (TITLE,NOTES,SAFE) VALUES('n',:N,0)"),
                  {{QStringLiteral(":N"), QStringLiteral("milk")}});
        // The trash and the history go with the rest.
        vault.run(QStringLiteral("INSERT INTO trash (KIND,RECKEY,DELETED,ROWDATA) "
                                 "VALUES('notes_entry',9,1,x'0102')"));
        vault.run(QStringLiteral("INSERT INTO history (KIND,RECKEY,CHANGED,ROWDATA) "
                                 "VALUES('notes_entry',1,1,x'0304')"));
    }
    const QString dest = path("backup");
    // No code anywhere: standard input is a closed pipe and no file is named.
    const Outcome backup = cli({"backup", dest, "--data-dir", data});
    ASSERT_EQ(backup.status, 0) << backup.err.toStdString();
    EXPECT_TRUE(backup.out.contains("sealed under the login code, not opened"))
        << backup.out.toStdString();
    EXPECT_EQ(contentOf(key(dest)), contentOf(key(data))) << "the key file exactly as it is";
    EXPECT_EQ(dump(db(dest)), dump(db(data)));
    // The same seals again: an earlier backup of this vault, replaced.
    ASSERT_EQ(cli({"backup", dest, "--data-dir", data}).status, 0);

    const QString wrong = path("wrong");
    const Outcome refused =
        cli({"restore", dest, "--data-dir", wrong, "--code-file", wrongCodeFile_});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "tavrel-cli: the login code is wrong for the backup in " +
                               dest.toUtf8() + "; nothing was restored\n");
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(wrong));

    const QString restored = path("restored");
    const Outcome restore =
        cli({"restore", dest, "--data-dir", restored, "--code-file", codeFile_});
    ASSERT_EQ(restore.status, 0) << restore.err.toStdString();
    EXPECT_TRUE(restore.out.contains("login code of the backup: right"))
        << restore.out.toStdString();
    EXPECT_EQ(contentOf(key(restored)), contentOf(key(data)));
    EXPECT_EQ(dump(db(restored)), dump(db(data)));
    EXPECT_TRUE(dump(db(restored)).contains(QStringLiteral("trash")));
    // And the restored vault opens with its code.
    const Outcome listed = cli({"ls", "notes", "--data-dir", restored, "--code-file", codeFile_});
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains("1 record")) << listed.out.toStdString();
    EXPECT_FALSE(backup.out.contains(test::kTestCode.toUtf8()) ||
                 restore.out.contains(test::kTestCode.toUtf8()) ||
                 restore.err.contains(test::kTestCode.toUtf8()));
}

// Every file below `dir` with its bytes: what a restore must leave as it was.
QMap<QString, QByteArray> snapshot(const QString& dir) {
    QMap<QString, QByteArray> out;
    for (const QString& name : entries(dir)) {
        const QFileInfo info(QDir(dir).filePath(name));
        out.insert(name, info.isSymLink() ? "-> " + info.symLinkTarget().toUtf8()
                                          : contentOf(info.filePath()));
    }
    return out;
}

// A backup must be a vault the app would start with, under a key that
// opens it; anything else is refused before a byte of the data directory
// changes.
TEST_F(BackupRestoreTest, RestoreRefusesWhatIsNotAVaultOrNotOpenedByItsKey) {
    const QString data = makeVault(QStringLiteral("data"), kOtherKey);
    const auto before = snapshot(data);
    const struct {
        const char* what;
        std::function<QString(const QString& name)> make;
        const char* says;
    } cases[] = {
        {"an empty tavrel.db",
         [&](const QString& name) {
             const QString dir = makeVault(name);
             writeFile(db(dir), {});
             return dir;
         },
         "it has no table home"},
        {"an SQLite file of another program",
         [&](const QString& name) {
             const QString dir = makeVault(name);
             QFile::remove(db(dir));
             Database other(db(dir));
             other.run(QStringLiteral("CREATE TABLE contacts (name TEXT)"));
             return dir;
         },
         "it has no table home"},
        {"a plain key with one digit changed",
         [&](const QString& name) {
             const QString dir = makeVault(name, kKey, KeyForm::Plain);
             writeFile(key(dir), "1123456789ABCDEF0123456789");
             return dir;
         },
         "the login code is wrong for the backup"},
        {"a sealed key with one digit of its seal changed",
         [&](const QString& name) {
             const QString dir = makeVault(name);
             QByteArray sealed = contentOf(key(dir));
             const qsizetype at = sealed.lastIndexOf(' ') + 3;
             sealed[at] = sealed[at] == 'A' ? 'B' : 'A';
             writeFile(key(dir), sealed);
             return dir;
         },
         "the login code is wrong for the backup"},
        {"a trigger that deletes every note saved",
         [&](const QString& name) {
             const QString dir = makeVault(name);
             Database vault(db(dir));
             vault.run(QStringLiteral("CREATE TRIGGER gone AFTER INSERT ON notes_master BEGIN "
                                      "DELETE FROM notes_master; END"));
             return dir;
         },
         "trigger gone"},
        {"a tavrel.db that is a link to a vault",
         [&](const QString& name) {
             const QString elsewhere = makeVault(name + "-elsewhere");
             const QString dir = path(name);
             QDir().mkpath(dir);
             QFile::copy(key(elsewhere), key(dir));
             QFile::link(db(elsewhere), db(dir));
             return dir;
         },
         "is a symbolic link"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString backup = c.make(QStringLiteral("backup-%1").arg(++n));
        const auto backupBefore = snapshot(backup);
        const Outcome r =
            cli({"restore", backup, "--force", "--data-dir", data, "--code-file", codeFile_});
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("nothing was restored") ||
                    r.err.contains("Nothing was restored"))
            << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(snapshot(data), before) << "the data directory is as it was";
        EXPECT_EQ(snapshot(backup), backupBefore) << "and the backup too";
    }
}

// The backup is read, never written: a vault SQLite keeps in WAL mode, whose
// header says so, keeps every byte, and the restored copy is in the
// journal mode of every vault.
TEST_F(BackupRestoreTest, RestoreLeavesEveryByteOfTheBackupAsItWas) {
    const QString backup = makeVault(QStringLiteral("backup"));
    {
        Database vault(db(backup));
        vault.run(QStringLiteral("PRAGMA journal_mode=WAL"));
        vault.run(QStringLiteral("INSERT INTO notes_master (TITLE,NOTES,SAFE) VALUES('n','x',0)"));
    }
    const auto before = snapshot(backup);
    ASSERT_EQ(before.value("tavrel.db").mid(18, 2), QByteArray("\x02\x02")) << "in WAL mode";
    const QString data = path(QStringLiteral("data"));
    const Outcome r = cli({"restore", backup, "--data-dir", data, "--code-file", codeFile_});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(snapshot(backup), before);
    EXPECT_EQ(contentOf(db(data)).mid(18, 2), QByteArray("\x01\x01")) << "a rollback journal";
    EXPECT_EQ(dump(db(data)), dump(db(backup)));
    EXPECT_EQ(entries(data), (QStringList{"tavrel.db", "vault.key"}))
        << "no journal, lock or copy is left";
}

// What a killed backup or restore left (a private folder with a whole copy
// of the vault and its key) goes at the next backup into that directory; a
// folder whose copy is still being made (it is locked) stays.
TEST_F(BackupRestoreTest, CopiesLeftByABackupCutShortGoAtTheNextBackup) {
    const QString data = makeVault(QStringLiteral("data"));
    const QString dest = path(QStringLiteral("dest"));
    ASSERT_EQ(cli({"backup", dest, "--data-dir", data}).status, 0);
    const QString left = QDir(dest).filePath(".tavrel-copy-AbC123");
    writeFile(db(left), contentOf(db(data)));
    writeFile(key(left), contentOf(key(data)));
    const QString live = QDir(dest).filePath(".tavrel-copy-Live99");
    QDir().mkpath(live);
    const int held = ::open(QFile::encodeName(live).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const Outcome r = cli({"backup", dest, "--data-dir", data});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("removed " + left.toUtf8())) << r.out.toStdString();
    EXPECT_EQ(entries(dest), (QStringList{".tavrel-copy-Live99", "tavrel.db", "vault.key"}));
    ::close(held);
}

// A backup's progress, as the vault screen follows it: every step of the
// copy, in order, to the whole vault; and a stop asked for at any of them
// (the first step, midway, or once the copy is checked) keeps nothing: an
// earlier backup in the folder stays as it was, byte for byte, no copy is
// left beside it and no backup time is recorded.
TEST_F(BackupRestoreTest, AProgressHearsOfEveryStepAndAStopAnywhereKeepsNothing) {
    const QString data = makeVault(QStringLiteral("data"));
    addNotes(db(data), 4000); // about 4 MiB: a copy of several steps
    const QString dest = path(QStringLiteral("dest"));
    std::vector<std::pair<qint64, qint64>> heard;
    const cli::CopyOutcome made = cli::backupVault(data, dest, [&heard](qint64 done, qint64 total) {
        heard.emplace_back(done, total);
        return true;
    });
    ASSERT_EQ(made.status, 0) << made.error.toStdString();
    EXPECT_FALSE(made.stopped);
    ASSERT_GE(heard.size(), 4u) << "a copy of several steps, and the check";
    const qint64 total = heard.front().second;
    EXPECT_EQ(total * 4096, QFileInfo(db(dest)).size()) << "the pages of the whole vault";
    EXPECT_GT(heard.front().first, 0);
    EXPECT_LT(heard.front().first, total);
    for (std::size_t i = 1; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].second, total);
        EXPECT_GE(heard[i].first, heard[i - 1].first);
    }
    EXPECT_EQ(heard.back().first, total);
    EXPECT_EQ(heard[heard.size() - 2].first, total) << "the copy's end, then the check's";
    const qint64 lastBackup = Settings(data).lastBackupMillis();
    const QByteArray earlier = contentOf(db(dest));

    // The vault changes; a stopped backup must not replace the earlier one.
    {
        Database vault(db(data));
        vault.run(QStringLiteral("DELETE FROM notes_master WHERE rowid % 2 = 0"));
    }
    const std::size_t calls = heard.size();
    for (const std::size_t stopAt : {std::size_t{1}, calls / 2, calls}) {
        SCOPED_TRACE(stopAt);
        std::size_t call = 0;
        const cli::CopyOutcome stopped = cli::backupVault(
            data, dest, [&call, stopAt](qint64, qint64) { return ++call < stopAt; });
        EXPECT_EQ(call, stopAt) << "nothing more is heard once it stops";
        EXPECT_TRUE(stopped.stopped);
        EXPECT_NE(stopped.status, 0);
        EXPECT_EQ(stopped.error, "the backup was stopped; nothing of it was kept");
        EXPECT_EQ(entries(dest), (QStringList{"tavrel.db", "vault.key"}));
        EXPECT_EQ(contentOf(db(dest)), earlier);
        EXPECT_EQ(contentOf(key(dest)), contentOf(key(data)));
        EXPECT_EQ(Settings(data).lastBackupMillis(), lastBackup);
    }
}

// A backup taken while restores switch the data directory's pair back and
// forth never pairs one vault's key with the other vault: what it copies is
// one pair, or it refuses.
TEST_F(BackupRestoreTest, ABackupBesideRestoresCopiesOnePairOrNothing) {
    const QString a = makeVault(QStringLiteral("a"), kKey, KeyForm::Plain);
    const QString b = makeVault(QStringLiteral("b"), kOtherKey, KeyForm::Plain);
    for (const QString& dir : {a, b}) {
        Database vault(db(dir));
        vault.run(QStringLiteral("INSERT INTO notes_master (TITLE,NOTES,SAFE) VALUES(:T,'',0)"),
                  {{QStringLiteral(":T"), QFileInfo(dir).fileName()}});
    }
    const QString data = path(QStringLiteral("data"));
    ASSERT_EQ(cli({"restore", a, "--data-dir", data, "--code-file", codeFile_}).status, 0);
    // Which backup the pair in `dir` is, or "" for a pair of neither.
    const auto pairIn = [&](const QString& dir) -> QString {
        Database vault(db(dir));
        const QString note = vault.run(QStringLiteral("SELECT TITLE FROM notes_master"))
                                 .value(0)
                                 .value("TITLE")
                                 .toString();
        return (note == "a" || note == "b") &&
                       contentOf(key(dir)) == contentOf(key(note == "a" ? a : b))
                   ? note
                   : QString();
    };
    QProcess restores;
    restores.setProcessEnvironment(env_);
    restores.start(QStringLiteral("bash"),
                   {QStringLiteral("-c"),
                    QStringLiteral("for i in $(seq 400); do for from in \"$1\" \"$2\"; do "
                                   "\"$0\" restore \"$from\" --force --data-dir \"$3\" "
                                   "--code-file \"$4\" >/dev/null 2>&1; done; done"),
                    QStringLiteral(TAVREL_CLI_PATH), a, b, data, codeFile_});
    ASSERT_TRUE(restores.waitForStarted());
    int copied = 0;
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; clock.elapsed() < 4000 && restores.state() == QProcess::Running; ++n) {
        const QString dest = path(QStringLiteral("dest-%1").arg(n));
        if (cli({"backup", dest, "--data-dir", data}).status != 0) continue;
        ++copied;
        ASSERT_NE(pairIn(dest), QString()) << "backup " << n << " pairs a key with another vault";
    }
    restores.kill();
    restores.waitForFinished();
    EXPECT_GT(copied, 0);
}

// A vault another program holds past the wait is a failure of the moment
// (status 1), as for every command, not a fault of the vault.
TEST_F(BackupRestoreTest, ABusyVaultIsStatusOneAndNothingIsWritten) {
    const QString data = makeVault(QStringLiteral("data"));
    const QString dest = path(QStringLiteral("dest"));
    Database holder(db(data));
    holder.run(QStringLiteral("BEGIN EXCLUSIVE"));
    const Outcome r = cli({"backup", dest, "--data-dir", data});
    holder.run(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("busy") || r.err.contains("locked")) << r.err.toStdString();
    EXPECT_TRUE(entries(dest).isEmpty());
}

TEST_F(BackupRestoreTest, BadArgumentsAndBadSourcesWriteNothing) {
    const QString data = makeVault(QStringLiteral("data"));
    const QString other = makeVault(QStringLiteral("other"), kOtherKey);
    const QString noKey = path("nokey");
    writeFile(db(noKey), contentOf(db(data)));
    const QString noDb = path("nodb");
    writeFile(key(noDb), kKey);
    const QString badKey = path("badkey");
    writeFile(db(badKey), contentOf(db(data)));
    writeFile(key(badKey), "not a key");
    const QString notDb = path("notdb");
    writeFile(db(notDb), QByteArray(8192, 'x'));
    writeFile(key(notDb), kKey);
    const QString damaged = path("damaged");
    {
        // A vault whose pages of a table are overwritten: it still opens, but
        // its integrity check fails.
        QByteArray bytes = contentOf(db(data));
        for (qsizetype i = 4096 + 8; i < bytes.size(); i += 4096)
            bytes.replace(i, 64, QByteArray(64, '\x7f'));
        writeFile(db(damaged), bytes);
        writeFile(key(damaged), kKey);
    }
    const QString journal = makeVault(QStringLiteral("journal"), kOtherKey);
    writeFile(db(journal) + "-journal", "");
    const QString aFile = path("a-file");
    writeFile(aFile, "x");
    const QString fresh = path("fresh");
    // The same vault key sealed anew (under another code): without the code
    // backup cannot tell it from another vault's key file.
    const QString resealed = path("resealed");
    writeFile(db(resealed), contentOf(db(data)));
    test::writeTestKey(resealed, QString::fromLatin1(kKey), KeyForm::Sealed,
                       QStringLiteral("another code"));
    // A sealed key and no login code: files that do not belong together.
    const QString noCode = makeVault(QStringLiteral("nocode"), kKey, KeyForm::Sealed, false);

    struct Case {
        QStringList args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"backup"}, 2, "needs DEST-DIR"},
        {{"backup", fresh, fresh + "2", "--data-dir", data}, 2, "unexpected argument"},
        {{"backup", fresh, "--data-dir"}, 2, "needs a value"},
        {{"backup", fresh, "--data-dir", data, "--data-dir", data}, 2, "more than once"},
        {{"backup", fresh, "--force", "--data-dir", data}, 2, "does not apply to backup"},
        {{"--bits", "128", "backup", fresh, "--data-dir", data}, 2, "does not apply to backup"},
        {{"backup", fresh, "--code-file", codeFile_, "--data-dir", data},
         2,
         "does not apply to backup"},
        {{"restore", data, "--data-dir", fresh, "--code-file"}, 2, "needs a value"},
        {{"backup", fresh, "--verbose"}, 2, "unknown option"},
        {{"restore", fresh, "--force=yes"}, 2, "takes no value"},
        {{"restore"}, 2, "needs SRC-DIR"},
        {{"backup", fresh, "--data-dir", noKey}, 2, "no vault key"},
        {{"backup", fresh, "--data-dir", noDb}, 2, "no vault"},
        {{"backup", fresh, "--data-dir", badKey}, 2, "hexadecimal digits"},
        {{"backup", fresh, "--data-dir", notDb}, 2, "not a database"},
        {{"backup", data, "--data-dir", data}, 2, "data directory itself"},
        {{"backup", other, "--data-dir", data}, 2, "other than this vault's"},
        {{"backup", resealed, "--data-dir", data}, 2, "other than this vault's"},
        {{"backup", aFile + "/sub", "--data-dir", data}, 1, "Could not create"},
        {{"restore", noKey, "--data-dir", fresh}, 2, "no vault key"},
        {{"restore", badKey, "--data-dir", fresh}, 2, "hexadecimal digits"},
        {{"restore", damaged, "--data-dir", fresh}, 2, "the file is damaged"},
        {{"restore", data, "--data-dir", data, "--force"}, 2, "data directory itself"},
        {{"restore", data, "--data-dir", journal, "--force"}, 2, "tavrel.db-journal exists"},
        // The login code of the backup: none to be had (standard input is
        // not a terminal), a file that is not there, a wrong one, and none
        // stored beside a sealed key.
        {{"restore", data, "--data-dir", fresh}, 2, "give it with --code-file FILE"},
        {{"restore", data, "--data-dir", fresh, "--code-file", path("none")},
         2,
         "cannot read the code file"},
        {{"restore", data, "--data-dir", fresh, "--code-file", wrongCodeFile_},
         2,
         "the login code is wrong for the backup in"},
        {{"restore", noCode, "--data-dir", fresh, "--code-file", codeFile_},
         2,
         "holds no login code"},
    };
    const QByteArray otherVault = contentOf(db(other));
    const QByteArray otherKey = contentOf(key(other));
    const QByteArray resealedKey = contentOf(key(resealed));
    const QStringList journalEntries = entries(journal);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = cli(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(fresh)) << "nothing was created";
    }
    EXPECT_EQ(contentOf(db(other)), otherVault);
    EXPECT_EQ(contentOf(key(other)), otherKey);
    EXPECT_EQ(contentOf(key(resealed)), resealedKey);
    EXPECT_EQ(entries(journal), journalEntries);
    EXPECT_EQ(entries(data), (QStringList{"tavrel.db", "vault.key"}));
}

} // namespace
} // namespace tavrel
