// The encrypted-text format: nonce, key derivation, counter mode and Base64,
// checked against values derived outside the production code.
#include "reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <random>

namespace tavrel::crypto {
namespace {

using ref::fromHex;
using ref::toHex;
using ref::u16;

// These are the three key sizes in bits that the loops below run through; the rejection test
// covers values beside them.
constexpr int kModes[] = {AES::BIT_KEY_128, AES::BIT_KEY_192, AES::BIT_KEY_256};
// The clock reading is cut to its low 32 bits, so adding this amount to a reading leaves the nonce
// unchanged, while adding half of it flips the top bit and changes the nonce.
constexpr std::int64_t k2To32 = 4294967296LL;
// It has 26 ASCII characters and so 26 bytes: a 256-bit key needs six zero bytes of padding after
// it, while the 192-bit and 128-bit modes use just its first 24 and 16 bytes.
const std::u16string kVaultKey = u"0123456789ABCDEF0123456789";

// Drawing from the whole 16-bit range also yields unpaired surrogates, which the text encoding has
// to carry unchanged. The distribution works on unsigned because the standard does not allow
// char16_t there. Its exact output may differ between standard libraries, so tests should compare
// results with the reference or with the input, not with stored literals.
std::u16string randomUnits(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<unsigned> unit(0, 0xFFFF);
    std::u16string text(size, u'\0');
    for (auto& c : text)
        c = static_cast<char16_t>(unit(rng));
    return text;
}

TEST(KeyMode, OtherModesFailBeforeAnyWork) {
    // The list holds neighbours of the valid sizes, a negated one, the key lengths in bytes (16
    // and 32) instead of bits, and the extremes of int.
    for (const int mode : {100, 0, -256, 127, 129, 255, 257, 512, 16, 32, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(mode);
        // The count is read before the calls and compared after them, so a mode check placed after
        // the key expansion would fail here even if it raised the right error.
        const auto expansions = AES::keyExpansionCount();
        // A call that returns normally reaches ADD_FAILURE; an exception of another type is not
        // caught here and fails the test by leaving it.
        const auto expectMessage = [](auto&& call) {
            try {
                call();
                ADD_FAILURE() << "no error raised";
            } catch (const KeyModeError& e) {
                EXPECT_STREQ(e.what(), "Must be a key mode of either 128, 192, 256 bits");
            }
        };
        expectMessage([&] { AES::encrypt(u"text", kVaultKey, mode); });
        expectMessage([&] { AES::encrypt(u"text", kVaultKey, mode, 1000); });
        expectMessage([&] { AES::encrypt(u"text", kVaultKey, mode, AES::nonceFor(1000)); });
        expectMessage([&] { AES::decrypt(u"AQAAAAAAAAD1Y4atHw==", kVaultKey, mode); });
        // Empty input must not take a shortcut past the mode check.
        expectMessage([&] { AES::decrypt(u"", u"", mode); });
        EXPECT_EQ(AES::keyExpansionCount(), expansions);
    }
}

TEST(Nonce, FollowsTheClockRule) {
    struct Case {
        std::int64_t millis;
        const char* hex;
    };
    // With t as the low 32 bits read as a signed number, the first four bytes are s = t / 1000 in
    // little-endian order and the last four repeat the low byte of r. For negative t, s is rounded
    // down but r keeps the sign of t, so s * 1000 + r need not give t back: -1001 has s = -2
    // (feffffff) and r = -1 (ff).
    const Case cases[] = {
        {1700000000123, "76aff3ffa3a3a3a3"}, // t = -807049093: s = -807050, r = -93
        {999, "00000000e7e7e7e7"},
        {1000, "0100000000000000"},
        {1256, "0100000000000000"}, // r = 256 keeps only its low byte
        {0, "0000000000000000"},
        {-1, "ffffffffffffffff"},
        {-1000, "ffffffff00000000"},
        {-1001, "feffffffffffffff"},         // s rounds toward minus infinity
        {2147483648LL, "643bdfff78787878"},  // t = INT32_MIN
        {2147483647LL, "9bc4200087878787"},  // t = INT32_MAX: s = 2147483, r = 647
        {k2To32 + 1000, "0100000000000000"}, // only the low 32 bits count
        {-k2To32 - 1, "ffffffffffffffff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.millis);
        EXPECT_EQ(toHex(AES::nonceFor(c.millis)), c.hex);
        // Checking the reference against the same literals matters because later tests take its
        // nonces as the expected ones.
        EXPECT_EQ(toHex(ref::nonce(c.millis)), c.hex);
        // The stored form starts with exactly these bytes.
        const Bytes stored = Base64::decode(AES::encrypt(u"abc", kVaultKey, 256, c.millis));
        EXPECT_EQ(toHex(stored.data(), 8), c.hex);
    }
}

TEST(EncryptedText, LengthFollowsTheByteCount) {
    struct Case {
        std::u16string text;
        std::size_t length;
        std::size_t padding; // trailing "=" characters
    };
    // With n bytes of encoded text the length is 4 * ceil((8 + n) / 3): "abcde" gives 13 bytes,
    // five groups, 20 characters, and the single byte in the last group leaves two "=". The emoji
    // counts as 6 bytes because its two surrogates are encoded separately at 3 bytes each, not as
    // one 4-byte UTF-8 sequence.
    const Case cases[] = {
        {u"", 12, 1}, // the 8 nonce bytes alone
        {u"a", 12, 0},
        {u"abcde", 20, 2},
        {u"abcdefghijklmnop", 32, 0},
        {u"abcdefghijklmnopq", 36, 2},
        {u"\u00e9\u00e9\u00e9\u00e9\u00e9", 24, 0}, // 10 bytes
        {u"\U0001F600", 20, 1},                     // 6 bytes
        {std::u16string(3, u'\0'), 16, 1},          // NUL units count too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toHex(ref::utf8Encode(c.text)));
        for (const int mode : kModes) {
            const std::u16string enc = AES::encrypt(c.text, kVaultKey, mode, 1000);
            ASSERT_EQ(enc.size(), c.length);
            // The index of the last character other than "=" is subtracted from the last index,
            // which leaves the number of padding characters.
            EXPECT_EQ(enc.size() - 1 - enc.find_last_not_of(u'='), c.padding);
        }
    }
    const std::u16string empty = AES::encrypt(u"", kVaultKey, 256, 1000);
    EXPECT_EQ(empty, u"AQAAAAAAAAA=");
    EXPECT_EQ(toHex(Base64::decode(empty)), "0100000000000000");
    EXPECT_EQ(AES::decrypt(empty, kVaultKey, 256), u"");
}

TEST(EncryptedText, SecondBlockUsesBlockIndexOne) {
    const std::u16string text = u"abcdefghijklmnopq"; // 17 bytes
    const Bytes stored = Base64::decode(AES::encrypt(text, kVaultKey, 256, 1000));
    // This must stop the test on a mismatch, since the checks below index up to byte 24.
    ASSERT_EQ(stored.size(), 8u + 17u);
    const AES::KeySchedule w = ref::workingKey(kVaultKey, 256);
    // The nonce fills the first eight bytes of the counter block and the block index the last
    // eight, most significant byte first. Index 0 therefore leaves them zero, and index 1 sets
    // only byte 15.
    AES::Block counter = ref::block(fromHex("0100000000000000"));
    const AES::Block first = AES::cipher(counter, w);
    counter[15] = 1;
    const AES::Block second = AES::cipher(counter, w);
    for (std::size_t j = 0; j < 16; ++j) {
        // The text is ASCII, so unit j is also byte j of the encoded text and can be combined with
        // the key stream directly.
        EXPECT_EQ(stored[8 + j], static_cast<std::uint8_t>(text[j] ^ first[j]));
    }
    // The 17th byte uses only the first byte of the second key-stream block; the other fifteen are
    // dropped and the ciphertext is not padded.
    EXPECT_EQ(stored[8 + 16], static_cast<std::uint8_t>(u'q' ^ second[0]));
}

// Whole encrypted texts computed with OpenSSL's command-line AES (ECB on
// single blocks) from the derivation and counter rules, outside this code.
TEST(EncryptedText, MatchesIndependentlyComputedValues) {
    struct Case {
        std::u16string text;
        std::u16string passPhrase;
        int mode;
        std::int64_t millis;
        std::u16string expected;
    };
    // Between them the rows cover a text running into a second block, a nonce with no ciphertext,
    // pass phrases shorter than the key, multi-byte characters in both text and pass phrase, and a
    // 40-byte pass phrase cut to 32.
    const Case cases[] = {
        {u"Tavrel vault 2024!", kVaultKey, 256, 1700000000123,
         u"dq/z/6Ojo6OsTxgOwwGHwpcsCaCxHH4HxfQ="},
        {u"", kVaultKey, 256, 1700000000123, u"dq/z/6Ojo6M="},
        {u"hello", u"pass phrase", 128, 1000, u"AQAAAAAAAAD1Y4atHw=="},
        {u"\u20acuro \U0001F600", u"\u00fcn\u00efc\u00f8d\u00e9 key", 192, 999,
         u"AAAAAOfn5+f0zJ4+eLiEZz5zvFVN"},
        {std::u16string(40, u'x'), std::u16string(40, u'a'), 256, -1,
         u"//////////9YfxjoE0uNl6yEY1OMQsr/K9jIKKWY/EDPfH/8YtlvErqc2LgScGto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toHex(ref::utf8Encode(c.expected)));
        EXPECT_EQ(AES::encrypt(c.text, c.passPhrase, c.mode, c.millis), c.expected);
        // Decryption takes no clock reading, because the nonce is read from the front of the
        // stored text.
        EXPECT_EQ(AES::decrypt(c.expected, c.passPhrase, c.mode), c.text);
    }
}

// The table-driven rounds and the cached working key must give what the
// step-by-step cipher gives, for every length of last block and every mode.
TEST(EncryptedText, AgreesWithStepByStepCipher) {
    const std::u16string passPhrases[] = {
        u"",
        u"k",
        kVaultKey,
        u"a pass phrase longer than thirty-two bytes in all",
        u"\u00e9\u20ac\U0001F600\uffff",
    };
    unsigned seed = 1;
    for (const int mode : kModes) {
        for (const auto& pass : passPhrases) {
            // For one-byte units, lengths up to 70 give every last-block length and reach a fifth
            // block (70 = 4 * 16 + 6).
            for (std::size_t size = 0; size <= 70; ++size) {
                SCOPED_TRACE(::testing::Message()
                             << mode << " " << toHex(ref::utf8Encode(pass)) << " " << size);
                // The seed's parity picks random units or plain letters. As 71 lengths is an odd
                // number, the choice for a given length flips from one pass phrase to the next, so
                // within each mode every length is tried with both kinds of text.
                const std::u16string text =
                    seed % 2 ? randomUnits(size, seed) : std::u16string(size, u'A');
                // The seed is raised here, after the text was built from it, so each round has its
                // own clock reading as well.
                const std::int64_t millis = 1700000000000LL + 7919LL * seed++;
                ASSERT_EQ(AES::encrypt(text, pass, mode, millis),
                          ref::encrypt(text, pass, mode, millis));
            }
        }
    }
}

// A nonce given as bytes is stored as it is and drives the counter mode;
// the clock reading form is the same encryption under nonceFor(reading).
TEST(EncryptedText, TakesAGivenNonceAsItIs) {
    // The last two end in four unequal bytes, which nonceFor cannot produce, so they show that
    // given bytes are not passed through the clock rule.
    const char* nonces[] = {"0000000000000000", "ffffffffffffffff", "0123456789abcdef",
                            "76aff3ff78563412"};
    const std::u16string texts[] = {u"", u"abc", u"abcdefghijklmnopq", randomUnits(40, 7)};
    for (const int mode : kModes) {
        for (const char* hex : nonces) {
            const Bytes bytes = fromHex(hex);
            std::array<std::uint8_t, 8> nonce{};
            std::copy(bytes.begin(), bytes.end(), nonce.begin());
            for (const auto& text : texts) {
                SCOPED_TRACE(::testing::Message() << mode << " " << hex << " " << text.size());
                const std::u16string enc = AES::encrypt(text, kVaultKey, mode, nonce);
                EXPECT_EQ(toHex(Base64::decode(enc).data(), 8), hex);
                EXPECT_EQ(enc, ref::encrypt(text, kVaultKey, mode, bytes));
                EXPECT_EQ(AES::decrypt(enc, kVaultKey, mode), text);
            }
        }
        for (const std::int64_t millis : {std::int64_t{1700000000123}, std::int64_t{-1001}}) {
            EXPECT_EQ(AES::encrypt(u"field", kVaultKey, mode, millis),
                      AES::encrypt(u"field", kVaultKey, mode, AES::nonceFor(millis)));
        }
    }
}

TEST(EncryptedText, SameTextExactlyWhenNoncesAgree) {
    struct Case {
        std::int64_t a, b;
        bool same;
    };
    // Two readings agree when both s and the low byte of r agree. 1256 and 1512 both have s = 1,
    // with r = 256 and 512, whose low bytes are 0; 999 and 1255 differ in s (0 and 1) and in the
    // low byte (e7 and ff).
    const Case cases[] = {
        {1000, 1000, true},
        {1000, 1256, true}, // r 0 and 256 share their low byte
        {1256, 1512, true},
        {1000, 1000 + k2To32, true}, // the 32-bit clock wraps
        {1700000000123, 1700000000123 + k2To32, true},
        {-1, k2To32 - 1, true},
        {1000, 1001, false},
        {1000, 2000, false}, // same r, other s
        {999, 1255, false},
        {1700000000123, 1700000000124, false},
        {1000, 1000 + k2To32 / 2, false},
    };
    const std::u16string text = u"the same field text";
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " " << c.b);
        const auto x = AES::encrypt(text, kVaultKey, 256, c.a);
        const auto y = AES::encrypt(text, kVaultKey, 256, c.b);
        EXPECT_EQ(x == y, c.same);
        EXPECT_EQ(AES::decrypt(x, kVaultKey, 256), text);
        EXPECT_EQ(AES::decrypt(y, kVaultKey, 256), text);
    }
}

TEST(PassPhrase, OnlyTheFirstKeyLengthBytesCount) {
    struct Case {
        int mode;
        std::u16string a, b;
        bool same;
    };
    // The 31 one-byte letters leave room for exactly one more byte of a 256-bit key. That makes
    // byte 32 the deciding one, and a two-byte character placed there is cut in half.
    const std::u16string a31(31, u'A');
    const Case cases[] = {
        {256, a31 + u"Ax", a31 + u"Ayz", true},
        {192, std::u16string(24, u'k') + u"1", std::u16string(24, u'k') + u"2", true},
        {128, std::u16string(16, u'k') + u"1", std::u16string(16, u'k') + u"2", true},
        {128, std::u16string(16, u'k') + u"1", std::u16string(16, u'k'), true},
        // Bytes, not units: U+00E9 is C3 A9 and U+00C3 is C3 83.
        {256, a31 + u"\u00e9", a31 + u"\u00c3", true},
        // Trailing NUL units are the same as the zero padding.
        {256, kVaultKey, kVaultKey + u'\0', true},
        {256, a31 + u"x", a31 + u"y", false},
        {192, std::u16string(23, u'k') + u"1", std::u16string(23, u'k') + u"2", false},
        {256, kVaultKey, u"0123456789abcdef0123456789", false}, // case matters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << " " << toHex(ref::utf8Encode(c.b)));
        // Both calls share one clock reading and so one nonce, which leaves the key as the only
        // possible cause of a difference.
        const auto x = AES::encrypt(u"field value", c.a, c.mode, 123456789);
        const auto y = AES::encrypt(u"field value", c.b, c.mode, 123456789);
        EXPECT_EQ(x == y, c.same);
    }
}

// The format carries no check value, so a wrong key just yields a different key stream and decodes
// to other text. Callers cannot rely on an exception to detect a wrong pass phrase.
TEST(PassPhrase, WrongOneGivesOtherTextWithoutError) {
    const std::u16string text = u"my PIN is 1234";
    for (const int mode : kModes) {
        SCOPED_TRACE(mode);
        const auto enc = AES::encrypt(text, kVaultKey, mode);
        std::u16string wrong;
        EXPECT_NO_THROW(wrong = AES::decrypt(enc, u"1123456789ABCDEF0123456789", mode));
        EXPECT_NE(wrong, text);
        EXPECT_EQ(AES::decrypt(enc, kVaultKey, mode), text);
        // The same pass phrase in another mode is another key as well.
        const int other = mode == 256 ? 128 : 256;
        EXPECT_NE(AES::decrypt(enc, kVaultKey, other), text);
    }
}

TEST(RoundTrip, KeepsEveryUnitInEveryMode) {
    // Unpaired and swapped surrogates survive because each unit is encoded by itself; a strict
    // UTF-8 conversion would reject or replace them.
    const std::u16string texts[] = {
        u"",
        u"a",
        std::u16string(5, u'\0'),
        std::u16string{u'x', u'\0', u'y'},
        std::u16string(1, char16_t{0xD800}),                // unpaired high surrogate
        std::u16string(1, char16_t{0xDC00}),                // unpaired low surrogate
        std::u16string{char16_t{0xDE00}, char16_t{0xD83D}}, // pair in the wrong order
        u"\U0001F600 \U0010FFFF",
        u"\uffff\ufffe\ufeff",
        u"Gr\u00fc\u00dfe \u20ac 12,50 \u65e5\u672c",
        randomUnits(1000, 99),
    };
    for (const int mode : kModes) {
        for (const auto& text : texts) {
            SCOPED_TRACE(::testing::Message() << mode << " " << toHex(ref::utf8Encode(text)));
            EXPECT_EQ(AES::decrypt(AES::encrypt(text, kVaultKey, mode), kVaultKey, mode), text);
            // This adds a negative clock reading and a one-character pass phrase to the round
            // trip.
            EXPECT_EQ(AES::decrypt(AES::encrypt(text, u"x", mode, -5), u"x", mode), text);
        }
    }
}

TEST(RoundTrip, OneMebibyteText) {
    // The size counts UTF-16 units. Most random units take three bytes, so about 3.1 million bytes
    // are encrypted, and a block index above 65535 needs a third byte.
    const std::u16string text = randomUnits(1 << 20, 2024);
    for (const int mode : kModes) {
        SCOPED_TRACE(mode);
        const auto enc = AES::encrypt(text, kVaultKey, mode, 1700000000123);
        EXPECT_EQ(AES::decrypt(enc, kVaultKey, mode), text);
        // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of some four
        // million characters.
        if (mode == AES::BIT_KEY_256) {
            // Some 190 000 blocks: the block index outgrows its lowest bytes.
            EXPECT_TRUE(enc == ref::encrypt(text, kVaultKey, mode, 1700000000123));
        }
    }
}

} // namespace
} // namespace tavrel::crypto
