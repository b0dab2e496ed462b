// The login code on the command line, and the vault key it opens.
//
// The code comes from --code-file FILE, or is typed at a prompt without
// echo when standard input is a terminal; never from an argument or the
// environment, and never read from a pipe unasked (commands read data from
// standard input). It opens the sealed key file (key_seal.h) and must then
// equal the code login_master holds, decrypted with that key, as the login
// screen compares them; for a key file in the clear that comparison alone
// decides. The code and the key live in locked memory; neither is ever
// written to a stream.
#pragma once

#include "app/secret_memory.h"
#include "app/vault_key.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>
#include <string>

namespace tavrel {
class Database;
}

namespace tavrel::cli {

// A login code as typed, UTF-16 units in locked memory. Move-only.
class LoginCode {
public:
    explicit LoginCode(std::u16string_view units);
    QStringView text() const;

private:
    SecretBuffer units_;
    std::size_t length_ = 0;
};

// Where a command takes the code from.
struct CodeSource {
    std::string file; // --code-file; empty: the terminal on standard input
    QString prompt;   // what the terminal shows before the code is typed
};

// The code from `source`: the file's content (strict UTF-8, at most 64 KiB,
// one trailing "\n" or "\r\n" not part of it), or one line typed at the
// prompt with echo off (the terminal is put back as it was on every path,
// a signal that ends or stops the program included). Nothing, and in
// `error` why, when there is no code to be had: the file cannot be read or
// is not UTF-8, standard input is not a terminal and no file was named, or
// the input ended before Enter. The message never holds the code.
std::optional<LoginCode> readLoginCode(const CodeSource& source, QString* error);

// The LCODE of login_master's row 1 as stored (encrypted); a null text when
// the table or the row is missing. Throws StorageError.
QString storedLoginCode(Database& db);

// Whether `stored` (an LCODE) decrypts with `key` to exactly `code`.
bool codeMatches(const QString& stored, const VaultKey& key, QStringView code);

struct Unlocked {
    VaultKey key;  // set when the vault opened
    QString error; // why not, otherwise; never holds the code or the key
    bool ok() const { return key.isSet(); }
};

inline constexpr char kWrongCode[] = "the login code is wrong";

// Opens the vault whose key file is `keyFile` (as readKeyFile read it:
// plain or sealed) and whose login_master holds `storedCode` (null: no
// code). The code is read from `source` only when one is needed: a key in
// the clear without a stored code (a vault the app has not set a code for
// yet) opens without one. A sealed key with no stored code is refused, as
// is a code that opens no seal or differs from the stored one (kWrongCode).
Unlocked unlockVault(const KeyFile& keyFile, const QString& storedCode, const CodeSource& source);

// The same for the vault in use in `dataDir`, opened on `db`, as a log-in:
// while the wait after wrong codes lasts (the login screen's, kept in the
// settings file) no code is read or tried; a wrong code is counted for that
// wait and logged in watchdog as a failed attempt, which the login screen
// then announces; a right one ends the count. Backups are opened with
// unlockVault: their codes guard another copy, not this vault.
Unlocked unlockDataDir(const QString& dataDir, Database& db, const KeyFile& keyFile,
                       const QString& storedCode, const CodeSource& source);

} // namespace tavrel::cli
