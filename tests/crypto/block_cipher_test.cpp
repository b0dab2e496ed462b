// The block cipher against the FIPS-197 known answers.
#include "reference.h"

#include <gtest/gtest.h>

namespace tavrel::crypto {
namespace {

using ref::fromHex;
using ref::toHex;

struct KnownAnswer {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

class BlockCipherKnownAnswer : public ::testing::TestWithParam<KnownAnswer> {};

TEST_P(BlockCipherKnownAnswer, MatchesPublishedCiphertext) {
    const KnownAnswer& c = GetParam();
    const AES::KeySchedule w = AES::keyExpansion(fromHex(c.key));
    const std::size_t keyWords = std::string_view(c.key).size() / 8;
    EXPECT_EQ(w.size(), 4 * (keyWords + 6 + 1));
    EXPECT_EQ(toHex(AES::cipher(ref::block(fromHex(c.plain)), w)), c.cipher);
}

INSTANTIATE_TEST_SUITE_P(
    Fips197, BlockCipherKnownAnswer,
    ::testing::Values(
        KnownAnswer{"C1_Aes128", "000102030405060708090a0b0c0d0e0f",
                    "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        KnownAnswer{"C2_Aes192", "000102030405060708090a0b0c0d0e0f1011121314151617",
                    "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        KnownAnswer{"C3_Aes256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
                    "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
        KnownAnswer{"B_Example", "2b7e151628aed2a6abf7158809cf4f3c",
                    "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"}),
    [](const auto& p) { return std::string(p.param.name); });

// Words of the expanded keys of the key-expansion examples (first derived
// word and last word), which locate a fault that the ciphertext alone hides.
TEST(KeyExpansion, MatchesPublishedWords) {
    struct Case {
        const char* key;
        std::size_t firstDerived;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", 4, "a0fafe17", "b6630ca6"},
        {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", 6, "fe0c91f7", "01002202"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", 8, "9ba35411",
         "706c631e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const AES::KeySchedule w = AES::keyExpansion(fromHex(c.key));
        EXPECT_EQ(toHex(w[c.firstDerived]), c.first);
        EXPECT_EQ(toHex(w.back()), c.last);
    }
}

// The first round of the cipher example, one step at a time; states are in
// input byte order (column by column).
TEST(RoundSteps, FollowTheCipherExample) {
    const AES::KeySchedule w = AES::keyExpansion(fromHex("2b7e151628aed2a6abf7158809cf4f3c"));
    AES::Block s = ref::block(fromHex("3243f6a8885a308d313198a2e0370734"));
    AES::addRoundKey(s, w, 0);
    EXPECT_EQ(toHex(s), "193de3bea0f4e22b9ac68d2ae9f84808");
    AES::subBytes(s);
    EXPECT_EQ(toHex(s), "d42711aee0bf98f1b8b45de51e415230");
    AES::shiftRows(s);
    EXPECT_EQ(toHex(s), "d4bf5d30e0b452aeb84111f11e2798e5");
    AES::mixColumns(s);
    EXPECT_EQ(toHex(s), "046681e5e0cb199a48f8d37a2806264c");
    AES::addRoundKey(s, w, 1);
    EXPECT_EQ(toHex(s), "a49c7ff2689f352b6b5bea43026a5049");

    EXPECT_EQ(toHex(AES::rotWord({0x09, 0xcf, 0x4f, 0x3c})), "cf4f3c09");
    EXPECT_EQ(toHex(AES::subWord({0xcf, 0x4f, 0x3c, 0x09})), "8a84eb01");
}

// The block functions are public; sizes that FIPS-197 does not define must
// be refused, not read past the tables or the schedule.
TEST(BlockCipher, RejectsUndefinedKeyAndScheduleSizes) {
    for (const std::size_t size : {0u, 1u, 4u, 8u, 15u, 17u, 20u, 28u, 33u, 64u}) {
        SCOPED_TRACE(size);
        EXPECT_THROW(AES::keyExpansion(Bytes(size, 0x11)), std::invalid_argument);
    }
    const AES::Block zero{};
    for (const std::size_t words : {0u, 4u, 8u, 43u, 45u, 56u, 64u}) {
        SCOPED_TRACE(words);
        EXPECT_THROW(AES::cipher(zero, AES::KeySchedule(words)), std::invalid_argument);
    }
    const AES::KeySchedule w = AES::keyExpansion(Bytes(16, 0));
    AES::Block s{};
    EXPECT_THROW(AES::addRoundKey(s, w, 11), std::invalid_argument);
    EXPECT_THROW(AES::addRoundKey(s, w, -1), std::invalid_argument);
}

} // namespace
} // namespace tavrel::crypto
