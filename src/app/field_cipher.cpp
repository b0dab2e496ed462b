#include "field_cipher.h"

#include "crypto/aes.h"

namespace tavrel {

namespace {

std::u16string_view units(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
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
