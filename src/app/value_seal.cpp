#include "app/value_seal.h"

#include <sodium.h>

#include <stdexcept>

namespace tavrel {

namespace {

constexpr std::size_t kNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTag = crypto_aead_xchacha20poly1305_ietf_ABYTES;

const unsigned char* bytes(QByteArrayView view) {
    return reinterpret_cast<const unsigned char*>(view.data());
}

} // namespace

ValueSealer::ValueSealer(const VaultKey& key, std::string_view purpose) {
    if (!key.isSet()) {
        throw std::invalid_argument("no vault key to seal values under");
    }
    if (purpose.empty() || purpose.size() > crypto_generichash_KEYBYTES_MAX) {
        throw std::invalid_argument("a sealing purpose is 1 to 64 bytes");
    }
    ensureSodium();
    // The purpose keys the hash of the key's digits: one key per purpose,
    // none of which tells anything about the vault key or the others. The
    // digits, as bytes, lie behind the key in the same locked block while
    // it is hashed, and are wiped then: one locked block per sealer (each
    // costs a few system calls).
    const std::u16string_view units = key.units();
    constexpr std::size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
    key_ = SecretBuffer(kKeyBytes + units.size());
    std::uint8_t* digits = key_.data() + kKeyBytes;
    for (std::size_t i = 0; i < units.size(); ++i) {
        digits[i] = static_cast<std::uint8_t>(units[i]);
    }
    crypto_generichash(key_.data(), kKeyBytes, digits, units.size(),
                       reinterpret_cast<const unsigned char*>(purpose.data()), purpose.size());
    sodium_memzero(digits, units.size());
}

QByteArray ValueSealer::seal(QByteArrayView plain, QByteArrayView associated) const {
    QByteArray out(static_cast<qsizetype>(kNonce + static_cast<std::size_t>(plain.size()) + kTag),
                   Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, kNonce);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + kNonce, &length, bytes(plain), static_cast<unsigned long long>(plain.size()),
        bytes(associated), static_cast<unsigned long long>(associated.size()), nullptr, nonce,
        key_.data());
    return out;
}

std::optional<QByteArray> ValueSealer::open(QByteArrayView sealed,
                                            QByteArrayView associated) const {
    if (static_cast<std::size_t>(sealed.size()) < kNonce + kTag) {
        return std::nullopt;
    }
    QByteArray plain(sealed.size() - static_cast<qsizetype>(kNonce + kTag), Qt::Uninitialized);
    unsigned long long length = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &length, nullptr,
            bytes(sealed) + kNonce, static_cast<unsigned long long>(sealed.size()) - kNonce,
            bytes(associated), static_cast<unsigned long long>(associated.size()), bytes(sealed),
            key_.data()) != 0) {
        return std::nullopt;
    }
    return plain;
}

} // namespace tavrel
