#include "app/vault_key.h"

#include "app/data_dir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QThread>

#include <array>

#include <fcntl.h>
#include <unistd.h>

namespace tavrel {

namespace {

// A well-formed file is a few dozen bytes; anything much larger is not a
// vault key, and reading it whole would only waste memory.
constexpr qint64 kMaxFileSize = 4096;
constexpr int kLockTimeoutMs = 10000;
constexpr unsigned long kLockPollMs = 10;

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

VaultKeyResult failure(VaultKeyResult::Status status, const QString& path, QString error) {
    VaultKeyResult r;
    r.status = status;
    r.path = path;
    r.error = std::move(error);
    return r;
}

QString malformedMessage(const QString& path) {
    return QStringLiteral("The vault key file %1 does not hold a vault key: it must contain "
                          "exactly %2 hexadecimal digits (0-9, A-F), optionally followed by a "
                          "newline. The file was left unchanged.")
        .arg(path)
        .arg(kVaultKeyLength);
}

// The content of an existing file, at most kMaxFileSize + 1 bytes; a
// failure leaves `bytes` empty and says why in the result.
VaultKeyResult readBytes(const QString& path, QByteArray& bytes) {
    if (!QFileInfo(path).isFile()) {
        return failure(VaultKeyResult::Status::Failed, path,
                       QStringLiteral("The vault key file %1 is not a regular file.").arg(path));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return failure(VaultKeyResult::Status::Failed, path,
                       QStringLiteral("Could not read the vault key file %1: %2.")
                           .arg(path, file.errorString()));
    }
    bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        bytes.fill('\0');
        bytes.clear();
        return failure(VaultKeyResult::Status::Failed, path,
                       QStringLiteral("Could not read the vault key file %1.").arg(path));
    }
    VaultKeyResult r;
    r.status = VaultKeyResult::Status::Ok;
    r.path = path;
    return r;
}

// Checks a plain key file's content and wipes `bytes`. The message of a
// malformed file describes what is expected and never what was found: the
// content may be (nearly) the key.
VaultKeyResult parsePlain(const QString& path, QByteArray& bytes) {
    if (bytes.size() > kMaxFileSize) {
        bytes.fill('\0');
        return failure(VaultKeyResult::Status::Malformed, path, malformedMessage(path));
    }
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isAsciiSpace(bytes[begin]))
        ++begin;
    while (end > begin && isAsciiSpace(bytes[end - 1]))
        --end;
    QString text = QString::fromLatin1(bytes.constData() + begin, end - begin);
    bytes.fill('\0');
    if (!isVaultKeyText(text)) {
        wipeTextEverywhere(text);
        return failure(VaultKeyResult::Status::Malformed, path, malformedMessage(path));
    }
    VaultKeyResult r;
    r.status = VaultKeyResult::Status::Ok;
    r.key = std::move(text);
    r.path = path;
    return r;
}

VaultKeyResult readExisting(const QString& path) {
    QByteArray bytes;
    VaultKeyResult r = readBytes(path, bytes);
    return r.ok() ? parsePlain(path, bytes) : r;
}

bool exists(const QString& path) {
    const QFileInfo info(path);
    // A dangling symbolic link counts as present: writing through it would
    // put the key somewhere nobody asked for.
    return info.exists() || info.isSymLink();
}

QString newKeyText() {
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    QByteArray raw(reinterpret_cast<const char*>(words.data()), 13);
    words.fill(0);
    QString text = QString::fromLatin1(raw.toHex().toUpper());
    raw.fill('\0');
    return text;
}

QString damagedMessage(const QString& path, const QString& why) {
    return QStringLiteral("The vault key file %1 is damaged: %2. Without it the vault cannot be "
                          "opened; put back the vault.key of a backup made with this vault. The "
                          "file was left unchanged.")
        .arg(path, why);
}

// Syncs the folder, so that a rename in it survives a power cut too.
void syncFolder(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QString vaultKeyPath(const QString& dataDir) {
    return QDir(dataDir).filePath(QString::fromLatin1(kVaultKeyFileName));
}

bool isVaultKeyText(QStringView text) {
    if (text.size() != kVaultKeyLength) {
        return false;
    }
    for (const QChar c : text) {
        if (!isHexDigit(c.unicode())) {
            return false;
        }
    }
    return true;
}

QString writeVaultKeyFile(const QString& path, const QString& key) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("Could not create the vault key file %1: %2.")
            .arg(path, file.errorString());
    }
    // Restrict the (still invisible) temporary file before the key is in it;
    // the commit then makes it visible under its final name.
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        file.cancelWriting();
        return QStringLiteral("Could not restrict the permissions of %1.").arg(path);
    }
    QByteArray content = key.toLatin1();
    const bool written = file.write(content) == content.size();
    content.fill('\0');
    if (!written || !file.commit()) {
        file.cancelWriting();
        return QStringLiteral("Could not write the vault key file %1: %2.")
            .arg(path, file.errorString());
    }
    return {};
}

VaultKeyResult loadVaultKey(const QString& dataDir) {
    const QString path = vaultKeyPath(dataDir);
    if (!exists(path)) {
        return failure(VaultKeyResult::Status::Missing, path,
                       QStringLiteral("There is no vault key file %1.").arg(path));
    }
    return readExisting(path);
}

KeyFile readKeyFile(const QString& dataDir) {
    KeyFile out;
    out.path = vaultKeyPath(dataDir);
    if (!exists(out.path)) {
        out.kind = KeyFile::Kind::Missing;
        out.error = QStringLiteral("There is no vault key file %1.").arg(out.path);
        return out;
    }
    QByteArray bytes;
    if (const VaultKeyResult read = readBytes(out.path, bytes); !read.ok()) {
        out.error = read.error;
        return out;
    }
    if (looksSealed(bytes)) {
        QString why = QStringLiteral("it is too large");
        std::optional<SealedKey> sealed =
            bytes.size() > kMaxFileSize ? std::nullopt : parseSealedKey(bytes, &why);
        if (!sealed) {
            out.kind = KeyFile::Kind::Malformed;
            out.error = damagedMessage(out.path, why);
            return out;
        }
        out.kind = KeyFile::Kind::Sealed;
        out.sealed = std::move(*sealed);
        return out;
    }
    VaultKeyResult plain = parsePlain(out.path, bytes);
    if (!plain.ok()) {
        out.kind = KeyFile::Kind::Malformed;
        out.error = plain.error;
        return out;
    }
    out.kind = KeyFile::Kind::Plain;
    out.plainKey = VaultKey::fromDigits(plain.key);
    wipeTextEverywhere(plain.key);
    return out;
}

QString writeSealedKeyFile(const QString& path, const SealedKey& sealed) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("Could not create the vault key file %1: %2.")
            .arg(path, file.errorString());
    }
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        file.cancelWriting();
        return QStringLiteral("Could not restrict the permissions of %1.").arg(path);
    }
    const QByteArray content = formatSealedKey(sealed);
    if (file.write(content) != content.size() || !file.commit()) {
        file.cancelWriting();
        return QStringLiteral("Could not write the vault key file %1: %2.")
            .arg(path, file.errorString());
    }
    syncFolder(path);
    return {};
}

VaultKeyResult loadOrCreateVaultKey(const QString& dataDir) {
    const QString path = vaultKeyPath(dataDir);
    if (exists(path)) {
        return readExisting(path);
    }
    if (const QString error = ensureDataDir(dataDir); !error.isEmpty()) {
        return failure(VaultKeyResult::Status::Failed, path, error);
    }

    // Two processes starting at once must not each write a key of their own:
    // the one whose key is replaced would go on encrypting under a key that
    // no longer exists. The lock makes check-and-create one step. The file
    // appears complete or not at all, so a waiting caller takes it as soon as
    // it is there; short naps keep that wait short, where QLockFile's own
    // back-off grows to seconds.
    QLockFile lock(path + QStringLiteral(".lock"));
    QDeadlineTimer deadline(kLockTimeoutMs);
    while (!lock.tryLock(0)) {
        if (exists(path)) {
            return readExisting(path);
        }
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired()) {
            return failure(
                VaultKeyResult::Status::Failed, path,
                QStringLiteral("Could not lock %1.lock to create the vault key.").arg(path));
        }
        QThread::msleep(kLockPollMs);
    }
    if (exists(path)) {
        return readExisting(path);
    }

    QString key = newKeyText();
    if (QString error = writeVaultKeyFile(path, key); !error.isEmpty()) {
        return failure(VaultKeyResult::Status::Failed, path, std::move(error));
    }

    VaultKeyResult r;
    r.status = VaultKeyResult::Status::Ok;
    r.key = std::move(key);
    r.path = path;
    r.created = true;
    return r;
}

} // namespace tavrel
