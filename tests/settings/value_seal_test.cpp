#include "app/value_seal.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace tavrel {
namespace {

VaultKey key(const char* digits = "0123456789ABCDEF0123456789") {
    return VaultKey::fromDigits(QString::fromLatin1(digits));
}

TEST(ValueSeal, OpensOnlyUnderItsKeyPurposeAndAssociatedData) {
    const ValueSealer trash(key(), "trash");
    const QByteArray row = QByteArrayLiteral("BID=7\x1f"
                                             "PWD=hunter2");
    const QByteArray sealed = trash.seal(row, "bank_master/7");
    EXPECT_FALSE(sealed.contains("hunter2"));
    EXPECT_EQ(trash.open(sealed, "bank_master/7"), row);

    EXPECT_FALSE(trash.open(sealed, "bank_master/8")) << "moved to another record";
    EXPECT_FALSE(ValueSealer(key(), "history").open(sealed, "bank_master/7")) << "another use";
    EXPECT_FALSE(
        ValueSealer(key("0123456789ABCDEF0123456788"), "trash").open(sealed, "bank_master/7"))
        << "another vault";
    for (qsizetype i : {qsizetype(0), qsizetype(23), qsizetype(24), sealed.size() - 1}) {
        QByteArray changed = sealed;
        changed[i] = static_cast<char>(changed[i] ^ 1);
        EXPECT_FALSE(trash.open(changed, "bank_master/7")) << "byte " << i;
    }
    EXPECT_FALSE(trash.open(sealed.left(39)));
    EXPECT_FALSE(trash.open({}));
}

// The key of a purpose is BLAKE2b of the key's digits as bytes, keyed with
// the purpose: what a vault has sealed opens with that key, sealed by hand.
TEST(ValueSeal, TheKeyOfAPurposeIsTheDigitsHashedUnderIt) {
    const char digits[] = "0123456789ABCDEF0123456789";
    unsigned char derived[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
    crypto_generichash(derived, sizeof derived, reinterpret_cast<const unsigned char*>(digits), 26,
                       reinterpret_cast<const unsigned char*>("trash"), 5);
    const QByteArray plain = QByteArrayLiteral("a row");
    const QByteArray bound = QByteArrayLiteral("web_entry 3");
    QByteArray sealed(24 + plain.size() + 16, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, 24);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        out + 24, &length, reinterpret_cast<const unsigned char*>(plain.data()),
        static_cast<unsigned long long>(plain.size()),
        reinterpret_cast<const unsigned char*>(bound.data()),
        static_cast<unsigned long long>(bound.size()), nullptr, out, derived);
    EXPECT_EQ(ValueSealer(key(digits), "trash").open(sealed, bound), plain);
    EXPECT_FALSE(ValueSealer(key(digits), "history").open(sealed, bound));
}

TEST(ValueSeal, EverySealIsFreshAndEmptyValuesSealToo) {
    const ValueSealer s(key(), "editor state");
    EXPECT_NE(s.seal("same"), s.seal("same"));
    const QByteArray empty = s.seal({});
    EXPECT_EQ(empty.size(), 24 + 16);
    ASSERT_TRUE(s.open(empty));
    EXPECT_TRUE(s.open(empty)->isEmpty());
    EXPECT_THROW(ValueSealer(VaultKey(), "trash"), std::invalid_argument);
    EXPECT_THROW(ValueSealer(key(), ""), std::invalid_argument);
}

} // namespace
} // namespace tavrel
