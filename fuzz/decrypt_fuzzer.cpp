// Decryption of arbitrary text: it never raises, depends only on the bytes
// that the Base64 text stands for, and whatever it yields encrypts and
// decrypts back to itself.
#include "crypto/aes.h"
#include "fuzz_input.h"

using tavrel::crypto::AES;
using tavrel::crypto::Base64;
using tavrel::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tavrel::fuzz::Input in(data, size);
    const std::uint8_t flags = in.byte();
    const int modes[] = {AES::BIT_KEY_128, AES::BIT_KEY_192, AES::BIT_KEY_256, AES::BIT_KEY_256};
    const int mode = modes[flags & 3];
    const bool wide = (flags & 4) != 0;
    // A small pool of pass phrases keeps most calls on the cached path and
    // still exercises derivation and eviction.
    const std::u16string passPhrase = in.units(in.byte() % 40, false);
    const std::int64_t clock = static_cast<std::int64_t>(in.byte()) << 30 | in.byte();
    const std::u16string encrypted = in.rest(wide);

    std::u16string text;
    try {
        text = AES::decrypt(encrypted, passPhrase, mode);
    } catch (...) {
        check(false, "decrypt raised");
    }

    const std::u16string canonical = Base64::encode(Base64::decode(encrypted));
    check(AES::decrypt(canonical, passPhrase, mode) == text,
          "decrypt depends on more than the decoded bytes");

    const std::u16string again = AES::encrypt(text, passPhrase, mode, clock);
    check(AES::decrypt(again, passPhrase, mode) == text, "encrypt then decrypt changed the text");
    check(Base64::decode(again).size() == 8 + tavrel::crypto::Utf8::encode(text).size(),
          "encrypted value is not nonce plus one byte per byte of text");
    return 0;
}
