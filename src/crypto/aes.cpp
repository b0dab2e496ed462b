#include "aes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace tavrel::crypto {

namespace {

constexpr std::array<std::uint8_t, 256> SBOX = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b,
    0xfe, 0xd7, 0xab, 0x76, 0xca, 0x82, 0xc9, 0x7d, 0xfa, 0x59, 0x47, 0xf0,
    0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0, 0xb7, 0xfd, 0x93, 0x26,
    0x36, 0x3f, 0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15,
    0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07, 0x12, 0x80, 0xe2,
    0xeb, 0x27, 0xb2, 0x75, 0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0,
    0x52, 0x3b, 0xd6, 0xb3, 0x29, 0xe3, 0x2f, 0x84, 0x53, 0xd1, 0x00, 0xed,
    0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58, 0xcf,
    0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f,
    0x50, 0x3c, 0x9f, 0xa8, 0x51, 0xa3, 0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5,
    0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2, 0xcd, 0x0c, 0x13, 0xec,
    0x5f, 0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73,
    0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88, 0x46, 0xee, 0xb8, 0x14,
    0xde, 0x5e, 0x0b, 0xdb, 0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c,
    0xc2, 0xd3, 0xac, 0x62, 0x91, 0x95, 0xe4, 0x79, 0xe7, 0xc8, 0x37, 0x6d,
    0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a, 0xae, 0x08,
    0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f,
    0x4b, 0xbd, 0x8b, 0x8a, 0x70, 0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e,
    0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e, 0xe1, 0xf8, 0x98, 0x11,
    0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf,
    0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42, 0x68, 0x41, 0x99, 0x2d, 0x0f,
    0xb0, 0x54, 0xbb, 0x16};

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
            const std::uint32_t w = (std::uint32_t{s2} << 24) |
                                    (std::uint32_t{s} << 16) |
                                    (std::uint32_t{s} << 8) | s3;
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
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
           (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

void store32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// An expanded working key, ready to produce key-stream blocks.
class Engine {
public:
    explicit Engine(const AES::KeySchedule& w)
        : rounds_(static_cast<int>(w.size() / 4) - 1) {
        rk_.reserve(w.size());
        for (const auto& word : w) {
            rk_.push_back(load32(word.data()));
        }
    }

    void encryptBlock(const std::uint8_t in[16], std::uint8_t out[16]) const {
        const std::uint32_t* k = rk_.data();
        std::uint32_t s0 = load32(in) ^ k[0];
        std::uint32_t s1 = load32(in + 4) ^ k[1];
        std::uint32_t s2 = load32(in + 8) ^ k[2];
        std::uint32_t s3 = load32(in + 12) ^ k[3];
        for (int r = 1; r < rounds_; ++r) {
            k += 4;
            const std::uint32_t n0 = T.t0[s0 >> 24] ^ T.t1[(s1 >> 16) & 0xff] ^
                                     T.t2[(s2 >> 8) & 0xff] ^ T.t3[s3 & 0xff] ^
                                     k[0];
            const std::uint32_t n1 = T.t0[s1 >> 24] ^ T.t1[(s2 >> 16) & 0xff] ^
                                     T.t2[(s3 >> 8) & 0xff] ^ T.t3[s0 & 0xff] ^
                                     k[1];
            const std::uint32_t n2 = T.t0[s2 >> 24] ^ T.t1[(s3 >> 16) & 0xff] ^
                                     T.t2[(s0 >> 8) & 0xff] ^ T.t3[s1 & 0xff] ^
                                     k[2];
            const std::uint32_t n3 = T.t0[s3 >> 24] ^ T.t1[(s0 >> 16) & 0xff] ^
                                     T.t2[(s1 >> 8) & 0xff] ^ T.t3[s2 & 0xff] ^
                                     k[3];
            s0 = n0;
            s1 = n1;
            s2 = n2;
            s3 = n3;
        }
        k += 4;
        auto last = [](std::uint32_t a, std::uint32_t b, std::uint32_t c,
                       std::uint32_t d, std::uint32_t key) {
            return ((std::uint32_t{SBOX[a >> 24]} << 24) |
                    (std::uint32_t{SBOX[(b >> 16) & 0xff]} << 16) |
                    (std::uint32_t{SBOX[(c >> 8) & 0xff]} << 8) |
                    std::uint32_t{SBOX[d & 0xff]}) ^
                   key;
        };
        store32(out, last(s0, s1, s2, s3, k[0]));
        store32(out + 4, last(s1, s2, s3, s0, k[1]));
        store32(out + 8, last(s2, s3, s0, s1, k[2]));
        store32(out + 12, last(s3, s0, s1, s2, k[3]));
    }

private:
    int rounds_;
    std::vector<std::uint32_t> rk_;
};

std::atomic<std::uint64_t> g_expansions{0};

void checkKeyMode(int keyMode) {
    if (keyMode != AES::BIT_KEY_128 && keyMode != AES::BIT_KEY_192 &&
        keyMode != AES::BIT_KEY_256) {
        throw KeyModeError();
    }
}

// Working keys derived from pass phrases, by mode and pass-phrase block.
// Only the first n bytes of a pass phrase take part, so that block is the
// whole of the cache key. Bounded, because a caller may pass many phrases.
class KeyCache {
public:
    std::shared_ptr<const Engine> get(int keyMode,
                                      std::u16string_view passPhrase) {
        const std::size_t n = static_cast<std::size_t>(keyMode / 8);
        Bytes pw = Utf8::encode(passPhrase);
        pw.resize(n, 0);
        std::string id(1, static_cast<char>(n));
        id.append(pw.begin(), pw.end());
        {
            std::shared_lock lock(mutex_);
            if (auto it = entries_.find(id); it != entries_.end()) {
                return it->second;
            }
        }
        auto engine = std::make_shared<const Engine>(derive(pw));
        std::unique_lock lock(mutex_);
        if (entries_.size() >= kMaxEntries) {
            entries_.clear();
        }
        return entries_.try_emplace(std::move(id), std::move(engine))
            .first->second;
    }

    void clear() {
        std::unique_lock lock(mutex_);
        entries_.clear();
    }

private:
    static constexpr std::size_t kMaxEntries = 16;

    static AES::KeySchedule derive(const Bytes& pw) {
        AES::Block first{};
        std::copy_n(pw.begin(), 16, first.begin());
        const AES::Block k0 = AES::cipher(first, AES::keyExpansion(pw));
        Bytes key(pw.size());
        for (std::size_t i = 0; i < key.size(); ++i) {
            key[i] = k0[i % 16];
        }
        return AES::keyExpansion(key);
    }

    std::shared_mutex mutex_;
    std::map<std::string, std::shared_ptr<const Engine>, std::less<>> entries_;
};

KeyCache& keyCache() {
    static KeyCache cache;
    return cache;
}

// XORs `data` in place with the key stream of `nonce`, block index 0 first.
void applyKeyStream(const Engine& engine, const std::uint8_t nonce[8],
                    std::uint8_t* data, std::size_t length) {
    std::uint8_t counter[16];
    std::uint8_t stream[16];
    std::copy_n(nonce, 8, counter);
    std::uint64_t index = 0;
    for (std::size_t offset = 0; offset < length; offset += 16, ++index) {
        for (int i = 0; i < 8; ++i) {
            counter[15 - i] = static_cast<std::uint8_t>(index >> (8 * i));
        }
        engine.encryptBlock(counter, stream);
        const std::size_t blockLength = std::min<std::size_t>(16, length - offset);
        for (std::size_t j = 0; j < blockLength; ++j) {
            data[offset + j] ^= stream[j];
        }
    }
}

int codeIndex(char16_t c) {
    if (c >= u'A' && c <= u'Z') return c - u'A';
    if (c >= u'a' && c <= u'z') return c - u'a' + 26;
    if (c >= u'0' && c <= u'9') return c - u'0' + 52;
    if (c == u'+') return 62;
    if (c == u'/') return 63;
    if (c == u'=') return 64;
    return -1;
}

Bytes unitsToBytes(std::u16string_view text) {
    Bytes bytes;
    bytes.reserve(text.size());
    for (char16_t u : text) {
        bytes.push_back(static_cast<std::uint8_t>(u));
    }
    return bytes;
}

std::u16string bytesToUnits(ByteView bytes) {
    return {bytes.begin(), bytes.end()};
}

} // namespace

KeyModeError::KeyModeError()
    : std::invalid_argument("Must be a key mode of either 128, 192, 256 bits") {}

// ---- Utf8 ----------------------------------------------------------------

Bytes Utf8::encode(std::u16string_view text) {
    Bytes out;
    out.reserve(text.size() * 3);
    for (char16_t unit : text) {
        const std::uint32_t u = unit;
        if (u < 0x80) {
            out.push_back(static_cast<std::uint8_t>(u));
        } else if (u < 0x800) {
            out.push_back(static_cast<std::uint8_t>(0xC0 | (u >> 6)));
            out.push_back(static_cast<std::uint8_t>(0x80 | (u & 0x3F)));
        } else {
            out.push_back(static_cast<std::uint8_t>(0xE0 | (u >> 12)));
            out.push_back(static_cast<std::uint8_t>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<std::uint8_t>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

std::u16string Utf8::decode(ByteView bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    const std::size_t n = bytes.size();
    auto at = [&](std::size_t i) -> std::uint32_t {
        return i < n ? bytes[i] : 0u;
    };
    std::size_t i = 0;
    while (i < n) {
        const std::uint32_t b0 = bytes[i];
        if (b0 < 0x80) {
            out.push_back(static_cast<char16_t>(b0));
            i += 1;
        } else if (b0 >= 0xC0 && b0 <= 0xDF) {
            out.push_back(
                static_cast<char16_t>(((b0 & 0x1F) << 6) | (at(i + 1) & 0x3F)));
            i += 2;
        } else {
            out.push_back(static_cast<char16_t>(((b0 & 0x0F) << 12) |
                                                ((at(i + 1) & 0x3F) << 6) |
                                                (at(i + 2) & 0x3F)));
            i += 3;
        }
    }
    return out;
}

// ---- Base64 --------------------------------------------------------------

std::u16string Base64::encode(ByteView bytes) {
    std::u16string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) |
                                (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out.push_back(code[(n >> 18) & 0x3F]);
        out.push_back(code[(n >> 12) & 0x3F]);
        out.push_back(code[(n >> 6) & 0x3F]);
        out.push_back(code[n & 0x3F]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        const std::uint32_t n = std::uint32_t{bytes[i]} << 16;
        out.push_back(code[(n >> 18) & 0x3F]);
        out.push_back(code[(n >> 12) & 0x3F]);
        out.push_back(u'=');
        out.push_back(u'=');
    } else if (rest == 2) {
        const std::uint32_t n =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        out.push_back(code[(n >> 18) & 0x3F]);
        out.push_back(code[(n >> 12) & 0x3F]);
        out.push_back(code[(n >> 6) & 0x3F]);
        out.push_back(u'=');
    }
    return out;
}

Bytes Base64::decode(std::u16string_view text) {
    Bytes out;
    out.reserve((text.size() + 3) / 4 * 3);
    for (std::size_t g = 0; g < text.size(); g += 4) {
        int x[4];
        for (std::size_t p = 0; p < 4; ++p) {
            x[p] = g + p < text.size() ? codeIndex(text[g + p]) : 0;
        }
        // Two's-complement arithmetic: -1 for a character outside the
        // alphabet sets every bit of its field and of the fields before it.
        const std::uint32_t n = (static_cast<std::uint32_t>(x[0]) << 18) |
                                (static_cast<std::uint32_t>(x[1]) << 12) |
                                (static_cast<std::uint32_t>(x[2]) << 6) |
                                static_cast<std::uint32_t>(x[3]);
        std::size_t keep = 3;
        if (x[3] == 64) keep = 2;
        if (x[2] == 64) keep = 1;
        const std::uint8_t group[3] = {static_cast<std::uint8_t>(n >> 16),
                                       static_cast<std::uint8_t>(n >> 8),
                                       static_cast<std::uint8_t>(n)};
        out.insert(out.end(), group, group + keep);
    }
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

// ---- AES -----------------------------------------------------------------

std::int64_t AES::currentTimeMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch())
        .count();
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

std::u16string AES::encrypt(std::u16string_view text,
                            std::u16string_view passPhrase, int keyMode) {
    checkKeyMode(keyMode);
    return encrypt(text, passPhrase, keyMode, currentTimeMillis());
}

std::u16string AES::encrypt(std::u16string_view text,
                            std::u16string_view passPhrase, int keyMode,
                            std::int64_t nowMillis) {
    checkKeyMode(keyMode);
    const Bytes message = Utf8::encode(text);
    const auto engine = keyCache().get(keyMode, passPhrase);
    const auto nonce = nonceFor(nowMillis);
    Bytes out(8 + message.size());
    std::copy(nonce.begin(), nonce.end(), out.begin());
    std::copy(message.begin(), message.end(), out.begin() + 8);
    applyKeyStream(*engine, nonce.data(), out.data() + 8, message.size());
    return Base64::encode(out);
}

std::u16string AES::decrypt(std::u16string_view encrypted,
                            std::u16string_view passPhrase, int keyMode) {
    checkKeyMode(keyMode);
    Bytes b = Base64::decode(encrypted);
    const auto engine = keyCache().get(keyMode, passPhrase);
    if (b.size() <= 8) {
        return {};
    }
    applyKeyStream(*engine, b.data(), b.data() + 8, b.size() - 8);
    return Utf8::decode(ByteView(b).subspan(8));
}

AES::Block AES::cipher(const Block& input, const KeySchedule& w) {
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
