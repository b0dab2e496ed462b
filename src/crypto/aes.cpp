#include "aes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace tavrel::crypto {

namespace {

constexpr std::array<std::uint8_t, 256> SBOX = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76,
    0xca, 0x82, 0xc9, 0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0,
    0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f, 0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15,
    0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07, 0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75,
    0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3, 0x29, 0xe3, 0x2f, 0x84,
    0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58, 0xcf,
    0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8,
    0x51, 0xa3, 0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2,
    0xcd, 0x0c, 0x13, 0xec, 0x5f, 0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73,
    0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88, 0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb,
    0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac, 0x62, 0x91, 0x95, 0xe4, 0x79,
    0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a, 0xae, 0x08,
    0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a,
    0x70, 0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e,
    0xe1, 0xf8, 0x98, 0x11, 0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf,
    0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42, 0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16};

// Row 0 is never used; row i holds the i-th round constant in its first byte.
constexpr std::array<std::array<std::uint8_t, 4>, 11> RCON = {{{0x00, 0, 0, 0},
                                                               {0x01, 0, 0, 0},
                                                               {0x02, 0, 0, 0},
                                                               {0x04, 0, 0, 0},
                                                               {0x08, 0, 0, 0},
                                                               {0x10, 0, 0, 0},
                                                               {0x20, 0, 0, 0},
                                                               {0x40, 0, 0, 0},
                                                               {0x80, 0, 0, 0},
                                                               {0x1b, 0, 0, 0},
                                                               {0x36, 0, 0, 0}}};

constexpr std::uint8_t xtime(std::uint8_t b) {
    return static_cast<std::uint8_t>((b << 1) ^ ((b & 0x80) ? 0x1b : 0x00));
}

// The round function as four 32-bit table look-ups per column. It computes
// exactly what subBytes, shiftRows, mixColumns and addRoundKey compute one
// step at a time; the key stream of long texts runs through it.
struct TTables {
    std::array<std::uint32_t, 256> t0{}, t1{}, t2{}, t3{};
    constexpr TTables() {
        for (int i = 0; i < 256; ++i) {
            const std::uint8_t s = SBOX[static_cast<std::size_t>(i)];
            const std::uint8_t s2 = xtime(s);
            const std::uint8_t s3 = static_cast<std::uint8_t>(s2 ^ s);
            const std::uint32_t w =
                (std::uint32_t{s2} << 24) | (std::uint32_t{s} << 16) | (std::uint32_t{s} << 8) | s3;
            const auto idx = static_cast<std::size_t>(i);
            t0[idx] = w;
            t1[idx] = (w >> 8) | (w << 24);
            t2[idx] = (w >> 16) | (w << 16);
            t3[idx] = (w >> 24) | (w << 8);
        }
    }
};
constexpr TTables T{};

std::uint32_t load32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

void store32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// Overwrites key material before its memory is handed back. The empty asm
// statement, which may read the memory, keeps the compiler from dropping the
// stores as dead.
void wipe(void* data, std::size_t size) {
    std::memset(data, 0, size);
    __asm__ __volatile__("" : : "r"(data) : "memory");
}

// An expanded working key, ready to produce key-stream blocks.
class Engine {
public:
    explicit Engine(const AES::KeySchedule& w) : rounds_(static_cast<int>(w.size() / 4) - 1) {
        for (std::size_t i = 0; i < w.size(); ++i) {
            rk_[i] = load32(w[i].data());
        }
    }
    ~Engine() { wipe(rk_.data(), sizeof(rk_)); }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    int rounds() const { return rounds_; }

    // Encrypts the block whose four big-endian words are s0..s3, with the
    // round count fixed at compile time so that the rounds unroll.
    template <int Rounds>
    void encryptWords(std::uint32_t s0, std::uint32_t s1, std::uint32_t s2, std::uint32_t s3,
                      std::uint8_t out[16]) const {
        const std::uint32_t* k = rk_.data();
        s0 ^= k[0];
        s1 ^= k[1];
        s2 ^= k[2];
        s3 ^= k[3];
#pragma GCC unroll 14
        for (int r = 1; r < Rounds; ++r) {
            k += 4;
            const std::uint32_t n0 = T.t0[s0 >> 24] ^ T.t1[(s1 >> 16) & 0xff] ^
                                     T.t2[(s2 >> 8) & 0xff] ^ T.t3[s3 & 0xff] ^ k[0];
            const std::uint32_t n1 = T.t0[s1 >> 24] ^ T.t1[(s2 >> 16) & 0xff] ^
                                     T.t2[(s3 >> 8) & 0xff] ^ T.t3[s0 & 0xff] ^ k[1];
            const std::uint32_t n2 = T.t0[s2 >> 24] ^ T.t1[(s3 >> 16) & 0xff] ^
                                     T.t2[(s0 >> 8) & 0xff] ^ T.t3[s1 & 0xff] ^ k[2];
            const std::uint32_t n3 = T.t0[s3 >> 24] ^ T.t1[(s0 >> 16) & 0xff] ^
                                     T.t2[(s1 >> 8) & 0xff] ^ T.t3[s2 & 0xff] ^ k[3];
            s0 = n0;
            s1 = n1;
            s2 = n2;
            s3 = n3;
        }
        k += 4;
        auto last = [](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                       std::uint32_t key) {
            return ((std::uint32_t{SBOX[a >> 24]} << 24) |
                    (std::uint32_t{SBOX[(b >> 16) & 0xff]} << 16) |
                    (std::uint32_t{SBOX[(c >> 8) & 0xff]} << 8) | std::uint32_t{SBOX[d & 0xff]}) ^
                   key;
        };
        store32(out, last(s0, s1, s2, s3, k[0]));
        store32(out + 4, last(s1, s2, s3, s0, k[1]));
        store32(out + 8, last(s2, s3, s0, s1, k[2]));
        store32(out + 12, last(s3, s0, s1, s2, k[3]));
    }

private:
    int rounds_;
    std::array<std::uint32_t, 60> rk_{};
};

std::atomic<std::uint64_t> g_expansions{0};

// Only the schedules of 128-, 192- and 256-bit keys define a cipher; any
// other size would run the rounds off the end of the schedule.
void checkScheduleSize(const AES::KeySchedule& w) {
    if (w.size() != 44 && w.size() != 52 && w.size() != 60) {
        throw std::invalid_argument("AES key schedule must hold 44, 52 or 60 words");
    }
}

void checkKeyMode(int keyMode) {
    if (keyMode != AES::BIT_KEY_128 && keyMode != AES::BIT_KEY_192 && keyMode != AES::BIT_KEY_256) {
        throw KeyModeError();
    }
}

// ---- Byte form of texts ----------------------------------------------------

std::size_t utf8Length(std::u16string_view text) {
    std::size_t n = 0;
    for (const char16_t u : text) {
        n += 1 + (u >= 0x80 ? 1u : 0u) + (u >= 0x800 ? 1u : 0u);
    }
    return n;
}

// Writes the byte form of `text` from `out` on; returns the end.
std::uint8_t* utf8EncodeInto(std::u16string_view text, std::uint8_t* out) {
    for (const char16_t unit : text) {
        const std::uint32_t u = unit;
        if (u < 0x80) {
            *out++ = static_cast<std::uint8_t>(u);
        } else if (u < 0x800) {
            *out++ = static_cast<std::uint8_t>(0xC0 | (u >> 6));
            *out++ = static_cast<std::uint8_t>(0x80 | (u & 0x3F));
        } else {
            *out++ = static_cast<std::uint8_t>(0xE0 | (u >> 12));
            *out++ = static_cast<std::uint8_t>(0x80 | ((u >> 6) & 0x3F));
            *out++ = static_cast<std::uint8_t>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// ---- Key cache -------------------------------------------------------------

// The pass-phrase block of a mode: the first n bytes of the pass phrase's
// byte form, zero-padded. Nothing else of the pass phrase takes part, so
// this is the whole of the cache key. Built without allocating.
struct PassBlock {
    std::size_t n = 0;
    std::array<std::uint8_t, 32> bytes{};

    PassBlock(int keyMode, std::u16string_view passPhrase)
        : n(static_cast<std::size_t>(keyMode) / 8) {
        std::size_t filled = 0;
        auto put = [&](std::uint32_t b) {
            if (filled < n) {
                bytes[filled++] = static_cast<std::uint8_t>(b);
            }
        };
        for (const char16_t unit : passPhrase) {
            if (filled >= n) {
                break;
            }
            const std::uint32_t u = unit;
            if (u < 0x80) {
                put(u);
            } else if (u < 0x800) {
                put(0xC0 | (u >> 6));
                put(0x80 | (u & 0x3F));
            } else {
                put(0xE0 | (u >> 12));
                put(0x80 | ((u >> 6) & 0x3F));
                put(0x80 | (u & 0x3F));
            }
        }
    }
    ~PassBlock() { wipe(bytes.data(), bytes.size()); }
    PassBlock(const PassBlock&) = default;
    PassBlock& operator=(const PassBlock&) = default;

    bool operator==(const PassBlock& other) const { return n == other.n && bytes == other.bytes; }
};

// Working keys derived from pass phrases, by mode and pass-phrase block.
// Bounded, because a caller may pass many phrases; a few entries serve an
// app that uses one vault key. Readers share the lock and hold an engine by
// shared_ptr, so clearing never pulls one from under a running call.
class KeyCache {
public:
    std::shared_ptr<const Engine> get(int keyMode, std::u16string_view passPhrase) {
        const PassBlock block(keyMode, passPhrase);
        {
            std::shared_lock lock(mutex_);
            for (const auto& entry : entries_) {
                if (entry.first == block) {
                    return entry.second;
                }
            }
        }
        AES::KeySchedule schedule = derive(block);
        auto engine = std::make_shared<const Engine>(schedule);
        wipe(schedule.data(), schedule.size() * sizeof(AES::Word));
        std::unique_lock lock(mutex_);
        for (const auto& entry : entries_) {
            if (entry.first == block) {
                return entry.second; // derived meanwhile by another thread
            }
        }
        if (entries_.size() >= kMaxEntries) {
            entries_.clear();
        }
        entries_.emplace_back(block, engine);
        return engine;
    }

    void clear() {
        std::unique_lock lock(mutex_);
        entries_.clear();
    }

private:
    static constexpr std::size_t kMaxEntries = 16;

    // K0 = the pass-phrase block (as key) encrypting its own first 16 bytes;
    // the working key is K0 repeated to n bytes.
    static AES::KeySchedule derive(const PassBlock& block) {
        const ByteView pw(block.bytes.data(), block.n);
        AES::Block first{};
        std::copy_n(pw.begin(), 16, first.begin());
        AES::KeySchedule pwSchedule = AES::keyExpansion(pw);
        AES::Block k0 = AES::cipher(first, pwSchedule);
        std::array<std::uint8_t, 32> key{};
        for (std::size_t i = 0; i < block.n; ++i) {
            key[i] = k0[i % 16];
        }
        AES::KeySchedule schedule = AES::keyExpansion(ByteView(key.data(), block.n));
        wipe(pwSchedule.data(), pwSchedule.size() * sizeof(AES::Word));
        wipe(first.data(), first.size());
        wipe(k0.data(), k0.size());
        wipe(key.data(), key.size());
        return schedule;
    }

    std::shared_mutex mutex_;
    std::vector<std::pair<PassBlock, std::shared_ptr<const Engine>>> entries_;
};

KeyCache& keyCache() {
    static KeyCache cache;
    return cache;
}

// XORs `data` in place with the key stream of `nonce`, block index 0 first.
// The counter block is the nonce, then the block index as a 64-bit
// big-endian number; as words it goes straight into the rounds.
template <int Rounds>
void applyKeyStreamN(const Engine& engine, const std::uint8_t nonce[8], std::uint8_t* data,
                     std::size_t length) {
    const std::uint32_t n0 = load32(nonce);
    const std::uint32_t n1 = load32(nonce + 4);
    std::uint8_t stream[16];
    std::uint64_t index = 0;
    std::size_t offset = 0;
    for (; offset + 16 <= length; offset += 16, ++index) {
        engine.encryptWords<Rounds>(n0, n1, static_cast<std::uint32_t>(index >> 32),
                                    static_cast<std::uint32_t>(index), stream);
        std::uint64_t d[2];
        std::uint64_t s[2];
        std::memcpy(d, data + offset, 16);
        std::memcpy(s, stream, 16);
        d[0] ^= s[0];
        d[1] ^= s[1];
        std::memcpy(data + offset, d, 16);
    }
    if (offset < length) {
        // The rest of the key stream of a short last block is discarded.
        engine.encryptWords<Rounds>(n0, n1, static_cast<std::uint32_t>(index >> 32),
                                    static_cast<std::uint32_t>(index), stream);
        for (std::size_t j = 0; offset + j < length; ++j) {
            data[offset + j] ^= stream[j];
        }
    }
    wipe(stream, sizeof stream);
}

void applyKeyStream(const Engine& engine, const std::uint8_t nonce[8], std::uint8_t* data,
                    std::size_t length) {
    switch (engine.rounds()) {
    case 10:
        return applyKeyStreamN<10>(engine, nonce, data, length);
    case 12:
        return applyKeyStreamN<12>(engine, nonce, data, length);
    default:
        return applyKeyStreamN<14>(engine, nonce, data, length);
    }
}

// ---- Base64 tables ----------------------------------------------------------

constexpr std::uint8_t kInvalid = 0xFF;

// Position in Base64::code of each ASCII character ("=" is 64), kInvalid
// for the rest.
struct DecodeTable {
    std::array<std::uint8_t, 128> value{};
    constexpr DecodeTable() {
        for (auto& v : value) {
            v = kInvalid;
        }
        for (std::size_t i = 0; i < Base64::code.size(); ++i) {
            value[Base64::code[i]] = static_cast<std::uint8_t>(i);
        }
    }
};
constexpr DecodeTable kDecode{};

int codeIndex(char16_t c) {
    if (c >= 128) {
        return -1;
    }
    const std::uint8_t v = kDecode.value[c];
    return v == kInvalid ? -1 : v;
}

Bytes unitsToBytes(std::u16string_view text) {
    Bytes bytes(text.size());
    std::transform(text.begin(), text.end(), bytes.begin(),
                   [](char16_t u) { return static_cast<std::uint8_t>(u); });
    return bytes;
}

std::u16string bytesToUnits(ByteView bytes) {
    return {bytes.begin(), bytes.end()};
}

} // namespace

KeyModeError::KeyModeError()
    : std::invalid_argument("Must be a key mode of either 128, 192, 256 bits") {}

// ---- Utf8 ------------------------------------------------------------------

Bytes Utf8::encode(std::u16string_view text) {
    Bytes out(utf8Length(text));
    utf8EncodeInto(text, out.data());
    return out;
}

std::u16string Utf8::decode(ByteView bytes) {
    const std::size_t n = bytes.size();
    std::u16string out(n, u'\0'); // never more units than bytes
    char16_t* o = out.data();
    auto at = [&](std::size_t i) -> std::uint32_t { return i < n ? bytes[i] : 0u; };
    std::size_t i = 0;
    while (i < n) {
        const std::uint32_t b0 = bytes[i];
        if (b0 < 0x80) {
            *o++ = static_cast<char16_t>(b0);
            i += 1;
        } else if (b0 >= 0xC0 && b0 <= 0xDF) {
            *o++ = static_cast<char16_t>(((b0 & 0x1F) << 6) | (at(i + 1) & 0x3F));
            i += 2;
        } else {
            // A byte asked for beyond the end counts as 0.
            *o++ = static_cast<char16_t>(((b0 & 0x0F) << 12) | ((at(i + 1) & 0x3F) << 6) |
                                         (at(i + 2) & 0x3F));
            i += 3;
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

// ---- Base64 ----------------------------------------------------------------

std::u16string Base64::encode(ByteView bytes) {
    std::u16string out((bytes.size() + 2) / 3 * 4, u'=');
    char16_t* o = out.data();
    const std::uint8_t* p = bytes.data();
    const std::uint8_t* end = p + bytes.size() / 3 * 3;
    for (; p != end; p += 3, o += 4) {
        const std::uint32_t n = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        o[0] = code[(n >> 18) & 0x3F];
        o[1] = code[(n >> 12) & 0x3F];
        o[2] = code[(n >> 6) & 0x3F];
        o[3] = code[n & 0x3F];
    }
    const std::size_t rest = bytes.size() % 3;
    if (rest != 0) {
        // A last group of 1 byte gives 2 characters and "==", of 2 bytes
        // 3 characters and "=" (already in place).
        const std::uint32_t n =
            (std::uint32_t{p[0]} << 16) | (rest == 2 ? std::uint32_t{p[1]} << 8 : 0u);
        o[0] = code[(n >> 18) & 0x3F];
        o[1] = code[(n >> 12) & 0x3F];
        if (rest == 2) {
            o[2] = code[(n >> 6) & 0x3F];
        }
    }
    return out;
}

Bytes Base64::decode(std::u16string_view text) {
    const std::size_t size = text.size();
    Bytes out((size + 3) / 4 * 3);
    std::uint8_t* o = out.data();
    for (std::size_t g = 0; g < size; g += 4) {
        if (g + 4 <= size) {
            const char16_t c0 = text[g], c1 = text[g + 1], c2 = text[g + 2], c3 = text[g + 3];
            if ((c0 | c1 | c2 | c3) < 128) {
                const std::uint32_t v0 = kDecode.value[c0], v1 = kDecode.value[c1],
                                    v2 = kDecode.value[c2], v3 = kDecode.value[c3];
                if ((v0 | v1 | v2 | v3) < 64) {
                    // Four alphabet characters: the common case.
                    const std::uint32_t n = (v0 << 18) | (v1 << 12) | (v2 << 6) | v3;
                    o[0] = static_cast<std::uint8_t>(n >> 16);
                    o[1] = static_cast<std::uint8_t>(n >> 8);
                    o[2] = static_cast<std::uint8_t>(n);
                    o += 3;
                    continue;
                }
            }
        }
        int x[4];
        for (std::size_t p = 0; p < 4; ++p) {
            // A position beyond the end of the input counts as 0.
            x[p] = g + p < size ? codeIndex(text[g + p]) : 0;
        }
        // Two's-complement arithmetic: -1 for a character outside the
        // alphabet sets every bit of its field and of the fields before it.
        const std::uint32_t n =
            (static_cast<std::uint32_t>(x[0]) << 18) | (static_cast<std::uint32_t>(x[1]) << 12) |
            (static_cast<std::uint32_t>(x[2]) << 6) | static_cast<std::uint32_t>(x[3]);
        std::size_t keep = 3;
        if (x[3] == 64) keep = 2;
        if (x[2] == 64) keep = 1; // tested last, so it wins
        const std::uint8_t group[3] = {static_cast<std::uint8_t>(n >> 16),
                                       static_cast<std::uint8_t>(n >> 8),
                                       static_cast<std::uint8_t>(n)};
        o = std::copy_n(group, keep, o);
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

std::u16string Base64::encode(std::u16string_view text, bool convert) {
    return encode(convert ? Utf8::encode(text) : unitsToBytes(text));
}

std::u16string Base64::decode(std::u16string_view text, bool convert) {
    if (!convert) {
        return bytesToUnits(decode(text));
    }
    const std::u16string input = Utf8::decode(unitsToBytes(text));
    return Utf8::decode(decode(input));
}

// ---- AES -------------------------------------------------------------------

std::int64_t AES::currentTimeMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::array<std::uint8_t, 8> AES::nonceFor(std::int64_t nowMillis) {
    // Only the low 32 bits of the count survive, read as two's complement.
    const auto t = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(nowMillis)));
    std::int32_t s = t / 1000;
    const std::int32_t r = t % 1000; // keeps the sign of t
    if (r < 0) {
        s -= 1; // round toward minus infinity
    }
    const auto su = static_cast<std::uint32_t>(s);
    const auto rb = static_cast<std::uint8_t>(static_cast<std::uint32_t>(r));
    return {static_cast<std::uint8_t>(su),
            static_cast<std::uint8_t>(su >> 8),
            static_cast<std::uint8_t>(su >> 16),
            static_cast<std::uint8_t>(su >> 24),
            rb,
            rb,
            rb,
            rb};
}

std::u16string AES::encrypt(std::u16string_view text, std::u16string_view passPhrase, int keyMode) {
    checkKeyMode(keyMode);
    return encrypt(text, passPhrase, keyMode, currentTimeMillis());
}

std::u16string AES::encrypt(std::u16string_view text, std::u16string_view passPhrase, int keyMode,
                            std::int64_t nowMillis) {
    checkKeyMode(keyMode);
    const auto engine = keyCache().get(keyMode, passPhrase);
    const auto nonce = nonceFor(nowMillis);
    const std::size_t m = utf8Length(text);
    Bytes out(8 + m);
    std::copy(nonce.begin(), nonce.end(), out.begin());
    utf8EncodeInto(text, out.data() + 8);
    applyKeyStream(*engine, nonce.data(), out.data() + 8, m);
    return Base64::encode(out);
}

std::u16string AES::decrypt(std::u16string_view encrypted, std::u16string_view passPhrase,
                            int keyMode) {
    checkKeyMode(keyMode);
    Bytes b = Base64::decode(encrypted);
    const auto engine = keyCache().get(keyMode, passPhrase);
    if (b.size() <= 8) {
        return {};
    }
    // The nonce is taken as stored and never interpreted.
    applyKeyStream(*engine, b.data(), b.data() + 8, b.size() - 8);
    std::u16string text = Utf8::decode(ByteView(b).subspan(8));
    wipe(b.data(), b.size());
    return text;
}

AES::Block AES::cipher(const Block& input, const KeySchedule& w) {
    checkScheduleSize(w);
    const int nr = static_cast<int>(w.size() / 4) - 1;
    Block state = input;
    addRoundKey(state, w, 0);
    for (int round = 1; round < nr; ++round) {
        subBytes(state);
        shiftRows(state);
        mixColumns(state);
        addRoundKey(state, w, round);
    }
    subBytes(state);
    shiftRows(state);
    addRoundKey(state, w, nr);
    return state;
}

AES::KeySchedule AES::keyExpansion(ByteView key) {
    if (key.size() != 16 && key.size() != 24 && key.size() != 32) {
        throw std::invalid_argument("AES key must be 16, 24 or 32 bytes long");
    }
    g_expansions.fetch_add(1, std::memory_order_relaxed);
    const std::size_t nk = key.size() / 4;
    const std::size_t nr = nk + 6;
    KeySchedule w(4 * (nr + 1));
    for (std::size_t i = 0; i < nk; ++i) {
        w[i] = {key[4 * i], key[4 * i + 1], key[4 * i + 2], key[4 * i + 3]};
    }
    for (std::size_t i = nk; i < w.size(); ++i) {
        Word temp = w[i - 1];
        if (i % nk == 0) {
            temp = subWord(rotWord(temp));
            for (std::size_t t = 0; t < 4; ++t) {
                temp[t] ^= RCON[i / nk][t];
            }
        } else if (nk > 6 && i % nk == 4) {
            temp = subWord(temp);
        }
        for (std::size_t t = 0; t < 4; ++t) {
            w[i][t] = static_cast<std::uint8_t>(w[i - nk][t] ^ temp[t]);
        }
    }
    return w;
}

// The state is kept in input order: byte r + 4c is row r of column c.
void AES::subBytes(Block& state) {
    for (auto& b : state) {
        b = SBOX[b];
    }
}

void AES::shiftRows(Block& state) {
    const Block s = state;
    for (int r = 1; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            state[static_cast<std::size_t>(r + 4 * c)] =
                s[static_cast<std::size_t>(r + 4 * ((c + r) % 4))];
        }
    }
}

void AES::mixColumns(Block& state) {
    for (std::size_t c = 0; c < 4; ++c) {
        std::uint8_t* col = state.data() + 4 * c;
        const std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        const std::uint8_t all = a0 ^ a1 ^ a2 ^ a3;
        col[0] = static_cast<std::uint8_t>(a0 ^ all ^ xtime(a0 ^ a1));
        col[1] = static_cast<std::uint8_t>(a1 ^ all ^ xtime(a1 ^ a2));
        col[2] = static_cast<std::uint8_t>(a2 ^ all ^ xtime(a2 ^ a3));
        col[3] = static_cast<std::uint8_t>(a3 ^ all ^ xtime(a3 ^ a0));
    }
}

void AES::addRoundKey(Block& state, const KeySchedule& w, int round) {
    if (round < 0 || (static_cast<std::size_t>(round) + 1) * 4 > w.size()) {
        throw std::invalid_argument("AES round key out of range of the key schedule");
    }
    for (std::size_t c = 0; c < 4; ++c) {
        const Word& word = w[static_cast<std::size_t>(round) * 4 + c];
        for (std::size_t r = 0; r < 4; ++r) {
            state[r + 4 * c] ^= word[r];
        }
    }
}

AES::Word AES::subWord(Word w) {
    for (auto& b : w) {
        b = SBOX[b];
    }
    return w;
}

AES::Word AES::rotWord(Word w) {
    return {w[1], w[2], w[3], w[0]};
}

std::uint64_t AES::keyExpansionCount() {
    return g_expansions.load(std::memory_order_relaxed);
}

void AES::clearKeyCache() {
    keyCache().clear();
}

} // namespace tavrel::crypto
