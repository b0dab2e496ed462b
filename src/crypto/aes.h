// The field cipher: the stored form of every secret in a vault.
//
// Texts are UTF-16 code units, exactly as the user interface hands them
// over. The output format (Base64 of an 8-byte nonce followed by the
// counter-mode ciphertext) binds every existing vault, so every rule here is
// byte-exact, including the lenient decoding of malformed input.
//
// Standard library only: this unit is shared by the app, the command line
// and the fuzzers, and must not grow a dependency on Qt.
#pragma once

#include <array>
#include <cstddef>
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

    // Decoding in pieces, for texts read a part at a time: decodes the whole
    // sequences at the front of `bytes` into `out`, which has room for
    // bytes.size() units. A sequence cut off at the end is left for the next
    // call, unless `final` is set: then its missing bytes count as 0, as in
    // decode. Returns the bytes consumed and the units written.
    struct Progress {
        std::size_t consumed = 0;
        std::size_t written = 0;
    };
    static Progress decodeSome(ByteView bytes, char16_t* out, bool final);
};

// RFC 4648 Base64 encoding, and a decoding that accepts any text.
class Base64 {
public:
    // The 64 alphabet characters in RFC 4648 order, then "=" at position 64.
    static constexpr std::u16string_view code =
        u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

    static std::u16string encode(ByteView bytes);
    static Bytes decode(std::u16string_view text);

    // The same into buffers the caller provides, for texts handled a part at
    // a time. encodeInto writes 4 * ceil(size / 3) ASCII characters and
    // returns that count. decodeInto reads each char as a unit from 0 to 255
    // (so anything from 0x80 up is outside the alphabet) by the rules of
    // decode, writes at most 3 * ceil(size / 4) bytes and returns how many.
    // Split a text only at multiples of 4 characters, bytes at multiples of
    // 3, and the pieces join up to the result for the whole.
    static std::size_t encodeInto(ByteView bytes, char* out);
    static std::size_t decodeInto(std::string_view text, std::uint8_t* out);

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

    // The block cipher behind the key stream: the CPU's AES instructions
    // where it has them, else a constant-time portable implementation (no
    // table is ever indexed by a secret). Both give the same bytes. The
    // choice is made once from the CPU's features; TAVREL_AES_IMPL=portable
    // in the environment forces the portable one from the start.
    enum class Implementation { Portable, AesNi };
    static Implementation implementation();
    static bool aesNiAvailable();
    // For tests, fuzzers and benchmarks: switches the implementation for the
    // whole process. Returns false, changing nothing, when the CPU lacks it.
    static bool setImplementation(Implementation implementation);

    // Milliseconds since 1970-01-01 UTC, from the system clock.
    static std::int64_t currentTimeMillis();

    static std::u16string encrypt(std::u16string_view text, std::u16string_view passPhrase,
                                  int keyMode);
    // The same with the clock reading given, so callers and tests can pin
    // the nonce: encryption under nonceFor(nowMillis).
    static std::u16string encrypt(std::u16string_view text, std::u16string_view passPhrase,
                                  int keyMode, std::int64_t nowMillis);
    // The same with the 8 nonce bytes given: they are stored as they are and
    // start every counter block. The other forms come down to this one.
    static std::u16string encrypt(std::u16string_view text, std::u16string_view passPhrase,
                                  int keyMode, const std::array<std::uint8_t, 8>& nonce);
    static std::u16string decrypt(std::u16string_view encrypted, std::u16string_view passPhrase,
                                  int keyMode);

    // The 8 nonce bytes for a clock reading in milliseconds.
    static std::array<std::uint8_t, 8> nonceFor(std::int64_t nowMillis);

    // FIPS-197, forward direction only, one step at a time. They are
    // constant-time too (the S-box is computed, never looked up), and
    // keyExpansion is the key schedule of every working key. Keys other than
    // 16, 24 or 32 bytes, schedules other than theirs and round numbers
    // beyond the schedule raise std::invalid_argument.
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
    // Where the cache keeps its round keys (one block, for the whole
    // process), so that the app can lock it into memory.
    static std::span<const std::byte> keyCacheStorage();

private:
    AES() = delete;
};

// The counter-mode key stream of one encrypted text, for texts handled a
// part at a time (the command line streams large inputs through it). The
// working key is derived (or taken from the cache) once, on construction.
class KeyStream {
public:
    // Raises KeyModeError for a mode other than 128, 192 or 256.
    KeyStream(std::u16string_view passPhrase, int keyMode,
              const std::array<std::uint8_t, 8>& nonce);
    ~KeyStream();
    KeyStream(const KeyStream&) = delete;
    KeyStream& operator=(const KeyStream&) = delete;

    // XORs `data` with the key stream from byte `offset` of the ciphertext
    // on (offset 0 is the first byte after the nonce).
    void apply(std::uint8_t* data, std::size_t size, std::uint64_t offset) const;

private:
    alignas(16) std::array<std::uint8_t, 240> roundKeys_{};
    int rounds_ = 0;
    std::array<std::uint8_t, 8> nonce_{};
};

} // namespace tavrel::crypto
