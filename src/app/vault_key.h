// The vault key: the app's one setting, the pass phrase under which every
// encrypted field and the login code are stored. It lives in the file
// vault.key of the data directory, sealed under the login code (see
// key_seal.h); vaults written before the seal keep it there as 26
// hexadecimal digits in the clear until their first good log-in.
#pragma once

#include "app/key_seal.h"
#include "app/secret_memory.h"

#include <QString>
#include <QStringView>

namespace tavrel {

inline constexpr char kVaultKeyFileName[] = "vault.key";
inline constexpr int kVaultKeyLength = 26; // hexadecimal digits

// The path of vault.key inside `dataDir`.
QString vaultKeyPath(const QString& dataDir);

// True when `text` is exactly 26 hexadecimal digits, either case.
bool isVaultKeyText(QStringView text);

// Writes `key` in the clear as the whole content of the file `path`, as
// vaults kept it before the seal (the app never writes one; tests and
// benchmarks make such vaults with it). Written as writeSealedKeyFile
// writes. Returns the empty text on success, else a message that names the
// path and never holds the key.
QString writeVaultKeyFile(const QString& path, const QString& key);

// What vault.key holds.
struct KeyFile {
    enum class Kind {
        Missing,   // there is no vault.key
        Plain,     // the key in the clear, as vaults kept it before the seal
        Sealed,    // the key sealed under the login code
        Malformed, // neither: a file Tavrel did not write, or a damaged one
        Failed,    // the file or its directory could not be read
    };

    Kind kind = Kind::Failed;
    QString path;
    QString error;     // set for Missing, Malformed and Failed; never holds the content
    VaultKey plainKey; // Plain
    SealedKey sealed;  // Sealed

    bool readable() const { return kind == Kind::Plain || kind == Kind::Sealed; }
};

// Reads vault.key in `dataDir` without writing anything. A sealed file
// must be well formed and ask for a cost from kMinimumKdf to kMaximumKdf;
// a plain one is 26 hexadecimal digits, kept exactly as written (case
// included), with ASCII white space around them (such as a trailing
// newline) allowed and dropped.
KeyFile readKeyFile(const QString& dataDir);

// Writes `sealed` as the whole content of `path`, atomically (a temporary
// file beside it, readable by the user alone, synced, renamed over the old
// file, and the folder synced), so that the old content or the new one is
// there at any moment. Returns the empty text on success, else a message
// that names the path.
QString writeSealedKeyFile(const QString& path, const SealedKey& sealed);

} // namespace tavrel
