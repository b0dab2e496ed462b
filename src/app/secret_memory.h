// Memory for secrets: locked so that it is never written to swap, and
// wiped when it is given back (libsodium's guarded allocations).
#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavrel {

// Makes libsodium ready; safe to call from any thread, any number of times.
// Throws std::runtime_error when the library cannot start.
void ensureSodium();

// Overwrites `size` bytes at `data` in a way the compiler cannot drop.
void wipeBytes(void* data, std::size_t size);

// Overwrites the characters of `text` where they lie on the heap, shared
// or not: every holder of that buffer sees zeros afterwards. Then empties
// `text`. Literals and raw-data strings are only emptied. For values that
// are being dropped everywhere at once (a lock), where a copy elsewhere,
// such as the one a view shows, must not outlive them.
void wipeTextEverywhere(QString& text);

// Locks the field cipher's cache of working keys into memory, so that the
// round keys derived from the vault key are never written to swap (and are
// left out of core files). Once per process; returns whether it worked.
bool lockCipherKeyCache();

// A block of locked memory that is wiped when freed. Move-only.
class SecretBuffer {
public:
    SecretBuffer() = default;
    // Throws std::bad_alloc when locked memory cannot be had.
    explicit SecretBuffer(std::size_t size);
    ~SecretBuffer();
    SecretBuffer(SecretBuffer&& other) noexcept;
    SecretBuffer& operator=(SecretBuffer&& other) noexcept;
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;

    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Wipes and frees the block; the buffer is empty afterwards.
    void wipe();

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// The vault key while the vault is open: the 26 hexadecimal digits that are
// the pass phrase of every encrypted field, as UTF-16 units in locked
// memory. Move-only; wiped when destroyed.
class VaultKey {
public:
    static constexpr std::size_t kLength = 26;

    VaultKey() = default; // no key

    // The key written as `digits`, which must be 26 hexadecimal digits
    // (isVaultKeyText); kept exactly, case included. Throws
    // std::invalid_argument otherwise.
    static VaultKey fromDigits(QStringView digits);
    // A new key from the system's secure random source: 13 random bytes
    // written as 26 upper-case hexadecimal digits.
    static VaultKey generate();

    bool isSet() const { return !units_.empty(); }
    std::u16string_view units() const;
    // The key as a QString over the locked units, without a copy
    // (QString::fromRawData). It stays valid while this key lives and is not
    // wiped. Read it through constData(): utf16() would copy it to the heap
    // to add a terminating zero.
    QString text() const;
    VaultKey clone() const;

    void wipe() { units_.wipe(); }

private:
    SecretBuffer units_;
};

} // namespace tavrel
