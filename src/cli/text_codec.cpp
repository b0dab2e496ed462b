#include "cli/text_codec.h"

#include <cstdint>
#include <cstring>

namespace tavrel::cli {

namespace {

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

bool isHigh(std::uint32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}

bool isLow(std::uint32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// The length of a sequence from its lead byte, or 0 for a byte that cannot
// start one.
std::size_t sequenceLength(unsigned char b0) {
    if (b0 < 0x80) return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF) return 2;
    if (b0 >= 0xE0 && b0 <= 0xEF) return 3;
    if (b0 >= 0xF0 && b0 <= 0xF4) return 4;
    return 0;
}

// Whether the eight bytes from p on are all ASCII.
bool ascii8(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return (w & 0x8080808080808080ULL) == 0;
}

// The code point of a checked sequence of `length` bytes.
std::uint32_t codePoint(const unsigned char* p, std::size_t length) {
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    std::uint32_t cp = p[0] & kLeadMask[length];
    for (std::size_t k = 1; k < length; ++k)
        cp = (cp << 6) | (p[k] & 0x3Fu);
    return cp;
}

char* putUtf8(char* o, std::uint32_t cp) {
    auto put = [&o](std::uint32_t b) { *o++ = static_cast<char>(b); };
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
    return o;
}

} // namespace

// Finds the first fault of ill-formed text and says what it is; the slow
// path of checkUtf8, taken only once a fault is known to be there.
std::optional<std::size_t> describeFault(std::string_view bytes, bool final, Utf8Error* error) {
    auto fail = [&](std::size_t offset, const char* reason) -> std::optional<std::size_t> {
        if (error) {
            error->offset = offset;
            error->reason = reason;
        }
        return std::nullopt;
    };
    const std::size_t n = bytes.size();
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n && ascii8(bytes.data() + i)) {
            i += 8;
            continue;
        }
        const unsigned char b0 = b[i];
        const std::size_t length = sequenceLength(b0);
        if (length == 1) {
            ++i;
            continue;
        }
        if (length == 0) {
            if (b0 == 0xC0 || b0 == 0xC1) return fail(i, "overlong encoding");
            if (isContinuation(b0)) return fail(i, "continuation byte without a lead byte");
            if (b0 <= 0xF7) return fail(i, "code point above U+10FFFF");
            return fail(i, "byte that never occurs in UTF-8");
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= n) {
                if (!final) return i; // the rest comes with the next piece
                return fail(i, "truncated sequence");
            }
            if (!isContinuation(b[i + k])) return fail(i, "truncated sequence");
        }
        const std::uint32_t cp = codePoint(b + i, length);
        if ((length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000)) {
            return fail(i, "overlong encoding");
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) return fail(i, "encoded surrogate");
        if (cp > 0x10FFFF) return fail(i, "code point above U+10FFFF");
        i += length;
    }
    return n;
}

// Strict UTF-8 as a state machine of nine states, each a multiple of 6 so
// that one 64-bit word per byte value holds every transition: the next
// state is (kTransitions[byte] >> state) & 63. No branch per byte.
enum : unsigned {
    kAccept = 0,
    kError = 6,
    kOneLeft = 12,   // one continuation byte to come
    kTwoLeft = 18,   // two
    kThreeLeft = 24, // three
    kAfterE0 = 30,   // A0-BF next (no overlong 3-byte form)
    kAfterED = 36,   // 80-9F next (no surrogates)
    kAfterF0 = 42,   // 90-BF next (no overlong 4-byte form)
    kAfterF4 = 48,   // 80-8F next (nothing above U+10FFFF)
};

struct Transitions {
    std::uint64_t row[256]{};
    constexpr Transitions() {
        auto set = [this](unsigned from, unsigned lo, unsigned hi, unsigned to) {
            for (unsigned b = lo; b <= hi; ++b) {
                row[b] = (row[b] & ~(std::uint64_t{63} << from)) | (std::uint64_t{to} << from);
            }
        };
        for (const unsigned state : {kAccept, kError, kOneLeft, kTwoLeft, kThreeLeft, kAfterE0,
                                     kAfterED, kAfterF0, kAfterF4}) {
            set(state, 0x00, 0xFF, kError);
        }
        set(kAccept, 0x00, 0x7F, kAccept);
        set(kAccept, 0xC2, 0xDF, kOneLeft);
        set(kAccept, 0xE0, 0xE0, kAfterE0);
        set(kAccept, 0xE1, 0xEC, kTwoLeft);
        set(kAccept, 0xED, 0xED, kAfterED);
        set(kAccept, 0xEE, 0xEF, kTwoLeft);
        set(kAccept, 0xF0, 0xF0, kAfterF0);
        set(kAccept, 0xF1, 0xF3, kThreeLeft);
        set(kAccept, 0xF4, 0xF4, kAfterF4);
        set(kOneLeft, 0x80, 0xBF, kAccept);
        set(kTwoLeft, 0x80, 0xBF, kOneLeft);
        set(kThreeLeft, 0x80, 0xBF, kTwoLeft);
        set(kAfterE0, 0xA0, 0xBF, kOneLeft);
        set(kAfterED, 0x80, 0x9F, kOneLeft);
        set(kAfterF0, 0x90, 0xBF, kTwoLeft);
        set(kAfterF4, 0x80, 0x8F, kTwoLeft);
    }
};
constexpr Transitions kTransitions{};

std::optional<std::size_t> checkUtf8(std::string_view bytes, bool final, Utf8Error* error) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::uint64_t state = kAccept;
    std::size_t i = 0;
    while (i < n) {
        // Runs of ASCII, sixteen bytes at a time.
        if (state == kAccept && i + 16 <= n && ascii8(bytes.data() + i) &&
            ascii8(bytes.data() + i + 8)) {
            i += 16;
            continue;
        }
        const std::size_t end = std::min(n, i + 64);
        for (; i < end; ++i) {
            state = (kTransitions.row[b[i]] >> state) & 63;
        }
        if (state == kError) {
            return describeFault(bytes, final, error);
        }
    }
    if (state == kAccept) return n;
    if (final) return describeFault(bytes, final, error);
    // A sequence cut off at the end: it starts at the last lead byte.
    std::size_t start = n;
    while (start > 0 && isContinuation(b[start - 1]))
        --start;
    return start - 1;
}

std::size_t toCesu8(std::string_view valid, char* out) {
    const auto* b = reinterpret_cast<const unsigned char*>(valid.data());
    const std::size_t n = valid.size();
    char* o = out;
    std::size_t i = 0;
    while (i < n) {
        // Everything but 4-byte sequences is copied as it is.
        std::size_t run = i;
        while (run < n && b[run] < 0xF0)
            ++run;
        std::memcpy(o, valid.data() + i, run - i);
        o += run - i;
        i = run;
        if (i < n) {
            const std::uint32_t cp = codePoint(b + i, 4) - 0x10000;
            o = putUtf8(o, 0xD800 | (cp >> 10));
            o = putUtf8(o, 0xDC00 | (cp & 0x3FF));
            i += 4;
        }
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t toUnitChars(std::string_view valid, char* out) {
    const auto* b = reinterpret_cast<const unsigned char*>(valid.data());
    const std::size_t n = valid.size();
    char* o = out;
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n && ascii8(valid.data() + i)) {
            std::memcpy(o, valid.data() + i, 8);
            o += 8;
            i += 8;
            continue;
        }
        const std::size_t length = sequenceLength(b[i]);
        if (length == 1) {
            *o++ = static_cast<char>(b[i]);
        } else {
            *o++ = static_cast<char>(0x80);
            if (length == 4) *o++ = static_cast<char>(0x80); // a surrogate pair
        }
        i += length;
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t Utf8Writer::write(std::u16string_view units, char* out) {
    char* o = out;
    std::size_t i = 0;
    if (pending_ != 0 && !units.empty()) {
        if (isLow(units[0])) {
            o = putUtf8(o, 0x10000 + ((std::uint32_t{pending_} - 0xD800) << 10) +
                               (std::uint32_t{units[0]} - 0xDC00));
            i = 1;
        } else {
            o = putUtf8(o, 0xFFFD);
        }
        pending_ = 0;
    }
    for (; i < units.size(); ++i) {
        // Runs of ASCII, four units at a time.
        while (i + 4 <= units.size()) {
            std::uint64_t four;
            std::memcpy(&four, units.data() + i, 8);
            if ((four & 0xFF80FF80FF80FF80ULL) != 0) break;
            for (std::size_t k = 0; k < 4; ++k)
                o[k] = static_cast<char>(units[i + k]);
            o += 4;
            i += 4;
        }
        if (i == units.size()) break;
        const std::uint32_t u = units[i];
        if (u < 0x80) {
            *o++ = static_cast<char>(u);
        } else if (isHigh(u)) {
            if (i + 1 == units.size()) {
                pending_ = static_cast<char16_t>(u); // its partner may come next
            } else if (isLow(units[i + 1])) {
                o = putUtf8(o, 0x10000 + ((u - 0xD800) << 10) +
                                   (std::uint32_t{units[i + 1]} - 0xDC00));
                ++i;
            } else {
                o = putUtf8(o, 0xFFFD);
            }
        } else if (isLow(u)) {
            o = putUtf8(o, 0xFFFD);
        } else {
            o = putUtf8(o, u);
        }
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t Utf8Writer::finish(char* out) {
    if (pending_ == 0) return 0;
    pending_ = 0;
    return static_cast<std::size_t>(putUtf8(out, 0xFFFD) - out);
}

std::optional<std::u16string> decodeUtf8Strict(std::string_view bytes, Utf8Error* error) {
    if (!checkUtf8(bytes, true, error)) return std::nullopt;
    std::u16string out(bytes.size(), u'\0'); // never more units than bytes
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    char16_t* o = out.data();
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = sequenceLength(b[i]);
        const std::uint32_t cp = codePoint(b + i, length);
        if (cp < 0x10000) {
            *o++ = static_cast<char16_t>(cp);
        } else {
            *o++ = static_cast<char16_t>(0xD800 | ((cp - 0x10000) >> 10));
            *o++ = static_cast<char16_t>(0xDC00 | ((cp - 0x10000) & 0x3FF));
        }
        i += length;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

std::string encodeUtf8(std::u16string_view text) {
    std::string out(3 * text.size() + 3, '\0');
    Utf8Writer writer;
    std::size_t n = writer.write(text, out.data());
    n += writer.finish(out.data() + n);
    out.resize(n);
    return out;
}

} // namespace tavrel::cli
