// The nonce source of every encryption: bytes 0-3 the clock's seconds as the
// format writes them, bytes 4-7 a count of the process; no nonce twice within
// a process, on any number of threads, nor between processes run one after
// the other or side by side.
#include "app/field_cipher.h"
#include "app/nonce_source.h"
#include "crypto/aes.h"

#include <QDateTime>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tavrel {
namespace {

using crypto::AES;

const QString kKey = QStringLiteral("0123456789ABCDEF0123456789");

std::string hex(const std::uint8_t* data, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

std::string secondsHex(const Nonce& nonce) {
    return hex(nonce.data(), 4);
}
std::string countHex(const Nonce& nonce) {
    return hex(nonce.data() + 4, 4);
}

// The nonce an encrypted text carries.
Nonce nonceOf(const QString& stored) {
    const crypto::Bytes raw = crypto::Base64::decode(stored.toStdU16String());
    Nonce nonce{};
    std::copy_n(raw.begin(), std::min<std::size_t>(raw.size(), 8), nonce.begin());
    return nonce;
}

// Bytes 0-3 as the format gives them for every reading from `from` to `to`.
std::set<std::string> secondsBetween(qint64 from, qint64 to) {
    std::set<std::string> out;
    for (qint64 t = from; t < to + 1000; t += 1000) {
        out.insert(secondsHex(AES::nonceFor(std::min(t, to))));
    }
    return out;
}

TEST(NonceSource, BytesZeroToThreeAreTheReadingsSecondsAndTheCountGoesOnLittleEndian) {
    struct Case {
        qint64 millis;
        const char* seconds; // bytes 0-3, worked out by hand from the format
        const char* count;
    };
    // The count goes on by one for every nonce, whatever the reading, and
    // wraps round after 2^32.
    const Case cases[] = {
        {1700000000123, "76aff3ff", "feffffff"}, // t = -807049093: s = -807050
        {1700000000123, "76aff3ff", "ffffffff"},
        {999, "00000000", "00000000"},
        {1000, "01000000", "01000000"},
        {1256, "01000000", "02000000"},                // 256 ms on: the clock alone would repeat
        {-1001, "feffffff", "03000000"},               // s rounds toward minus infinity
        {2147483648LL, "643bdfff", "04000000"},        // t = INT32_MIN
        {4294967296LL + 1000, "01000000", "05000000"}, // only the low 32 bits count
        {1000, "01000000", "06000000"},                // a second met again
    };
    NonceSource source(0xfffffffe);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.millis);
        const Nonce nonce = source.next(c.millis);
        EXPECT_EQ(secondsHex(nonce), c.seconds);
        EXPECT_EQ(secondsHex(nonce), secondsHex(AES::nonceFor(c.millis)));
        EXPECT_EQ(countHex(nonce), c.count);
    }
}

TEST(NonceSource, EachProcessAndSourceStartsItsCountAtRandom) {
    // Two fixed starts would meet on every run; equal random ones have odds
    // of 2^-32.
    NonceSource a;
    NonceSource b;
    EXPECT_NE(countHex(a.next(1000)), countHex(b.next(1000)));
    EXPECT_NE(countHex(NonceSource::process().next(1000)), countHex(a.next(1000)));
}

// A second whose 2^32 values have all been given is waited out: the next
// nonce belongs to the next second, taken as the reading moved on by the
// wait, and the count goes on. Set up from a state, since handing out 2^32
// nonces takes minutes.
TEST(NonceSource, ASecondThatHadEveryValueIsWaitedOut) {
    struct Case {
        qint64 millis;
        qint64 waitMillis; // to the next second of the format
        const char* seconds;
        const char* nextSeconds;
    };
    const Case cases[] = {
        {1700000000123, 93, "76aff3ff", "77aff3ff"}, // 907 ms into second -807050
        {2147483647, 353, "9bc42000", "643bdfff"},   // the 32-bit reading wraps round
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.millis);
        const Nonce now = AES::nonceFor(c.millis);
        NonceSource::State state;
        state.second = static_cast<std::uint32_t>(now[0] | now[1] << 8 | now[2] << 16 |
                                                  static_cast<std::uint32_t>(now[3]) << 24);
        state.firstOfSecond = 0x1234;
        state.next = 0x1233; // 2^32 - 1 values of this second given
        NonceSource source(state);

        const Nonce last = source.next(c.millis);
        EXPECT_EQ(secondsHex(last), c.seconds);
        EXPECT_EQ(countHex(last), "33120000");

        // The clock stays pinned in the spent second: each call waits.
        for (const char* count : {"34120000", "35120000"}) {
            const auto start = std::chrono::steady_clock::now();
            const Nonce next = source.next(c.millis);
            const auto waited = std::chrono::steady_clock::now() - start;
            EXPECT_GE(waited, std::chrono::milliseconds(c.waitMillis));
            EXPECT_EQ(secondsHex(next), c.nextSeconds);
            EXPECT_EQ(countHex(next), count);
        }
        // A reading in the next second goes on in it.
        const Nonce later = source.next(c.millis + c.waitMillis);
        EXPECT_EQ(secondsHex(later), c.nextSeconds);
        EXPECT_EQ(countHex(later), "36120000");
    }
}

// Texts encrypted through the source and read back: their nonces, and a
// count of those that did not decrypt to their text.
struct Encrypted {
    std::vector<Nonce> nonces;
    int unreadable = 0;
};

Encrypted encryptMany(NonceSource& source, int count, qint64 millis, int tag = 0) {
    Encrypted out;
    out.nonces.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const QString text = QStringLiteral("text %1/%2 \u00fc\U0001F600").arg(tag).arg(i);
        const QString stored = encryptField(text, kKey, source.next(millis));
        out.nonces.push_back(nonceOf(stored));
        if (decryptField(stored, kKey) != text) ++out.unreadable;
    }
    return out;
}

std::size_t repeats(std::vector<Nonce> nonces) {
    std::sort(nonces.begin(), nonces.end());
    return static_cast<std::size_t>(nonces.end() - std::unique(nonces.begin(), nonces.end()));
}

TEST(NonceSource, FourThreadsNeverGetOneNonceTwice) {
    constexpr int kThreads = 4;
    constexpr int kEach = 25'000;
    std::vector<Encrypted> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&got, t] {
            got[static_cast<std::size_t>(t)] =
                encryptMany(NonceSource::process(), kEach, 1'700'000'000'123, t);
        });
    }
    for (auto& thread : threads)
        thread.join();
    std::vector<Nonce> all;
    for (const Encrypted& e : got) {
        all.insert(all.end(), e.nonces.begin(), e.nonces.end());
        EXPECT_EQ(e.unreadable, 0);
    }
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(repeats(all), 0u);
}

// Processes of the printing program, each encrypting kTexts texts through
// the process's source at the real clock.
constexpr int kTexts = 20'000;

struct PrinterRun {
    std::vector<std::string> nonces;
    qint64 startedAt = 0;
    qint64 finishedAt = 0;
};

class Printers {
public:
    explicit Printers(int count) : processes_(static_cast<std::size_t>(count)) {}

    // Starts every process; each waits for a line on its input, which all
    // get at once, so that they encrypt side by side.
    std::vector<PrinterRun> runTogether() {
        std::vector<PrinterRun> runs(processes_.size());
        for (QProcess& p : processes_) {
            p.start(QStringLiteral(TAVREL_NONCE_PRINTER_PATH),
                    {QString::number(kTexts), QStringLiteral("--wait")});
            EXPECT_TRUE(p.waitForStarted());
        }
        const qint64 startedAt = QDateTime::currentMSecsSinceEpoch();
        for (QProcess& p : processes_) {
            p.write("go\n");
            p.closeWriteChannel();
        }
        for (std::size_t i = 0; i < processes_.size(); ++i) {
            runs[i] = finish(processes_[i], startedAt);
        }
        return runs;
    }

private:
    static PrinterRun finish(QProcess& p, qint64 startedAt) {
        PrinterRun run;
        run.startedAt = startedAt;
        EXPECT_TRUE(p.waitForFinished(60000));
        run.finishedAt = QDateTime::currentMSecsSinceEpoch();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty()) run.nonces.push_back(line.toStdString());
        }
        return run;
    }

    std::vector<QProcess> processes_;
};

TEST(NonceSource, ProcessesOneAfterTheOtherAndSideBySideShareNoNonce) {
    std::vector<PrinterRun> runs;
    for (int i = 0; i < 2; ++i) { // one after the other
        runs.push_back(Printers(1).runTogether().front());
    }
    for (const PrinterRun& run : Printers(2).runTogether()) { // side by side
        runs.push_back(run);
    }
    std::set<std::string> all;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        const PrinterRun& run = runs[i];
        ASSERT_EQ(run.nonces.size(), static_cast<std::size_t>(kTexts));
        // Never ahead of the clock: bytes 0-3 are seconds of the run's time.
        const std::set<std::string> seconds = secondsBetween(run.startedAt, run.finishedAt);
        std::size_t outside = 0;
        std::size_t seenBefore = 0;
        for (const std::string& nonce : run.nonces) {
            ASSERT_EQ(nonce.size(), 16u) << nonce;
            if (!seconds.count(nonce.substr(0, 8))) ++outside;
            if (!all.insert(nonce).second) ++seenBefore;
        }
        EXPECT_EQ(outside, 0u) << "nonces outside the seconds of their run";
        EXPECT_EQ(seenBefore, 0u) << "nonces this or an earlier run had already";
    }
}

} // namespace
} // namespace tavrel
