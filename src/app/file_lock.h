// An exclusive lock held through a lock file (flock): the app holds one on
// its data directory for as long as it runs, a restore holds the same one,
// and the count of wrong codes is read and written under one of its own.
// The system drops the lock when its holder ends, however it ends, so a
// killed holder never leaves a stale lock. The holder removes the file
// while it still holds the lock; a taker that finds the file it locked gone
// or replaced tries again, so a removed file never lets two hold the lock.
// Qt Core only.
#pragma once

#include <QString>

namespace tavrel {

class FileLock {
public:
    // An unheld lock.
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // What a take does in a folder where the lock file cannot be made.
    enum class Unwritable {
        LockFolder, // the folder itself is locked instead
        GiveUp,     // no lock is taken (not busy): for what cannot be
                    // written there either, and must not wait on the
                    // folder's lock its own process may hold
    };

    // Takes the lock of `path` (the file is made 0600 when missing; in a
    // folder that cannot be written, as `unwritable` says), waiting
    // up to `waitMs` while another holds it (0: not at all). `holder` is
    // written into the file while the lock is held, so that one who finds
    // it taken can say by whom (holderOf). On failure the lock is not held
    // and `error`, when given, says why: busy() then tells a lock held by
    // another from a file that could not be made.
    static FileLock take(const QString& path, int waitMs, const QString& holder,
                         QString* error = nullptr, Unwritable unwritable = Unwritable::LockFolder);

    // What the holder of `path` wrote there (after a take that found it
    // busy); empty when it cannot be read.
    static QString holderOf(const QString& path);

    bool held() const { return fd_ >= 0; }
    // After a failed take: whether another held the lock.
    bool busy() const { return busy_; }

    // Removes the file and gives the lock up; nothing when not held.
    void release();

private:
    QString path_;
    int fd_ = -1;
    bool busy_ = false;
    bool folder_ = false; // the folder is locked, there being no lock file
};

} // namespace tavrel
