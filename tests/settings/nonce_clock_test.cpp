#include "app/nonce_clock.h"
#include "crypto/aes.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <thread>
#include <vector>

namespace tavrel {
namespace {

using Nonce = std::array<std::uint8_t, 8>;

TEST(NonceClock, FollowsTheClockAndNeverRepeatsANonce) {
    // 2^32 s is a whole wrap of the format's clock, so this reading stands
    // at 500 ms into second 0 of it; it is ahead of all earlier ones and is
    // given as it is.
    const qint64 ahead = 4'294'967'296'000 + 500;
    EXPECT_EQ(nonceMillis(ahead), ahead);
    // Readings at or before the last one move on by a millisecond ...
    EXPECT_EQ(nonceMillis(ahead), ahead + 1);
    EXPECT_EQ(nonceMillis(ahead - 10'000), ahead + 2);
    for (int i = 3; i < 256; ++i) {
        EXPECT_EQ(nonceMillis(ahead), ahead + i);
    }
    // ... and past every reading whose nonce that second has had: the 256
    // readings from 500 ms on hold every low byte, so the rest of the second
    // (756 ms has 500 ms's nonce, and so on) is skipped.
    EXPECT_EQ(crypto::AES::nonceFor(ahead + 256), crypto::AES::nonceFor(ahead));
    EXPECT_EQ(nonceMillis(ahead), ahead + 500);
    EXPECT_EQ(nonceMillis(ahead + 501), ahead + 501);
}

TEST(NonceClock, ThreadsGetNoNonceTwice) {
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::vector<std::vector<qint64>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&got, t] {
            for (int i = 0; i < kEach; ++i) {
                got[static_cast<std::size_t>(t)].push_back(nonceMillis(1'700'000'000'000));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::set<Nonce> nonces;
    for (const auto& readings : got) {
        for (qint64 reading : readings) {
            EXPECT_TRUE(nonces.insert(crypto::AES::nonceFor(reading)).second);
        }
    }
    EXPECT_EQ(nonces.size(), static_cast<std::size_t>(kThreads * kEach));
}

} // namespace
} // namespace tavrel
