#include "app/value_seal.h"

#include <gtest/gtest.h>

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
