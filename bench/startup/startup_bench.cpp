// Start-up: from starting the process to the first frame of its window, for
// the app (the login screen) and for a bare Material window built in the same
// tree (bare_window), in one run. The app is timed on a first start (a fresh
// data directory every time: the vault key and the database are made, and
// the screen asks for a new code) and on a later start (a vault with a code:
// the screen asks for it). The three are started in turn, in a rotating
// order, and each figure is the median of its runs.
//
// The window system is the one of the environment (QT_QPA_PLATFORM, or
// DISPLAY under xvfb-run). Pin the run to cores with taskset; the started
// programs inherit it.
//
//   startup_bench [--runs N]      (default 15)
#include "app/data_dir.h"
#include "app/field_cipher.h"
#include "app/nonce_source.h"
#include "app/vault_key.h"
#include "storage/database.h"
#include "storage/shipped_database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kTimeoutMillis = 30000;

struct Side {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    bool freshDataDir = false; // a new --data-dir for every run
    std::vector<double> millis;
};

// Starts `program`, waits for the line that announces its first frame, and
// returns the time from the start to that line; nothing when the program
// ends, fails or times out first (its stderr is then in `log`).
std::optional<double> timeToFirstFrame(const Side& side, const std::string& log) {
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(side.program.c_str()));
    for (const std::string& a : side.arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, side.program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return std::nullopt;
    }

    std::optional<double> result;
    std::string seen;
    char buffer[256];
    for (;;) {
        pollfd fd{out[0], POLLIN, 0};
        if (poll(&fd, 1, kTimeoutMillis) <= 0) break;
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, std::size_t(n));
        if (seen.find("first frame\n") != std::string::npos) {
            result =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            break;
        }
    }
    if (!result) kill(pid, SIGKILL);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return result;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A vault as a later start finds it: key, database and a login code.
bool prepareVault(const QString& dir) {
    const tavrel::VaultKey key = tavrel::VaultKey::generate();
    if (!tavrel::ensureDataDir(dir).isEmpty()) return false;
    if (!tavrel::writeVaultKeyFile(tavrel::vaultKeyPath(dir), key.text()).isEmpty()) return false;
    tavrel::installShippedDatabase(dir);
    tavrel::Database db(QDir(dir).filePath(QStringLiteral("tavrel.db")));
    db.run(QStringLiteral("CREATE TABLE IF NOT EXISTS login_master (LCODE TEXT,LDATE TEXT)"));
    db.run(QStringLiteral("INSERT OR REPLACE INTO login_master (rowid,LCODE,LDATE) VALUES "
                          "(1,:LCODE,NULL)"),
           {{QStringLiteral(":LCODE"),
             tavrel::encryptField(
                 QStringLiteral("1234"), key.text(),
                 tavrel::NonceSource::process().next(QDateTime::currentMSecsSinceEpoch()))}});
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int runs = 15;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: startup_bench [--runs N]\n");
            return 2;
        }
    }

    QTemporaryDir scratch;
    const QString later = scratch.filePath(QStringLiteral("later"));
    if (!scratch.isValid() || !prepareVault(later)) {
        std::fprintf(stderr, "startup_bench: could not prepare a vault\n");
        return 1;
    }
    setenv("TAVREL_EXIT_AT_FIRST_FRAME", "1", 1);
    const std::string log = scratch.filePath(QStringLiteral("stderr.log")).toStdString();
    const std::string firstDirs = scratch.filePath(QStringLiteral("first-")).toStdString();

    std::vector<Side> sides = {
        {"bare Material window", TAVREL_BARE_WINDOW, {}, false, {}},
        {"tavrel, first start", TAVREL_PROGRAM, {}, true, {}},
        {"tavrel, later start", TAVREL_PROGRAM, {"--data-dir", later.toStdString()}, false, {}},
    };

    // One round unmeasured, so every run finds the programs and libraries in
    // the page cache.
    for (int round = -1; round < runs; ++round) {
        for (std::size_t k = 0; k < sides.size(); ++k) {
            Side& side = sides[(k + std::size_t(round + 1)) % sides.size()];
            if (side.freshDataDir) {
                side.arguments = {"--data-dir", firstDirs + std::to_string(round + 1)};
            }
            const std::optional<double> ms = timeToFirstFrame(side, log);
            if (!ms) {
                QFile errors(QString::fromStdString(log));
                errors.open(QIODevice::ReadOnly);
                std::fprintf(stderr, "startup_bench: %s showed no first frame; its stderr:\n%s",
                             side.name, errors.readAll().constData());
                return 1;
            }
            if (round >= 0) side.millis.push_back(*ms);
        }
    }

    const double bare = median(sides[0].millis);
    std::printf("%-22s %10s %10s %10s %8s   (%d runs each, interleaved)\n", "start to first frame",
                "median ms", "min ms", "max ms", "ratio", runs);
    for (const Side& side : sides) {
        const auto [lo, hi] = std::minmax_element(side.millis.begin(), side.millis.end());
        std::printf("%-22s %10.1f %10.1f %10.1f %7.2fx\n", side.name, median(side.millis), *lo, *hi,
                    median(side.millis) / bare);
    }
    return 0;
}
