// Copies of a whole vault: the database and its key, taken consistently
// while the app may be writing, checked before they count, and put back into
// a data directory. Used by `tavrel-cli backup` and `tavrel-cli restore`.
#pragma once

#include "cli/login_code.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrel::cli {

struct CopyOutcome {
    int status = 0;       // an ExitStatus of the command line
    QString error;        // set when status is not 0; never holds a key or a field
    QStringList report;   // what was written and checked, one line each, on success
    bool stopped = false; // the caller's progress asked to stop; nothing was kept
};

// How far a backup's copy of the database has come: `done` of `total`
// pages. It is called after every step of the copy (a few hundred pages),
// from the thread the backup runs on; answering false stops the backup
// there, and nothing of it is kept.
using CopyProgress = std::function<bool(qint64 done, qint64 total)>;

// Copies `dataDir`/tavrel.db (through SQLite's online backup, in one read
// transaction) and `dataDir`/vault.key (its bytes as they are, sealed or in
// the clear; no login code is needed) into `destDir`, created 0700 when
// missing. Both files are built in a private staging directory beside
// their final names, made 0600, synced and checked (see checkCopy) before
// they are renamed into place; what a backup that was cut short left in
// `destDir` is removed first. An earlier backup of the same vault in
// `destDir` is replaced; a vault under another key, or a database without
// its key, is never overwritten.
// A backup made records its time in dataDir's settings.ini (backup/last),
// for the app to say when the last one was. `progress`, when given, hears
// of the copy as it goes and may stop it; a stopped backup leaves `destDir`
// as it was (but for the folder itself, when it was made).
CopyOutcome backupVault(const QString& dataDir, const QString& destDir,
                        const CopyProgress& progress = {});

// The moments of a restore after which its outcome is settled on disk.
enum class RestoreStep {
    Staged,   // the copy is complete, synced and checked; nothing replaced yet
    Journal,  // the journal names it: from here the restore is finished
    Switched, // both files are in place, the journal gone
};

// Puts the vault copy in `srcDir` back into `dataDir`. The source is read
// without changing it and checked first (its key well formed, the vault
// check of a start with nothing foreign, integrity_check, and its login
// code, read from `code`, right for its key file and its login_master as
// unlockVault checks it); then, holding the run lock of `dataDir` (refused
// while the app is open there), it is copied and checked as backupVault
// does, and switched in with the old pair under the restore journal, so
// that a kill at any moment leaves the old pair or the new one. Existing
// files are replaced only with `force`, and then kept beside under the
// names "<name>.replaced-YYYYmmdd-HHMMSS" (local time `now`). `reached`,
// when given, is told of each step as it is done.
CopyOutcome restoreVault(const QString& srcDir, const QString& dataDir, bool force,
                         const QDateTime& now, const CodeSource& code,
                         const std::function<void(RestoreStep)>& reached = {});

} // namespace tavrel::cli
