#include "cli/text_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TAVREL_TEXT_SIMD 1
// The byte-shuffle instruction is from SSSE3, which the x86-64 baseline does
// not include: those functions are compiled for it and chosen at run time.
#define TAVREL_SSSE3 __attribute__((target("ssse3")))
#else
#define TAVREL_TEXT_SIMD 0
#endif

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

// How many bytes at the end of `b[0..n)` belong to a sequence that its lead
// byte says runs past the end (0 to 3). Faults are not looked for.
std::size_t cutAtEnd(const unsigned char* b, std::size_t n) {
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, n); ++back) {
        const unsigned char lead = b[n - back];
        if (isContinuation(lead)) continue;
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

#if TAVREL_TEXT_SIMD

bool haveSsse3() {
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}

// Strict UTF-8 sixteen bytes at a time, by three table look-ups per byte
// pair: the high and the low half of the previous byte and the high half of
// this one each give the set of faults they allow; a fault is a bit set in
// all three. Continuation bytes that must follow a 3- or 4-byte lead two or
// three places back are the one pair class left out of the tables.
enum : unsigned char {
    kTooShort = 1 << 0,  // a lead byte not followed by a continuation byte
    kTooLong = 1 << 1,   // a continuation byte after ASCII
    kOverlong3 = 1 << 2, // E0 80-9F
    kTooLarge = 1 << 3,  // F4 90-BF, F5-FF 80-BF
    kSurrogate = 1 << 4, // ED A0-BF
    kOverlong2 = 1 << 5, // C0-C1 80-BF
    kLarge1000 = 1 << 6, // F5-FF 80-8F (with kTooLarge for 90-BF)
    kOverlong4 = 1 << 6, // F0 80-8F
    kTwoConts = 1 << 7,  // two continuation bytes in a row
};
constexpr unsigned char kCarry = kTooShort | kTooLong | kTwoConts; // decided by high halves

TAVREL_SSSE3 inline __m128i table(unsigned char t0, unsigned char t1, unsigned char t2,
                                  unsigned char t3, unsigned char t4, unsigned char t5,
                                  unsigned char t6, unsigned char t7, unsigned char t8,
                                  unsigned char t9, unsigned char t10, unsigned char t11,
                                  unsigned char t12, unsigned char t13, unsigned char t14,
                                  unsigned char t15) {
    return _mm_setr_epi8(static_cast<char>(t0), static_cast<char>(t1), static_cast<char>(t2),
                         static_cast<char>(t3), static_cast<char>(t4), static_cast<char>(t5),
                         static_cast<char>(t6), static_cast<char>(t7), static_cast<char>(t8),
                         static_cast<char>(t9), static_cast<char>(t10), static_cast<char>(t11),
                         static_cast<char>(t12), static_cast<char>(t13), static_cast<char>(t14),
                         static_cast<char>(t15));
}

// Nonzero in each byte of `in` that is part of a fault, given the sixteen
// bytes before it (`prev`): zero there means the text starts at `in`.
// Sequences cut off at the end of `in` are not faults here.
TAVREL_SSSE3 inline __m128i utf8Faults(__m128i in, __m128i prev) {
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i byte1High = table(
        // 0_______: ASCII
        kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
        // 10______: continuation
        kTwoConts, kTwoConts, kTwoConts, kTwoConts,
        // 1100____, 1101____: 2-byte lead
        kTooShort | kOverlong2, kTooShort,
        // 1110____: 3-byte lead
        kTooShort | kOverlong3 | kSurrogate,
        // 1111____: 4-byte lead and above
        kTooShort | kTooLarge | kLarge1000 | kOverlong4);
    const __m128i byte1Low =
        table(kCarry | kOverlong3 | kOverlong2 | kOverlong4,                    // ____0000
              kCarry | kOverlong2,                                              // ____0001
              kCarry, kCarry,                                                   // ____001_
              kCarry | kTooLarge,                                               // ____0100
              kCarry | kTooLarge | kLarge1000,                                  // ____0101
              kCarry | kTooLarge | kLarge1000, kCarry | kTooLarge | kLarge1000, // ____011_
              kCarry | kTooLarge | kLarge1000, kCarry | kTooLarge | kLarge1000, // ____1___
              kCarry | kTooLarge | kLarge1000, kCarry | kTooLarge | kLarge1000,
              kCarry | kTooLarge | kLarge1000,
              kCarry | kTooLarge | kLarge1000 | kSurrogate, // ____1101
              kCarry | kTooLarge | kLarge1000, kCarry | kTooLarge | kLarge1000);
    const __m128i byte2High = table(
        // ________ 0_______: ASCII after a lead
        kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
        // ________ 1000____
        kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kLarge1000 | kOverlong4,
        // ________ 1001____
        kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
        // ________ 101_____
        kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
        kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
        // ________ 11______: a lead after a lead
        kTooShort, kTooShort, kTooShort, kTooShort);

    const __m128i prev1 = _mm_alignr_epi8(in, prev, 15);
    const __m128i pairs = _mm_and_si128(
        _mm_and_si128(_mm_shuffle_epi8(byte1High, _mm_and_si128(_mm_srli_epi16(prev1, 4), nibble)),
                      _mm_shuffle_epi8(byte1Low, _mm_and_si128(prev1, nibble))),
        _mm_shuffle_epi8(byte2High, _mm_and_si128(_mm_srli_epi16(in, 4), nibble)));
    // A continuation byte is due where a 3-byte lead is two bytes back or a
    // 4-byte lead three: exactly there two continuation bytes in a row are
    // right, and anything else is wrong.
    const __m128i prev2 = _mm_alignr_epi8(in, prev, 14);
    const __m128i prev3 = _mm_alignr_epi8(in, prev, 13);
    const __m128i due = _mm_and_si128(
        _mm_or_si128(_mm_subs_epu8(prev2, _mm_set1_epi8(static_cast<char>(0xE0 - 0x80))),
                     _mm_subs_epu8(prev3, _mm_set1_epi8(static_cast<char>(0xF0 - 0x80)))),
        _mm_set1_epi8(static_cast<char>(0x80)));
    return _mm_xor_si128(due, pairs);
}

TAVREL_SSSE3 inline bool any(__m128i v) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) != 0xFFFF;
}

// Checks the whole blocks of sixteen at the front of `b[0..n)`. Returns
// false at a fault; else sets `checked` to where the check must go on: the
// end of the blocks, less a sequence cut off there.
TAVREL_SSSE3 bool checkBlocks(const unsigned char* b, std::size_t n, std::size_t& checked) {
    const std::size_t m = n / 16 * 16;
    __m128i prev = _mm_setzero_si128();
    __m128i faults = _mm_setzero_si128();
    std::size_t i = 0;
    // Blocks of ASCII in a row just before; the text starts as after ASCII.
    std::size_t asciiBlocks = 2;
    while (i < m) {
        // In a run of ASCII, 64 bytes at a time. Mixed text seldom has two
        // blocks of ASCII in a row, so it hardly ever tries.
        if (asciiBlocks >= 2 && i + 64 <= m) {
            const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 16));
            const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 32));
            const __m128i b3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 48));
            if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(b0, b1), _mm_or_si128(b2, b3))) == 0) {
                prev = b3;
                i += 64;
                continue;
            }
            asciiBlocks = 0;
        }
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        faults = _mm_or_si128(faults, utf8Faults(in, prev));
        asciiBlocks = _mm_movemask_epi8(in) == 0 ? asciiBlocks + 1 : 0;
        prev = in;
        i += 16;
        if ((i & 1023) == 0 && any(faults)) return false;
    }
    if (any(faults)) return false;
    checked = m - cutAtEnd(b, m);
    return true;
}

// The cipher's byte form to standard UTF-8: the sequences at the front of
// `b[0..n)` whose bytes stay as they are, copied to `o`. Those are strict
// UTF-8 without 4-byte sequences (the byte form has none) and without
// encoded surrogates (a pair of them is one 4-byte sequence in UTF-8);
// everything else is left for the sequence-wise rule. Returns the count
// copied.
TAVREL_SSSE3 std::size_t copyUnchanged(const unsigned char* b, std::size_t n, char* o) {
    const __m128i fourByteLead = _mm_set1_epi8(static_cast<char>(0xF0));
    std::size_t i = 0;
    while (i + 16 <= n) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), in);
        // Each block is checked as if the text began there, so what came
        // before it never counts; it ends before a sequence cut off at its
        // end.
        const __m128i faults = _mm_or_si128(utf8Faults(in, _mm_setzero_si128()),
                                            _mm_cmpeq_epi8(_mm_max_epu8(in, fourByteLead), in));
        const unsigned mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(faults, _mm_setzero_si128()))) ^
            0xFFFFu;
        if (mask == 0) {
            // Without faults, a 2-byte lead last or a 3-byte lead second to
            // last is the one sequence that can run on.
            i += 16 - (static_cast<std::size_t>(b[i + 15] >= 0xC0) |
                       static_cast<std::size_t>(b[i + 14] >= 0xE0) << 1);
            continue;
        }
        // Up to the start of the sequence before the first fault: a fault
        // is marked at the byte where it shows, which may be the first byte
        // after a sequence cut short. What comes before that sequence is
        // whole and unchanged.
        std::size_t first = static_cast<std::size_t>(__builtin_ctz(mask));
        if (first > 0) {
            --first;
            while (first > 0 && isContinuation(b[i + first]))
                --first;
        }
        return i + first;
    }
    return i;
}

#endif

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
#if TAVREL_TEXT_SIMD
    // Sixteen bytes at a time where the CPU can; the state machine takes
    // the rest from the sequence boundary where that ended.
    if (haveSsse3() && !checkBlocks(b, n, i)) return describeFault(bytes, final, error);
#endif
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

// The two 3-byte sequences of the surrogate pair of a checked 4-byte
// sequence at `p`.
char* putSurrogatePair(char* o, const unsigned char* p) {
    const std::uint32_t cp = codePoint(p, 4) - 0x10000;
    const std::uint32_t high = 0xD800 | (cp >> 10);
    const std::uint32_t low = 0xDC00 | (cp & 0x3FF);
    const unsigned char bytes[6] = {0xED,
                                    static_cast<unsigned char>(0x80 | ((high >> 6) & 0x3F)),
                                    static_cast<unsigned char>(0x80 | (high & 0x3F)),
                                    0xED,
                                    static_cast<unsigned char>(0x80 | ((low >> 6) & 0x3F)),
                                    static_cast<unsigned char>(0x80 | (low & 0x3F))};
    std::memcpy(o, bytes, 6);
    return o + 6;
}

std::size_t toCesu8(std::string_view valid, char* out) {
    const auto* b = reinterpret_cast<const unsigned char*>(valid.data());
    const std::size_t n = valid.size();
    char* o = out;
    std::size_t i = 0;
#if TAVREL_TEXT_SIMD
    // Everything but 4-byte sequences is copied as it is, 16 bytes at a
    // time (SSE2 is part of x86-64). A block is stored whole and the output
    // moved on by what counts of it: `out` has room to spare beyond any 16
    // bytes of input.
    const __m128i fourByteLead = _mm_set1_epi8(static_cast<char>(0xF0));
    while (i + 16 <= n) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), in);
        const int leads = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(in, fourByteLead), in));
        if (leads == 0) {
            o += 16;
            i += 16;
            continue;
        }
        const auto run = static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(leads)));
        o = putSurrogatePair(o + run, b + i + run);
        i += run + 4;
    }
#endif
    while (i < n) {
        if (b[i] < 0xF0) {
            *o++ = static_cast<char>(b[i++]);
        } else {
            o = putSurrogatePair(o, b + i);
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

ByteFormWriter::Progress ByteFormWriter::write(std::string_view bytes, char* out, bool final) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    char* o = out;
    std::size_t i = 0;
    for (;;) {
#if TAVREL_TEXT_SIMD
        if (pending_ == 0 && haveSsse3()) {
            const std::size_t same = copyUnchanged(b + i, n - i, o);
            o += same;
            i += same;
        }
#endif
        // One sequence by the lenient rule: the lead byte alone decides its
        // length, and the bytes after it give their low six bits.
        if (i == n) break;
        const std::uint32_t b0 = b[i];
        const std::size_t length = b0 < 0x80 ? 1 : (b0 >= 0xC0 && b0 <= 0xDF) ? 2 : 3;
        if (i + length > n && !final) break; // the rest comes with the next piece
        const std::uint32_t b1 = i + 1 < n ? b[i + 1] : 0u;
        const std::uint32_t b2 = i + 2 < n ? b[i + 2] : 0u;
        const std::uint32_t unit = length == 1 ? b0
                                   : length == 2
                                       ? ((b0 & 0x1F) << 6) | (b1 & 0x3F)
                                       : ((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
        i = std::min(i + length, n);
        if (pending_ != 0) {
            const std::uint32_t high = pending_;
            pending_ = 0;
            if (isLow(unit)) {
                o = putUtf8(o, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
                continue;
            }
            o = putUtf8(o, 0xFFFD);
        }
        if (isHigh(unit)) {
            pending_ = static_cast<char16_t>(unit); // its partner may come next
        } else if (isLow(unit)) {
            o = putUtf8(o, 0xFFFD);
        } else {
            o = putUtf8(o, unit);
        }
    }
    if (final && pending_ != 0) {
        pending_ = 0;
        o = putUtf8(o, 0xFFFD);
    }
    return {i, static_cast<std::size_t>(o - out)};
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
