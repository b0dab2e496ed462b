// The files of a data directory that are switched or copied as a whole:
// the run lock that one app (or one restore) holds on the directory, the
// private folders in which copies are made, and the restore journal under
// which a restored vault and key take the place of the old pair together,
// so that a restore killed at any moment leaves the old pair or the new
// one. Qt Core only; the app's start and tavrel-cli share it.
#pragma once

#include "app/file_lock.h"

#include <QString>
#include <QStringList>

namespace tavrel {

// The lock file of a data directory: the app holds it for as long as it
// runs, a restore while it switches the files.
inline constexpr char kRunLockFileName[] = "tavrel.lock";
// What each holder writes into it.
inline constexpr char kAppHolder[] = "tavrel";
inline constexpr char kRestoreHolder[] = "tavrel-cli restore";

QString runLockPath(const QString& dataDir);

// Takes the run lock of `dataDir` for `holder` without waiting. On failure
// `error` says who holds it, in words for the user.
FileLock takeRunLock(const QString& dataDir, const char* holder, QString* error);

// The folders copies are made in: a backup's or restore's beside its
// target, an export's beside its file.
inline constexpr char kCopyFolderPrefix[] = ".tavrel-copy-";
inline constexpr char kExportFolderPrefix[] = ".tavrel-export-";

// A private folder (0700) named `prefix` and six random letters inside
// `beside`, locked (flock on the folder) for as long as this object lives,
// so that a cleaner tells it from the leftover of a holder that was killed.
// It is removed with all it holds when this object goes, unless kept.
class StagingFolder {
public:
    StagingFolder() = default;
    ~StagingFolder();
    StagingFolder(StagingFolder&& other) noexcept;
    StagingFolder& operator=(StagingFolder&& other) noexcept;
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // A new folder; on failure !made() and `error` says why.
    static StagingFolder make(const QString& beside, const char* prefix, QString* error);

    bool made() const { return !path_.isEmpty(); }
    const QString& path() const { return path_; }
    QString name() const;
    QString filePath(const QString& name) const;

    // Leaves the folder on disk when this object goes (its lock still ends).
    void keep() { keep_ = true; }

private:
    void drop();

    QString path_;
    int fd_ = -1;
    bool keep_ = false;
};

// Removes the folders named `prefix`* in `dir` whose holder has ended,
// with what they hold (a copy of a vault and its key, or an export in the
// clear); a folder that the restore journal of `dir` names is left for
// finishRestore. Returns the names removed.
QStringList removeLeftoverFolders(const QString& dir, const char* prefix);

// The restore journal: written once the staged vault and key are complete
// and synced, removed once both are in place.
inline constexpr char kRestoreJournalFileName[] = "restore.journal";

bool restorePending(const QString& dataDir);

// Writes the journal of `dataDir` naming the staged folder (inside
// `dataDir`) and the suffix under which the replaced files are kept
// (empty: nothing is replaced), atomically and synced. Returns the empty
// text, or why it could not.
QString writeRestoreJournal(const QString& dataDir, const QString& stagingName,
                            const QString& keptSuffix);

// Finishes the restore that the journal of `dataDir` names, if any: each
// staged file still in the staging folder (the key first, then the
// database) takes the place of the file of its name, which is first kept
// under the journal's suffix; then the journal and the folder go. Run with
// the run lock held. Every step may be repeated, so a finish that is itself
// killed is finished by the next. Returns the empty text, or why it could
// not (the journal then stays).
QString finishRestore(const QString& dataDir);

// For the commands that open a vault without the run lock: a restore that
// was killed is finished first when nobody holds the lock; while someone
// does (a restore under way), the vault is not to be opened. Returns the
// empty text, or why the vault cannot be used now.
QString settleRestore(const QString& dataDir);

} // namespace tavrel
