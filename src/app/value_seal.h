// Values Tavrel keeps under the vault key that are not fields of the stored
// field format: a deleted record in the trash, an earlier version of a
// record, an editor's state kept across a lock. Each is sealed with
// XChaCha20-Poly1305 (libsodium) under a key derived from the vault key for
// one purpose, so that a value sealed for one use never opens for another.
#pragma once

#include "app/secret_memory.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <string_view>

namespace tavrel {

class ValueSealer {
public:
    // The purpose names the use ("trash", "history", ...), at most 64 bytes;
    // the key is derived from `key` and it with BLAKE2b. `key` must be set.
    ValueSealer(const VaultKey& key, std::string_view purpose);

    // A fresh random nonce followed by the sealed value. `associated` is
    // bound to it without being stored (for instance the record it belongs
    // to): opening with other associated data fails.
    QByteArray seal(QByteArrayView plain, QByteArrayView associated = {}) const;
    // The value, or nothing when `sealed` was not sealed by this key and
    // purpose with that associated data, or was changed.
    std::optional<QByteArray> open(QByteArrayView sealed, QByteArrayView associated = {}) const;

private:
    SecretBuffer key_;
};

} // namespace tavrel
