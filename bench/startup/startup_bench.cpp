// Start-up: from starting the process to the first frame of its window, for
// the app (the login screen) and for a bare Material window built in the same
// tree (bare_window), in one run. The app is timed on a first start (a fresh
// data directory every time: the vault key and the database are made, and
// the screen asks for a new code) and on later starts (a vault with a code:
// the screen asks for it) of vaults of each size asked for, so that the
// figures show whether the start grows with the vault. All of them are
// started in turn, in a rotating order, and each figure is the median of its
// runs, with its spread.
//
// Then the resident memory at the login screen, beside KeePassXC's locked
// window (`keepassxc` opening a small database, which shows its unlock
// view): each program is started in turn, and its VmRSS is read once it has
// settled (unchanged for a second, the same rule for both). Each figure is
// the median of its runs.
//
// The window system is the one of the environment (QT_QPA_PLATFORM, or
// DISPLAY under xvfb-run). Pin the run to cores with taskset; the started
// programs inherit it.
//
//   startup_bench [--runs N] [--records N,N,...] [--memory-runs N] [--baseline PROGRAM]
//   (default 15 runs, 1000,1000000 records, 3 memory runs; --baseline adds
//   the later starts of another build of tavrel, interleaved with the rest)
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
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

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
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int kTimeoutMillis = 30000;

struct Side {
    std::string name;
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

// Fills the vault at `path` with `records` notes whose texts are as long as
// the encrypted texts of a record (the check reads the whole file; the login
// screen reads none of them), in one transaction.
bool fillVault(const QString& path, int records) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const std::string statement =
        "BEGIN; WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
        std::to_string(records) +
        ") INSERT INTO notes_master (TITLE,SAFECODE,NOTES,SAFE) SELECT 'Note ' || x, '', "
        "hex(randomblob(56)), 0 FROM n; COMMIT;";
    const bool done = sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

// The resident memory of `pid` once it has settled: VmRSS unchanged for a
// second (sampled every 100 ms), at most `kSettleMillis` after the start.
constexpr int kSettleMillis = 15000;

std::optional<long> residentKiB(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return std::nullopt;
}

std::optional<long> settledResidentKiB(const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       const std::vector<std::string>& extraEnv) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(), [&](const auto& x) {
            return x.substr(0, x.find('=')) == name;
        });
        if (!replaced) envText.push_back(entry);
    }
    envText.insert(envText.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return std::nullopt;

    std::optional<long> last;
    int same = 0;
    for (int waited = 0; waited < kSettleMillis && same < 10; waited += 100) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::optional<long> now = residentKiB(pid);
        if (!now) break; // it ended
        same = now == last ? same + 1 : 0;
        last = now;
    }
    const bool settled = same >= 10;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return settled ? last : std::nullopt;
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
    int memoryRuns = 3;
    std::vector<int> sizes = {1000, 1000000};
    std::string baseline;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--baseline") == 0 && i + 1 < argc) {
            baseline = argv[++i];
        } else if (std::strcmp(argv[i], "--memory-runs") == 0 && i + 1 < argc) {
            memoryRuns = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--records") == 0 && i + 1 < argc) {
            sizes.clear();
            for (const QString& n : QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(','))) {
                sizes.push_back(std::max(0, n.toInt()));
            }
        } else {
            std::fprintf(stderr, "usage: startup_bench [--runs N] [--records N,N,...] "
                                 "[--memory-runs N] [--baseline PROGRAM]\n");
            return 2;
        }
    }

    QTemporaryDir scratch;
    if (!scratch.isValid()) return 1;
    std::vector<Side> sides = {
        {"bare Material window", TAVREL_BARE_WINDOW, {}, false, {}},
        {"tavrel, first start", TAVREL_PROGRAM, {}, true, {}},
    };
    std::vector<std::string> laterDirs;
    for (const int n : sizes) {
        const QString dir = scratch.filePath(QStringLiteral("later-%1").arg(n));
        const QString vault = QDir(dir).filePath(QStringLiteral("tavrel.db"));
        if (!prepareVault(dir) || !fillVault(vault, n)) {
            std::fprintf(stderr, "startup_bench: could not prepare a vault of %d records\n", n);
            return 1;
        }
        std::printf("vault of %d records: %.1f MB, %.0f bytes a record\n", n,
                    double(QFileInfo(vault).size()) / 1e6,
                    n ? double(QFileInfo(vault).size()) / n : 0.0);
        laterDirs.push_back(dir.toStdString());
        sides.push_back({"tavrel, later, " + std::to_string(n),
                         TAVREL_PROGRAM,
                         {"--data-dir", dir.toStdString()},
                         false,
                         {}});
        if (!baseline.empty()) {
            // A copy of its own: another build may add tables of its own.
            const QString copy = scratch.filePath(QStringLiteral("baseline-%1").arg(n));
            if (!QDir().mkpath(copy) ||
                !QFile::copy(vault, QDir(copy).filePath(QStringLiteral("tavrel.db"))) ||
                !QFile::copy(tavrel::vaultKeyPath(dir), tavrel::vaultKeyPath(copy))) {
                std::fprintf(stderr, "startup_bench: could not copy the vault of %d\n", n);
                return 1;
            }
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            sides.push_back({"baseline, later, " + std::to_string(n),
                             baseline,
                             {"--data-dir", copy.toStdString()},
                             false,
                             {}});
        }
    }
    std::fflush(stdout);
    setenv("TAVREL_EXIT_AT_FIRST_FRAME", "1", 1);
    const std::string log = scratch.filePath(QStringLiteral("stderr.log")).toStdString();
    const std::string firstDirs = scratch.filePath(QStringLiteral("first-")).toStdString();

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
                             side.name.c_str(), errors.readAll().constData());
                return 1;
            }
            if (round >= 0) side.millis.push_back(*ms);
        }
    }

    const double bare = median(sides[0].millis);
    std::printf("%-26s %10s %10s %10s %8s   (%d runs each, interleaved)\n", "start to first frame",
                "median ms", "min ms", "max ms", "ratio", runs);
    for (const Side& side : sides) {
        const auto [lo, hi] = std::minmax_element(side.millis.begin(), side.millis.end());
        std::printf("%-26s %10.1f %10.1f %10.1f %7.2fx\n", side.name.c_str(), median(side.millis),
                    *lo, *hi, median(side.millis) / bare);
    }
    std::fflush(stdout);

    // Resident memory at the login screen beside KeePassXC's locked window.
    unsetenv("TAVREL_EXIT_AT_FIRST_FRAME");
    const std::string keepassxc = "/usr/bin/keepassxc";
    const QString home = scratch.filePath(QStringLiteral("keepassxc-home"));
    const std::string kdbx = QDir(home).filePath(QStringLiteral("small.kdbx")).toStdString();
    QDir().mkpath(QDir(home).filePath(QStringLiteral("runtime")));
    QFile::setPermissions(QDir(home).filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const bool peer = access(keepassxc.c_str(), X_OK) == 0 &&
                      std::system(("printf 'bench\\nbench\\n' | keepassxc-cli db-create -p '" +
                                   kdbx + "' >/dev/null 2>&1")
                                      .c_str()) == 0;
    const std::string h = home.toStdString();
    const std::vector<std::string> ownHome = {"HOME=" + h,
                                              "XDG_CONFIG_HOME=" + h + "/config",
                                              "XDG_CACHE_HOME=" + h + "/cache",
                                              "XDG_DATA_HOME=" + h + "/data",
                                              "XDG_RUNTIME_DIR=" + h + "/runtime",
                                              "TMPDIR=" + h};
    struct Resident {
        std::string name, program;
        std::vector<std::string> arguments, env;
        std::vector<double> mib;
    };
    std::vector<Resident> residents;
    if (peer) residents.push_back({"keepassxc, locked window", keepassxc, {kdbx}, ownHome, {}});
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        residents.push_back({"tavrel login, " + std::to_string(sizes[k]),
                             TAVREL_PROGRAM,
                             {"--data-dir", laterDirs[k]},
                             {},
                             {}});
    }
    for (int round = 0; round < memoryRuns; ++round) {
        for (std::size_t k = 0; k < residents.size(); ++k) {
            Resident& r = residents[(k + std::size_t(round)) % residents.size()];
            const std::optional<long> kib = settledResidentKiB(r.program, r.arguments, r.env);
            if (!kib) {
                std::fprintf(stderr, "startup_bench: %s did not settle\n", r.name.c_str());
                return 1;
            }
            r.mib.push_back(double(*kib) / 1024.0);
        }
    }
    if (!peer) std::printf("keepassxc not found (or its database not made): no peer figure\n");
    std::printf("%-26s %10s %10s %10s %8s   (%d runs each, interleaved)\n", "resident, settled",
                "median MiB", "min MiB", "max MiB", "ratio", memoryRuns);
    for (const Resident& r : residents) {
        const auto [lo, hi] = std::minmax_element(r.mib.begin(), r.mib.end());
        std::printf("%-26s %10.1f %10.1f %10.1f", r.name.c_str(), median(r.mib), *lo, *hi);
        if (peer) std::printf(" %7.2fx", median(r.mib) / median(residents[0].mib));
        std::printf("\n");
    }
    return 0;
}
