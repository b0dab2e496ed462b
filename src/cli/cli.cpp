#include "cli/cli.h"

#include "app/data_dir.h"
#include "app/nonce_clock.h"
#include "app/vault_key.h"
#include "cli/text_codec.h"
#include "crypto/aes.h"

#include <QFile>
#include <QString>

#include <cstring>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>

namespace tavrel::cli {

namespace {

constexpr const char* kProgram = "tavrel-cli";
// A pass phrase counts only in its first 32 bytes; a file far larger than
// that is almost certainly the wrong file.
constexpr qint64 kMaxPassFileSize = 64 * 1024;

enum class Command { Encrypt, Decrypt };

struct Options {
    Command command = Command::Encrypt;
    std::string bits;
    std::string passFile;
    std::string dataDir;
    bool haveBits = false;
    bool havePassFile = false;
    bool haveDataDir = false;
};

std::string usageText() {
    return std::string("Usage: ") + kProgram +
           " encrypt|decrypt [--bits 128|192|256] [--pass-file FILE] [--data-dir DIR]\n"
           "       " +
           kProgram + " --help\n";
}

std::string helpText() {
    const QString defaultDir = defaultDataDir();
    return usageText() +
           "\n"
           "Encrypts or decrypts one text in the format in which Tavrel stores its\n"
           "secret fields (AES in counter mode with a clock nonce, carried as Base64).\n"
           "The text is read from standard input and the result is written to standard\n"
           "output, followed by a newline.\n"
           "\n"
           "Commands:\n"
           "  encrypt   Read all of standard input as UTF-8 text (a trailing newline is\n"
           "            part of the text) and print its encrypted text. Input that is\n"
           "            not valid UTF-8 is refused.\n"
           "  decrypt   Read an encrypted text from standard input (surrounding white\n"
           "            space is ignored) and print the decrypted text as UTF-8. A wrong\n"
           "            pass phrase gives unreadable text, not an error; an unpaired\n"
           "            surrogate in the result is printed as U+FFFD.\n"
           "\n"
           "Options:\n"
           "  --bits N          Key mode: 128, 192 or 256 bits. Default 256, the mode\n"
           "                    that the app uses for every field.\n"
           "  --pass-file FILE  Use the content of FILE as the pass phrase instead of\n"
           "                    the vault key. FILE must be UTF-8; one trailing newline\n"
           "                    (\\n or \\r\\n) is not part of the pass phrase.\n"
           "  --data-dir DIR    Read the vault key from DIR/vault.key. Default: the\n"
           "                    app's data directory, currently\n"
           "                    " +
           defaultDir.toStdString() +
           "\n"
           "                    Ignored with --pass-file. The command line never\n"
           "                    creates a vault key; the app does on its first run.\n"
           "  -h, --help        Show this help and exit.\n"
           "\n"
           "Options may also be written as --bits=N, --pass-file=FILE, --data-dir=DIR.\n"
           "Exit status: 0 on success, 2 for bad arguments, invalid input or a missing\n"
           "or malformed key, 1 when the output could not be written.\n";
}

int usageError(std::ostream& err, const std::string& message) {
    err << kProgram << ": " << message << "\n"
        << usageText() << "Try '" << kProgram << " --help' for more information.\n";
    return kExitUsage;
}

int fail(std::ostream& err, const std::string& message) {
    err << kProgram << ": " << message << "\n";
    return kExitUsage;
}

// Parses the arguments; on a usage error writes the message and returns the
// exit status to end with.
std::optional<int> parse(const std::vector<std::string>& args, Options& options, std::ostream& out,
                         std::ostream& err) {
    for (const std::string& arg : args) {
        if (arg == "-h" || arg == "--help") {
            out << helpText();
            return kExitOk;
        }
    }
    bool haveCommand = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) == 0) {
            const std::size_t eq = arg.find('=');
            const std::string name = arg.substr(0, eq);
            std::string* value = nullptr;
            bool* seen = nullptr;
            if (name == "--bits") {
                value = &options.bits;
                seen = &options.haveBits;
            } else if (name == "--pass-file") {
                value = &options.passFile;
                seen = &options.havePassFile;
            } else if (name == "--data-dir") {
                value = &options.dataDir;
                seen = &options.haveDataDir;
            } else {
                return usageError(err, "unknown option '" + name + "'");
            }
            if (*seen) {
                return usageError(err, "option " + name + " given more than once");
            }
            *seen = true;
            if (eq != std::string::npos) {
                *value = arg.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                *value = args[++i];
            } else {
                return usageError(err, "option " + name + " needs a value");
            }
            // --bits is checked by the cipher's own rule below.
            if (value->empty() && name != "--bits") {
                return usageError(err, "option " + name + " needs a value");
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageError(err, "unknown option '" + arg + "'");
        } else if (haveCommand) {
            return usageError(err, "unexpected argument '" + arg + "'");
        } else if (arg == "encrypt") {
            options.command = Command::Encrypt;
            haveCommand = true;
        } else if (arg == "decrypt") {
            options.command = Command::Decrypt;
            haveCommand = true;
        } else {
            return usageError(err, "unknown command '" + arg + "'");
        }
    }
    if (!haveCommand) {
        return usageError(err, "no command given");
    }
    return std::nullopt;
}

// The key mode from --bits: only the plain decimal forms of the three modes.
std::optional<int> keyMode(const Options& options) {
    if (!options.haveBits) return crypto::AES::BIT_KEY_256;
    if (options.bits == "128") return crypto::AES::BIT_KEY_128;
    if (options.bits == "192") return crypto::AES::BIT_KEY_192;
    if (options.bits == "256") return crypto::AES::BIT_KEY_256;
    return std::nullopt;
}

std::string readAll(std::istream& in) {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

std::optional<std::u16string> readVaultKey(const Options& options, std::ostream& err) {
    const QString dir = resolveDataDir(QString::fromLocal8Bit(options.dataDir));
    const VaultKeyResult result = loadVaultKey(dir);
    if (result.status == VaultKeyResult::Status::Missing) {
        fail(err, "no vault key: the file " + result.path.toStdString() +
                      " does not exist. Give a pass phrase with --pass-file FILE, or name "
                      "the app's data directory with --data-dir DIR.");
        return std::nullopt;
    }
    if (!result.ok()) {
        fail(err, result.error.toStdString());
        return std::nullopt;
    }
    return result.key.toStdU16String();
}

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
    Options options;
    if (const auto status = parse(args, options, out, err)) {
        return *status;
    }
    const auto mode = keyMode(options);
    if (!mode) {
        return fail(err, crypto::KeyModeError().what());
    }

    std::optional<std::u16string> pass =
        options.havePassFile ? readPassFile(options.passFile, err) : readVaultKey(options, err);
    if (!pass) {
        return kExitUsage;
    }

    std::string input = readAll(in);
    if (in.bad()) {
        wipe(input);
        return fail(err, "cannot read standard input");
    }
    std::string_view view(input);
    if (options.command == Command::Decrypt) {
        while (!view.empty() && isAsciiSpace(view.front()))
            view.remove_prefix(1);
        while (!view.empty() && isAsciiSpace(view.back()))
            view.remove_suffix(1);
    }
    Utf8Error error;
    auto text = decodeUtf8Strict(view, &error);
    wipe(input);
    if (!text) {
        return fail(err, "standard input is not valid UTF-8 (" + error.reason + " at byte " +
                             std::to_string(error.offset) + "); nothing was " +
                             (options.command == Command::Encrypt ? "encrypted" : "decrypted"));
    }

    std::string result;
    if (options.command == Command::Encrypt) {
        const std::u16string encrypted = crypto::AES::encrypt(
            *text, *pass, *mode, nonceMillis(crypto::AES::currentTimeMillis()));
        result.assign(encrypted.begin(), encrypted.end()); // Base64 is ASCII
    } else {
        result = encodeUtf8(crypto::AES::decrypt(*text, *pass, *mode));
    }
    std::fill(pass->begin(), pass->end(), u'\0');
    std::fill(text->begin(), text->end(), u'\0');

    out << result << '\n';
    out.flush();
    wipe(result);
    if (!out) {
        err << kProgram << ": cannot write standard output\n";
        return kExitOutputFailed;
    }
    return kExitOk;
}

} // namespace tavrel::cli
