#include "app/clipboard_keeper.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>

namespace tavrel {

ClipboardKeeper::ClipboardKeeper(Platform& platform, int clearSeconds)
    : platform_(platform), clearSeconds_(clearSeconds) {
    std::array<quint32, 8> salt{};
    QRandomGenerator::system()->fillRange(salt.data(), salt.size());
    salt_ = QByteArray(reinterpret_cast<const char*>(salt.data()),
                       static_cast<qsizetype>(sizeof(salt)));
}

ClipboardKeeper::~ClipboardKeeper() {
    clearNow();
}

QByteArray ClipboardKeeper::digest(const QString& text) const {
    // Hashed from the text's own storage, so no further copy of the secret
    // is made.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt_);
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(text.constData()),
                                text.size() * static_cast<qsizetype>(sizeof(QChar))));
    return hash.result();
}

void ClipboardKeeper::copySecret(const QString& text) {
    platform_.copyToClipboard(text, true);
    timer_.reset();
    copied_.clear();
    if (text.isEmpty() || clearSeconds_ <= 0) {
        return;
    }
    copied_ = digest(text);
    timer_ = platform_.startTimer(clearSeconds_ * 1000, [this] { clearNow(); });
}

void ClipboardKeeper::clearNow() {
    timer_.reset();
    if (copied_.isEmpty()) {
        return;
    }
    if (digest(platform_.clipboardText()) == copied_) {
        platform_.copyToClipboard(QString(), false);
    }
    copied_.clear();
}

} // namespace tavrel
