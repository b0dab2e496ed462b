// Makes a file or a folder unwritable while an object lives, for tests of
// what the app does when it cannot write.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrel::testing {

// Makes a file or a folder unwritable for this process while it lives: by
// its mode, or with the immutable flag where the tests run as root (whom
// modes do not stop).
class Unwritable {
public:
    explicit Unwritable(const QString& path) : path_(QFile::encodeName(path)) {
        struct stat st {};
        if (::stat(path_.constData(), &st) != 0) return;
        mode_ = st.st_mode;
        if (::geteuid() != 0) {
            ok_ = ::chmod(path_.constData(), st.st_mode & ~mode_t(0222)) == 0;
            return;
        }
        const int fd = ::open(path_.constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable_ = ok_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
    }
    ~Unwritable() {
        if (!ok_) return;
        if (!immutable_) {
            ::chmod(path_.constData(), mode_);
            return;
        }
        const int fd = ::open(path_.constData(), O_RDONLY | O_NONBLOCK);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0) ::close(fd);
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;

    bool ok() const { return ok_; }

private:
    QByteArray path_;
    mode_t mode_ = 0;
    bool ok_ = false;
    bool immutable_ = false;
};

} // namespace tavrel::testing
