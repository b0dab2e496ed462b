#include "cli/login_code.h"

#include "app/login_log.h"
#include "app/login_throttle.h"
#include "cli/text_codec.h"
#include "crypto/aes.h"
#include "storage/database.h"

#include <QDateTime>
#include <QFile>

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace tavrel::cli {

namespace {

// A code file far larger than any code is the wrong file.
constexpr qint64 kMaxCodeFileSize = 64 * 1024;
// One typed line; a terminal's line buffer holds 4095 bytes anyway.
constexpr std::size_t kMaxTypedBytes = 4096;

// UTF-8 bytes to a code in locked memory; the UTF-16 copy the decoder makes
// is wiped.
std::optional<LoginCode> codeFromUtf8(std::string_view bytes) {
    std::optional<std::u16string> units = decodeUtf8Strict(bytes);
    if (!units) return std::nullopt;
    LoginCode code(*units);
    std::fill(units->begin(), units->end(), u'\0');
    units->clear();
    return code;
}

std::optional<LoginCode> readCodeFile(const std::string& name, QString* error) {
    const QString path = QString::fromLocal8Bit(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the code file %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QByteArray bytes = file.read(kMaxCodeFileSize + 1);
    const auto drop = [&bytes] {
        bytes.fill('\0');
        bytes.clear();
    };
    if (file.error() != QFileDevice::NoError) {
        drop();
        *error = QStringLiteral("cannot read the code file %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    if (bytes.size() > kMaxCodeFileSize) {
        drop();
        *error = QStringLiteral("the code file %1 is larger than %2 bytes")
                     .arg(path)
                     .arg(kMaxCodeFileSize);
        return std::nullopt;
    }
    std::string_view content(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (content.ends_with('\n')) {
        content.remove_suffix(1);
        if (content.ends_with('\r')) content.remove_suffix(1);
    }
    std::optional<LoginCode> code = codeFromUtf8(content);
    drop();
    if (!code) {
        *error = QStringLiteral("the code file %1 is not valid UTF-8 text").arg(path);
    }
    return code;
}

// ---- the prompt ----
//
// While the code is typed the terminal does not echo. A signal that ends
// the program (Ctrl+C, Ctrl+\, a hang-up, kill) puts the terminal back
// first and then ends it as the signal would have; Ctrl+Z puts it back,
// stops, and on continuing turns echo off again and asks anew. The state
// the handlers need is plain data, set before they are installed.

struct PromptState {
    int in = STDIN_FILENO;
    int out = STDERR_FILENO;
    termios saved{};
    termios quiet{};
    const char* text = nullptr;
    std::size_t textLength = 0;
    volatile sig_atomic_t active = 0;
};

PromptState g_prompt;

constexpr std::array<int, 5> kSignals{SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP};

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void onPromptSignal(int signal) {
    const int savedErrno = errno;
    if (g_prompt.active) {
        ::tcsetattr(g_prompt.in, TCSAFLUSH, &g_prompt.saved);
        writeAll(g_prompt.out, "\n", 1);
    }
    if (signal == SIGTSTP) {
        struct sigaction stop {};
        stop.sa_handler = SIG_DFL;
        sigemptyset(&stop.sa_mask);
        struct sigaction ours {};
        ::sigaction(SIGTSTP, &stop, &ours);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTSTP);
        ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
        ::raise(SIGTSTP); // stops here until continued
        ::sigprocmask(SIG_BLOCK, &set, nullptr);
        ::sigaction(SIGTSTP, &ours, nullptr);
        if (g_prompt.active) {
            ::tcsetattr(g_prompt.in, TCSAFLUSH, &g_prompt.quiet);
            writeAll(g_prompt.out, g_prompt.text, g_prompt.textLength);
        }
        errno = savedErrno;
        return;
    }
    // Ends the program once this handler returns, as the signal asks.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    errno = savedErrno;
}

// Installs the handlers for the prompt's duration and puts the earlier ones
// back when it ends. A signal the program ignores stays ignored.
class SignalGuard {
public:
    SignalGuard() {
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            ::sigaction(kSignals[i], nullptr, &before_[i]);
            installed_[i] = before_[i].sa_handler != SIG_IGN;
            if (!installed_[i]) continue;
            struct sigaction ours {};
            ours.sa_handler = onPromptSignal;
            sigemptyset(&ours.sa_mask);
            for (const int s : kSignals)
                sigaddset(&ours.sa_mask, s);
            ours.sa_flags = 0; // no SA_RESTART: a read in progress sees EINTR
            ::sigaction(kSignals[i], &ours, nullptr);
        }
    }
    ~SignalGuard() {
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            if (installed_[i]) ::sigaction(kSignals[i], &before_[i], nullptr);
        }
    }
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

private:
    std::array<struct sigaction, kSignals.size()> before_{};
    std::array<bool, kSignals.size()> installed_{};
};

std::optional<LoginCode> promptCode(const QString& prompt, QString* error) {
    if (!::isatty(STDIN_FILENO)) {
        *error = QStringLiteral("the login code is needed, and standard input is not a terminal "
                                "to type it at: give it with --code-file FILE");
        return std::nullopt;
    }
    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0) {
        *error = QStringLiteral("cannot set up the terminal to ask for the login code: %1")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    // The prompt goes to the terminal itself, so that it shows even when
    // standard error is sent elsewhere.
    const int tty = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    const QByteArray text = prompt.toUtf8();

    g_prompt.in = STDIN_FILENO;
    g_prompt.out = tty >= 0 ? tty : STDERR_FILENO;
    g_prompt.saved = saved;
    g_prompt.quiet = saved;
    g_prompt.quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    g_prompt.quiet.c_lflag |= ICANON | ISIG;
    g_prompt.quiet.c_iflag |= ICRNL;
    g_prompt.text = text.constData();
    g_prompt.textLength = static_cast<std::size_t>(text.size());

    SecretBuffer line(kMaxTypedBytes);
    std::size_t length = 0;
    bool ended = false;
    bool tooLong = false;
    {
        const SignalGuard guard;
        g_prompt.active = 1;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_prompt.quiet);
        writeAll(g_prompt.out, g_prompt.text, g_prompt.textLength);
        for (;;) {
            char c = 0;
            const ssize_t n = ::read(STDIN_FILENO, &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ended = true;
                break;
            }
            if (c == '\n') break;
            if (length < line.size()) {
                line.data()[length++] = static_cast<std::uint8_t>(c);
            } else {
                tooLong = true;
            }
            c = 0;
        }
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        g_prompt.active = 0;
        writeAll(g_prompt.out, "\n", 1);
    }
    g_prompt.text = nullptr;
    g_prompt.textLength = 0;
    if (tty >= 0) ::close(tty);

    if (ended) {
        *error = QStringLiteral("no login code was typed");
        return std::nullopt;
    }
    if (tooLong) {
        *error = QStringLiteral("the login code typed is longer than %1 bytes").arg(kMaxTypedBytes);
        return std::nullopt;
    }
    std::optional<LoginCode> code =
        codeFromUtf8(std::string_view(reinterpret_cast<const char*>(line.data()), length));
    if (!code) {
        *error = QStringLiteral("the login code typed is not valid UTF-8 text");
    }
    return code;
}

std::u16string_view unitsOf(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.constData()),
            static_cast<std::size_t>(text.size())};
}

} // namespace

LoginCode::LoginCode(std::u16string_view units)
    : units_(std::max<std::size_t>(units.size(), 1) * sizeof(char16_t)), length_(units.size()) {
    if (!units.empty()) std::memcpy(units_.data(), units.data(), units.size() * sizeof(char16_t));
}

QStringView LoginCode::text() const {
    return {reinterpret_cast<const char16_t*>(units_.data()), static_cast<qsizetype>(length_)};
}

std::optional<LoginCode> readLoginCode(const CodeSource& source, QString* error) {
    return source.file.empty() ? promptCode(source.prompt, error)
                               : readCodeFile(source.file, error);
}

QString storedLoginCode(Database& db) {
    if (db.run(QStringLiteral("SELECT name FROM sqlite_master "
                              "WHERE type='table' AND name='login_master'"))
            .isEmpty()) {
        return {};
    }
    const Rows rows = db.run(QStringLiteral("SELECT LCODE FROM login_master WHERE rowid=1"));
    if (rows.isEmpty()) {
        return {};
    }
    // A row whose LCODE is NULL holds no code either.
    return rows.front().value(QStringLiteral("LCODE")).toString();
}

bool codeMatches(const QString& stored, const VaultKey& key, QStringView code) {
    std::u16string plain =
        crypto::AES::decrypt(unitsOf(stored), key.units(), crypto::AES::BIT_KEY_256);
    const bool same = plain.size() == static_cast<std::size_t>(code.size()) &&
                      (plain.empty() || sodium_memcmp(plain.data(), code.utf16(),
                                                      plain.size() * sizeof(char16_t)) == 0);
    std::fill(plain.begin(), plain.end(), u'\0');
    return same;
}

Unlocked unlockVault(const KeyFile& keyFile, const QString& storedCode, const CodeSource& source) {
    Unlocked out;
    if (!keyFile.readable()) {
        out.error = keyFile.error;
        return out;
    }
    const bool sealed = keyFile.kind == KeyFile::Kind::Sealed;
    if (storedCode.isNull()) {
        if (sealed) {
            out.error = QStringLiteral("the vault holds no login code (login_master is empty), "
                                       "though its key is sealed under one: the vault and %1 do "
                                       "not belong together")
                            .arg(keyFile.path);
        } else {
            // No code set yet: nothing to ask, and nothing the code would guard.
            out.key = keyFile.plainKey.clone();
        }
        return out;
    }
    const std::optional<LoginCode> code = readLoginCode(source, &out.error);
    if (!code) return out;
    VaultKey key;
    if (sealed) {
        try {
            if (std::optional<OpenedKey> opened = openVaultKey(keyFile.sealed, code->text())) {
                key = std::move(opened->key);
            }
        } catch (const SealError& e) {
            out.error = QString::fromUtf8(e.what());
            return out;
        }
    } else {
        key = keyFile.plainKey.clone();
    }
    if (!key.isSet() || !codeMatches(storedCode, key, code->text())) {
        out.error = QString::fromLatin1(kWrongCode);
        return out;
    }
    out.key = std::move(key);
    return out;
}

Unlocked unlockDataDir(const QString& dataDir, Database& db, const KeyFile& keyFile,
                       const QString& storedCode, const CodeSource& source) {
    LoginThrottle throttle{Settings(dataDir)};
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (const qint64 left = throttle.remaining(now); left > 0) {
        const qint64 seconds = (left + 999) / 1000;
        Unlocked out;
        out.error = QStringLiteral("too many wrong login codes: try again in %1:%2")
                        .arg(seconds / 60)
                        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
        return out;
    }
    Unlocked unlocked = unlockVault(keyFile, storedCode, source);
    if (unlocked.ok()) {
        if (!storedCode.isNull()) throttle.succeeded();
    } else if (unlocked.error == QLatin1String(kWrongCode)) {
        // Counted before it is logged, so that a log that cannot be written
        // does not lift the wait.
        throttle.failed(now);
        try {
            db.run(QString::fromLatin1(kLogAttemptStatement),
                   {{QStringLiteral(":LGDATE"), attemptStamp(now)},
                    {QStringLiteral(":LGSTAT"), 0},
                    {QStringLiteral(":VIEWED"), 0}});
        } catch (const StorageError&) {
            // A read-only vault still refuses the code; the count above holds.
        }
    }
    return unlocked;
}

} // namespace tavrel::cli
