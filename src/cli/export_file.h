// The file an export writes: only a regular file or a new path is
// replaced, a symbolic link only when asked to follow it, and the file is
// made in a private folder of its own beside its place, so that a killed
// export leaves its secrets in no file anyone else can read, and nothing
// once the next export has run. Used by `tavrel-cli export`; no printing.
#pragma once

#include "cli/command.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrel::cli {

class Vault;

// Where an export goes: `path` itself, or with `follow` the file a
// symbolic link there leads to. CommandError (status 2) when that is
// anything but a regular file or a path where nothing is yet: a directory,
// a device, a FIFO or a socket, or a link without `follow`.
QString exportTarget(const QString& path, bool follow);

// The private folder (0700) beside `target` in which the new file is
// written, synced and renamed into place (readable by the user alone).
// While it lives, a signal that ends the program (Ctrl+C, kill, a
// hang-up) removes the folder and the file in it first; a folder left by
// an export killed outright goes when the next export beside it starts.
class ExportFile {
public:
    // CommandError (status 1) when the folder cannot be made.
    explicit ExportFile(const QString& target);
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // The leftovers of killed exports removed beside the target.
    const QStringList& removedLeftovers() const { return removed_; }

    // Creates the file in the folder; write() adds to it as the export is
    // read; commit() syncs it and puts it in place of the target, which must
    // still be a regular file or nothing. CommandError on failure (status
    // 1, or 2 when the target changed into something else meanwhile); the
    // file goes with the folder unless it was committed.
    void open();
    void write(QByteArrayView bytes);
    void commit();
    // open(), write(bytes) and commit() in one.
    void commit(const QByteArray& bytes);

private:
    CommandError failed(const char* what) const;

    QString target_;
    QString folder_;
    QString file_;
    int folderFd_ = -1;
    int fd_ = -1;
    QStringList removed_;
};

struct ExportOutcome {
    int status = 0; // an ExitStatus of the command line
    QString error;  // set when status is not 0; never holds a field
    qsizetype fields = 0;
    QString written;   // the file written (the link's target with `follow`)
    QStringList notes; // what the user should know besides (leftovers removed)
};

// What an export holds: the records and templates, and with `withTrash`
// those of the trash after them (each under its category, the Record
// "trash N"). `unreadableTrash` counts the trash entries this vault's key
// could not open, which are left out.
struct ExportContent {
    bool withTrash = false;
    int unreadableTrash = 0;
};

// Tavrel's own export of `vault` (every record and template, decrypted), as
// JSON or CSV, written to `path` as ExportFile writes it.
ExportOutcome exportVault(Vault& vault, const QString& path, bool json, bool follow,
                          ExportContent& content);

// The export written a piece at a time to `sink` as the vault is read
// (standard output); the number of fields written.
qsizetype exportTo(Vault& vault, bool json, ExportContent& content,
                   const std::function<void(QByteArrayView)>& sink);

// The export's bytes, all at once.
QByteArray exportBytes(Vault& vault, bool json, qsizetype* fields, ExportContent& content);

} // namespace tavrel::cli
