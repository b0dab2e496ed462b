#include "cli/text_codec.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace tavrel::cli
