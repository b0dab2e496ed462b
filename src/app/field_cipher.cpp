#include "field_cipher.h"

#include "crypto/aes.h"

namespace tavrel {

namespace {

// constData, not utf16: a text over memory it does not own (the vault key's
// locked units, QString::fromRawData) would be copied to the heap by utf16()
// to end it with a zero, which the cipher does not need.
std::u16string_view units(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.constData()),
            static_cast<std::size_t>(text.size())};
}

QString fromUnits(const std::u16string& text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

} // namespace

QString encryptField(const QString& text, const QString& passPhrase,
                     const std::array<std::uint8_t, 8>& nonce) {
    return fromUnits(
        crypto::AES::encrypt(units(text), units(passPhrase), crypto::AES::BIT_KEY_256, nonce));
}

QString decryptField(const QString& text, const QString& passPhrase) {
    return fromUnits(
        crypto::AES::decrypt(units(text), units(passPhrase), crypto::AES::BIT_KEY_256));
}

} // namespace tavrel
