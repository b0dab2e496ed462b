#include "app/vault_switch.h"

#include "app/translation.h"

#include "app/vault_key.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tavrel {

namespace {

constexpr char kJournalHeader[] = "tavrel-restore 1";
constexpr char kDatabaseName[] = "tavrel.db";

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

bool exists(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

bool syncDirectory(const QString& dir) {
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

QString journalPath(const QString& dataDir) {
    return QDir(dataDir).filePath(QString::fromLatin1(kRestoreJournalFileName));
}

struct Journal {
    QString staging; // a folder name inside the data directory
    QString kept;    // the suffix of the replaced files; empty for none
    QString error;
};

// A plain name of ours: no folder, no way out of the data directory.
bool plainName(const QString& name, const char* prefix) {
    return name.startsWith(QLatin1String(prefix)) && name.size() > qstrlen(prefix) &&
           !name.contains(QLatin1Char('/')) && name != QLatin1String("..");
}

Journal readJournal(const QString& dataDir) {
    Journal journal;
    const QString path = journalPath(dataDir);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        journal.error =
            translated("VaultSwitch", QT_TRANSLATE_NOOP("VaultSwitch", "cannot read %1: %2"))
                .arg(path, file.errorString());
        return journal;
    }
    const QStringList lines = QString::fromUtf8(file.read(4096)).split(QLatin1Char('\n'));
    const QString staging = lines.value(1).section(QLatin1Char(' '), 1);
    const QString kept = lines.value(2).section(QLatin1Char(' '), 1);
    if (lines.value(0) != QLatin1String(kJournalHeader) ||
        !lines.value(1).startsWith(QLatin1String("staging ")) ||
        !plainName(staging, kCopyFolderPrefix) ||
        !(lines.value(2) == QLatin1String("kept") ||
          (lines.value(2).startsWith(QLatin1String("kept ")) && plainName(kept, ".replaced-")))) {
        journal.error =
            translated("VaultSwitch",
                       QT_TRANSLATE_NOOP("VaultSwitch",
                                         "%1 is not a restore journal Tavrel wrote; move it away "
                                         "once you have checked tavrel.db and vault.key"))
                .arg(path);
        return journal;
    }
    journal.staging = staging;
    journal.kept = kept;
    return journal;
}

} // namespace

QString runLockPath(const QString& dataDir) {
    return QDir(dataDir).filePath(QString::fromLatin1(kRunLockFileName));
}

FileLock takeRunLock(const QString& dataDir, const char* holder, QString* error) {
    QString why;
    FileLock lock = FileLock::take(runLockPath(dataDir), 0, QString::fromLatin1(holder), &why);
    if (!lock.held() && error) {
        const QString by = lock.busy() ? FileLock::holderOf(runLockPath(dataDir)) : QString();
        if (!lock.busy()) {
            *error = why;
        } else if (by == QLatin1String(kAppHolder)) {
            *error =
                translated("VaultSwitch",
                           QT_TRANSLATE_NOOP("VaultSwitch",
                                             "Tavrel is open on the vault in %1; close it first"))
                    .arg(dataDir);
        } else if (by == QLatin1String(kRestoreHolder)) {
            *error = translated("VaultSwitch",
                                QT_TRANSLATE_NOOP(
                                    "VaultSwitch",
                                    "a restore into %1 is under way; try again when it is done"))
                         .arg(dataDir);
        } else {
            *error = translated(
                         "VaultSwitch",
                         QT_TRANSLATE_NOOP("VaultSwitch", "the vault in %1 is in use (%2 is held)"))
                         .arg(dataDir, runLockPath(dataDir));
        }
    }
    return lock;
}

// ---- staging folders ----

StagingFolder::~StagingFolder() {
    drop();
}

StagingFolder::StagingFolder(StagingFolder&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_), keep_(other.keep_) {
    other.path_.clear();
    other.fd_ = -1;
}

StagingFolder& StagingFolder::operator=(StagingFolder&& other) noexcept {
    if (this != &other) {
        drop();
        path_ = std::move(other.path_);
        fd_ = other.fd_;
        keep_ = other.keep_;
        other.path_.clear();
        other.fd_ = -1;
    }
    return *this;
}

StagingFolder StagingFolder::make(const QString& beside, const char* prefix, QString* error) {
    StagingFolder folder;
    QByteArray name = QFile::encodeName(QDir(beside).filePath(QLatin1String(prefix))) + "XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) { // 0700
        if (error) {
            *error =
                translated("VaultSwitch",
                           QT_TRANSLATE_NOOP("VaultSwitch", "cannot create a folder in %1: %2"))
                    .arg(beside, systemError(errno));
        }
        return folder;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        if (fd >= 0) ::close(fd);
        ::rmdir(name.constData());
        if (error) {
            *error = translated("VaultSwitch",
                                QT_TRANSLATE_NOOP("VaultSwitch", "cannot lock the folder %1: %2"))
                         .arg(QFile::decodeName(name), systemError(why));
        }
        return folder;
    }
    folder.path_ = QFile::decodeName(name);
    folder.fd_ = fd;
    return folder;
}

QString StagingFolder::name() const {
    return QFileInfo(path_).fileName();
}

QString StagingFolder::filePath(const QString& name) const {
    return QDir(path_).filePath(name);
}

void StagingFolder::drop() {
    if (!path_.isEmpty() && !keep_) {
        QDir(path_).removeRecursively();
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
}

QStringList removeLeftoverFolders(const QString& dir, const char* prefix) {
    QString named;
    if (restorePending(dir)) named = readJournal(dir).staging;
    QStringList removed;
    const QStringList names = QDir(dir).entryList({QLatin1String(prefix) + QLatin1Char('*')},
                                                  QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (name == named) continue;
        const QString path = QDir(dir).filePath(name);
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // A folder whose maker is alive is locked; one nobody holds is left
        // from a copy that was killed.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && QDir(path).removeRecursively()) {
            removed << name;
        }
        ::close(fd);
    }
    return removed;
}

// ---- the restore journal ----

bool restorePending(const QString& dataDir) {
    return exists(QFile::encodeName(journalPath(dataDir)));
}

QString writeRestoreJournal(const QString& dataDir, const QString& stagingName,
                            const QString& keptSuffix) {
    const QString staging = QDir(dataDir).filePath(stagingName);
    // Written inside the staging folder and renamed out of it: a journal is
    // whole or absent, and a half-written one goes with the folder.
    const QString temporary = QDir(staging).filePath(QStringLiteral("journal"));
    const QByteArray text =
        QByteArray(kJournalHeader) + "\nstaging " + QFile::encodeName(stagingName) + "\nkept" +
        (keptSuffix.isEmpty() ? QByteArray() : " " + keptSuffix.toUtf8()) + "\n";
    const QByteArray from = QFile::encodeName(temporary);
    const int fd = ::open(from.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return translated("VaultSwitch", QT_TRANSLATE_NOOP("VaultSwitch", "cannot write %1: %2"))
            .arg(temporary, systemError(errno));
    }
    const bool written = ::write(fd, text.constData(), static_cast<std::size_t>(text.size())) ==
                             static_cast<ssize_t>(text.size()) &&
                         ::fsync(fd) == 0;
    const int why = errno;
    ::close(fd);
    if (!written) {
        return translated("VaultSwitch", QT_TRANSLATE_NOOP("VaultSwitch", "cannot write %1: %2"))
            .arg(temporary, systemError(why));
    }
    // The staged files must be named in their folder before the journal
    // can send a later start to them.
    if (!syncDirectory(staging) ||
        ::rename(from.constData(), QFile::encodeName(journalPath(dataDir)).constData()) != 0 ||
        !syncDirectory(dataDir)) {
        return translated("VaultSwitch", QT_TRANSLATE_NOOP("VaultSwitch", "cannot write %1: %2"))
            .arg(journalPath(dataDir), systemError(errno));
    }
    return {};
}

QString finishRestore(const QString& dataDir) {
    if (!restorePending(dataDir)) return {};
    const Journal journal = readJournal(dataDir);
    if (!journal.error.isEmpty()) return journal.error;
    const QString staging = QDir(dataDir).filePath(journal.staging);
    // The key first: it is of no use without its vault, and with the pair
    // half switched the journal is still there to finish it.
    for (const QString& name :
         {QString::fromLatin1(kVaultKeyFileName), QString::fromLatin1(kDatabaseName)}) {
        const QByteArray from = QFile::encodeName(QDir(staging).filePath(name));
        if (!exists(from)) continue; // in place already
        const QString target = QDir(dataDir).filePath(name);
        const QByteArray to = QFile::encodeName(target);
        if (!journal.kept.isEmpty() && exists(to)) {
            const QByteArray kept = QFile::encodeName(target + journal.kept);
            // Kept under a second name first, so the name is never without
            // a file; where hard links are not supported, moved aside.
            if (!exists(kept) && ::link(to.constData(), kept.constData()) != 0 &&
                ::rename(to.constData(), kept.constData()) != 0) {
                return translated("VaultSwitch",
                                  QT_TRANSLATE_NOOP("VaultSwitch", "cannot keep %1 as %2: %3"))
                    .arg(target, target + journal.kept, systemError(errno));
            }
        }
        if (::rename(from.constData(), to.constData()) != 0) {
            return translated("VaultSwitch",
                              QT_TRANSLATE_NOOP("VaultSwitch", "cannot put %1 in place: %2"))
                .arg(target, systemError(errno));
        }
    }
    if (!syncDirectory(dataDir)) {
        return translated("VaultSwitch",
                          QT_TRANSLATE_NOOP("VaultSwitch", "cannot sync %1 to disk: %2"))
            .arg(dataDir, systemError(errno));
    }
    if (::unlink(QFile::encodeName(journalPath(dataDir)).constData()) != 0 ||
        !syncDirectory(dataDir)) {
        return translated("VaultSwitch", QT_TRANSLATE_NOOP("VaultSwitch", "cannot remove %1: %2"))
            .arg(journalPath(dataDir), systemError(errno));
    }
    QDir(staging).removeRecursively();
    return {};
}

QString settleRestore(const QString& dataDir) {
    if (!restorePending(dataDir)) return {};
    QString error;
    const FileLock lock = takeRunLock(dataDir, kRestoreHolder, &error);
    if (!lock.held()) return error;
    return finishRestore(dataDir);
}

} // namespace tavrel
