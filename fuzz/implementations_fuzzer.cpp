// The two block-cipher implementations give the same key stream for any
// key, nonce and offset, and the stream applied in two pieces equals the
// stream applied at once.
#include "crypto/aes.h"
#include "fuzz_input.h"

#include <algorithm>
#include <array>

using tavrel::crypto::AES;
using tavrel::crypto::KeyStream;
using tavrel::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tavrel::fuzz::Input in(data, size);
    const std::uint8_t flags = in.byte();
    const int mode = AES::BIT_KEY_128 + 64 * std::min(flags & 3, 2); // 256 twice as often
    const std::u16string passPhrase = in.units(in.byte() % 40, (flags & 4) != 0);
    std::array<std::uint8_t, 8> nonce{};
    for (auto& b : nonce)
        b = in.byte();
    const std::uint64_t offset = std::uint64_t{in.byte()} << 8 | in.byte();
    const std::size_t cut = in.byte();
    std::u16string rest = in.rest(false);
    std::vector<std::uint8_t> clear(rest.begin(), rest.end());

    std::vector<std::uint8_t> results[2];
    const auto previous = AES::implementation();
    for (const auto impl : {AES::Implementation::Portable, AES::Implementation::AesNi}) {
        std::vector<std::uint8_t>& out = results[static_cast<int>(impl)];
        out = clear;
        if (!AES::setImplementation(impl)) continue;
        // A new derivation on each implementation now and then.
        if ((flags & 8) != 0) AES::clearKeyCache();
        const KeyStream stream(passPhrase, mode, nonce);
        std::vector<std::uint8_t> whole = clear;
        stream.apply(whole.data(), whole.size(), offset);
        const std::size_t first = std::min(cut, out.size());
        stream.apply(out.data(), first, offset);
        stream.apply(out.data() + first, out.size() - first, offset + first);
        check(out == whole, "key stream in two pieces differs from the whole");
    }
    AES::setImplementation(previous);
    if (AES::aesNiAvailable()) {
        check(results[0] == results[1], "portable and AES-NI key streams differ");
    }
    return 0;
}
