#include "cli/vault_copy.h"

#include "app/data_dir.h"
#include "app/settings.h"
#include "app/vault_key.h"
#include "app/vault_switch.h"
#include "cli/cli.h"
#include "cli/login_code.h"
#include "crypto/aes.h"
#include "storage/database.h"
#include "storage/shipped_database.h"
#include "storage/vault_check.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace tavrel::cli {

namespace {

// Ends a command with its exit status and message.
struct Failure {
    int status;
    QString message;
    bool stopped = false;
};

[[noreturn]] void failWith(int status, QString message) {
    throw Failure{status, std::move(message)};
}

[[noreturn]] void stop() {
    throw Failure{kExitOutputFailed,
                  QStringLiteral("the backup was stopped; nothing of it was kept"), true};
}

// Pages copied in one step of the online backup: 1 MiB of the usual 4 KiB
// pages, about a millisecond each, so that a caller hears of the copy often
// and a stop comes soon, while the steps cost nothing that shows.
constexpr int kPagesPerStep = 256;

// Runs `work`; a database failure in it ends the command with `status`, its
// message prefixed by `what`.
// A fault of the vault is `status`; a vault that cannot be used at that
// moment (busy, a failing disk) is an output failure, as in every command.
template <typename Work> auto guarded(int status, const QString& what, Work&& work) {
    try {
        return work();
    } catch (const StorageError& e) {
        failWith(exitStatusOf(e) == kExitOutputFailed ? kExitOutputFailed : status,
                 what + QStringLiteral(": ") + QString::fromStdString(e.what()));
    }
}

QString databasePath(const QString& dir) {
    return QDir(dir).filePath(QString::fromLatin1(kDatabaseFileName));
}

bool present(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool sameDirectory(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

sqlite3* handleOf(const Database& db) {
    const QVariant handle = QSqlDatabase::database(db.connectionName(), false).driver()->handle();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0) {
        failWith(kExitOutputFailed, QStringLiteral("the database driver is not SQLite"));
    }
    return *static_cast<sqlite3* const*>(handle.constData());
}

// What PRAGMA integrity_check finds wrong, one line each; empty when it
// answers "ok".
QStringList integrityProblems(Database& db) {
    QStringList lines;
    for (const Row& row : db.run(QStringLiteral("PRAGMA integrity_check"))) {
        lines << row.value(QStringLiteral("integrity_check")).toString().split(QLatin1Char('\n'));
    }
    if (lines == QStringList{QStringLiteral("ok")}) {
        return {};
    }
    return lines.isEmpty() ? QStringList{QStringLiteral("no answer")} : lines;
}

void syncPath(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        failWith(kExitOutputFailed,
                 QStringLiteral("cannot sync %1 to disk: %2").arg(path, systemError(error)));
    }
    ::close(fd);
}

// A vault's key file: what it holds, and its bytes exactly as read, which
// are what a copy gets (a sealed key cannot be written anew without the
// login code, and a copy is the file as it is). The bytes of a key in the
// clear are the key: they live in locked memory.
struct SourceKey {
    KeyFile file;
    SecretBuffer bytes;
    std::size_t size = 0;
};

// Whether two reads of key files hold the same: the same key in the clear,
// or the same seals.
bool sameKeyFile(const KeyFile& a, const KeyFile& b) {
    if (a.kind != b.kind || !a.readable()) return false;
    if (a.kind == KeyFile::Kind::Sealed) return a.sealed.seals == b.sealed.seals;
    return a.plainKey.units() == b.plainKey.units();
}

constexpr char kDataDirRole[] = "the data directory";

// A source vault: its key and its database file, looked at before anything
// is written. Every problem here is one of the input (exit status 2).
SourceKey sourceKey(const QString& dir, const QString& role) {
    if (const QString linked = linkedVaultFile(dir); !linked.isEmpty()) {
        failWith(kExitUsage, role == QLatin1String(kDataDirRole)
                                 ? linked
                                 : linked.section(QStringLiteral(". "), 0, 0) +
                                       QStringLiteral(": a backup is read only from the files "
                                                      "themselves; nothing was restored"));
    }
    // A backup is read as it is, never through a journal beside it: one
    // there means the copy was taken while something wrote to it.
    for (const char* suffix : {"-journal", "-wal"}) {
        const QString journal = databasePath(dir) + QLatin1String(suffix);
        if (role != QLatin1String(kDataDirRole) && present(journal)) {
            failWith(kExitUsage, QStringLiteral("%1 is beside the backup: it was copied while "
                                                "written, and may not read as a whole; nothing "
                                                "was restored")
                                     .arg(journal));
        }
    }
    SourceKey key;
    key.file = readKeyFile(dir);
    if (key.file.kind == KeyFile::Kind::Missing) {
        failWith(kExitUsage,
                 QStringLiteral("no vault key: %1 does not exist in %2").arg(key.file.path, role));
    }
    if (!key.file.readable()) {
        failWith(kExitUsage, key.file.error);
    }
    // Read again for the bytes; the check of the copy compares what the
    // copy holds with what was read above, so a file changed in between is
    // caught there.
    QFile file(key.file.path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.read(4096 + 1);
    if (file.error() != QFileDevice::NoError || bytes.isEmpty()) {
        bytes.fill('\0');
        failWith(kExitUsage, QStringLiteral("cannot read %1").arg(key.file.path));
    }
    key.size = static_cast<std::size_t>(bytes.size());
    key.bytes = SecretBuffer(key.size);
    std::memcpy(key.bytes.data(), bytes.constData(), key.size);
    bytes.fill('\0');
    const QString db = databasePath(dir);
    if (!present(db)) {
        failWith(kExitUsage, QStringLiteral("no vault: %1 does not exist in %2").arg(db, role));
    }
    if (!QFileInfo(db).isFile()) {
        failWith(kExitUsage, QStringLiteral("%1 is not a regular file").arg(db));
    }
    return key;
}

// Writes the key file's bytes to `path`, readable by the user alone and
// synced, as the key file is written (vault_key.h).
void writeKeyCopy(const QString& path, const SourceKey& key) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        failWith(kExitOutputFailed, QStringLiteral("Could not create the vault key file %1: %2.")
                                        .arg(path, file.errorString()));
    }
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        file.cancelWriting();
        failWith(kExitOutputFailed,
                 QStringLiteral("Could not restrict the permissions of %1.").arg(path));
    }
    const auto size = static_cast<qint64>(key.size);
    if (file.write(reinterpret_cast<const char*>(key.bytes.data()), size) != size ||
        !file.commit()) {
        file.cancelWriting();
        failWith(kExitOutputFailed, QStringLiteral("Could not write the vault key file %1: %2.")
                                        .arg(path, file.errorString()));
    }
}

// A copy of a vault in a private folder (0700) beside where it is to go,
// locked while this object lives so that a cleaner leaves it alone; what
// is still in it is removed when it goes, unless a restore journal names it.
class StagedCopy {
public:
    explicit StagedCopy(const QString& besideDir) {
        QString error;
        folder_ = StagingFolder::make(besideDir, kCopyFolderPrefix, &error);
        if (!folder_.made()) failWith(kExitOutputFailed, error);
    }
    QString path() const { return folder_.path(); }
    QString name() const { return folder_.name(); }
    QString database() const { return databasePath(folder_.path()); }
    QString key() const { return vaultKeyPath(folder_.path()); }
    void keep() { folder_.keep(); }

private:
    StagingFolder folder_;
};

// A vault being copied, held in one read transaction from its opening to
// the end of the copy: the copy is the state of one moment even while
// another connection writes, and the login code is read in that same state.
// Writers wait (within their busy timeout) only while the pages are copied.
class Source {
public:
    // A backup is read with `mode` ReadOnly: not a byte of it changes.
    Source(const QString& path, Database::Mode mode)
        : path_(path), reading_(QStringLiteral("cannot read the vault %1").arg(path)),
          db_(guarded(kExitUsage, reading_, [&] { return Database(path, mode); })) {
        loginCode_ = guarded(kExitUsage, reading_, [&] {
            db_.run(QStringLiteral("BEGIN"));
            return storedLoginCode(db_);
        });
    }

    const QString& loginCode() const { return loginCode_; }

    QStringList checkIntegrity() {
        return guarded(kExitUsage, reading_, [&] { return integrityProblems(db_); });
    }

    // Copies the vault to the new file `to` (0600) with SQLite's online
    // backup, inside this read transaction, a step at a time; `progress`
    // hears of each step and may stop the copy.
    void copyTo(const QString& to, const CopyProgress& progress = {}) {
        {
            QFile file(to);
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                           QFile::ReadOwner | QFile::WriteOwner)) {
                failWith(kExitOutputFailed,
                         QStringLiteral("cannot create %1: %2").arg(to, file.errorString()));
            }
        }
        Database target = guarded(kExitOutputFailed, QStringLiteral("cannot write %1").arg(to),
                                  [&] { return Database(to); });
        sqlite3* const targetHandle = handleOf(target);
        sqlite3_backup* backup = sqlite3_backup_init(targetHandle, "main", handleOf(db_), "main");
        if (backup == nullptr) {
            failWith(kExitOutputFailed, QStringLiteral("cannot copy the vault: %1")
                                            .arg(QString::fromUtf8(sqlite3_errmsg(targetHandle))));
        }
        // The read transaction is held from step to step, so every step
        // reads the same state of the vault and the copy never restarts.
        int stepped = SQLITE_OK;
        bool goOn = true;
        do {
            stepped = sqlite3_backup_step(backup, kPagesPerStep);
            if (progress && (stepped == SQLITE_OK || stepped == SQLITE_DONE)) {
                const qint64 total = sqlite3_backup_pagecount(backup);
                goOn = progress(total - sqlite3_backup_remaining(backup), total);
            }
        } while (stepped == SQLITE_OK && goOn);
        const int finished = sqlite3_backup_finish(backup);
        guarded(kExitUsage, reading_, [&] { db_.run(QStringLiteral("ROLLBACK")); });
        if (!goOn) stop();
        if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
            const int code = stepped != SQLITE_DONE ? stepped : finished;
            const int primary = code & 0xff;
            const bool sourceAtFault = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
            failWith(sourceAtFault ? kExitUsage : kExitOutputFailed,
                     QStringLiteral("cannot copy the vault %1: %2")
                         .arg(path_, QString::fromUtf8(sqlite3_errstr(code))));
        }
    }

private:
    QString path_;
    QString reading_;
    Database db_;
    QString loginCode_;
};

std::u16string decrypted(const QString& text, const VaultKey& key) {
    return crypto::AES::decrypt(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.constData()),
                            static_cast<std::size_t>(text.size())),
        key.units(), crypto::AES::BIT_KEY_256);
}

// Checks the staged copy against the vault it was taken from. The field
// cipher carries no integrity check, so no decryption can prove a key
// right; what can be proved is that the copy reads exactly as the source
// did: the copied key file holds what the source's held (the same key in
// the clear, or the same seals), the database passes integrity_check, and
// the login code read back from the copy is the source's, read in the
// copy's own snapshot: for a key in the clear, it decrypts under the copied
// key to what the source's decrypts to under the source's key; for a sealed
// key, which cannot be opened without the code, it is the same stored text.
void checkCopy(const StagedCopy& copy, const SourceKey& key, Source& source, QStringList& report) {
    const QString& loginCode = source.loginCode();
    const KeyFile copiedKey = readKeyFile(copy.path());
    if (!sameKeyFile(copiedKey, key.file)) {
        failWith(kExitOutputFailed, QStringLiteral("the copied vault key does not read back as "
                                                   "the vault's key; nothing was kept"));
    }
    const bool sealed = key.file.kind == KeyFile::Kind::Sealed;
    const QString checking = QStringLiteral("cannot check the copy");
    Database db = guarded(kExitOutputFailed, checking, [&] { return Database(copy.database()); });
    const QStringList problems =
        guarded(kExitOutputFailed, checking, [&] { return integrityProblems(db); });
    if (!problems.isEmpty()) {
        // A damaged source gives a damaged copy: say which it is.
        const QStringList inSource = source.checkIntegrity();
        failWith(inSource.isEmpty() ? kExitOutputFailed : kExitUsage,
                 QStringLiteral("the %1 failed its integrity check (%2); nothing was kept")
                     .arg(inSource.isEmpty() ? QStringLiteral("copy") : QStringLiteral("vault"),
                          problems.front()));
    }
    report << QStringLiteral("integrity check of the copy: ok");
    report << (sealed ? QStringLiteral("vault key of the copy: the same seals as the vault's "
                                       "(sealed under the login code, not opened)")
                      : QStringLiteral("vault key of the copy: identical to the vault's"));
    const QString copiedCode =
        guarded(kExitOutputFailed, checking, [&] { return storedLoginCode(db); });
    if (copiedCode.isNull() != loginCode.isNull()) {
        failWith(
            kExitOutputFailed,
            QStringLiteral("the copy's login code differs from the vault's; nothing was kept"));
    }
    if (loginCode.isNull()) {
        report << QStringLiteral("login code: none set yet, so no encrypted field to compare");
        return;
    }
    if (sealed) {
        if (copiedCode != loginCode) {
            failWith(kExitOutputFailed, QStringLiteral("the copy's login code differs from the "
                                                       "vault's; nothing was kept"));
        }
        report << QStringLiteral("login code of the copy: stored exactly as in the vault (not "
                                 "decrypted: that needs the login code)");
        return;
    }
    std::u16string fromCopy = decrypted(copiedCode, copiedKey.plainKey);
    std::u16string fromSource = decrypted(loginCode, key.file.plainKey);
    const bool same = fromCopy == fromSource;
    std::fill(fromCopy.begin(), fromCopy.end(), u'\0');
    std::fill(fromSource.begin(), fromSource.end(), u'\0');
    if (!same) {
        failWith(kExitOutputFailed, QStringLiteral("the copy's login code does not decrypt as "
                                                   "the vault's; nothing was kept"));
    }
    report << QStringLiteral("login code of the copy: decrypts under the copied key as in the "
                             "vault");
}

// Copies the vault into the staging directory, synced and checked.
void stageCopy(Source& source, const SourceKey& key, const StagedCopy& copy, QStringList& report,
               const CopyProgress& progress = {}) {
    source.copyTo(copy.database(), progress);
    writeKeyCopy(copy.key(), key);
    syncPath(copy.database(), O_RDONLY);
    checkCopy(copy, key, source, report);
}

void moveInto(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        failWith(kExitOutputFailed,
                 QStringLiteral("cannot put %1 in place: %2").arg(to, systemError(errno)));
    }
}

// The files of `dataDir` a restore would replace; a refusal when there are
// any without `force`, or while a journal beside the vault says that it is
// open or was left mid-write (it must not be swapped from under that).
QStringList replaceable(const QString& dataDir, bool force) {
    const QString db = databasePath(dataDir);
    QStringList existing;
    for (const QString& path : {db, vaultKeyPath(dataDir)}) {
        if (present(path)) existing << path;
    }
    if (!existing.isEmpty() && !force) {
        failWith(kExitUsage, QStringLiteral("%1 already exists; restore does not replace a vault "
                                            "unless --force is given (the replaced files are "
                                            "then kept beside it)")
                                 .arg(existing.front()));
    }
    for (const char* suffix : {"-journal", "-wal"}) {
        if (present(db + QString::fromLatin1(suffix))) {
            failWith(kExitUsage, QStringLiteral("%1%2 exists: the vault is open or was not closed "
                                                "cleanly. Close the app (or start and close it "
                                                "once) and try again")
                                     .arg(db, QString::fromLatin1(suffix)));
        }
    }
    return existing;
}

CopyOutcome outcomeOf(const std::function<void(QStringList&)>& command) {
    CopyOutcome outcome;
    try {
        command(outcome.report);
    } catch (const Failure& failure) {
        outcome.status = failure.status;
        outcome.error = failure.message;
        outcome.stopped = failure.stopped;
        outcome.report.clear();
    }
    return outcome;
}

} // namespace

CopyOutcome backupVault(const QString& dataDir, const QString& destDir,
                        const CopyProgress& progress) {
    return outcomeOf([&](QStringList& report) {
        // A restore that was cut short is finished first: never a copy of
        // a vault beside the other vault's key.
        if (const QString error = settleRestore(dataDir); !error.isEmpty()) {
            failWith(kExitUsage, error);
        }
        const SourceKey key = sourceKey(dataDir, QString::fromLatin1(kDataDirRole));
        // A restore may switch the pair while this reads it (backup does not
        // take the run lock, so that it works beside the app). The key read
        // and the vault opened are one pair when no switch was under way
        // after the key was read nor once the vault was open, and the key
        // is still the one read.
        const auto switching = [&] {
            failWith(kExitOutputFailed,
                     QStringLiteral("a restore into %1 switched its files while they were "
                                    "read; nothing was backed up, try again")
                         .arg(dataDir));
        };
        if (restorePending(dataDir)) switching();
        if (sameDirectory(dataDir, destDir)) {
            failWith(kExitUsage, QStringLiteral("%1 is the data directory itself; back up into "
                                                "another directory")
                                     .arg(destDir));
        }
        const QString destDb = databasePath(destDir);
        const QString destKey = vaultKeyPath(destDir);
        // Only an earlier backup of this same vault may be replaced.
        if (present(destKey)) {
            if (!sameKeyFile(readKeyFile(destDir), key.file)) {
                failWith(kExitUsage, QStringLiteral("%1 holds a vault key other than this "
                                                    "vault's; back up into another directory")
                                         .arg(destDir));
            }
        } else if (present(destDb)) {
            failWith(kExitUsage, QStringLiteral("%1 holds a %2 without its vault key; back up "
                                                "into another directory")
                                     .arg(destDir, QString::fromLatin1(kDatabaseFileName)));
        }
        Source source(databasePath(dataDir), Database::Mode::ReadWrite);
        if (restorePending(dataDir) || !sameKeyFile(readKeyFile(dataDir), key.file)) switching();
        if (const QString error = ensureDataDir(destDir); !error.isEmpty()) {
            failWith(kExitOutputFailed, error);
        }
        for (const QString& name : removeLeftoverFolders(destDir, kCopyFolderPrefix)) {
            report << QStringLiteral("removed %1, left by a backup that was cut short")
                          .arg(QDir(destDir).filePath(name));
        }

        const StagedCopy copy(destDir);
        qint64 pages = 0;
        CopyProgress counting;
        if (progress) {
            counting = [&](qint64 done, qint64 total) {
                pages = total;
                return progress(done, total);
            };
        }
        stageCopy(source, key, copy, report, counting);
        // A stop asked for while the copy was checked comes here, the last
        // moment before the copy takes the final names.
        if (progress && !progress(pages, pages)) stop();
        // The key first: a copy is of no use without it.
        moveInto(copy.key(), destKey);
        moveInto(copy.database(), destDb);
        syncPath(destDir, O_RDONLY | O_DIRECTORY);
        report.prepend(QStringLiteral("wrote %1").arg(destKey));
        report.prepend(QStringLiteral("wrote %1").arg(destDb));
        // The app's about and home screens say when the last backup was.
        if (!Settings(dataDir).setLastBackup(QDateTime::currentMSecsSinceEpoch())) {
            report << QStringLiteral("the time of this backup could not be written to %1")
                          .arg(Settings(dataDir).path());
        }
    });
}

CopyOutcome restoreVault(const QString& srcDir, const QString& dataDir, bool force,
                         const QDateTime& now, const CodeSource& code,
                         const std::function<void(RestoreStep)>& reached) {
    const auto step = [&](RestoreStep at) {
        if (reached) reached(at);
    };
    return outcomeOf([&](QStringList& report) {
        const SourceKey key = sourceKey(srcDir, QStringLiteral("the directory to restore from"));
        if (sameDirectory(srcDir, dataDir)) {
            failWith(
                kExitUsage,
                QStringLiteral("%1 is the data directory itself; nothing to restore").arg(srcDir));
        }
        replaceable(dataDir, force);
        // The backup is read without changing a byte of it, and must be a
        // vault the app would start with.
        const QString backup = databasePath(srcDir);
        if (VaultCheck check = checkVault(backup, Database::Mode::ReadOnly); !check.ok()) {
            failWith(kExitUsage, check.error.replace(QStringLiteral("Nothing was changed."),
                                                     QStringLiteral("Nothing was restored.")));
        }
        Source source(backup, Database::Mode::ReadOnly);
        if (const QStringList problems = source.checkIntegrity(); !problems.isEmpty()) {
            failWith(kExitUsage, QStringLiteral("%1 failed its integrity check (%2); "
                                                "nothing was restored")
                                     .arg(backup, problems.front()));
        }
        report << QStringLiteral("the backup is a Tavrel vault: its tables, quick_check and "
                                 "integrity_check, nothing Tavrel did not make");
        // The backup's own login code: it opens the backup's seal and equals
        // the code its login_master holds.
        const Unlocked unlocked = unlockVault(key.file, source.loginCode(), code);
        if (!unlocked.ok()) {
            failWith(kExitUsage, unlocked.error == QLatin1String(kWrongCode)
                                     ? QStringLiteral("the login code is wrong for the backup "
                                                      "in %1; nothing was restored")
                                           .arg(srcDir)
                                     : unlocked.error + QStringLiteral("; nothing was restored"));
        }
        report << (source.loginCode().isNull()
                       ? QStringLiteral("login code of the backup: none set yet, none asked for")
                       : QStringLiteral("login code of the backup: right"));

        if (const QString error = ensureDataDir(dataDir); !error.isEmpty()) {
            failWith(kExitOutputFailed, error);
        }
        // Neither the app nor another restore may use the directory while
        // its files are switched.
        QString busy;
        const FileLock lock = takeRunLock(dataDir, kRestoreHolder, &busy);
        if (!lock.held()) {
            failWith(lock.busy() ? kExitUsage : kExitOutputFailed,
                     busy + QStringLiteral("; nothing was restored"));
        }
        if (const QString error = finishRestore(dataDir); !error.isEmpty()) {
            failWith(kExitOutputFailed,
                     QStringLiteral("an earlier restore into %1 cannot be finished: %2")
                         .arg(dataDir, error));
        }
        removeLeftoverFolders(dataDir, kCopyFolderPrefix);

        // Asked again under the lock: the answer may have changed meanwhile.
        const QStringList existing = replaceable(dataDir, force);

        const QString db = databasePath(dataDir);
        const QString keyFile = vaultKeyPath(dataDir);
        StagedCopy copy(dataDir);
        stageCopy(source, key, copy, report);
        step(RestoreStep::Staged);
        QString suffix;
        if (!existing.isEmpty()) {
            const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
            suffix = QStringLiteral(".replaced-") + stamp;
            for (int n = 2; present(db + suffix) || present(keyFile + suffix); ++n) {
                suffix = QStringLiteral(".replaced-%1-%2").arg(stamp).arg(n);
            }
        }
        // From the journal on, the new pair is what the directory holds:
        // a kill from here is finished by the next start (or command).
        if (const QString error = writeRestoreJournal(dataDir, copy.name(), suffix);
            !error.isEmpty()) {
            failWith(kExitOutputFailed, error + QStringLiteral("; nothing was restored"));
        }
        copy.keep();
        step(RestoreStep::Journal);
        if (const QString error = finishRestore(dataDir); !error.isEmpty()) {
            failWith(kExitOutputFailed,
                     error + QStringLiteral("; the next start of Tavrel, or the next restore, "
                                            "finishes the restore"));
        }
        step(RestoreStep::Switched);
        for (const QString& path : existing) {
            report << QStringLiteral("kept the replaced %1 as %2")
                          .arg(QFileInfo(path).fileName(), path + suffix);
        }
        report.prepend(QStringLiteral("wrote %1").arg(keyFile));
        report.prepend(QStringLiteral("wrote %1").arg(db));
    });
}

} // namespace tavrel::cli
