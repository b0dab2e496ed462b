// What the login screen does with vault.key: opening the vault key with the
// login code, sealing it under the first code, and sealing it again under a
// new one. Each is slow on purpose (a key derived from the code) and runs
// away from the user interface thread, on a database connection of its own;
// none touches a screen.
//
// A log-in is good only when the code opens the seal and the stored code in
// login_master, decrypted with the key it opened, is that same code. A vault
// of an earlier build keeps its key in the clear; there the comparison alone
// decides, and its first good log-in seals the key under the code, after
// encrypting every value again (vault_reencrypt.h).
//
// The order of the writes keeps every moment recoverable when the app is
// killed: a change of code writes the file with the old seal and the new,
// then the new code into login_master, then the file with the new seal
// alone, so that one of the two codes always opens the vault; the first code
// is sealed into vault.key before login_master is written.
#pragma once

#include "app/key_seal.h"
#include "app/secret_memory.h"
#include "app/vault_key.h"

#include <QString>
#include <QStringView>

namespace tavrel {

struct KeyWork {
    enum class Outcome {
        Done,      // opened, set or changed
        WrongCode, // the code does not open the seal, or the stored code is another
        // Setting the first code of a vault that holds records while
        // vault.key is sealed already (a first code whose setting was cut
        // short): only the code it was sealed under opens it.
        SealedUnderOtherCode,
        Failed, // a file could not be read or written; `error` says why
    };

    Outcome outcome = Outcome::Failed;
    VaultKey key;                                  // a good log-in: the vault key
    KeyFile::Kind keyFile = KeyFile::Kind::Failed; // what vault.key holds afterwards
    QString error;                                 // Failed: for the user, never a secret
    // Done, but the user should know: a plain key that could not be sealed.
    QString notice;
};

// The log-in with `code`. A two-seal file (a change of code cut short) is
// written again with the one seal that opened and agreed with login_master.
// A plain key is sealed under the code (unless the code is empty, which
// protects nothing); when that fails the log-in is still good, the key
// stays plain and `notice` says so.
KeyWork unlockVault(const QString& dataDir, QStringView code, const SealPolicy& policy,
                    qint64 nowMillis);

// The first login code, `code` (not empty): the vault key is made (or kept:
// a plain key, or a seal that `code` opens on a vault that holds records),
// sealed under `code` into vault.key, then the code is written to
// login_master.
KeyWork setFirstCode(const QString& dataDir, QStringView code, const SealPolicy& policy,
                     qint64 nowMillis);

// A new code, `newCode` (not empty), once `oldCode` opens the vault as a
// log-in would. The fields are not encrypted again, unless the key was
// plain: then it is sealed, as at a log-in.
KeyWork changeCode(const QString& dataDir, QStringView oldCode, QStringView newCode,
                   const SealPolicy& policy, qint64 nowMillis);

} // namespace tavrel
