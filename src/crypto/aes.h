// The field cipher: the stored form of every secret in a vault.
//
// Texts are UTF-16 code units, exactly as the user interface hands them
// over. The output format (Base64 of an 8-byte clock nonce followed by the
// counter-mode ciphertext) binds every existing vault, so every rule here is
// byte-exact, including the lenient decoding of malformed input.
//
// Standard library only: this unit is shared by the app, the command line
// and the fuzzers, and must not grow a dependency on Qt.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::crypto {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Raised for a key mode other than 128, 192 or 256, before any other work.
class KeyModeError : public std::invalid_argument {
public:
    KeyModeError();
};

// Per-unit conversion between UTF-16 code units and bytes. Each unit is
// converted on its own, so a surrogate pair becomes two 3-byte sequences
// (CESU-8 for well-formed text); decoding never rejects anything.
class Utf8 {
public:
    static Bytes encode(std::u16string_view text);
    static std::u16string decode(ByteView bytes);
};

// RFC 4648 Base64 encoding, and a decoding that accepts any text.
class Base64 {
public:
    // The 64 alphabet characters in RFC 4648 order, then "=" at position 64.
    static constexpr std::u16string_view code =
        u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

    static std::u16string encode(ByteView bytes);
    static Bytes decode(std::u16string_view text);

    // The text forms: units 0-255 stand for bytes. With `convert` set the
    // input of encode is first turned into bytes by Utf8::encode, and decode
    // reads its input and its result through Utf8::decode.
    static std::u16string encode(std::u16string_view text, bool convert);
    static std::u16string decode(std::u16string_view text, bool convert);
};

class AES {
public:
    static constexpr int BIT_KEY_128 = 128;
    static constexpr int BIT_KEY_192 = 192;
    static constexpr int BIT_KEY_256 = 256;

    // Milliseconds since 1970-01-01 UTC, from the system clock.
    static std::int64_t currentTimeMillis();

    static std::u16string encrypt(std::u16string_view text, std::u16string_view passPhrase,
                                  int keyMode);
    // The same with the clock reading given, so callers and tests can pin
    // the nonce.
    static std::u16string encrypt(std::u16string_view text, std::u16string_view passPhrase,
                                  int keyMode, std::int64_t nowMillis);
    static std::u16string decrypt(std::u16string_view encrypted, std::u16string_view passPhrase,
                                  int keyMode);

    // The 8 nonce bytes for a clock reading in milliseconds.
    static std::array<std::uint8_t, 8> nonceFor(std::int64_t nowMillis);

    // FIPS-197, forward direction only. Keys other than 16, 24 or 32 bytes,
    // schedules other than theirs and round numbers beyond the schedule
    // raise std::invalid_argument.
    using Block = std::array<std::uint8_t, 16>;
    using Word = std::array<std::uint8_t, 4>;
    using KeySchedule = std::vector<Word>;

    static Block cipher(const Block& input, const KeySchedule& w);
    static KeySchedule keyExpansion(ByteView key);
    static void subBytes(Block& state);
    static void shiftRows(Block& state);
    static void mixColumns(Block& state);
    static void addRoundKey(Block& state, const KeySchedule& w, int round);
    static Word subWord(Word w);
    static Word rotWord(Word w);

    // How many key expansions have run in this process; the derived key
    // schedule is cached per pass phrase and mode, so a field operation with
    // a known pass phrase adds none.
    static std::uint64_t keyExpansionCount();
    // Forgets every cached key schedule, overwriting the round keys once no
    // running call uses them any more (for instance before a process hands
    // its memory back, or to measure the uncached path).
    static void clearKeyCache();

private:
    AES() = delete;
};

} // namespace tavrel::crypto
