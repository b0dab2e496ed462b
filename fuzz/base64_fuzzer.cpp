// Base64: encoding is the standard one and decoding reads it back; decoding
// of any text works group by group with a size that the "=" places decide.
#include "crypto/aes.h"
#include "fuzz_input.h"

#include <algorithm>

using tavrel::crypto::Base64;
using tavrel::crypto::Bytes;
using tavrel::fuzz::check;

namespace {

// Bytes that a group of up to four characters yields: three, unless "="
// stands in the fourth place (two) or in the third place (one).
std::size_t groupSize(std::u16string_view group) {
    if (group.size() > 2 && group[2] == u'=') return 1;
    if (group.size() > 3 && group[3] == u'=') return 2;
    return 3;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The raw bytes as data to encode.
    const Bytes raw(data, data + size);
    const std::u16string encoded = Base64::encode(raw);
    check(encoded.size() == (size + 2) / 3 * 4, "encoded length");
    const std::size_t padding = (3 - size % 3) % 3;
    check(std::all_of(encoded.begin(), encoded.end() - static_cast<std::ptrdiff_t>(padding),
                      [](char16_t c) { return Base64::code.find(c) < 64; }),
          "encoded text uses only the alphabet before its padding");
    check(Base64::decode(encoded) == raw, "decode does not invert encode");

    // The same bytes as a text to decode.
    tavrel::fuzz::Input in(data, size);
    const bool wide = (in.byte() & 1) != 0;
    const std::u16string text = in.rest(wide);
    const Bytes decoded = Base64::decode(text);

    std::size_t expected = 0;
    for (std::size_t g = 0; g < text.size(); g += 4) {
        expected += groupSize(std::u16string_view(text).substr(g, 4));
    }
    check(decoded.size() == expected, "decoded size follows the groups");
    check(Base64::decode(Base64::encode(decoded)) == decoded, "re-encoding changes the bytes");

    // Groups are independent: splitting at a group boundary splits the bytes.
    const std::size_t cut = text.empty() ? 0 : (data[size - 1] % (text.size() / 4 + 1)) * 4;
    Bytes joined = Base64::decode(std::u16string_view(text).substr(0, cut));
    const Bytes tail = Base64::decode(std::u16string_view(text).substr(cut));
    joined.insert(joined.end(), tail.begin(), tail.end());
    check(joined == decoded, "decoding is not group by group");
    return 0;
}
