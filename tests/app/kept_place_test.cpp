// What a lock keeps of an open editor: sealed under the vault key, opened
// whole under the same key only, and nothing of it in the clear.
#include "app/kept_place.h"

#include <gtest/gtest.h>

namespace tavrel::testing {
namespace {

const QString kTyped = QStringLiteral("Leeds Briggate pässword");

std::vector<PlaceEntry> entries() {
    ViewData list;
    list.categoryCode = 5;
    list.title = QStringLiteral("Bank Accounts");
    list.templateId = 1;
    list.currentKey = 7;
    list.searchText = QStringLiteral("north");
    list.rowOffset = 96;
    ViewData editor = list.categoryOnly();
    editor.record = ChosenRecord{7, Row{{QStringLiteral("BANK"), QStringLiteral("Northbank")},
                                        {QStringLiteral("PWD"), QVariant()}}};
    return {{QStringLiteral("bank_home"), list}, {QStringLiteral("bank_entry"), editor}};
}

QByteArray seal(const VaultKey& key) {
    return KeptPlace::seal(key, entries(), [](QDataStream& out) { out << kTyped; });
}

TEST(KeptPlace, OpensWholeUnderTheSameKeyAndHoldsNothingInTheClear) {
    const VaultKey key = VaultKey::fromDigits(QStringLiteral("0123456789ABCDEF0123456789"));
    const QByteArray sealed = seal(key);
    for (const QByteArray& clear :
         {kTyped.toUtf8(),
          QByteArray(reinterpret_cast<const char*>(kTyped.utf16()), kTyped.size() * 2),
          QStringLiteral("Northbank").toUtf8()}) {
        EXPECT_FALSE(sealed.contains(clear));
    }
    EXPECT_NE(sealed, seal(key)) << "a nonce of its own each time";

    bool used = false;
    EXPECT_TRUE(KeptPlace::open(key, sealed, [&](std::vector<PlaceEntry>&& got, QDataStream& in) {
        used = true;
        const std::vector<PlaceEntry> want = entries();
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].screenClass, want[i].screenClass);
            const auto& g = std::get<ViewData>(got[i].record);
            const auto& w = std::get<ViewData>(want[i].record);
            EXPECT_EQ(g.categoryCode, w.categoryCode);
            EXPECT_EQ(g.title, w.title);
            EXPECT_EQ(g.templateId, w.templateId);
            EXPECT_EQ(g.currentKey, w.currentKey);
            EXPECT_EQ(g.searchText, w.searchText);
            EXPECT_EQ(g.rowOffset, w.rowOffset);
            ASSERT_EQ(g.record.has_value(), w.record.has_value());
            if (g.record) {
                EXPECT_EQ(g.record->key, w.record->key);
                EXPECT_EQ(g.record->row.value("BANK"), "Northbank");
                EXPECT_TRUE(g.record->row.value("PWD").isNull()) << "a NULL stays a NULL";
            }
        }
        QString typed;
        in >> typed;
        EXPECT_EQ(typed, kTyped);
    }));
    EXPECT_TRUE(used);

    // Another key, a changed byte or nothing: not opened, nothing handed on.
    QByteArray changed = sealed;
    changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 1);
    const VaultKey other = VaultKey::fromDigits(QStringLiteral("FEDCBA9876543210FEDCBA9876"));
    for (const auto& [k, bytes] : {std::pair<const VaultKey*, QByteArray>{&other, sealed},
                                   {&key, changed},
                                   {&key, QByteArray()}}) {
        EXPECT_FALSE(
            KeptPlace::open(*k, bytes, [](auto&&, QDataStream&) { ADD_FAILURE() << "opened"; }));
    }
}

} // namespace
} // namespace tavrel::testing
