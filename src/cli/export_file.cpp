#include "cli/export_file.h"

#include "app/vault_switch.h"
#include "cli/cli.h"
#include "cli/command.h"
#include "cli/csv.h"
#include "cli/json_table.h"
#include "cli/vault_records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/file.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace tavrel::cli {

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// What a path names, in words for a refusal; empty for what an export may
// replace (a regular file, or nothing).
QString refusedKind(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return QStringLiteral("a directory");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return QStringLiteral("a device");
    if (S_ISFIFO(st.st_mode)) return QStringLiteral("a FIFO (named pipe)");
    if (S_ISSOCK(st.st_mode)) return QStringLiteral("a socket");
    if (S_ISLNK(st.st_mode)) return QStringLiteral("a symbolic link");
    return QStringLiteral("not a regular file");
}

[[noreturn]] void refuse(const QString& path, const QString& kind) {
    throw CommandError(kExitUsage,
                       QStringLiteral("%1 is %2: export writes only to a regular file or a new "
                                      "path (or to standard output with -); nothing was written")
                           .arg(path, kind));
}

// ---- removal on a signal ----
//
// The handler may only call what is safe in a signal handler: it removes
// the file and the folder by paths set before it was installed, then ends
// the program as the signal would have.

struct Pending {
    std::array<char, PATH_MAX> file{};
    std::array<char, PATH_MAX> folder{};
    volatile sig_atomic_t active = 0;
};

Pending g_pending;

constexpr std::array<int, 5> kEndingSignals{SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE};
std::array<struct sigaction, kEndingSignals.size()> g_before{};
std::array<bool, kEndingSignals.size()> g_installed{};

void onEndingSignal(int signal) {
    if (g_pending.active) {
        ::unlink(g_pending.file.data());
        ::rmdir(g_pending.folder.data());
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

bool copyPath(std::array<char, PATH_MAX>& to, const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    if (static_cast<std::size_t>(bytes.size()) >= to.size()) return false;
    std::memcpy(to.data(), bytes.constData(), static_cast<std::size_t>(bytes.size()) + 1);
    return true;
}

void watchSignals(const QString& file, const QString& folder) {
    if (!copyPath(g_pending.file, file) || !copyPath(g_pending.folder, folder)) return;
    g_pending.active = 1;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        ::sigaction(kEndingSignals[i], nullptr, &g_before[i]);
        g_installed[i] = g_before[i].sa_handler != SIG_IGN;
        if (!g_installed[i]) continue;
        struct sigaction ours {};
        ours.sa_handler = onEndingSignal;
        sigemptyset(&ours.sa_mask);
        ours.sa_flags = SA_RESTART;
        ::sigaction(kEndingSignals[i], &ours, nullptr);
    }
}

// Holds the ending signals back while the folder is made and the handler
// installed, so that a signal in between still finds the folder to remove.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : kEndingSignals)
            sigaddset(&set, signal);
        ::pthread_sigmask(SIG_BLOCK, &set, &before_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_{};
};

void unwatchSignals() {
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        if (g_installed[i]) ::sigaction(kEndingSignals[i], &g_before[i], nullptr);
        g_installed[i] = false;
    }
    g_pending.active = 0;
}

} // namespace

QString exportTarget(const QString& path, bool follow) {
    QString at = QFileInfo(path).absoluteFilePath();
    // A chain of links is followed to its end, as the system would.
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(QFile::encodeName(at).constData(), &st) != 0) {
            if (errno == ENOENT) return at; // a new file
            throw CommandError(kExitOutputFailed,
                               QStringLiteral("cannot look at %1: %2").arg(at, systemError(errno)));
        }
        if (!S_ISLNK(st.st_mode)) {
            if (const QString kind = refusedKind(st); !kind.isEmpty()) refuse(at, kind);
            return at;
        }
        if (!follow) {
            throw CommandError(kExitUsage,
                               QStringLiteral("%1 is a symbolic link (to %2): export replaces "
                                              "no link, and writes through one only with "
                                              "--follow; nothing was written")
                                   .arg(at, QFileInfo(at).symLinkTarget()));
        }
        if (hops >= 40) {
            throw CommandError(kExitUsage, QStringLiteral("%1: too many symbolic links").arg(path));
        }
        const QString next = QFile::symLinkTarget(at);
        if (next.isEmpty()) {
            throw CommandError(kExitUsage, QStringLiteral("cannot follow %1").arg(at));
        }
        at = QFileInfo(next).absoluteFilePath();
    }
}

ExportFile::ExportFile(const QString& target) : target_(target) {
    const QString dir = QFileInfo(target).absolutePath();
    removed_ = removeLeftoverFolders(dir, kExportFolderPrefix);
    const SignalsHeld held;
    QByteArray name =
        QFile::encodeName(QDir(dir).filePath(QLatin1String(kExportFolderPrefix))) + "XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) { // 0700
        throw CommandError(
            kExitOutputFailed,
            QStringLiteral("cannot create a folder beside %1: %2").arg(target, systemError(errno)));
    }
    folder_ = QFile::decodeName(name);
    file_ = QDir(folder_).filePath(QFileInfo(target).fileName());
    // Held for as long as the export runs: the next export beside it leaves
    // a live export's folder alone.
    folderFd_ = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ >= 0) ::flock(folderFd_, LOCK_EX | LOCK_NB);
    watchSignals(file_, folder_);
}

ExportFile::~ExportFile() {
    if (fd_ >= 0) ::close(fd_);
    // Removed before the handler goes: a signal meanwhile removes them too.
    ::unlink(QFile::encodeName(file_).constData());
    ::rmdir(QFile::encodeName(folder_).constData());
    unwatchSignals();
    if (folderFd_ >= 0) ::close(folderFd_);
}

CommandError ExportFile::failed(const char* what) const {
    return CommandError(
        kExitOutputFailed,
        QStringLiteral("cannot %1 %2: %3").arg(QLatin1String(what), target_, systemError(errno)));
}

void ExportFile::open() {
    fd_ =
        ::open(QFile::encodeName(file_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0) throw failed("create a file for");
}

void ExportFile::write(QByteArrayView bytes) {
    const char* data = bytes.data();
    auto left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw failed("write");
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

void ExportFile::commit() {
    if (::fsync(fd_) != 0) throw failed("write");
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw failed("write");
    // Looked at again just before: what took the target's place meanwhile
    // is not replaced either.
    struct stat st {};
    const QByteArray to = QFile::encodeName(target_);
    if (::lstat(to.constData(), &st) == 0) {
        if (const QString kind = refusedKind(st); !kind.isEmpty()) refuse(target_, kind);
    }
    if (::rename(QFile::encodeName(file_).constData(), to.constData()) != 0) {
        throw failed("write");
    }
    const QByteArray dir = QFile::encodeName(QFileInfo(target_).absolutePath());
    const int dirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

void ExportFile::commit(const QByteArray& bytes) {
    open();
    write(bytes);
    commit();
}

qsizetype exportTo(Vault& vault, bool json, ExportContent& content,
                   const std::function<void(QByteArrayView)>& sink) {
    qsizetype fields = 0;
    content.unreadableTrash = 0;
    const auto write = [&](auto& writer) {
        const auto row = [&](const QStringList& values) {
            ++fields;
            writer.row(values);
        };
        vault.eachExportRow(row);
        if (content.withTrash) vault.eachExportTrashRow(content.unreadableTrash, row);
        writer.finish();
    };
    if (json) {
        JsonTableWriter writer(kExportColumns, sink);
        write(writer);
    } else {
        CsvWriter writer(kExportColumns, sink);
        write(writer);
    }
    return fields;
}

QByteArray exportBytes(Vault& vault, bool json, qsizetype* fields, ExportContent& content) {
    QByteArray bytes;
    const qsizetype n =
        exportTo(vault, json, content, [&bytes](QByteArrayView piece) { bytes.append(piece); });
    if (fields) *fields = n;
    return bytes;
}

ExportOutcome exportVault(Vault& vault, const QString& path, bool json, bool follow,
                          ExportContent& content) {
    ExportOutcome outcome;
    try {
        const QString target = exportTarget(path, follow);
        ExportFile file(target);
        for (const QString& name : file.removedLeftovers()) {
            outcome.notes << QStringLiteral("removed %1, left by an export that was cut short")
                                 .arg(QDir(QFileInfo(target).absolutePath()).filePath(name));
        }
        file.open();
        outcome.fields =
            exportTo(vault, json, content, [&file](QByteArrayView piece) { file.write(piece); });
        file.commit();
        outcome.written = target;
    } catch (const CommandError& e) {
        outcome.status = e.status();
        outcome.error = QString::fromUtf8(e.what());
    } catch (const StorageError& e) {
        outcome.status = exitStatusOf(e);
        outcome.error = QString::fromUtf8(e.what());
    }
    return outcome;
}

} // namespace tavrel::cli
