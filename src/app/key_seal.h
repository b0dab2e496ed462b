// The vault key sealed under the login code.
//
// vault.key holds the vault key encrypted and authenticated under a key
// derived from the login code, so that a copy of tavrel.db and vault.key
// opens nothing without the code. The derivation is Argon2id
// (libsodium's crypto_pwhash, memory-hard and slow on purpose); the seal is
// XChaCha20-Poly1305. The file is text, one seal per line:
//
//   tavrel-sealed-key 1
//   seal argon2id13 <memory bytes> <passes> <salt> <nonce> <sealed key>
//
// with salt (16 bytes), nonce (24 bytes) and the sealed key (the 26 digits
// and the 16-byte tag) in Base64. The first five fields of a seal's line,
// the file's first line included, are its associated data: a seal whose
// parameters or salt were changed does not open. A file holds one seal, or
// two while the code is being changed (under the old and the new code), so
// that a change cut short at any moment leaves a vault that one of the two
// codes opens.
#pragma once

#include "app/secret_memory.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tavrel {

inline constexpr char kSealedKeyTag[] = "tavrel-sealed-key 1";

// The cost of one derivation: memory in bytes and passes over it.
struct KdfParams {
    std::uint64_t memoryBytes = 0;
    std::uint64_t passes = 0;

    friend bool operator==(const KdfParams&, const KdfParams&) = default;
};

// What a new seal starts from: 64 MiB and 3 passes.
inline constexpr KdfParams kDefaultKdf{64ull << 20, 3};
// The published minimum for Argon2id (19 MiB, 2 passes). A file that asks
// for less is refused as damaged: it would make guessing cheap.
inline constexpr KdfParams kMinimumKdf{19ull << 20, 2};
// The most a file may ask for. More is taken as damage too: a changed file
// must not be able to make the app allocate without bound or run for hours.
inline constexpr KdfParams kMaximumKdf{1ull << 30, 256};

// How a new seal chooses its cost.
struct SealPolicy {
    KdfParams params = kDefaultKdf;
    // When one derivation with `params` takes less than `minMillis`, passes
    // are added so that it takes about `targetMillis` on this device.
    bool tune = true;
    int minMillis = 500;
    int targetMillis = 750;

    // The cheapest policy a file still accepts, untuned: for tests.
    static SealPolicy minimum() { return {kMinimumKdf, false, 0, 0}; }
};

struct Seal {
    KdfParams params;
    std::array<std::uint8_t, 16> salt{};
    std::array<std::uint8_t, 24> nonce{};
    std::array<std::uint8_t, 26 + 16> sealed{};

    friend bool operator==(const Seal&, const Seal&) = default;
};

struct SealedKey {
    std::vector<Seal> seals; // one, or two while the code is being changed
};

// Raised when a derivation cannot get its memory.
class SealError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Derives a key from `code` (a fresh random salt) and seals `key` under
// it. Memory-hard and slow (about a second by default): call it off the
// user interface thread. `millisTaken`, when given, receives the time of
// the derivation whose parameters the seal keeps.
Seal sealVaultKey(const VaultKey& key, QStringView code, const SealPolicy& policy,
                  qint64* millisTaken = nullptr);

struct OpenedKey {
    VaultKey key;
    std::size_t seal = 0; // which seal of the file opened
};

// Tries the seals in order with `code`. Nothing when none opens: a wrong
// code and a changed file cannot be told apart. Slow, as sealVaultKey.
std::optional<OpenedKey> openVaultKey(const SealedKey& sealed, QStringView code);

// The file's text, and back. A text that is not a well-formed sealed key
// (or asks for parameters outside kMinimumKdf..kMaximumKdf) gives nothing
// and, in `why`, a reason that never quotes the text.
QByteArray formatSealedKey(const SealedKey& sealed);
std::optional<SealedKey> parseSealedKey(const QByteArray& text, QString* why = nullptr);

// Whether `text` begins as a sealed key file does (the first line's tag),
// whatever follows.
bool looksSealed(const QByteArray& text);

} // namespace tavrel
