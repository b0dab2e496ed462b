// The working-key cache: derived once per pass phrase and mode, invisible in
// the output, and safe to share between threads.
#include "reference.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tavrel::crypto {
namespace {

TEST(KeyCache, DerivesOncePerPassPhraseBlockAndMode) {
    const std::u16string pass = u"a pass phrase of 32 bytes, exact";
    ASSERT_EQ(Utf8::encode(pass).size(), 32u);
    // The reference expands keys too; work it out before counting.
    const auto expected128 = ref::encrypt(u"value", pass, 128, 1000);
    AES::clearKeyCache();
    const auto start = AES::keyExpansionCount();

    const auto enc = AES::encrypt(u"value", pass, 256, 1000);
    // Deriving takes two expansions: one of the pass-phrase block, one of
    // the working key.
    EXPECT_EQ(AES::keyExpansionCount(), start + 2);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(AES::decrypt(enc, pass, 256), u"value");
        EXPECT_EQ(AES::encrypt(u"value", pass, 256, 1000), enc);
        // Bytes beyond the first 32 play no part, so they share the entry.
        EXPECT_EQ(AES::encrypt(u"value", pass + u"tail", 256, 1000), enc);
    }
    EXPECT_EQ(AES::keyExpansionCount(), start + 2);

    const auto enc128 = AES::encrypt(u"value", pass, 128, 1000);
    EXPECT_EQ(AES::keyExpansionCount(), start + 4);
    EXPECT_EQ(enc128, expected128);
    EXPECT_NE(enc128, enc);

    AES::clearKeyCache();
    EXPECT_EQ(AES::decrypt(enc, pass, 256), u"value");
    EXPECT_EQ(AES::keyExpansionCount(), start + 6);
}

// Many threads, more pass phrases than the cache keeps (so entries are
// dropped while others use them), every mode: each result must be the one
// worked out beforehand by the step-by-step reference.
TEST(KeyCache, ConcurrentUseGivesCorrectResults) {
    struct Job {
        std::u16string pass;
        int mode;
        std::u16string text;
        std::u16string expected;
    };
    std::vector<Job> jobs;
    for (int i = 0; i < 40; ++i) {
        Job job;
        job.pass = u"pass phrase " + std::u16string(static_cast<std::size_t>(i % 7), u'#') +
                   static_cast<char16_t>(u'A' + i);
        job.mode = (i % 3 == 0) ? 128 : (i % 3 == 1) ? 192 : 256;
        job.text =
            std::u16string(static_cast<std::size_t>(5 + 3 * i), static_cast<char16_t>(0x40 + i));
        job.expected = ref::encrypt(job.text, job.pass, job.mode, 1700000000123);
        jobs.push_back(std::move(job));
    }
    AES::clearKeyCache();

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 30; ++round) {
                for (std::size_t k = 0; k < jobs.size(); ++k) {
                    const Job& job = jobs[(k + static_cast<std::size_t>(t) * 5) % jobs.size()];
                    if (AES::encrypt(job.text, job.pass, job.mode, 1700000000123) != job.expected ||
                        AES::decrypt(job.expected, job.pass, job.mode) != job.text) {
                        failures.fetch_add(1);
                    }
                }
                if (t == 0 && round % 10 == 0) AES::clearKeyCache();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
} // namespace tavrel::crypto
