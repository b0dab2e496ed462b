#include "app/secret_memory.h"

#include "app/vault_key.h"
#include "crypto/aes.h"

#include <sodium.h>

#include <cstring>
#include <new>
#include <stdexcept>

namespace tavrel {

void ensureSodium() {
    static const int status = sodium_init(); // 0 first time, 1 when already done
    if (status < 0) {
        throw std::runtime_error("libsodium could not be initialised");
    }
}

void wipeBytes(void* data, std::size_t size) {
    if (data != nullptr && size != 0) {
        sodium_memzero(data, size);
    }
}

void wipeTextEverywhere(QString& text) {
    // A null d pointer marks data the string does not own (a literal, or
    // fromRawData): it cannot and need not be overwritten here.
    if (text.data_ptr().isMutable() && !text.isEmpty()) {
        wipeBytes(const_cast<QChar*>(text.constData()),
                  static_cast<std::size_t>(text.size()) * sizeof(QChar));
    }
    text = QString();
}

bool lockCipherKeyCache() {
    ensureSodium();
    static const bool locked = [] {
        const std::span<const std::byte> storage = crypto::AES::keyCacheStorage();
        return sodium_mlock(const_cast<std::byte*>(storage.data()), storage.size()) == 0;
    }();
    return locked;
}

SecretBuffer::SecretBuffer(std::size_t size) {
    if (size == 0) {
        return;
    }
    ensureSodium();
    // sodium_malloc locks the pages, puts guard pages around them and
    // fills the block with a pattern; sodium_free wipes before it unlocks.
    data_ = static_cast<std::uint8_t*>(sodium_malloc(size));
    if (data_ == nullptr) {
        throw std::bad_alloc();
    }
    std::memset(data_, 0, size);
    size_ = size;
}

SecretBuffer::~SecretBuffer() {
    wipe();
}

SecretBuffer::SecretBuffer(SecretBuffer&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
}

SecretBuffer& SecretBuffer::operator=(SecretBuffer&& other) noexcept {
    if (this != &other) {
        wipe();
        data_ = other.data_;
        size_ = other.size_;
        other.data_ = nullptr;
        other.size_ = 0;
    }
    return *this;
}

void SecretBuffer::wipe() {
    if (data_ != nullptr) {
        sodium_free(data_);
        data_ = nullptr;
        size_ = 0;
    }
}

VaultKey VaultKey::fromDigits(QStringView digits) {
    if (!isVaultKeyText(digits)) {
        throw std::invalid_argument("a vault key is 26 hexadecimal digits");
    }
    VaultKey key;
    key.units_ = SecretBuffer(kLength * sizeof(char16_t));
    std::memcpy(key.units_.data(), digits.utf16(), kLength * sizeof(char16_t));
    return key;
}

VaultKey VaultKey::generate() {
    ensureSodium();
    static constexpr char kHex[] = "0123456789ABCDEF";
    SecretBuffer raw(kLength / 2);
    randombytes_buf(raw.data(), raw.size());
    VaultKey key;
    key.units_ = SecretBuffer(kLength * sizeof(char16_t));
    auto* out = reinterpret_cast<char16_t*>(key.units_.data());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        out[2 * i] = static_cast<char16_t>(kHex[raw.data()[i] >> 4]);
        out[2 * i + 1] = static_cast<char16_t>(kHex[raw.data()[i] & 0x0F]);
    }
    return key;
}

std::u16string_view VaultKey::units() const {
    if (units_.empty()) {
        return {};
    }
    return {reinterpret_cast<const char16_t*>(units_.data()), kLength};
}

QString VaultKey::text() const {
    const std::u16string_view u = units();
    return QString::fromRawData(reinterpret_cast<const QChar*>(u.data()),
                                static_cast<qsizetype>(u.size()));
}

VaultKey VaultKey::clone() const {
    VaultKey copy;
    if (isSet()) {
        copy.units_ = SecretBuffer(units_.size());
        std::memcpy(copy.units_.data(), units_.data(), units_.size());
    }
    return copy;
}

} // namespace tavrel
