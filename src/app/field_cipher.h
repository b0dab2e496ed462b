// The field cipher as the app uses it: Qt texts in and out, the 256-bit
// mode. A QString is UTF-16 already, so no text is converted on the way.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace tavrel {

// Encrypts under the nonce given: callers take it from the process's
// NonceSource (nonce_source.h); tests may pin one, such as
// AES::nonceFor(reading).
QString encryptField(const QString& text, const QString& passPhrase,
                     const std::array<std::uint8_t, 8>& nonce);
QString decryptField(const QString& text, const QString& passPhrase);

} // namespace tavrel
