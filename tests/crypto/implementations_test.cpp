// The two block-cipher implementations (AES-NI and the constant-time
// portable one) against the step-by-step reference and each other, and the
// piecewise forms (key stream from an offset, Base64 and byte-form decoding
// in pieces) against the whole-text operations.
#include "reference.h"

#include <gtest/gtest.h>

#include <random>

namespace tavrel::crypto {
namespace {

using ref::toHex;

constexpr int kModes[] = {AES::BIT_KEY_128, AES::BIT_KEY_192, AES::BIT_KEY_256};

// Runs the enclosing scope on one implementation, restoring the previous
// one afterwards.
class UseImplementation {
public:
    explicit UseImplementation(AES::Implementation impl) : previous_(AES::implementation()) {
        ok_ = AES::setImplementation(impl);
    }
    ~UseImplementation() { AES::setImplementation(previous_); }
    bool ok() const { return ok_; }

private:
    AES::Implementation previous_;
    bool ok_ = false;
};

Bytes randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(size);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(rng());
    return out;
}

std::u16string randomUnits(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::u16string text(size, u'\0');
    for (auto& c : text)
        c = static_cast<char16_t>(rng() % 3 == 0 ? rng() & 0xFFFF : rng() % 0x80);
    return text;
}

// The S-box from its definition: the multiplicative inverse in GF(2^8)
// (by exponentiation, x^254), then the affine map.
std::uint8_t sboxByDefinition(std::uint8_t x) {
    auto mul = [](unsigned a, unsigned b) {
        unsigned p = 0;
        for (int i = 0; i < 8; ++i) {
            if (b & 1) p ^= a;
            b >>= 1;
            a <<= 1;
            if (a & 0x100) a ^= 0x11B;
        }
        return p;
    };
    unsigned inv = 1;
    for (int i = 0; i < 254; ++i)
        inv = mul(inv, x);
    unsigned s = 0x63;
    for (int r = 0; r < 5; ++r)
        s ^= ((inv << r) | (inv >> (8 - r))) & 0xFF;
    return static_cast<std::uint8_t>(s);
}

TEST(SBox, ComputedSubstitutionMatchesTheDefinitionForEveryByte) {
    for (unsigned base = 0; base < 256; base += 16) {
        AES::Block block{};
        for (unsigned i = 0; i < 16; ++i)
            block[i] = static_cast<std::uint8_t>(base + i);
        AES::subBytes(block);
        for (unsigned i = 0; i < 16; ++i) {
            EXPECT_EQ(block[i], sboxByDefinition(static_cast<std::uint8_t>(base + i)))
                << "byte " << base + i;
        }
    }
    const AES::Word word = AES::subWord({0x00, 0x53, 0xff, 0x10});
    EXPECT_EQ(toHex(word), "63ed16ca");
}

// Every mode, every last-block length and texts long enough for the
// several-blocks-at-once paths: each implementation gives the reference's
// bytes, and decrypts them back.
TEST(Implementations, BothMatchTheReference) {
    for (const auto impl : {AES::Implementation::Portable, AES::Implementation::AesNi}) {
        UseImplementation use(impl);
        if (!use.ok()) continue; // no AES-NI on this CPU
        AES::clearKeyCache();    // derivation runs on this implementation too
        for (const int mode : kModes) {
            for (const std::size_t size :
                 {0u, 1u, 15u, 16u, 17u, 63u, 64u, 65u, 127u, 128u, 129u, 200u, 1000u}) {
                SCOPED_TRACE(::testing::Message()
                             << int(impl) << " mode " << mode << " size " << size);
                const std::u16string text = randomUnits(size, static_cast<unsigned>(size));
                const std::u16string pass = u"pass " + randomUnits(size % 40, 7);
                const std::u16string expected = ref::encrypt(text, pass, mode, 1700000000123);
                EXPECT_EQ(AES::encrypt(text, pass, mode, 1700000000123), expected);
                EXPECT_EQ(AES::decrypt(expected, pass, mode), text);
            }
        }
    }
}

TEST(Implementations, AgreeOnLongTexts) {
    if (!AES::aesNiAvailable()) GTEST_SKIP() << "no AES-NI on this CPU";
    const std::u16string text = randomUnits((1 << 18) + 37, 99);
    for (const int mode : kModes) {
        std::u16string results[2];
        for (const auto impl : {AES::Implementation::Portable, AES::Implementation::AesNi}) {
            UseImplementation use(impl);
            AES::clearKeyCache();
            results[static_cast<int>(impl)] = AES::encrypt(text, u"long", mode, 42);
        }
        EXPECT_EQ(results[0], results[1]) << "mode " << mode;
    }
}

// The key stream applied in pieces from any offset equals the stream of the
// whole text, on both implementations.
TEST(KeyStream, PiecesFromAnyOffsetJoinUpToTheWhole) {
    const Bytes clear = randomBytes(700, 5);
    for (const auto impl : {AES::Implementation::Portable, AES::Implementation::AesNi}) {
        UseImplementation use(impl);
        if (!use.ok()) continue;
        for (const int mode : kModes) {
            const auto nonce = AES::nonceFor(1000);
            // The whole, as the field cipher stores it.
            const std::u16string stored =
                AES::encrypt(std::u16string(clear.begin(), clear.end()), u"k", mode, 1000);
            const Bytes whole = Base64::decode(stored);
            const Bytes expected = ref::decryptBytes(whole, u"k", mode);
            ASSERT_EQ(Utf8::decode(expected), std::u16string(clear.begin(), clear.end()));

            const KeyStream stream(u"k", mode, nonce);
            std::mt19937 rng(static_cast<unsigned>(mode));
            Bytes data(whole.begin() + 8, whole.end());
            for (std::size_t at = 0; at < data.size();) {
                const std::size_t n = std::min<std::size_t>(rng() % 150, data.size() - at);
                stream.apply(data.data() + at, n, at);
                at += n;
            }
            EXPECT_EQ(data, expected) << "mode " << mode;
        }
    }
    EXPECT_THROW(KeyStream(u"k", 100, AES::nonceFor(0)), KeyModeError);
}

TEST(Pieces, Base64IntoBuffersJoinsUpAtGroupBoundaries) {
    const Bytes bytes = randomBytes(301, 11);
    const std::u16string whole = Base64::encode(bytes);
    std::string pieces;
    for (std::size_t at = 0; at < bytes.size(); at += 3 * 7) {
        const std::size_t n = std::min<std::size_t>(21, bytes.size() - at);
        std::string part(4 * ((n + 2) / 3), '\0');
        part.resize(Base64::encodeInto(ByteView(bytes).subspan(at, n), part.data()));
        pieces += part;
    }
    EXPECT_EQ(std::u16string(pieces.begin(), pieces.end()), whole);

    // Decoding: alphabet, "=", characters outside it (0x80 and up included)
    // and a short last group, piece by piece.
    const std::string text = "QUJD"
                             "QT=="
                             "Q\x80=="
                             "AB=C"
                             "\xff"
                             "QUJD"
                             "Zm9v"
                             "YmE";
    Bytes joined;
    for (std::size_t at = 0; at < text.size(); at += 8) {
        const std::string_view part = std::string_view(text).substr(at, 8);
        Bytes out(6);
        out.resize(Base64::decodeInto(part, out.data()));
        joined.insert(joined.end(), out.begin(), out.end());
    }
    EXPECT_EQ(joined, Base64::decode(std::u16string(text.begin(), text.end())));
}

// The buffer forms work on long texts sixteen characters at a time; each
// length, and a character outside the alphabet at each place of a block,
// gives what the reference and the whole-text decoding give.
TEST(Pieces, Base64IntoBuffersOfEveryLength) {
    const Bytes bytes = randomBytes(100, 5);
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        const Bytes front(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        std::string text(4 * ((n + 2) / 3), '\0');
        text.resize(Base64::encodeInto(front, text.data()));
        ASSERT_EQ(std::u16string(text.begin(), text.end()), ref::base64Encode(front)) << n;
        Bytes back(n + 3);
        back.resize(Base64::decodeInto(text, back.data()));
        EXPECT_EQ(back, front) << n;
    }
    std::string encoded(4 * 20, '\0');
    encoded.resize(Base64::encodeInto(ByteView(bytes).first(60), encoded.data()));
    for (std::size_t at = 0; at < 40; ++at) {
        for (const char c : {'=', '-', '\0', ' ', '\x80', '\xff', '@', '[', '`', '{', ':'}) {
            std::string text = encoded;
            text[at] = c;
            Bytes out(text.size() / 4 * 3);
            out.resize(Base64::decodeInto(text, out.data()));
            EXPECT_EQ(out, Base64::decode(std::u16string(text.begin(), text.end())))
                << "at " << at << " " << int(c);
        }
    }
}

TEST(Pieces, ByteFormDecodesAcrossAnySplit) {
    // Lead bytes of every kind, and a 3-byte sequence cut off at the end.
    const Bytes bytes = {'a',  0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0x80, 0x81, 0x82,
                         0xFF, 'b',  0xDF, 0xBF, 0xED, 0xA0, 0xBD, 0xE2, 0x82};
    const std::u16string whole = Utf8::decode(bytes);
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::u16string out(bytes.size(), u'\0');
        const auto first = Utf8::decodeSome(ByteView(bytes).first(cut), out.data(), false);
        EXPECT_LE(cut - first.consumed, 2u); // at most a cut-off sequence is held back
        const auto rest = Utf8::decodeSome(ByteView(bytes).subspan(first.consumed),
                                           out.data() + first.written, true);
        EXPECT_EQ(first.consumed + rest.consumed, bytes.size());
        out.resize(first.written + rest.written);
        EXPECT_EQ(out, whole);
    }
}

} // namespace
} // namespace tavrel::crypto
