#include "field_cipher.h"

#include "crypto/aes.h"

namespace tavrel {

namespace {

// constData, not utf16: the vault key is a QString over locked memory
// (fromRawData), which utf16() would copy to the heap.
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
