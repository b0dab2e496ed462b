// Conversions between the UTF-8 of the command line's streams and files and
// the UTF-16 code units that the field cipher works on. Unlike the cipher's
// own lenient byte form, input here is checked strictly: a text that is not
// valid UTF-8 is refused rather than guessed at.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel::cli {

struct Utf8Error {
    std::size_t offset = 0; // of the first byte of the offending sequence
    std::string reason;     // describes the fault, never the bytes
};

// Checks `bytes` as strict UTF-8 (the rules of decodeUtf8Strict) and returns
// how many bytes from the front form whole, valid sequences: all of them
// when they are valid, unless `final` is false and a sequence is cut off at
// the end, which is then left for the next piece. Returns nothing (and
// fills `error`) at the first fault.
std::optional<std::size_t> checkUtf8(std::string_view bytes, bool final,
                                     Utf8Error* error = nullptr);

// Conversions of text already checked by checkUtf8, made of whole
// sequences. Each writes into `out` and returns the count written.
//
// To the field cipher's byte form: every sequence is kept but a 4-byte one,
// which becomes its surrogate pair, each unit as 3 bytes (CESU-8). `out`
// needs room for 3 / 2 * size bytes.
std::size_t toCesu8(std::string_view valid, char* out);
// One char per UTF-16 unit: ASCII as it is, 0x80 for each unit above it (a
// surrogate pair gives two). Base64 decoding reads nothing else of a unit.
// `out` needs room for size chars.
std::size_t toUnitChars(std::string_view valid, char* out);

// UTF-16 to standard UTF-8 in pieces, as encodeUtf8 does for a whole text:
// a high surrogate at the end of a piece waits for the next one.
class Utf8Writer {
public:
    // `out` needs room for 3 * units.size() + 3 bytes.
    std::size_t write(std::u16string_view units, char* out);
    // Ends the text: a high surrogate still waiting becomes U+FFFD.
    std::size_t finish(char* out);

private:
    char16_t pending_ = 0; // a high surrogate, or 0
};

// The field cipher's byte form to standard UTF-8 in pieces, in one pass:
// what crypto::Utf8::decodeSome gives, written by Utf8Writer, without the
// UTF-16 between. Any bytes are read by the byte form's lenient rule; a
// surrogate pair (two 3-byte sequences) becomes one 4-byte sequence and an
// unpaired surrogate U+FFFD. Text that is strict UTF-8 without 4-byte
// sequences or surrogates comes out as it went in.
class ByteFormWriter {
public:
    struct Progress {
        std::size_t consumed = 0;
        std::size_t written = 0;
    };
    // Converts the whole sequences at the front of `bytes`; a sequence cut
    // off at the end, and a high surrogate at the end, wait for the next
    // piece. With `final` set the text ends here: the missing bytes of a
    // cut-off sequence count as 0 and a waiting high surrogate becomes
    // U+FFFD. `out` needs room for bytes.size() + 8 bytes.
    Progress write(std::string_view bytes, char* out, bool final);

private:
    char16_t pending_ = 0; // a high surrogate, or 0
};

// Standard UTF-8 to UTF-16; supplementary characters become surrogate
// pairs. Overlong forms, encoded surrogates, values above U+10FFFF, stray
// continuation bytes and truncated sequences are refused.
std::optional<std::u16string> decodeUtf8Strict(std::string_view bytes, Utf8Error* error = nullptr);

// UTF-16 to standard UTF-8; a surrogate pair becomes one 4-byte sequence and
// an unpaired surrogate becomes U+FFFD.
std::string encodeUtf8(std::u16string_view text);

} // namespace tavrel::cli
