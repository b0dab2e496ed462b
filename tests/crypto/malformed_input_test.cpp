// Decryption reads whatever it is given: stored texts that were damaged, or
// were never made by the cipher, decrypt to something and never raise.
#include "reference.h"

#include <gtest/gtest.h>

#include <random>

namespace tavrel::crypto {
namespace {

using ref::u16;

const std::u16string kVaultKey = u"0123456789ABCDEF0123456789";

std::vector<std::u16string> malformedInputs() {
    std::vector<std::u16string> inputs = {
        u"",
        u"A",
        u"AB",
        u"ABC",
        u"ABCD",               // 3 bytes
        u"AAAAAAAAAAA=",       // exactly 8 bytes
        u"AAAAAAAAAAAA",       // 9 bytes
        u"AAAAAAAAAAAAA",      // 9 bytes and a short group
        u"AQAAAAAAAAD1Y4atHw", // padding cut off
        u"AQAAAAAAAAD1Y4atHw===",
        u"=",
        u"==",
        u"====",
        u"=AAAAAAAAAAAAAAA",
        u"AQAA=AAAAAAAAAAAAAA=",
        u"A=A=A=A=A=A=A=A=",
        u"QQ==QQ==QQ==QQ==",
        u"!!!!!!!!!!!!!!!!!!!!",
        u"AQAAAAAAAAD1 Y4atHw==",
        u"AQAAAAAAAAD1\nY4atHw==\n",
        u"-_-_-_-_-_-_-_-_-_", // the URL-safe alphabet is not this one
        u"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
        std::u16string(20, char16_t{0xFFFF}),
        std::u16string(13, char16_t{0xD800}),
        std::u16string(17, u'\0'),
        u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600",
        std::u16string(4099, u'='),
        std::u16string(4097, u'/'),
    };
    std::mt19937 rng(42);
    for (int i = 0; i < 40; ++i) {
        std::u16string s(static_cast<std::size_t>(rng() % 64), u'\0');
        for (auto& c : s) {
            // Mostly alphabet characters, with "=" and strays sprinkled in.
            const auto pick = static_cast<unsigned>(rng() % 80);
            c = pick < 65 ? Base64::code[pick] : static_cast<char16_t>(rng() % 0x10000);
        }
        inputs.push_back(s);
    }
    return inputs;
}

TEST(MalformedInput, DecryptsByTheRulesAndNeverThrows) {
    for (const std::u16string& input : malformedInputs()) {
        SCOPED_TRACE(ref::toHex(ref::utf8Encode(input)));
        const Bytes decoded = Base64::decode(input);
        for (const int mode : {128, 192, 256}) {
            std::u16string text;
            ASSERT_NO_THROW(text = AES::decrypt(input, kVaultKey, mode));
            EXPECT_EQ(text, Utf8::decode(ref::decryptBytes(decoded, kVaultKey, mode)));
            if (decoded.size() <= 8) {
                EXPECT_TRUE(text.empty());
            }
        }
    }
}

// Without an integrity check, damage inside the ciphertext is not detected;
// it stays in its own byte and the rest of the text is read by the same rules.
TEST(MalformedInput, DamageStaysWhereItIs) {
    const std::u16string text = u"0123456789abcdefXYZ";
    const std::u16string enc = AES::encrypt(text, kVaultKey, 256, 1700000000123);
    std::u16string flipped = enc;
    // Character 20 carries bits 120-125, all within byte 15: ciphertext
    // byte 7. Flipping its lowest bit flips bit 2 of that byte.
    flipped[20] = Base64::code[Base64::code.find(flipped[20]) ^ 1];
    const std::u16string damaged = AES::decrypt(flipped, kVaultKey, 256);
    ASSERT_EQ(damaged.size(), text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != 7) {
            EXPECT_EQ(damaged[i], text[i]) << i;
        }
    }
    EXPECT_EQ(damaged[7], text[7] ^ 0x04);
}

} // namespace
} // namespace tavrel::crypto
