#include "app/vault_key.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace tavrel {

namespace {

// A well-formed file is a few hundred bytes; anything much larger is not a
// vault key, and reading it whole would only waste memory.
constexpr qint64 kMaxFileSize = 4096;

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The messages describe what is expected and never what was found: the
// content may be (nearly) the key.
QString malformedMessage(const QString& path) {
    return QCoreApplication::translate(
               "VaultKey", "The vault key file %1 does not hold a vault key: it must contain "
                           "exactly %2 hexadecimal digits (0-9, A-F), optionally followed by a "
                           "newline. The file was left unchanged.")
        .arg(path)
        .arg(kVaultKeyLength);
}

QString damagedMessage(const QString& path, const QString& why) {
    return QCoreApplication::translate(
               "VaultKey", "The vault key file %1 is damaged: %2. Without it the vault cannot be "
                           "opened; put back the vault.key of a backup made with this vault. The "
                           "file was left unchanged.")
        .arg(path, why);
}

bool exists(const QString& path) {
    const QFileInfo info(path);
    // A dangling symbolic link counts as present: writing through it would
    // put the key somewhere nobody asked for.
    return info.exists() || info.isSymLink();
}

// Reads at most kMaxFileSize + 1 bytes of an existing file; the empty text,
// or why not.
QString readBytes(const QString& path, QByteArray& bytes) {
    if (!QFileInfo(path).isFile()) {
        return QCoreApplication::translate("VaultKey",
                                           "The vault key file %1 is not a regular file.")
            .arg(path);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QCoreApplication::translate("VaultKey", "Could not read the vault key file %1: %2.")
            .arg(path, file.errorString());
    }
    bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        wipeBytes(bytes.data(), static_cast<std::size_t>(bytes.size()));
        bytes.clear();
        return QCoreApplication::translate("VaultKey", "Could not read the vault key file %1.")
            .arg(path);
    }
    return {};
}

// The key of a file in the clear, or no key when it is not one. Wipes
// `bytes` either way.
VaultKey parsePlain(QByteArray& bytes) {
    VaultKey key;
    qsizetype begin = 0;
    qsizetype end = bytes.size() > kMaxFileSize ? 0 : bytes.size();
    while (begin < end && isAsciiSpace(bytes[begin]))
        ++begin;
    while (end > begin && isAsciiSpace(bytes[end - 1]))
        --end;
    if (end - begin == kVaultKeyLength) {
        char16_t digits[kVaultKeyLength];
        for (qsizetype i = 0; i < kVaultKeyLength; ++i) {
            digits[i] = static_cast<unsigned char>(bytes[begin + i]);
        }
        const QStringView text(digits, kVaultKeyLength);
        if (isVaultKeyText(text)) key = VaultKey::fromDigits(text);
        wipeBytes(digits, sizeof digits);
    }
    wipeBytes(bytes.data(), static_cast<std::size_t>(bytes.size()));
    return key;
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

// `content` as the whole of `path`: a temporary file beside it, restricted
// to the user before anything is in it, synced, renamed over the old file,
// and the folder synced. Wipes `content`.
QString writePrivately(const QString& path, QByteArray& content) {
    QSaveFile file(path);
    QString error;
    if (!file.open(QIODevice::WriteOnly)) {
        error =
            QCoreApplication::translate("VaultKey", "Could not create the vault key file %1: %2.")
                .arg(path, file.errorString());
    } else if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        file.cancelWriting();
        error = QCoreApplication::translate("VaultKey", "Could not restrict the permissions of %1.")
                    .arg(path);
    } else if (file.write(content) != content.size() || !file.commit()) {
        file.cancelWriting();
        error =
            QCoreApplication::translate("VaultKey", "Could not write the vault key file %1: %2.")
                .arg(path, file.errorString());
    } else {
        syncFolder(path);
    }
    wipeBytes(content.data(), static_cast<std::size_t>(content.size()));
    return error;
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

KeyFile readKeyFile(const QString& dataDir) {
    KeyFile out;
    out.path = vaultKeyPath(dataDir);
    if (!exists(out.path)) {
        out.kind = KeyFile::Kind::Missing;
        out.error =
            QCoreApplication::translate("VaultKey", "There is no vault key file %1.").arg(out.path);
        return out;
    }
    QByteArray bytes;
    if (QString error = readBytes(out.path, bytes); !error.isEmpty()) {
        out.error = std::move(error);
        return out;
    }
    if (looksSealed(bytes)) {
        QString why = QCoreApplication::translate("VaultKey", "it is too large");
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
    out.plainKey = parsePlain(bytes);
    if (!out.plainKey.isSet()) {
        out.kind = KeyFile::Kind::Malformed;
        out.error = malformedMessage(out.path);
        return out;
    }
    out.kind = KeyFile::Kind::Plain;
    return out;
}

QString writeVaultKeyFile(const QString& path, const QString& key) {
    QByteArray content = key.toLatin1();
    return writePrivately(path, content);
}

QString writeSealedKeyFile(const QString& path, const SealedKey& sealed) {
    QByteArray content = formatSealedKey(sealed);
    return writePrivately(path, content);
}

} // namespace tavrel
