// The byte form of texts (Utf8) and the Base64 carrier, including the
// lenient decoding that existing vaults may depend on.
#include "reference.h"

#include <gtest/gtest.h>

#include <random>

namespace tavrel::crypto {
namespace {

using ref::fromHex;
using ref::toHex;
using ref::u16;

TEST(Utf8, EncodesEachUnitOnItsOwn) {
    struct Case {
        std::u16string text;
        const char* hex;
    };
    const Case cases[] = {
        {u"", ""},
        {std::u16string(1, u'\0'), "00"},
        {u"\u007f", "7f"},
        {u"\u0080", "c280"},
        {u"\u00e9", "c3a9"},
        {u"\u07ff", "dfbf"},
        {u"\u0800", "e0a080"},
        {u"\u20ac", "e282ac"},
        {u"\uffff", "efbfbf"},
        // A surrogate pair is two 3-byte sequences (CESU-8), not one of 4.
        {u"\U0001F600", "eda0bdedb880"},
        {std::u16string(1, char16_t{0xD800}), "eda080"},
        {std::u16string(1, char16_t{0xDFFF}), "edbfbf"},
        {u"a\u00e9\u20ac", "61c3a9e282ac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(toHex(Utf8::encode(c.text)), c.hex);
    }
}

TEST(Utf8, DecodesAnyBytesByTheLeadByte) {
    struct Case {
        const char* hex;
        std::u16string units;
    };
    const Case cases[] = {
        {"", u""},
        {"c3a9", u"\u00e9"},
        {"e282ac", u"\u20ac"},
        {"eda0bdedb880", u"\U0001F600"},
        // Missing bytes at the end count as zero.
        {"c3", u"\u00c0"},
        {"e282", u"\u2080"},
        {"ff", u"\uf000"},
        // A stray continuation byte leads a 3-byte sequence.
        {"808080", std::u16string(1, u'\0')},
        {"bf41", u"\uf040"},
        // A standard 4-byte sequence is read as a 3-byte one and a stray.
        {"f09f9880", std::u16string{char16_t{0x07D8}, char16_t{0x0000}}},
        // Overlong forms are read, not refused.
        {"c0af", u"/"},
        {"e080af", u"/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(Utf8::decode(fromHex(c.hex)), c.units);
    }
}

TEST(Utf8, RoundTripsEveryUnit) {
    std::u16string all;
    for (unsigned u = 0; u <= 0xFFFF; ++u)
        all.push_back(static_cast<char16_t>(u));
    EXPECT_EQ(Utf8::encode(all), ref::utf8Encode(all));
    EXPECT_EQ(Utf8::decode(Utf8::encode(all)), all);
}

TEST(Base64, EncodesTheRfc4648Examples) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        SCOPED_TRACE(plain);
        const std::string_view p(plain);
        EXPECT_EQ(Base64::encode(Bytes(p.begin(), p.end())), u16(encoded));
        EXPECT_EQ(Base64::decode(u16(encoded)), Bytes(p.begin(), p.end()));
    }
}

TEST(Base64, EncodesAndDecodesAnyBytes) {
    std::mt19937 rng(7);
    for (std::size_t size = 0; size < 70; ++size) {
        Bytes bytes(size);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(rng());
        SCOPED_TRACE(size);
        EXPECT_EQ(Base64::encode(bytes), ref::base64Encode(bytes));
        EXPECT_EQ(Base64::decode(Base64::encode(bytes)), bytes);
    }
}

// Decoding never fails; these results follow from the group arithmetic and
// were worked out by hand.
TEST(Base64, DecodesMalformedTextByTheGroupRules) {
    struct Case {
        std::u16string text;
        const char* hex;
    };
    const Case cases[] = {
        {u"QQ==", "41"},
        {u"QT==", "41"}, // bits after the kept byte are ignored
        {u"QUI=", "4142"},
        {u"QUJ=", "4142"},
        {u"QUJD", "414243"},
        {u"", ""},
        // A short last group: missing positions count as zero, not as "=".
        {u"Q", "400000"},
        {u"QQ", "410000"},
        {u"QQ=", "41"},
        {u"QUJDQQ", "414243410000"},
        // "=" ends a group only in the third or fourth place...
        {u"=AAA", "000000"},
        {u"A=AA", "040000"}, // "=" in the second place is the value 64
        {u"Q=Q=", "4404"},
        {u"====", "04"},
        {u"AA=A", "00"}, // "=" in the third place alone keeps one byte
        {u"QQ==QUI=", "414142"},
        // ...and a character outside the alphabet sets every bit of its own
        // field and of the fields before it.
        {u"*AAA", "fc0000"},
        {u"A*AA", "fff000"},
        {u"AA*A", "ffffc0"},
        {u"AAA*", "ffffff"},
        {u"AA=*", "ff"},
        {u"QQ=*", "ff"},
        {u" QUJ", "fd0509"},
        {std::u16string(4, char16_t{0xFFFF}), "ffffff"},
        {u"\u0141AAA", "fc0000"}, // not taken modulo 256
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ref::toHex(ref::utf8Encode(c.text)));
        EXPECT_EQ(toHex(Base64::decode(c.text)), c.hex);
    }
}

TEST(Base64, ConvertFlagRoutesThroughUtf8) {
    // Without the flag the text's units are the bytes.
    EXPECT_EQ(Base64::encode(u"\u00e9", false), u"6Q==");
    EXPECT_EQ(Base64::decode(u"6Q==", false), u"\u00e9");
    // With it, the text goes through its byte form first, and back.
    EXPECT_EQ(Base64::encode(u"\u00e9", true), u"w6k=");
    EXPECT_EQ(Base64::decode(u"w6k=", true), u"\u00e9");
    const std::u16string text = u"pr\u00fcfe \u20ac \U0001F600";
    EXPECT_EQ(Base64::decode(Base64::encode(text, true), true), text);
}

} // namespace
} // namespace tavrel::crypto
