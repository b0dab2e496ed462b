#include "cli/text_codec.h"

#include "crypto/aes.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrel::cli {
namespace {

std::string bytes(std::initializer_list<unsigned> list) {
    std::string s;
    for (unsigned b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

TEST(StrictUtf8, DecodesWellFormedTextToUtf16) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"", u""},
        {bytes({0x00, 0x7F}), std::u16string{u'\0', u'\x7f'}},
        {bytes({0xC2, 0x80}), u"\u0080"},
        {bytes({0xDF, 0xBF}), u"\u07ff"},
        {bytes({0xE0, 0xA0, 0x80}), u"\u0800"},
        {bytes({0xED, 0x9F, 0xBF}), u"\ud7ff"},
        {bytes({0xEE, 0x80, 0x80}), u"\ue000"},
        {bytes({0xEF, 0xBB, 0xBF}), u"\ufeff"}, // a BOM is kept as text
        {bytes({0xEF, 0xBF, 0xBF}), u"\uffff"},
        {bytes({0xF0, 0x90, 0x80, 0x80}), u"\U00010000"},
        {bytes({0xF0, 0x9F, 0x98, 0x80}), u"\U0001F600"},
        {bytes({0xF4, 0x8F, 0xBF, 0xBF}), u"\U0010FFFF"},
        {"caf\xC3\xA9 \xE2\x82\xAC\n", u"caf\u00e9 \u20ac\n"},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(::testing::PrintToString(in));
        const auto decoded = decodeUtf8Strict(in);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, out);
        EXPECT_EQ(encodeUtf8(out), in);
    }
}

TEST(StrictUtf8, RefusesIllFormedInputAndSaysWhere) {
    struct Case {
        std::string in;
        std::size_t offset;
        const char* reason; // a word of the reason
    };
    const Case cases[] = {
        {bytes({0xC0, 0x80}), 0, "overlong"},
        {bytes({0xC1, 0xBF}), 0, "overlong"},
        {"ab" + bytes({0xE0, 0x80, 0xAF}), 2, "overlong"},
        {bytes({0xE0, 0x9F, 0xBF}), 0, "overlong"},
        {bytes({0xF0, 0x80, 0x80, 0x80}), 0, "overlong"},
        {bytes({0xF0, 0x8F, 0xBF, 0xBF}), 0, "overlong"},
        {bytes({0xED, 0xA0, 0x80}), 0, "surrogate"},
        {"x" + bytes({0xED, 0xBF, 0xBF}), 1, "surrogate"},
        {bytes({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}), 0, "surrogate"}, // CESU-8 is not UTF-8
        {bytes({0xF4, 0x90, 0x80, 0x80}), 0, "10FFFF"},
        {bytes({0xF5, 0x80, 0x80, 0x80}), 0, "10FFFF"},
        {bytes({0xF7, 0xBF, 0xBF, 0xBF}), 0, "10FFFF"},
        {bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), 0, "never"},
        {bytes({0xFF}), 0, "never"},
        {bytes({0x80}), 0, "continuation"},
        {"ok" + bytes({0xBF}), 2, "continuation"},
        {bytes({0xC3}), 0, "truncated"},
        {"abc" + bytes({0xE2, 0x82}), 3, "truncated"},
        {bytes({0xF0, 0x9F, 0x98}), 0, "truncated"},
        {bytes({0xC3, 0x41}), 0, "truncated"},
        {bytes({0xE2, 0x28, 0xA1}), 0, "truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.in));
        Utf8Error error;
        EXPECT_FALSE(decodeUtf8Strict(c.in, &error).has_value());
        EXPECT_EQ(error.offset, c.offset);
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    }
}

TEST(Utf8Output, ReplacesUnpairedSurrogates) {
    const std::pair<std::u16string, std::string> cases[] = {
        {std::u16string(1, char16_t{0xD83D}), "\xEF\xBF\xBD"},
        {std::u16string(1, char16_t{0xDE00}), "\xEF\xBF\xBD"},
        {std::u16string{u'a', char16_t{0xD83D}, u'b'}, "a\xEF\xBF\xBD"
                                                       "b"},
        {std::u16string{char16_t{0xDE00}, char16_t{0xD83D}}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::u16string{char16_t{0xD83D}, char16_t{0xD83D}, char16_t{0xDE00}},
         "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {std::u16string{u'\0'}, std::string(1, '\0')},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(::testing::PrintToString(out));
        EXPECT_EQ(encodeUtf8(in), out);
    }
}

// Texts at every offset from a block boundary, so that each case meets the
// conversions' block-wise paths (16 and 64 bytes) at every place, both after
// ASCII and after other sequences.
std::vector<std::string> atEveryOffset(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& unit : {std::string("a"), bytes({0xC3, 0xA9})}) {
        for (std::size_t k = 0; k <= 70; ++k) {
            std::string prefix;
            while (prefix.size() < k)
                prefix += unit;
            out.push_back(prefix + text + std::string(40, 'z'));
            out.push_back(prefix + text);
        }
    }
    return out;
}

// Strict UTF-8 by the rules, one code point at a time: the offset of the
// first bad sequence, or nothing.
std::optional<std::size_t> firstFault(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        std::size_t length = 0;
        std::uint32_t cp = 0;
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07;
        } else {
            return i;
        }
        if (i + length > s.size()) return i;
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return i;
            cp = (cp << 6) | (b & 0x3F);
        }
        if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return i;
        }
        i += length;
    }
    return std::nullopt;
}

// Sequences good and bad, and bytes that the cipher's byte form may hold
// after decryption under a wrong key.
const std::string kTrickyTexts[] = {
    bytes({0xC3, 0xA9}),                         // 2 bytes
    bytes({0xE2, 0x82, 0xAC}),                   // 3 bytes
    bytes({0xF0, 0x9F, 0x98, 0x80}),             // 4 bytes
    bytes({0xF4, 0x8F, 0xBF, 0xBF}),             // the last code point
    bytes({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}), // a surrogate pair, 3 bytes each
    bytes({0xED, 0xA0, 0xBD}),                   // a lone high surrogate
    bytes({0xED, 0xB8, 0x80}),                   // a lone low surrogate
    bytes({0xED, 0xB8, 0x80, 0xED, 0xA0, 0xBD}), // the pair the wrong way round
    bytes({0xED, 0xA0, 0xBD, 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}),
    bytes({0xED, 0x9F, 0xBF, 0xEE, 0x80, 0x80}),       // just beside the surrogates
    bytes({0xC0, 0x80, 0xC1, 0xBF, 0xE0, 0x80, 0x80}), // overlong forms
    bytes({0xE0, 0x9F, 0xBF, 0xF0, 0x8F, 0xBF, 0xBF}),
    bytes({0xF4, 0x90, 0x80, 0x80, 0xF5, 0x80, 0x80}), // above U+10FFFF
    bytes({0x80, 0xBF, 0x41}),                         // continuation bytes alone
    bytes({0xC3, 0x41, 0xE2, 0x28, 0xA1}),             // sequences cut short
    bytes({0xF0, 0x9F, 0x98}),
    bytes({0xE2, 0x82}),
    bytes({0xC3}),
    bytes({0xF8, 0x88, 0x80, 0x80, 0x80, 0xFE, 0xFF}),
    bytes({0x00, 0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xEF, 0xBF, 0xBF}),
};

TEST(StrictUtf8, BlockwiseCheckFindsWhatTheRulesFind) {
    for (const std::string& tricky : kTrickyTexts) {
        for (const std::string& text : atEveryOffset(tricky)) {
            SCOPED_TRACE(::testing::PrintToString(text));
            const auto fault = firstFault(text);
            Utf8Error error;
            const auto checked = checkUtf8(text, true, &error);
            ASSERT_EQ(checked.has_value(), !fault.has_value());
            if (fault) {
                EXPECT_EQ(error.offset, *fault);
                continue;
            }
            EXPECT_EQ(*checked, text.size());
            // Cut anywhere, a piece keeps its whole sequences and leaves the
            // one cut off.
            for (std::size_t cut = text.size() - std::min<std::size_t>(text.size(), 5);
                 cut <= text.size(); ++cut) {
                const auto front = checkUtf8(std::string_view(text).substr(0, cut), false);
                ASSERT_TRUE(front.has_value());
                EXPECT_LE(cut - *front, 3u);
                EXPECT_FALSE(firstFault(text.substr(0, *front)).has_value());
                EXPECT_FALSE(firstFault(text.substr(*front)).has_value());
            }
        }
    }
}

TEST(StrictUtf8, ToCesu8IsTheCipherByteFormOfTheText) {
    for (const std::string& tricky : kTrickyTexts) {
        for (const std::string& text : atEveryOffset(tricky)) {
            if (firstFault(text)) continue;
            SCOPED_TRACE(::testing::PrintToString(text));
            const crypto::Bytes expected = crypto::Utf8::encode(*decodeUtf8Strict(text));
            std::string out(text.size() / 2 * 3 + text.size() % 2, '\0');
            out.resize(toCesu8(text, out.data()));
            EXPECT_EQ(out, std::string(expected.begin(), expected.end()));
        }
    }
}

// The one-pass conversion against the plain path: the byte form read by the
// cipher's lenient rule, then written as UTF-8, whole and cut in two at
// every place.
TEST(ByteFormOutput, GivesWhatTheLenientDecodingThenUtf8Gives) {
    for (const std::string& tricky : kTrickyTexts) {
        for (const std::string& text : atEveryOffset(tricky)) {
            SCOPED_TRACE(::testing::PrintToString(text));
            const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
            const std::string expected =
                encodeUtf8(crypto::Utf8::decode(crypto::ByteView(data, text.size())));
            for (std::size_t cut = 0; cut <= text.size(); ++cut) {
                ByteFormWriter writer;
                std::string out(2 * text.size() + 16, '\0');
                auto first = writer.write(std::string_view(text).substr(0, cut), out.data(),
                                          cut == text.size());
                std::size_t written = first.written;
                if (cut < text.size()) {
                    const auto rest = writer.write(std::string_view(text).substr(first.consumed),
                                                   out.data() + written, true);
                    EXPECT_EQ(rest.consumed, text.size() - first.consumed);
                    written += rest.written;
                } else {
                    EXPECT_EQ(first.consumed, text.size());
                }
                ASSERT_EQ(out.substr(0, written), expected) << "cut at " << cut;
            }
        }
    }
}

} // namespace
} // namespace tavrel::cli
