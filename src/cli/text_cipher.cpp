#include "cli/text_cipher.h"

#include "app/data_dir.h"
#include "app/nonce_source.h"
#include "app/vault_key.h"
#include "app/vault_switch.h"
#include "cli/cli.h"
#include "cli/login_code.h"
#include "cli/text_codec.h"
#include "crypto/aes.h"
#include "storage/database.h"
#include "storage/vault_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>

namespace tavrel::cli {

namespace {

// A pass phrase counts only in its first 32 bytes; a file far larger than
// that is almost certainly the wrong file.
constexpr qint64 kMaxPassFileSize = 64 * 1024;
// Standard input is read up to this size; a field is never near it.
constexpr std::size_t kMaxInputSize = std::size_t{64} << 20;
// The longest text encrypt writes: the nonce and the byte form of 64 MiB of
// UTF-8 (at most 1.5 times as long: a 4-byte sequence is two units of 3
// bytes each), as Base64. Decrypt takes that, with up to 1 MiB of white
// space around it.
constexpr std::size_t kMaxEncryptedSize = (8 + kMaxInputSize / 2 * 3 + 2) / 3 * 4;
constexpr std::size_t kMaxDecryptInputSize = kMaxEncryptedSize + (std::size_t{1} << 20);
// Input is converted, encrypted and written a piece of this size at a time.
constexpr std::size_t kPieceSize = std::size_t{256} << 10;

int fail(std::ostream& err, const std::string& message) {
    err << kProgram << ": " << message << "\n";
    return kExitUsage;
}

// The key mode from --bits: only the plain decimal forms of the three modes.
std::optional<int> keyMode(const Arguments& args) {
    const std::string* bits = args.value(Opt::Bits);
    if (!bits) return crypto::AES::BIT_KEY_256;
    if (*bits == "128") return crypto::AES::BIT_KEY_128;
    if (*bits == "192") return crypto::AES::BIT_KEY_192;
    if (*bits == "256") return crypto::AES::BIT_KEY_256;
    return std::nullopt;
}

void wipe(std::string& s) {
    std::memset(s.data(), 0, s.size());
    s.clear();
}

// The pass phrase from --pass-file. Error messages name the file but never
// show any of its content.
std::optional<std::u16string> readPassFile(const std::string& name, std::ostream& err) {
    const QString path = QString::fromLocal8Bit(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(err, "cannot read the pass file " + name + ": " + file.errorString().toStdString());
        return std::nullopt;
    }
    QByteArray bytes = file.read(kMaxPassFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        fail(err, "cannot read the pass file " + name + ": " + file.errorString().toStdString());
        return std::nullopt;
    }
    std::string content(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    bytes.fill('\0');
    if (content.size() > static_cast<std::size_t>(kMaxPassFileSize)) {
        wipe(content);
        fail(err, "the pass file " + name + " is larger than " + std::to_string(kMaxPassFileSize) +
                      " bytes");
        return std::nullopt;
    }
    if (!content.empty() && content.back() == '\n') {
        content.pop_back();
        if (!content.empty() && content.back() == '\r') content.pop_back();
    }
    auto pass = decodeUtf8Strict(content);
    wipe(content);
    if (!pass) {
        fail(err, "the pass file " + name + " is not valid UTF-8 text");
        return std::nullopt;
    }
    return pass;
}

// The vault key of the data directory, opened with the login code; an
// unset key after a message on `err` when it cannot be had, and in
// `status` the exit status that says why.
VaultKey readVaultKey(const Arguments& args, std::ostream& err, int& status) {
    status = kExitUsage;
    const QString dir = resolveDataDir(QString::fromLocal8Bit(args.valueOr(Opt::DataDir, {})));
    for (const QString& refused : {settleRestore(dir), linkedVaultFile(dir)}) {
        if (!refused.isEmpty()) {
            fail(err, refused.toStdString());
            return {};
        }
    }
    const KeyFile keyFile = readKeyFile(dir);
    if (keyFile.kind == KeyFile::Kind::Missing) {
        fail(err, "no vault key: the file " + keyFile.path.toStdString() +
                      " does not exist. Give a pass phrase with --pass-file FILE, or name "
                      "the app's data directory with --data-dir DIR.");
        return {};
    }
    if (!keyFile.readable()) {
        fail(err, keyFile.error.toStdString());
        return {};
    }
    // The login code is checked against the one the vault holds.
    const QString file = QDir(dir).filePath(QStringLiteral("tavrel.db"));
    if (!QFileInfo(file).isFile()) {
        fail(err, "no vault: " + file.toStdString() +
                      " does not exist, and the login code is checked against it. Give a "
                      "pass phrase with --pass-file FILE, or name the app's data directory "
                      "with --data-dir DIR.");
        return {};
    }
    Unlocked unlocked;
    try {
        Database db(file);
        const QString storedCode = storedLoginCode(db);
        unlocked =
            unlockDataDir(dir, db, keyFile, storedCode,
                          CodeSource{args.valueOr(Opt::CodeFile, {}),
                                     QStringLiteral("Login code of the vault in %1: ").arg(dir)});
    } catch (const StorageError& e) {
        fail(err, e.what());
        status = exitStatusOf(e);
        return {};
    }
    if (!unlocked.ok()) {
        fail(err, unlocked.error.toStdString());
    }
    return std::move(unlocked.key);
}

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A buffer for text that may be secret, overwritten when released.
class Buffer {
public:
    explicit Buffer(std::size_t size) : data_(std::make_unique<char[]>(size)), size_(size) {}
    ~Buffer() { std::memset(data_.get(), 0, size_); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    char* data() { return data_.get(); }
    auto* bytes() { return reinterpret_cast<std::uint8_t*>(data_.get()); }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_;
};

void wipe(std::u16string& s) {
    std::fill(s.begin(), s.end(), u'\0');
    s.clear();
}

const char* doneWord(CipherWork work) {
    return work == CipherWork::Encrypt ? "encrypted" : "decrypted";
}

// Standard input closed, or a directory: reading it can only fail, and a
// closed descriptor 0 may since have been reused by a file this program
// opened (the key file), so it is refused before anything is read.
bool stdinReadable() {
    struct stat st {};
    return fcntl(STDIN_FILENO, F_GETFD) != -1 && fstat(STDIN_FILENO, &st) == 0 &&
           !S_ISDIR(st.st_mode);
}

// The length of the front of `piece` that ends on a sequence boundary: a
// lead byte among the last three bytes whose sequence runs past the end is
// left out. Only a cut is looked for; faults are checkUtf8's to find.
std::size_t wholeSequences(std::string_view piece) {
    const std::size_t n = piece.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, n); ++back) {
        const auto b = static_cast<unsigned char>(piece[n - back]);
        if ((b & 0xC0) == 0x80) continue; // a continuation byte
        const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? n - back : n;
    }
    return n;
}

struct Check {
    enum Status { Ok, Unreadable, TooLarge, Invalid } status = Ok;
    Utf8Error error;
    // For decryption: the bytes between leading and trailing white space.
    std::size_t first = 0;
    std::size_t last = 0;
};

enum class Outcome { Ok, Unreadable, InputChanged, OutputFailed };

// Standard input, read twice: once to check it (size and UTF-8) before
// anything is written, then piece by piece to convert it. A seekable input
// (a file) is read again from where it started, so memory stays at a few
// pieces; anything else (a pipe) is held in memory from the first reading,
// at most kMaxInputSize bytes. Read errors surface as exceptions of the
// stream or as its bad state.
class Input {
public:
    Input(std::istream& in, std::size_t cap) : in_(in), cap_(cap) {
        try {
            start_ = in_.rdbuf() ? in_.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in)
                                 : std::streampos(-1);
        } catch (const std::exception&) {
            start_ = std::streampos(-1);
        }
    }
    ~Input() { std::memset(held_.data(), 0, held_.size()); }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    Check check(bool trim) {
        Check result;
        bool seenText = false;
        bool ok = pieces(true, [&](std::string_view piece, std::size_t at, bool final) {
            if (!checkUtf8(piece, final, &result.error).has_value()) {
                result.error.offset += at;
                result.status = Check::Invalid;
                return false;
            }
            if (trim) {
                for (std::size_t i = 0; !seenText && i < piece.size(); ++i) {
                    if (!isAsciiSpace(piece[i])) {
                        result.first = at + i;
                        seenText = true;
                    }
                }
                for (std::size_t i = piece.size(); seenText && i > 0; --i) {
                    if (!isAsciiSpace(piece[i - 1])) {
                        result.last = std::max(result.last, at + i);
                        break;
                    }
                }
            }
            return true;
        });
        if (result.status == Check::Ok && !ok) result.status = status_;
        size_ = total_;
        return result;
    }

    // Calls `use(piece, offset, final)` for whole UTF-8 sequences, in order,
    // until it returns false.
    template <typename Use> Outcome convert(Use use) {
        Utf8Error error;
        const bool ok = pieces(false, [&](std::string_view piece, std::size_t at, bool final) {
            // A file read again may have changed since it was checked.
            if (start_ != std::streampos(-1) && !checkUtf8(piece, final, &error).has_value()) {
                status_ = Check::Invalid;
                return false;
            }
            return use(piece, at, final);
        });
        if (ok) return total_ == size_ ? Outcome::Ok : Outcome::InputChanged;
        if (status_ == Check::Invalid || status_ == Check::TooLarge) return Outcome::InputChanged;
        if (status_ == Check::Unreadable) return Outcome::Unreadable;
        return Outcome::OutputFailed;
    }

private:
    // Hands out the input in pieces that end on a sequence boundary (a
    // sequence cut at the end of a read waits for the next), the last one
    // with `final` set. Returns false when `use` or a read failed.
    template <typename Use> bool pieces(bool first, Use use) {
        status_ = Check::Ok;
        total_ = 0;
        const bool seekable = start_ != std::streampos(-1);
        if (!first && seekable) {
            try {
                in_.clear();
                if (in_.rdbuf()->pubseekpos(start_, std::ios::in) != start_) {
                    status_ = Check::Unreadable;
                    return false;
                }
            } catch (const std::exception&) {
                status_ = Check::Unreadable;
                return false;
            }
        }
        const bool keep = first && !seekable;
        const bool stream = first || seekable;
        Buffer buffer(kPieceSize + 4);
        std::size_t carry = 0;
        std::size_t heldAt = 0;
        for (;;) {
            std::size_t got = 0;
            if (stream) {
                try {
                    got = static_cast<std::size_t>(in_.rdbuf()->sgetn(
                        buffer.data() + carry, static_cast<std::streamsize>(kPieceSize)));
                } catch (const std::exception&) {
                    status_ = Check::Unreadable;
                    return false;
                }
            } else {
                got = std::min(kPieceSize, held_.size() - heldAt);
                std::memcpy(buffer.data() + carry, held_.data() + heldAt, got);
                heldAt += got;
            }
            const bool final = got == 0;
            if (total_ + got > (first ? cap_ : size_)) {
                status_ = Check::TooLarge;
                return false;
            }
            if (keep) held_.append(buffer.data() + carry, got);
            total_ += got;
            const std::size_t size = carry + got;
            const std::string_view piece(buffer.data(), size);
            // A sequence cut off at the end waits for the next read.
            const std::size_t whole = final ? size : wholeSequences(piece);
            if (!use(piece.substr(0, whole), total_ - size, final)) return false;
            if (final) return true;
            carry = size - whole;
            std::memmove(buffer.data(), buffer.data() + whole, carry);
        }
    }

    std::istream& in_;
    std::size_t cap_;
    std::streampos start_;
    std::string held_;
    std::size_t total_ = 0;
    std::size_t size_ = 0;
    Check::Status status_ = Check::Ok;
};

// Encryption, streamed: the text's byte form is encrypted and carried as
// Base64 a piece at a time; bytes that do not fill a group of three wait
// for the next piece.
Outcome encryptStream(Input& input, std::u16string_view pass, int mode, std::ostream& out) {
    const auto nonce = NonceSource::process().next(crypto::AES::currentTimeMillis());
    const crypto::KeyStream stream(pass, mode, nonce);
    Buffer raw(8 + kPieceSize / 2 * 3 + 8);
    Buffer text((8 + kPieceSize / 2 * 3 + 8) / 3 * 4 + 8);
    std::memcpy(raw.data(), nonce.data(), 8);
    std::size_t pending = 8; // bytes at the front of raw not yet encoded
    std::uint64_t offset = 0;
    const Outcome outcome = input.convert([&](std::string_view piece, std::size_t, bool final) {
        const std::size_t n = toCesu8(piece, raw.data() + pending);
        stream.apply(raw.bytes() + pending, n, offset);
        offset += n;
        pending += n;
        const std::size_t encode = final ? pending : pending / 3 * 3;
        const std::size_t chars =
            crypto::Base64::encodeInto(crypto::ByteView(raw.bytes(), encode), text.data());
        std::memmove(raw.data(), raw.data() + encode, pending - encode);
        pending -= encode;
        if (final) text.data()[chars] = '\n';
        out.write(text.data(), static_cast<std::streamsize>(chars + (final ? 1 : 0)));
        return static_cast<bool>(out);
    });
    return outcome;
}

// Decryption, streamed: the Base64 text between the white space around it
// is decoded four characters at a time, the nonce taken from the first
// eight bytes, the rest decrypted, read as the byte form and written as
// UTF-8, each a piece at a time with what is cut off carried over.
Outcome decryptStream(Input& input, const Check& check, std::u16string_view pass, int mode,
                      std::ostream& out) {
    Buffer units(kPieceSize + 8);
    Buffer raw(kPieceSize / 4 * 3 + 16);
    Buffer text(kPieceSize / 4 * 3 + 16 + 16); // the converted text and the newline
    std::size_t pendingUnits = 0;              // units at the front of `units` not yet decoded
    std::size_t pendingBytes = 0;              // bytes at the front of `raw` not yet read as text
    std::array<std::uint8_t, 8> nonce{};
    std::size_t nonceBytes = 0;
    std::unique_ptr<crypto::KeyStream> stream;
    std::uint64_t offset = 0;
    ByteFormWriter writer;
    const Outcome outcome = input.convert([&](std::string_view piece, std::size_t at, bool final) {
        // Only the text between the white space around it counts.
        const std::size_t from = std::clamp(check.first, at, at + piece.size()) - at;
        const std::size_t to = std::clamp(check.last, at, at + piece.size()) - at;
        pendingUnits +=
            toUnitChars(piece.substr(from, to > from ? to - from : 0), units.data() + pendingUnits);
        const std::size_t take = final ? pendingUnits : pendingUnits / 4 * 4;
        std::size_t n = crypto::Base64::decodeInto(std::string_view(units.data(), take),
                                                   raw.bytes() + pendingBytes);
        std::memmove(units.data(), units.data() + take, pendingUnits - take);
        pendingUnits -= take;
        std::uint8_t* bytes = raw.bytes() + pendingBytes;
        while (nonceBytes < 8 && n > 0) {
            nonce[nonceBytes++] = *bytes++;
            --n;
        }
        if (nonceBytes < 8 && !final) return true;
        if (!stream) stream = std::make_unique<crypto::KeyStream>(pass, mode, nonce);
        stream->apply(bytes, n, offset);
        offset += n;
        std::memmove(raw.data() + pendingBytes, bytes, n);
        pendingBytes += n;
        const auto progress =
            writer.write(std::string_view(raw.data(), pendingBytes), text.data(), final);
        std::memmove(raw.data(), raw.data() + progress.consumed, pendingBytes - progress.consumed);
        pendingBytes -= progress.consumed;
        std::size_t chars = progress.written;
        if (final) text.data()[chars++] = '\n';
        out.write(text.data(), static_cast<std::streamsize>(chars));
        return static_cast<bool>(out);
    });
    return outcome;
}

} // namespace

std::vector<OptionUse> textCipherOptions() {
    return {
        {.option = Opt::Bits,
         .help = "Key mode: 128, 192 or 256 bits; any other value fails with the cipher's "
                 "message.",
         .defaultValue = [] { return std::string("256, the mode the app uses for every field"); },
         // Judged by the cipher's own rule, with its own message.
         .mayBeEmpty = true},
        {.option = Opt::PassFile,
         .help = "Use the content of FILE as the pass phrase instead of the vault key. FILE must "
                 "be UTF-8 (at most 64 KiB); one trailing newline (\\n or \\r\\n) is not part of "
                 "the pass phrase. Only its first 32 bytes count in the 256-bit mode (24 and 16 "
                 "in the others)."},
        {.option = Opt::CodeFile,
         .help = std::string(optionEntry(Opt::CodeFile).help) +
                 " Not with --pass-file, which replaces the vault key."},
        {.option = Opt::DataDir,
         .help = "Read the vault key from DIR/vault.key and the login code it is checked against "
                 "from DIR/tavrel.db. Ignored with --pass-file.",
         .defaultValue = defaultDataDirText},
    };
}

int runTextCipher(CipherWork work, const Arguments& args, Io& io) {
    std::istream& in = io.in;
    std::ostream& out = io.out;
    std::ostream& err = io.err;
    if (args.has(Opt::PassFile) && args.has(Opt::CodeFile)) {
        throw UsageError("--code-file does not apply with --pass-file, which replaces the vault "
                         "key");
    }
    const auto mode = keyMode(args);
    if (!mode) {
        return fail(err, crypto::KeyModeError().what());
    }

    // The pass phrase: the pass file's, or the vault key in locked memory.
    std::optional<std::u16string> pass;
    VaultKey vaultKey;
    if (const std::string* passFile = args.value(Opt::PassFile)) {
        pass = readPassFile(*passFile, err);
        if (!pass) return kExitUsage;
    } else {
        int status = kExitUsage;
        vaultKey = readVaultKey(args, err, status);
        if (!vaultKey.isSet()) return status;
    }
    const std::u16string_view passPhrase = pass ? std::u16string_view(*pass) : vaultKey.units();

    if (&in == &std::cin && !stdinReadable()) {
        return fail(err, "cannot read standard input");
    }
    const bool decrypt = work == CipherWork::Decrypt;
    const std::size_t cap = decrypt ? kMaxDecryptInputSize : kMaxInputSize;
    Input input(in, cap);
    const Check check = input.check(work == CipherWork::Decrypt);
    if (check.status != Check::Ok) {
        if (pass) wipe(*pass);
        switch (check.status) {
        case Check::Unreadable:
            return fail(err, "cannot read standard input");
        case Check::TooLarge:
            return fail(err, decrypt
                                 ? "standard input is larger than the longest text encrypt "
                                   "writes (" +
                                       std::to_string(cap) +
                                       " bytes with white space); nothing was decrypted"
                                 : "standard input is larger than 64 MiB (" + std::to_string(cap) +
                                       " bytes); nothing was " + doneWord(work));
        default:
            return fail(err, "standard input is not valid UTF-8 (" + check.error.reason +
                                 " at byte " + std::to_string(check.error.offset) +
                                 "); nothing was " + doneWord(work));
        }
    }
    const Outcome outcome = work == CipherWork::Encrypt
                                ? encryptStream(input, passPhrase, *mode, out)
                                : decryptStream(input, check, passPhrase, *mode, out);
    if (pass) wipe(*pass);
    if (outcome == Outcome::InputChanged) {
        return fail(err, "standard input changed while it was read");
    }
    if (outcome == Outcome::Unreadable) {
        return fail(err, "cannot read standard input");
    }
    out.flush();
    if (outcome == Outcome::OutputFailed || !out) {
        err << kProgram << ": cannot write standard output\n";
        return kExitOutputFailed;
    }
    return kExitOk;
}

} // namespace tavrel::cli
