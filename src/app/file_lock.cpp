#include "app/file_lock.h"

#include "app/translation.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tavrel {

namespace {

constexpr int kPollMs = 10;

// Whether the open file `fd` is still the one at `path`: a holder that
// removed the file before this taker locked it leaves a lock on a file
// nobody else will ever open.
bool stillThere(int fd, const QByteArray& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

FileLock::~FileLock() {
    release();
}

FileLock::FileLock(FileLock&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_), busy_(other.busy_), folder_(other.folder_) {
    other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        path_ = std::move(other.path_);
        fd_ = other.fd_;
        busy_ = other.busy_;
        folder_ = other.folder_;
        other.fd_ = -1;
    }
    return *this;
}

FileLock FileLock::take(const QString& path, int waitMs, const QString& holder, QString* error,
                        Unwritable unwritable) {
    FileLock lock;
    lock.path_ = path;
    const QByteArray name = QFile::encodeName(path);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        bool folder = false;
        if (fd < 0 && unwritable == Unwritable::LockFolder &&
            (errno == EACCES || errno == EROFS || errno == EPERM)) {
            // A folder that cannot be written (a read-only vault) takes no
            // lock file: the folder itself is locked instead.
            fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            folder = true;
        }
        if (fd < 0) {
            if (error) {
                *error =
                    translated("FileLock",
                               QT_TRANSLATE_NOOP("FileLock", "cannot open the lock file %1: %2"))
                        .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
            }
            return lock;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (folder) {
                lock.fd_ = fd;
                lock.folder_ = true;
                return lock;
            }
            if (stillThere(fd, name)) {
                const QByteArray text = holder.toUtf8() + '\n';
                if (::ftruncate(fd, 0) == 0) {
                    [[maybe_unused]] const ssize_t written =
                        ::pwrite(fd, text.constData(), static_cast<std::size_t>(text.size()), 0);
                }
                lock.fd_ = fd;
                return lock;
            }
            ::close(fd); // removed by its last holder meanwhile: open it anew
            continue;
        }
        const int why = errno;
        ::close(fd);
        if (why != EWOULDBLOCK && why != EINTR) {
            if (error) {
                *error = translated("FileLock", QT_TRANSLATE_NOOP("FileLock", "cannot lock %1: %2"))
                             .arg(path, QString::fromLocal8Bit(std::strerror(why)));
            }
            return lock;
        }
        if (waited.elapsed() >= waitMs) {
            lock.busy_ = true;
            if (error)
                *error = translated("FileLock",
                                    QT_TRANSLATE_NOOP("FileLock", "%1 is held by another program"))
                             .arg(path);
            return lock;
        }
        QThread::msleep(kPollMs);
    }
}

QString FileLock::holderOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.read(256)).trimmed();
}

void FileLock::release() {
    if (fd_ < 0) return;
    // Removed while still held: a taker waiting on this file finds it gone
    // once it gets the lock, and opens the path anew.
    if (!folder_) ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
}

} // namespace tavrel
