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

// Standard UTF-8 to UTF-16; supplementary characters become surrogate
// pairs. Overlong forms, encoded surrogates, values above U+10FFFF, stray
// continuation bytes and truncated sequences are refused.
std::optional<std::u16string> decodeUtf8Strict(std::string_view bytes, Utf8Error* error = nullptr);

// UTF-16 to standard UTF-8; a surrogate pair becomes one 4-byte sequence and
// an unpaired surrogate becomes U+FFFD.
std::string encodeUtf8(std::u16string_view text);

} // namespace tavrel::cli
