#include "cli/text_codec.h"

#include <cstdint>

namespace tavrel::cli {

namespace {

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

void appendCodePoint(std::u16string& out, std::uint32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 | (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
    }
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    auto put = [&out](std::uint32_t b) { out.push_back(static_cast<char>(b)); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::optional<std::u16string> decodeUtf8Strict(std::string_view bytes, Utf8Error* error) {
    auto fail = [&](std::size_t offset, const char* reason) -> std::optional<std::u16string> {
        if (error) {
            error->offset = offset;
            error->reason = reason;
        }
        return std::nullopt;
    };
    std::u16string out;
    out.reserve(bytes.size());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t cp = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1Fu;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0Fu;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07u;
        } else if (b0 == 0xC0 || b0 == 0xC1) {
            return fail(i, "overlong encoding");
        } else if (isContinuation(b0)) {
            return fail(i, "continuation byte without a lead byte");
        } else if (b0 <= 0xF7) {
            return fail(i, "code point above U+10FFFF");
        } else {
            return fail(i, "byte that never occurs in UTF-8");
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= n || !isContinuation(static_cast<unsigned char>(bytes[i + k]))) {
                return fail(i, "truncated sequence");
            }
            cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3Fu);
        }
        if ((length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000)) {
            return fail(i, "overlong encoding");
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            return fail(i, "encoded surrogate");
        }
        if (cp > 0x10FFFF) {
            return fail(i, "code point above U+10FFFF");
        }
        appendCodePoint(out, cp);
        i += length;
    }
    return out;
}

std::string encodeUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            const std::uint32_t low = text[i + 1];
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

} // namespace tavrel::cli
