#include "aes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TAVREL_HAVE_AESNI 1
#else
#define TAVREL_HAVE_AESNI 0
#endif

namespace tavrel::crypto {

namespace {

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

// Overwrites key material before its memory is handed back. The empty asm
// statement, which may read the memory, keeps the compiler from dropping the
// stores as dead.
void wipe(void* data, std::size_t size) {
    std::memset(data, 0, size);
    __asm__ __volatile__("" : : "r"(data) : "memory");
}

// ---- Constant-time S-box ----------------------------------------------------
//
// The S-box is computed by the Boyar-Peralta circuit (inversion in GF(2^8)
// through a tower of subfields, then the affine map: 32 AND and 81 XOR
// gates), on bit planes: plane j holds bit j of every byte, one byte per bit
// position, so one pass substitutes up to 64 bytes at once. Nothing is
// looked up, so time and memory accesses do not depend on the bytes.

template <typename T> void sboxPlanes(T p[8]) {
    // Inputs by the circuit's convention: u0 is the most significant bit.
    const T u0 = p[7], u1 = p[6], u2 = p[5], u3 = p[4], u4 = p[3], u5 = p[2], u6 = p[1], u7 = p[0];

    // Linear input layer.
    const T y14 = u3 ^ u5, y13 = u0 ^ u6, y9 = u0 ^ u3, y8 = u0 ^ u5;
    const T t0 = u1 ^ u2;
    const T y1 = t0 ^ u7;
    const T y4 = y1 ^ u3, y12 = y13 ^ y14, y2 = y1 ^ u0, y5 = y1 ^ u6;
    const T y3 = y5 ^ y8;
    const T t1 = u4 ^ y12;
    const T y15 = t1 ^ u5, y20 = t1 ^ u1;
    const T y6 = y15 ^ u7, y10 = y15 ^ t0, y11 = y20 ^ y9;
    const T y7 = u7 ^ y11, y17 = y10 ^ y11, y19 = y10 ^ y8, y16 = t0 ^ y11;
    const T y21 = y13 ^ y16, y18 = u0 ^ y16;

    // Non-linear middle: the inversion in the tower field.
    const T t2 = y12 & y15, t3 = y3 & y6;
    const T t4 = t3 ^ t2;
    const T t5 = y4 & u7;
    const T t6 = t5 ^ t2;
    const T t7 = y13 & y16, t8 = y5 & y1;
    const T t9 = t8 ^ t7;
    const T t10 = y2 & y7;
    const T t11 = t10 ^ t7;
    const T t12 = y9 & y11, t13 = y14 & y17;
    const T t14 = t13 ^ t12;
    const T t15 = y8 & y10;
    const T t16 = t15 ^ t12;
    const T t17 = t4 ^ y20, t18 = t6 ^ t16, t19 = t9 ^ t14, t20 = t11 ^ t16;
    const T t21 = t17 ^ t14, t22 = t18 ^ y19, t23 = t19 ^ y21, t24 = t20 ^ y18;
    const T t25 = t21 ^ t22, t26 = t21 & t23;
    const T t27 = t24 ^ t26;
    const T t28 = t25 & t27;
    const T t29 = t28 ^ t22, t30 = t23 ^ t24, t31 = t22 ^ t26;
    const T t32 = t31 & t30;
    const T t33 = t32 ^ t24;
    const T t34 = t23 ^ t33, t35 = t27 ^ t33;
    const T t36 = t24 & t35;
    const T t37 = t36 ^ t34, t38 = t27 ^ t36;
    const T t39 = t29 & t38;
    const T t40 = t25 ^ t39;
    const T t41 = t40 ^ t37, t42 = t29 ^ t33, t43 = t29 ^ t40, t44 = t33 ^ t37;
    const T t45 = t42 ^ t41;

    // Products with the linear layer's outputs.
    const T z0 = t44 & y15, z1 = t37 & y6, z2 = t33 & u7, z3 = t43 & y16, z4 = t40 & y1,
            z5 = t29 & y7, z6 = t42 & y11, z7 = t45 & y17, z8 = t41 & y10, z9 = t44 & y12,
            z10 = t37 & y3, z11 = t33 & y4, z12 = t43 & y13, z13 = t40 & y5, z14 = t29 & y2,
            z15 = t42 & y9, z16 = t45 & y14, z17 = t41 & y8;

    // Linear output layer, the affine map included.
    const T tc1 = z15 ^ z16;
    const T tc2 = z10 ^ tc1;
    const T tc3 = z9 ^ tc2;
    const T tc4 = z0 ^ z2, tc5 = z1 ^ z0, tc6 = z3 ^ z4;
    const T tc7 = z12 ^ tc4, tc8 = z7 ^ tc6;
    const T tc9 = z8 ^ tc7;
    const T tc10 = tc8 ^ tc9, tc11 = tc6 ^ tc5, tc12 = z3 ^ z5, tc13 = z13 ^ tc1;
    const T tc14 = tc4 ^ tc12;
    const T s3 = tc3 ^ tc11;
    const T tc16 = z6 ^ tc8, tc17 = z14 ^ tc10, tc18 = tc13 ^ tc14;
    const T s7 = ~(z12 ^ tc18);
    const T tc20 = z15 ^ tc16, tc21 = tc2 ^ z11;
    const T s0 = tc3 ^ tc16, s6 = ~(tc10 ^ tc18), s4 = tc14 ^ s3, s1 = ~(s3 ^ tc16);
    const T tc26 = tc17 ^ tc20;
    const T s2 = ~(tc26 ^ z17), s5 = tc21 ^ tc17;

    p[7] = s0;
    p[6] = s1;
    p[5] = s2;
    p[4] = s3;
    p[3] = s4;
    p[2] = s5;
    p[1] = s6;
    p[0] = s7;
}

// Transposes the 8x8 bit matrix whose rows are the bytes of x: afterwards
// byte j holds bit j of each of the eight bytes (bit r from byte r). Its
// own inverse.
std::uint64_t transposeBits(std::uint64_t x) {
    std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
    x ^= t ^ (t << 28);
    return x;
}

std::uint64_t loadLe64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) {
        v = (v << 8) | p[i];
    }
    return v;
}

void storeLe64(std::uint8_t* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// Substitutes up to 8 bytes held in x (byte k of the value is byte k).
std::uint64_t sbox8(std::uint64_t x) {
    x = transposeBits(x);
    std::uint64_t planes[8];
    for (int j = 0; j < 8; ++j) {
        planes[j] = (x >> (8 * j)) & 0xFF;
    }
    sboxPlanes(planes);
    x = 0;
    for (int j = 0; j < 8; ++j) {
        x |= (planes[j] & 0xFF) << (8 * j);
    }
    return transposeBits(x);
}

// Swaps the bit fields selected by `mask` of a with those of b shifted by
// `shift`: the steps of an 8x8 byte-matrix transpose.
void swapFields(std::uint64_t& a, std::uint64_t& b, std::uint64_t mask, int shift) {
    const std::uint64_t t = ((a >> shift) ^ b) & mask;
    b ^= t;
    a ^= t << shift;
}

// Substitutes 64 bytes at once: bits to planes by two transposes (the bits
// of each 8-byte word, then the bytes across the eight words), the circuit,
// and the same transposes back.
void sbox64(std::uint8_t bytes[64]) {
    std::uint64_t w[8];
    for (int i = 0; i < 8; ++i) {
        w[i] = transposeBits(loadLe64(bytes + 8 * i));
    }
    auto transposeBytes = [&w] {
        for (int i = 0; i < 4; ++i)
            swapFields(w[i], w[i + 4], 0x00000000FFFFFFFFULL, 32);
        for (const int i : {0, 1, 4, 5})
            swapFields(w[i], w[i + 2], 0x0000FFFF0000FFFFULL, 16);
        for (const int i : {0, 2, 4, 6})
            swapFields(w[i], w[i + 1], 0x00FF00FF00FF00FFULL, 8);
    };
    transposeBytes();
    sboxPlanes(w);
    transposeBytes();
    for (int i = 0; i < 8; ++i) {
        storeLe64(bytes + 8 * i, transposeBits(w[i]));
    }
    wipe(w, sizeof w);
}

std::uint8_t xtime(std::uint8_t b) {
    return static_cast<std::uint8_t>((unsigned{b} << 1) ^ (0x1bu & (0u - (unsigned{b} >> 7))));
}

// MixColumns of one column held as a little-endian word (row r in byte r):
// each byte becomes a ^ (a0 ^ a1 ^ a2 ^ a3) ^ 2 (a ^ next), four bytes at
// once.
std::uint32_t mixColumn(std::uint32_t v) {
    const std::uint32_t next = (v >> 8) | (v << 24);
    const std::uint32_t pair = v ^ next;
    const std::uint32_t all = pair ^ ((pair >> 16) | (pair << 16));
    const std::uint32_t twice = ((pair & 0x7f7f7f7fu) << 1) ^ (((pair >> 7) & 0x01010101u) * 0x1bu);
    return v ^ all ^ twice;
}

// ---- Working keys -------------------------------------------------------

// An expanded key as the FIPS-197 schedule's bytes, word after word: the
// form both implementations read their round keys in.
struct RoundKeys {
    alignas(16) std::array<std::uint8_t, 240> bytes; // filled before any use
    int rounds = 0;

    RoundKeys() = default;
    RoundKeys(const RoundKeys&) = default;
    RoundKeys& operator=(const RoundKeys&) = default;
    // A filled schedule is 16 (rounds + 1) bytes long.
    ~RoundKeys() { wipe(bytes.data(), rounds == 0 ? bytes.size() : 16 * std::size_t(rounds + 1)); }
};

std::atomic<std::uint64_t> g_expansions{0};

// The key schedule, constant-time: SubWord goes through the circuit.
void expandKey(const std::uint8_t* key, std::size_t size, RoundKeys& out) {
    g_expansions.fetch_add(1, std::memory_order_relaxed);
    const std::size_t nk = size / 4;
    const std::size_t nr = nk + 6;
    const std::size_t words = 4 * (nr + 1);
    std::uint8_t* w = out.bytes.data();
    std::memcpy(w, key, size);
    for (std::size_t i = nk; i < words; ++i) {
        std::uint8_t temp[4];
        std::memcpy(temp, w + 4 * (i - 1), 4);
        if (i % nk == 0 || (nk > 6 && i % nk == 4)) {
            if (i % nk == 0) {
                const std::uint8_t first = temp[0]; // RotWord
                temp[0] = temp[1];
                temp[1] = temp[2];
                temp[2] = temp[3];
                temp[3] = first;
            }
            const std::uint64_t sub =
                sbox8(std::uint64_t{temp[0]} | std::uint64_t{temp[1]} << 8 |
                      std::uint64_t{temp[2]} << 16 | std::uint64_t{temp[3]} << 24);
            for (int t = 0; t < 4; ++t) {
                temp[t] = static_cast<std::uint8_t>(sub >> (8 * t));
            }
            if (i % nk == 0) {
                temp[0] ^= RCON[i / nk][0];
            }
        }
        for (std::size_t t = 0; t < 4; ++t) {
            w[4 * i + t] = static_cast<std::uint8_t>(w[4 * (i - nk) + t] ^ temp[t]);
        }
        wipe(temp, sizeof temp);
    }
    out.rounds = static_cast<int>(nr);
}

// ---- The portable implementation -------------------------------------------

// Encrypts `Blocks` blocks (1 or 4) of `state` in place. The state is kept in
// input order, byte r + 4c being row r of column c.
template <int Blocks> void portableEncrypt(const RoundKeys& k, std::uint8_t* state) {
    static_assert(Blocks == 1 || Blocks == 4);
    constexpr int size = 16 * Blocks;
    const std::uint8_t* rk = k.bytes.data();
    for (int i = 0; i < size; ++i) {
        state[i] ^= rk[i % 16];
    }
    for (int round = 1; round <= k.rounds; ++round) {
        if constexpr (Blocks == 4) {
            sbox64(state);
        } else {
            storeLe64(state, sbox8(loadLe64(state)));
            storeLe64(state + 8, sbox8(loadLe64(state + 8)));
        }
        rk += 16;
        for (int b = 0; b < Blocks; ++b) {
            std::uint8_t* s = state + 16 * b;
            std::uint8_t shifted[16];
            for (int c = 0; c < 4; ++c) {
                for (int r = 0; r < 4; ++r) {
                    shifted[r + 4 * c] = s[r + 4 * ((c + r) % 4)];
                }
            }
            for (int c = 0; c < 4; ++c) {
                const std::uint8_t* col = shifted + 4 * c;
                std::uint32_t v = std::uint32_t{col[0]} | std::uint32_t{col[1]} << 8 |
                                  std::uint32_t{col[2]} << 16 | std::uint32_t{col[3]} << 24;
                if (round != k.rounds) {
                    v = mixColumn(v); // the last round has no MixColumns
                }
                for (int r = 0; r < 4; ++r) {
                    s[4 * c + r] = static_cast<std::uint8_t>((v >> (8 * r)) ^ rk[4 * c + r]);
                }
            }
            wipe(shifted, sizeof shifted);
        }
    }
}

void counterBlock(const std::uint8_t nonce[8], std::uint64_t index, std::uint8_t out[16]) {
    std::memcpy(out, nonce, 8);
    for (int i = 0; i < 8; ++i) {
        out[15 - i] = static_cast<std::uint8_t>(index >> (8 * i));
    }
}

// XORs `data` with the key stream from block `index` on; `skip` bytes of the
// first block's stream are passed over (a start inside a block).
void portableCtr(const RoundKeys& k, const std::uint8_t nonce[8], std::uint64_t index,
                 std::size_t skip, std::uint8_t* data, std::size_t length) {
    alignas(16) std::uint8_t stream[64];
    while (length > 0) {
        const std::size_t wanted = skip + length;
        if (wanted > 16) {
            for (int b = 0; b < 4; ++b) {
                counterBlock(nonce, index + static_cast<std::uint64_t>(b), stream + 16 * b);
            }
            portableEncrypt<4>(k, stream);
        } else {
            counterBlock(nonce, index, stream);
            portableEncrypt<1>(k, stream);
        }
        const std::size_t avail = (wanted > 16 ? 64 : 16) - skip;
        const std::size_t n = std::min(avail, length);
        for (std::size_t j = 0; j < n; ++j) {
            data[j] ^= stream[skip + j];
        }
        data += n;
        length -= n;
        index += 4;
        skip = 0;
    }
    wipe(stream, sizeof stream);
}

// ---- The AES-NI implementation ----------------------------------------------

#if TAVREL_HAVE_AESNI

#define TAVREL_AESNI __attribute__((target("aes,sse4.1")))

TAVREL_AESNI inline __m128i counterVector(std::uint64_t nonce, std::uint64_t index) {
    // Bytes 0-7 the nonce as stored, bytes 8-15 the index, big-endian.
    return _mm_set_epi64x(static_cast<long long>(__builtin_bswap64(index)),
                          static_cast<long long>(nonce));
}

template <int Rounds> TAVREL_AESNI inline __m128i aesniBlock(const __m128i* rk, __m128i x) {
    x = _mm_xor_si128(x, _mm_load_si128(rk));
#pragma GCC unroll 14
    for (int r = 1; r < Rounds; ++r)
        x = _mm_aesenc_si128(x, _mm_load_si128(rk + r));
    return _mm_aesenclast_si128(x, _mm_load_si128(rk + Rounds));
}

template <int Rounds>
TAVREL_AESNI void aesniCtrN(const RoundKeys& k, const std::uint8_t nonceBytes[8],
                            std::uint64_t index, std::size_t skip, std::uint8_t* data,
                            std::size_t length) {
    const auto* rk = reinterpret_cast<const __m128i*>(k.bytes.data());
    std::uint64_t nonce;
    std::memcpy(&nonce, nonceBytes, 8);
    alignas(16) std::uint8_t stream[16];
    if (skip != 0) {
        // A start inside a block: the rest of that block's stream.
        _mm_store_si128(reinterpret_cast<__m128i*>(stream),
                        aesniBlock<Rounds>(rk, counterVector(nonce, index++)));
        const std::size_t n = std::min<std::size_t>(16 - skip, length);
        for (std::size_t j = 0; j < n; ++j)
            data[j] ^= stream[skip + j];
        data += n;
        length -= n;
    }
    // Eight blocks in flight keep the AES units busy. The counter blocks are
    // made in vector registers: (nonce, index) as two 64-bit lanes, the index
    // lane counted up and turned big-endian by a byte shuffle.
    const __m128i toBigEndian = _mm_set_epi8(8, 9, 10, 11, 12, 13, 14, 15, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m128i step = _mm_set_epi64x(1, 0);
    __m128i next = _mm_set_epi64x(static_cast<long long>(index), static_cast<long long>(nonce));
    for (; length >= 128; length -= 128, data += 128, index += 8) {
        const __m128i key0 = _mm_load_si128(rk);
        __m128i x[8];
#pragma GCC unroll 8
        for (int b = 0; b < 8; ++b) {
            x[b] = _mm_xor_si128(_mm_shuffle_epi8(next, toBigEndian), key0);
            next = _mm_add_epi64(next, step);
        }
#pragma GCC unroll 14
        for (int r = 1; r < Rounds; ++r) {
            const __m128i key = _mm_load_si128(rk + r);
#pragma GCC unroll 8
            for (int b = 0; b < 8; ++b)
                x[b] = _mm_aesenc_si128(x[b], key);
        }
        const __m128i last = _mm_load_si128(rk + Rounds);
#pragma GCC unroll 8
        for (int b = 0; b < 8; ++b) {
            x[b] = _mm_aesenclast_si128(x[b], last);
            auto* p = reinterpret_cast<__m128i*>(data + 16 * b);
            _mm_storeu_si128(p, _mm_xor_si128(_mm_loadu_si128(p), x[b]));
        }
    }
    for (; length >= 16; length -= 16, data += 16) {
        auto* p = reinterpret_cast<__m128i*>(data);
        _mm_storeu_si128(p, _mm_xor_si128(_mm_loadu_si128(p),
                                          aesniBlock<Rounds>(rk, counterVector(nonce, index++))));
    }
    if (length > 0) {
        // The rest of the key stream of a short last block is discarded.
        _mm_store_si128(reinterpret_cast<__m128i*>(stream),
                        aesniBlock<Rounds>(rk, counterVector(nonce, index)));
        for (std::size_t j = 0; j < length; ++j)
            data[j] ^= stream[j];
    }
    wipe(stream, sizeof stream);
}

TAVREL_AESNI void aesniEncryptBlock(const RoundKeys& k, std::uint8_t block[16]) {
    const auto* rk = reinterpret_cast<const __m128i*>(k.bytes.data());
    __m128i x =
        _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block)), _mm_load_si128(rk));
    for (int r = 1; r < k.rounds; ++r)
        x = _mm_aesenc_si128(x, _mm_load_si128(rk + r));
    x = _mm_aesenclast_si128(x, _mm_load_si128(rk + k.rounds));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(block), x);
}

bool cpuHasAesNi() {
    return __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse4.1");
}

#else

bool cpuHasAesNi() {
    return false;
}

#endif

using Impl = AES::Implementation;

Impl initialImplementation() {
    const char* forced = std::getenv("TAVREL_AES_IMPL");
    if (forced != nullptr && std::string_view(forced) == "portable") {
        return Impl::Portable;
    }
    return cpuHasAesNi() ? Impl::AesNi : Impl::Portable;
}

std::atomic<Impl>& currentImplementation() {
    static std::atomic<Impl> current{initialImplementation()};
    return current;
}

// XORs `data` with the key stream of `nonce` from byte `offset` on.
void applyKeyStream(const RoundKeys& k, const std::uint8_t nonce[8], std::uint8_t* data,
                    std::size_t length, std::uint64_t offset = 0) {
    if (length == 0) return;
    const std::uint64_t index = offset / 16;
    const auto skip = static_cast<std::size_t>(offset % 16);
#if TAVREL_HAVE_AESNI
    if (currentImplementation().load(std::memory_order_relaxed) == Impl::AesNi) {
        switch (k.rounds) {
        case 10:
            return aesniCtrN<10>(k, nonce, index, skip, data, length);
        case 12:
            return aesniCtrN<12>(k, nonce, index, skip, data, length);
        default:
            return aesniCtrN<14>(k, nonce, index, skip, data, length);
        }
    }
#endif
    portableCtr(k, nonce, index, skip, data, length);
}

void encryptBlock(const RoundKeys& k, std::uint8_t block[16]) {
#if TAVREL_HAVE_AESNI
    if (currentImplementation().load(std::memory_order_relaxed) == Impl::AesNi) {
        return aesniEncryptBlock(k, block);
    }
#endif
    portableEncrypt<1>(k, block);
}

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

// Whether four units, packed into a word, are all below 0x80.
bool asciiWord(std::uint64_t four) {
    return (four & 0xFF80FF80FF80FF80ULL) == 0;
}

std::size_t utf8Length(std::u16string_view text) {
    // ASCII, by far the most common, four units at a time.
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) {
        std::uint64_t four;
        std::memcpy(&four, text.data() + i, 8);
        if (!asciiWord(four)) break;
    }
    std::size_t n = i;
    for (const char16_t u : text.substr(i)) {
        n += 1 + (u >= 0x80 ? 1u : 0u) + (u >= 0x800 ? 1u : 0u);
    }
    return n;
}

// Writes the byte form of `text` from `out` on; returns the end.
std::uint8_t* utf8EncodeInto(std::u16string_view text, std::uint8_t* out) {
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4, out += 4) {
        std::uint64_t four;
        std::memcpy(&four, text.data() + i, 8);
        if (!asciiWord(four)) break;
        for (std::size_t k = 0; k < 4; ++k) {
            out[k] = static_cast<std::uint8_t>(text[i + k]);
        }
    }
    for (const char16_t unit : text.substr(i)) {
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
        // The common case, an ASCII pass phrase: one byte per unit.
        const std::size_t head = std::min(n, passPhrase.size());
        char16_t any = 0;
        for (std::size_t i = 0; i < head; ++i) {
            bytes[i] = static_cast<std::uint8_t>(passPhrase[i]);
            any |= passPhrase[i];
        }
        if (any < 0x80) {
            return;
        }
        bytes = {};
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
    PassBlock(const PassBlock&) = delete;
    PassBlock& operator=(const PassBlock&) = delete;

    // The cache's key word: the mode's byte count.
    std::uint64_t word(std::size_t i) const {
        std::uint64_t v;
        std::memcpy(&v, bytes.data() + 8 * i, 8);
        return v;
    }
};

// K0 = the pass-phrase block (as key) encrypting its own first 16 bytes;
// the working key is K0 repeated to n bytes.
void derive(const PassBlock& block, RoundKeys& out) {
    RoundKeys pwKeys;
    expandKey(block.bytes.data(), block.n, pwKeys);
    alignas(16) std::uint8_t k0[16];
    std::memcpy(k0, block.bytes.data(), 16);
    encryptBlock(pwKeys, k0);
    std::array<std::uint8_t, 32> key{};
    for (std::size_t i = 0; i < block.n; ++i) {
        key[i] = k0[i % 16];
    }
    expandKey(key.data(), block.n, out);
    wipe(k0, sizeof k0);
    wipe(key.data(), key.size());
}

// Working keys derived from pass phrases, by mode and pass-phrase block: a
// fixed array of slots, each guarded by a sequence count (a seqlock). A
// look-up takes no lock and writes nothing shared: it reads a slot's words,
// compares the pass-phrase block in constant time (every word, no early
// exit), copies the round keys out and accepts them only if the slot's count
// did not move meanwhile. Inserting and clearing take the mutex and
// overwrite slots in place, so clearing wipes the round keys at once; a call
// already running uses its own copy, which it wipes when done. All slot
// words are atomics, so readers and writers never race in the language's
// sense. When every slot is taken, the oldest entry gives way.
class KeyCache {
public:
    void get(int keyMode, std::u16string_view passPhrase, RoundKeys& out) {
        const PassBlock block(keyMode, passPhrase);
        thread_local std::size_t hint = 0;
        if (tryRead(slots_[hint], block, out)) {
            return;
        }
        for (std::size_t i = 0; i < kSlots; ++i) {
            if (i != hint && tryRead(slots_[i], block, out)) {
                hint = i;
                return;
            }
        }
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < kSlots; ++i) {
            // Another thread may have derived it meanwhile.
            if (tryRead(slots_[i], block, out)) {
                hint = i;
                return;
            }
        }
        derive(block, out);
        const std::size_t i = next_;
        next_ = (next_ + 1) % kSlots;
        write(slots_[i], meta(block), &block, out);
        hint = i;
    }

    void clear() {
        std::lock_guard lock(mutex_);
        RoundKeys none;
        none.bytes.fill(0);
        for (Slot& slot : slots_) {
            write(slot, 0, nullptr, none);
        }
        next_ = 0;
    }

private:
    static constexpr std::size_t kSlots = 16;
    static constexpr std::size_t kKeyWords = 240 / 8;

    struct Slot {
        std::atomic<std::uint64_t> sequence{0}; // odd while being written
        std::atomic<std::uint64_t> meta{0};     // 0: empty
        std::atomic<std::uint64_t> block[4]{};
        std::atomic<std::uint64_t> keys[kKeyWords]{};
    };

    static std::uint64_t meta(const PassBlock& block) {
        return std::uint64_t{1} << 63 | block.n; // never 0 for a real entry
    }

    static bool tryRead(const Slot& slot, const PassBlock& block, RoundKeys& out) {
        const std::uint64_t before = slot.sequence.load(std::memory_order_acquire);
        if ((before & 1) != 0) {
            return false;
        }
        std::uint64_t diff = slot.meta.load(std::memory_order_relaxed) ^ meta(block);
        for (std::size_t i = 0; i < 4; ++i) {
            diff |= slot.block[i].load(std::memory_order_relaxed) ^ block.word(i);
        }
        if (diff != 0) {
            return false;
        }
        // Copied out before the check; a torn copy is simply not used.
        for (std::size_t i = 0; i < kKeyWords; ++i) {
            const std::uint64_t v = slot.keys[i].load(std::memory_order_relaxed);
            std::memcpy(out.bytes.data() + 8 * i, &v, 8);
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        out.rounds = static_cast<int>(block.n / 4 + 6);
        return slot.sequence.load(std::memory_order_relaxed) == before;
    }

    // Called with the mutex held; `block` null empties the slot.
    static void write(Slot& slot, std::uint64_t metaWord, const PassBlock* block,
                      const RoundKeys& keys) {
        const std::uint64_t sequence = slot.sequence.load(std::memory_order_relaxed);
        slot.sequence.store(sequence + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        slot.meta.store(metaWord, std::memory_order_relaxed);
        for (std::size_t i = 0; i < 4; ++i) {
            slot.block[i].store(block ? block->word(i) : 0, std::memory_order_relaxed);
        }
        for (std::size_t i = 0; i < kKeyWords; ++i) {
            std::uint64_t v;
            std::memcpy(&v, keys.bytes.data() + 8 * i, 8);
            slot.keys[i].store(v, std::memory_order_relaxed);
        }
        slot.sequence.store(sequence + 2, std::memory_order_release);
    }

    Slot slots_[kSlots];
    std::mutex mutex_;
    std::size_t next_ = 0;
};

KeyCache& keyCache() {
    static KeyCache cache;
    return cache;
}

// ---- Base64 ----------------------------------------------------------------

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

// Position in Base64::code of each character from 0 to 255 ("=" is 64),
// kInvalid for the rest.
struct DecodeTable {
    std::array<std::uint8_t, 256> value{};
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

template <typename Char>
std::size_t base64EncodeInto(const std::uint8_t* p, std::size_t size, Char* out) {
    Char* o = out;
    const std::uint8_t* end = p + size / 3 * 3;
    for (; p != end; p += 3, o += 4) {
        const std::uint32_t n = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        o[0] = static_cast<Char>(kAlphabet[n >> 18]);
        o[1] = static_cast<Char>(kAlphabet[(n >> 12) & 0x3F]);
        o[2] = static_cast<Char>(kAlphabet[(n >> 6) & 0x3F]);
        o[3] = static_cast<Char>(kAlphabet[n & 0x3F]);
    }
    const std::size_t rest = size % 3;
    if (rest != 0) {
        // A last group of 1 byte gives 2 characters and "==", of 2 bytes
        // 3 characters and "=".
        const std::uint32_t n =
            (std::uint32_t{p[0]} << 16) | (rest == 2 ? std::uint32_t{p[1]} << 8 : 0u);
        o[0] = static_cast<Char>(kAlphabet[n >> 18]);
        o[1] = static_cast<Char>(kAlphabet[(n >> 12) & 0x3F]);
        o[2] = rest == 2 ? static_cast<Char>(kAlphabet[(n >> 6) & 0x3F]) : Char{'='};
        o[3] = Char{'='};
        o += 4;
    }
    return static_cast<std::size_t>(o - out);
}

template <typename Char> std::uint32_t unitValue(Char c) {
    const auto u = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Char>>(c));
    return u < 256 ? kDecode.value[u] : kInvalid;
}

template <typename Char>
std::size_t base64DecodeInto(const Char* text, std::size_t size, std::uint8_t* out) {
    std::uint8_t* o = out;
    for (std::size_t g = 0; g < size; g += 4) {
        if (g + 4 <= size) {
            const std::uint32_t v0 = unitValue(text[g]), v1 = unitValue(text[g + 1]),
                                v2 = unitValue(text[g + 2]), v3 = unitValue(text[g + 3]);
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
        int x[4];
        for (std::size_t p = 0; p < 4; ++p) {
            // A position beyond the end of the input counts as 0.
            if (g + p >= size) {
                x[p] = 0;
            } else {
                const std::uint32_t v = unitValue(text[g + p]);
                x[p] = v == kInvalid ? -1 : static_cast<int>(v);
            }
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
    return static_cast<std::size_t>(o - out);
}

#if TAVREL_HAVE_AESNI

// Base64 sixteen characters at a time for long texts, with SSSE3's byte
// shuffle where the CPU has it (chosen at run time). Both give exactly the
// bytes of the plain loops above, which also take what is left over.
#define TAVREL_SSSE3 __attribute__((target("ssse3")))

bool cpuHasSsse3() {
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}

// Encodes groups of 3 bytes, 12 at a time, while 16 can be read; returns
// the bytes encoded (4 characters for every 3 written).
TAVREL_SSSE3 std::size_t base64EncodeBlocks(const std::uint8_t* p, std::size_t size, char* out) {
    // Bytes s0 s1 s2 of each group to the 32-bit lane s1 s0 s2 s1, then each
    // 6-bit field to a byte of its own by masks and multiplications.
    const __m128i spread = _mm_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    // Alphabet offsets by range: A-Z, a-z, 0-9, "+", "/".
    const __m128i offsets =
        _mm_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                      '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
    std::size_t i = 0;
    for (; i + 16 <= size; i += 12, out += 16) {
        const __m128i in =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), spread);
        const __m128i ac = _mm_mulhi_epu16(_mm_and_si128(in, _mm_set1_epi32(0x0FC0FC00)),
                                           _mm_set1_epi32(0x04000040));
        const __m128i bd = _mm_mullo_epi16(_mm_and_si128(in, _mm_set1_epi32(0x003F03F0)),
                                           _mm_set1_epi32(0x01000010));
        const __m128i values = _mm_or_si128(ac, bd);
        // 0-25 to slot 13, 26-51 to 0, 52-61 to 1-10, 62 to 11, 63 to 12.
        __m128i slot = _mm_subs_epu8(values, _mm_set1_epi8(51));
        slot = _mm_or_si128(
            slot, _mm_and_si128(_mm_cmpgt_epi8(_mm_set1_epi8(26), values), _mm_set1_epi8(13)));
        const __m128i chars = _mm_add_epi8(_mm_shuffle_epi8(offsets, slot), values);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), chars);
    }
    return i;
}

// Decodes the text in blocks of 16 characters, while 16 are left; a block
// with anything but alphabet characters goes by the general rule. Sets
// `consumed` and returns the bytes written.
TAVREL_SSSE3 std::size_t base64DecodeBlocks(const char* text, std::size_t size, std::uint8_t* out,
                                            std::size_t& consumed) {
    // A character is outside the alphabet when the bit of its high half's
    // class is set in the entry of its low half; high halves 0, 1 and 8-F
    // are never inside.
    const __m128i outsideByLow = _mm_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                               0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m128i classOfHigh = _mm_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10,
                                              0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    // What to add to a character for its value, by its high half ("/" one
    // slot down from "+").
    const __m128i toValue = _mm_setr_epi8(0, 63 - '/', 62 - '+', 52 - '0', -'A', -'A', 26 - 'a',
                                          26 - 'a', 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i pack = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    std::uint8_t* o = out;
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i high = _mm_and_si128(_mm_srli_epi32(in, 4), nibble);
        const __m128i outside =
            _mm_and_si128(_mm_shuffle_epi8(outsideByLow, _mm_and_si128(in, nibble)),
                          _mm_shuffle_epi8(classOfHigh, high));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(outside, _mm_setzero_si128())) != 0xFFFF) {
            o += base64DecodeInto(text + i, 16, o);
            continue;
        }
        const __m128i slash = _mm_cmpeq_epi8(in, _mm_set1_epi8('/'));
        const __m128i values =
            _mm_add_epi8(in, _mm_shuffle_epi8(toValue, _mm_add_epi8(slash, high)));
        // Four 6-bit values to one 24-bit number per lane, its bytes in order.
        const __m128i pairs = _mm_maddubs_epi16(values, _mm_set1_epi32(0x01400140));
        const __m128i groups = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
        const __m128i bytes = _mm_shuffle_epi8(groups, pack);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), bytes);
        const std::uint32_t last =
            static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8)));
        std::memcpy(o + 8, &last, 4);
        o += 12;
    }
    consumed = i;
    return static_cast<std::size_t>(o - out);
}

#endif

// A byte buffer on the stack for field-sized texts, on the heap beyond.
class Scratch {
public:
    explicit Scratch(std::size_t size)
        : heap_(size > sizeof(local_) ? std::make_unique<std::uint8_t[]>(size) : nullptr),
          data_(heap_ ? heap_.get() : local_), size_(size) {}
    ~Scratch() { wipe(data_, size_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::uint8_t* data() { return data_; }

private:
    alignas(16) std::uint8_t local_[512];
    std::unique_ptr<std::uint8_t[]> heap_;
    std::uint8_t* data_;
    std::size_t size_;
};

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

Utf8::Progress Utf8::decodeSome(ByteView bytes, char16_t* out, bool final) {
    const std::size_t n = bytes.size();
    const std::uint8_t* b = bytes.data();
    char16_t* o = out;
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t eight;
            std::memcpy(&eight, b + i, 8);
            if ((eight & 0x8080808080808080ULL) == 0) {
                for (std::size_t k = 0; k < 8; ++k) {
                    o[k] = static_cast<char16_t>(b[i + k]);
                }
                o += 8;
                i += 8;
                continue;
            }
        }
        const std::uint32_t b0 = b[i];
        if (b0 < 0x80) {
            *o++ = static_cast<char16_t>(b0);
            i += 1;
            continue;
        }
        const std::size_t length = (b0 >= 0xC0 && b0 <= 0xDF) ? 2 : 3;
        if (i + length > n && !final) {
            break; // the rest comes with the next piece
        }
        // A byte asked for beyond the end counts as 0.
        const std::uint32_t b1 = i + 1 < n ? b[i + 1] : 0u;
        if (length == 2) {
            *o++ = static_cast<char16_t>(((b0 & 0x1F) << 6) | (b1 & 0x3F));
        } else {
            const std::uint32_t b2 = i + 2 < n ? b[i + 2] : 0u;
            *o++ = static_cast<char16_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
        }
        i += length;
    }
    return {std::min(i, n), static_cast<std::size_t>(o - out)};
}

std::u16string Utf8::decode(ByteView bytes) {
    std::u16string out(bytes.size(), u'\0'); // never more units than bytes
    out.resize(decodeSome(bytes, out.data(), true).written);
    return out;
}

// ---- Base64 ----------------------------------------------------------------

std::u16string Base64::encode(ByteView bytes) {
    std::u16string out((bytes.size() + 2) / 3 * 4, u'\0');
    base64EncodeInto(bytes.data(), bytes.size(), out.data());
    return out;
}

Bytes Base64::decode(std::u16string_view text) {
    Bytes out((text.size() + 3) / 4 * 3);
    out.resize(base64DecodeInto(text.data(), text.size(), out.data()));
    return out;
}

std::size_t Base64::encodeInto(ByteView bytes, char* out) {
    std::size_t done = 0;
#if TAVREL_HAVE_AESNI
    if (cpuHasSsse3()) done = base64EncodeBlocks(bytes.data(), bytes.size(), out);
#endif
    return done / 3 * 4 +
           base64EncodeInto(bytes.data() + done, bytes.size() - done, out + done / 3 * 4);
}

std::size_t Base64::decodeInto(std::string_view text, std::uint8_t* out) {
    std::size_t done = 0;
    std::size_t written = 0;
#if TAVREL_HAVE_AESNI
    if (cpuHasSsse3()) written = base64DecodeBlocks(text.data(), text.size(), out, done);
#endif
    return written + base64DecodeInto(text.data() + done, text.size() - done, out + written);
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

AES::Implementation AES::implementation() {
    return currentImplementation().load(std::memory_order_relaxed);
}

bool AES::aesNiAvailable() {
    return cpuHasAesNi();
}

bool AES::setImplementation(Implementation implementation) {
    if (implementation == Implementation::AesNi && !cpuHasAesNi()) {
        return false;
    }
    currentImplementation().store(implementation, std::memory_order_relaxed);
    return true;
}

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
    return encrypt(text, passPhrase, keyMode, nonceFor(nowMillis));
}

std::u16string AES::encrypt(std::u16string_view text, std::u16string_view passPhrase, int keyMode,
                            const std::array<std::uint8_t, 8>& nonce) {
    checkKeyMode(keyMode);
    RoundKeys keys;
    keyCache().get(keyMode, passPhrase, keys);
    const std::size_t m = utf8Length(text);
    Scratch raw(8 + m);
    std::memcpy(raw.data(), nonce.data(), 8);
    utf8EncodeInto(text, raw.data() + 8);
    applyKeyStream(keys, nonce.data(), raw.data() + 8, m);
    std::u16string out((8 + m + 2) / 3 * 4, u'\0');
    base64EncodeInto(raw.data(), 8 + m, out.data());
    return out;
}

std::u16string AES::decrypt(std::u16string_view encrypted, std::u16string_view passPhrase,
                            int keyMode) {
    checkKeyMode(keyMode);
    Scratch raw((encrypted.size() + 3) / 4 * 3);
    const std::size_t size = base64DecodeInto(encrypted.data(), encrypted.size(), raw.data());
    RoundKeys keys;
    keyCache().get(keyMode, passPhrase, keys);
    if (size <= 8) {
        return {};
    }
    // The nonce is taken as stored and never interpreted.
    applyKeyStream(keys, raw.data(), raw.data() + 8, size - 8);
    std::u16string text(size - 8, u'\0');
    text.resize(Utf8::decodeSome(ByteView(raw.data() + 8, size - 8), text.data(), true).written);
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
    RoundKeys keys;
    expandKey(key.data(), key.size(), keys);
    KeySchedule w(4 * static_cast<std::size_t>(keys.rounds + 1));
    std::memcpy(w.data(), keys.bytes.data(), w.size() * sizeof(Word));
    return w;
}

// The state is kept in input order: byte r + 4c is row r of column c.
void AES::subBytes(Block& state) {
    storeLe64(state.data(), sbox8(loadLe64(state.data())));
    storeLe64(state.data() + 8, sbox8(loadLe64(state.data() + 8)));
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
    const std::uint64_t sub = sbox8(std::uint64_t{w[0]} | std::uint64_t{w[1]} << 8 |
                                    std::uint64_t{w[2]} << 16 | std::uint64_t{w[3]} << 24);
    for (std::size_t t = 0; t < 4; ++t) {
        w[t] = static_cast<std::uint8_t>(sub >> (8 * t));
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

std::span<const std::byte> AES::keyCacheStorage() {
    const KeyCache& cache = keyCache();
    return {reinterpret_cast<const std::byte*>(&cache), sizeof cache};
}

// ---- KeyStream ---------------------------------------------------------------

KeyStream::KeyStream(std::u16string_view passPhrase, int keyMode,
                     const std::array<std::uint8_t, 8>& nonce)
    : nonce_(nonce) {
    checkKeyMode(keyMode);
    RoundKeys keys;
    keyCache().get(keyMode, passPhrase, keys);
    roundKeys_ = keys.bytes;
    rounds_ = keys.rounds;
}

KeyStream::~KeyStream() {
    wipe(roundKeys_.data(), roundKeys_.size());
}

void KeyStream::apply(std::uint8_t* data, std::size_t size, std::uint64_t offset) const {
    RoundKeys keys;
    keys.bytes = roundKeys_;
    keys.rounds = rounds_;
    applyKeyStream(keys, nonce_.data(), data, size, offset);
}

} // namespace tavrel::crypto
