// tavrel-cli import of N KeePassXC CSV rows beside a yardstick in the same
// run: Tavrel's own JSON import of the same records.
//
//   ours       `tavrel-cli import keepassxc.csv` into an empty vault
//              (in-process): recognised, streamed, mapped, written in one
//              transaction.
//   yardstick  `tavrel-cli import --format json own.json` into another
//              empty vault, where own.json is what tavrel-cli export writes
//              of the vault ours filled: the same records, the same fields.
//              Both vaults must then export the same file.
//
// Each side's peak memory growth is measured too, and ours again at a tenth
// of N: a streaming import's peak does not grow with the file.
//
//   foreign_import_bench [N] [runs]   default N = 2000 (a smoke run), runs = 3;
//                                     TAVREL_BENCH_RECORDS=100000 sets N too.
#include "../app/memory.h"
#include "cli/cli.h"
#include "storage/shipped_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tavrel;

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "foreign_import_bench: %s\n", what.c_str());
    std::exit(1);
}

QString makeVault(const QString& dir) {
    QDir().mkpath(dir);
    installShippedDatabase(dir);
    QFile key(QDir(dir).filePath("vault.key"));
    if (!key.open(QIODevice::WriteOnly)) die("cannot write the key");
    key.write("0123456789ABCDEF0123456789");
    return dir;
}

void runCli(const QStringList& args) {
    std::vector<std::string> argv;
    for (const QString& a : args)
        argv.push_back(a.toStdString());
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    if (cli::run(argv, in, out, err) != 0) {
        die("tavrel-cli " + args.join(' ').toStdString() + ": " + err.str());
    }
}

void writeKeepassxcCsv(const QString& path, qsizetype rows) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) die("cannot write");
    file.write("\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\","
               "\"Last Modified\",\"Created\"\n");
    for (qsizetype r = 0; r < rows; ++r) {
        const QString notes = r % 3 ? QString() : QStringLiteral("a note\nover two lines");
        const QString totp =
            r % 5 ? QString() : QStringLiteral("otpauth://totp/s%1?secret=JBSWY3DPEHPK3PXP").arg(r);
        file.write(QStringLiteral("\"Passwords/Group %1\",\"Site %2\",\"user%2@mail.example\","
                                  "\"p4ss-%3-word, \"\"quoted\"\"\",\"https://www.site%2.example/"
                                  "login\",\"%4\",\"%5\",\"0\",\"2024-01-01T00:00:00Z\","
                                  "\"2024-01-01T00:00:00Z\"\n")
                       .arg(r % 20)
                       .arg(r)
                       .arg(r * 7919)
                       .arg(notes, totp)
                       .toUtf8());
    }
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Measure {
    double seconds = 0;
    long peakKiB = 0;
};

Measure measure(const std::function<void()>& work) {
    const long start = bench::startPeakMeasurement();
    QElapsedTimer timer;
    timer.start();
    work();
    return {static_cast<double>(timer.nsecsElapsed()) / 1e9, bench::peakGrowthKiB(start)};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qsizetype records = 2000;
    if (const char* env = std::getenv("TAVREL_BENCH_RECORDS")) records = std::atoll(env);
    if (argc > 1) records = std::atoll(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    if (records < 10 || runs < 1) die("usage: foreign_import_bench [records >= 10] [runs]");

    QTemporaryDir tmp;
    const QString csv = QDir(tmp.path()).filePath("keepassxc.csv");
    const QString tenth = QDir(tmp.path()).filePath("tenth.csv");
    writeKeepassxcCsv(csv, records);
    writeKeepassxcCsv(tenth, records / 10);

    std::vector<double> ourTime, yardTime;
    std::vector<long> ourPeak, yardPeak, tenthPeak;
    for (int run = 0; run < runs; ++run) {
        const QString dir = QDir(tmp.path()).filePath(QStringLiteral("run%1").arg(run));
        const QString ours = makeVault(QDir(dir).filePath("ours"));
        const QString yard = makeVault(QDir(dir).filePath("yard"));
        const QString small = makeVault(QDir(dir).filePath("small"));
        const Measure o = measure([&] { runCli({"import", csv, "--data-dir", ours}); });
        const QString own = QDir(dir).filePath("own.json");
        runCli({"export", "--format", "json", own, "--data-dir", ours});
        const Measure y = measure([&] {
            runCli({"import", "--format", "json", own, "--data-dir", yard});
        });
        const Measure t = measure([&] { runCli({"import", tenth, "--data-dir", small}); });
        const QString again = QDir(dir).filePath("again.json");
        runCli({"export", "--format", "json", again, "--data-dir", yard});
        if (contentOf(own) != contentOf(again)) die("the two vaults differ");
        ourTime.push_back(o.seconds);
        yardTime.push_back(y.seconds);
        ourPeak.push_back(o.peakKiB);
        yardPeak.push_back(y.peakKiB);
        tenthPeak.push_back(t.peakKiB);
        QDir(dir).removeRecursively();
    }
    const auto medianKiB = [](const std::vector<long>& v) {
        std::vector<double> d(v.begin(), v.end());
        return median(d);
    };
    std::printf("%lld KeePassXC CSV rows, %d runs, medians\n", static_cast<long long>(records),
                runs);
    std::printf("%-28s %10s %12s %8s\n", "what", "keepassxc", "own_json", "ratio");
    std::printf("%-28s %10.3f %12.3f %7.2fx\n", "import seconds", median(ourTime), median(yardTime),
                median(ourTime) / median(yardTime));
    std::printf("%-28s %10.0f %12.0f %7.2fx\n", "import peak growth KiB", medianKiB(ourPeak),
                medianKiB(yardPeak), medianKiB(ourPeak) / std::max(1.0, medianKiB(yardPeak)));
    std::printf("%-28s %10.0f %12s\n", "keepassxc at N/10, peak KiB", medianKiB(tenthPeak), "");
    return 0;
}
