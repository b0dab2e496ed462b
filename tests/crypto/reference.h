// Small, deliberately plain re-implementations of the field cipher's outer
// rules, written straight from the format and sharing no code with it. They
// lean only on the block cipher's step-by-step `cipher` and `keyExpansion`,
// which the FIPS-197 known answers pin down, so comparing the production
// code (table-driven rounds, key cache, its own Base64) against them catches
// faults in any of those layers.
#pragma once

#include "crypto/aes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::crypto::ref {

using Bytes = std::vector<std::uint8_t>;

inline std::u16string u16(std::string_view ascii) {
    return {ascii.begin(), ascii.end()};
}

inline Bytes fromHex(std::string_view hex) {
    Bytes out;
    auto nibble = [](char c) {
        return static_cast<std::uint8_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    };
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
    }
    return out;
}

inline std::string toHex(const std::uint8_t* data, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}
template <typename Container> std::string toHex(const Container& c) {
    return toHex(reinterpret_cast<const std::uint8_t*>(c.data()), c.size());
}

// One unit at a time, by bit arithmetic on the unit's value.
inline Bytes utf8Encode(std::u16string_view text) {
    Bytes out;
    for (const char16_t unit : text) {
        const unsigned u = unit;
        if (u <= 0x7F) {
            out.push_back(static_cast<std::uint8_t>(u));
        } else if (u <= 0x7FF) {
            out.push_back(static_cast<std::uint8_t>(0xC0 + u / 64));
            out.push_back(static_cast<std::uint8_t>(0x80 + u % 64));
        } else {
            out.push_back(static_cast<std::uint8_t>(0xE0 + u / 4096));
            out.push_back(static_cast<std::uint8_t>(0x80 + u / 64 % 64));
            out.push_back(static_cast<std::uint8_t>(0x80 + u % 64));
        }
    }
    return out;
}

// RFC 4648 Base64 with padding, one bit at a time.
inline std::u16string base64Encode(const Bytes& bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::u16string out;
    const std::size_t bits = bytes.size() * 8;
    for (std::size_t pos = 0; pos < bits; pos += 6) {
        unsigned v = 0;
        for (std::size_t b = pos; b < pos + 6; ++b) {
            const unsigned bit = b < bits ? (bytes[b / 8] >> (7 - b % 8)) & 1u : 0u;
            v = v * 2 + bit;
        }
        out.push_back(static_cast<char16_t>(alphabet[v]));
    }
    while (out.size() % 4 != 0)
        out.push_back(u'=');
    return out;
}

// The clock nonce, with 64-bit arithmetic instead of 32-bit wrapping.
inline Bytes nonce(std::int64_t millis) {
    std::int64_t t = ((millis % 4294967296LL) + 4294967296LL) % 4294967296LL;
    if (t >= 2147483648LL) t -= 4294967296LL;
    std::int64_t s = t / 1000;
    if (t % 1000 < 0) --s;
    const std::int64_t r = t - (t / 1000) * 1000; // sign of t
    const auto su = static_cast<std::uint64_t>(s);
    const auto rb = static_cast<std::uint8_t>(static_cast<std::uint64_t>(r) & 0xFF);
    return {static_cast<std::uint8_t>(su & 0xFF),
            static_cast<std::uint8_t>((su >> 8) & 0xFF),
            static_cast<std::uint8_t>((su >> 16) & 0xFF),
            static_cast<std::uint8_t>((su >> 24) & 0xFF),
            rb,
            rb,
            rb,
            rb};
}

inline AES::Block block(const Bytes& bytes, std::size_t offset = 0) {
    AES::Block b{};
    for (std::size_t i = 0; i < 16 && offset + i < bytes.size(); ++i)
        b[i] = bytes[offset + i];
    return b;
}

// The expanded working key derived from a pass phrase.
inline AES::KeySchedule workingKey(std::u16string_view passPhrase, int keyMode) {
    const std::size_t n = static_cast<std::size_t>(keyMode) / 8;
    Bytes pw = utf8Encode(passPhrase);
    pw.resize(n, 0); // pads with zeros or drops what lies beyond n bytes
    const AES::Block k0 = AES::cipher(block(pw), AES::keyExpansion(pw));
    Bytes key;
    while (key.size() < n)
        key.push_back(k0[key.size() % 16]);
    return AES::keyExpansion(key);
}

// XORs `data` from byte 0 on with the key stream for `nonce8`.
inline void keyStream(const AES::KeySchedule& w, const Bytes& nonce8, std::uint8_t* data,
                      std::size_t size) {
    for (std::size_t b = 0; b * 16 < size; ++b) {
        AES::Block counter{};
        for (std::size_t i = 0; i < 8; ++i)
            counter[i] = nonce8[i];
        for (std::size_t i = 0; i < 8; ++i) {
            counter[15 - i] = static_cast<std::uint8_t>((static_cast<std::uint64_t>(b) >> (8 * i)));
        }
        const AES::Block s = AES::cipher(counter, w);
        for (std::size_t j = 0; j < 16 && b * 16 + j < size; ++j)
            data[b * 16 + j] ^= s[j];
    }
}

inline std::u16string encrypt(std::u16string_view text, std::u16string_view passPhrase, int keyMode,
                              const Bytes& nonce8) {
    Bytes out = nonce8;
    const Bytes m = utf8Encode(text);
    out.insert(out.end(), m.begin(), m.end());
    keyStream(workingKey(passPhrase, keyMode), nonce8, out.data() + 8, m.size());
    return base64Encode(out);
}

inline std::u16string encrypt(std::u16string_view text, std::u16string_view passPhrase, int keyMode,
                              std::int64_t millis) {
    return encrypt(text, passPhrase, keyMode, nonce(millis));
}

// The raw bytes after decryption, given the Base64-decoded encrypted value.
inline Bytes decryptBytes(Bytes b, std::u16string_view passPhrase, int keyMode) {
    if (b.size() <= 8) return {};
    const Bytes n(b.begin(), b.begin() + 8);
    keyStream(workingKey(passPhrase, keyMode), n, b.data() + 8, b.size() - 8);
    return Bytes(b.begin() + 8, b.end());
}

} // namespace tavrel::crypto::ref
