// The road of a template from the home screen: design it, find it as a
// category after the built-in ones, add two records through its editor and
// see them listed with both lines decrypted.
#include "screens/home_screen.h"
#include "screens/record_list_screen.h"
#include "template_fixture.h"

#include <gtest/gtest.h>

namespace tavrel::testing {
namespace {

using TemplateRoadTest = TemplateFixture;

TEST_F(TemplateRoadTest, DesignATemplateAndKeepTwoRecordsOfIt) {
    ASSERT_TRUE(navigator->push(QStringLiteral("home")));
    tap("btnTemplates");
    ASSERT_EQ(topClass(), "tmpl_view");
    tap("btnAdd");
    ASSERT_EQ(topClass(), "tmpl_entry");
    type("txtDname", "Wi-Fi");
    type("txtDesc", "Networks and their keys");
    type(input(1), "Network");
    type(input(2), "Key");
    type(input(4), "Router");
    tap("btnSave");
    answer(MessageButton::Ok);
    ASSERT_EQ(topClass(), "tmpl_view");
    tap("btnHome");

    HomeScreen& categories = top<HomeScreen>();
    const int last = categories.categories().count() - 1;
    ASSERT_EQ(last, 9) << "nine built-in categories, then the template";
    EXPECT_EQ(categories.categories().rowAt(last)->value("DNAME").toString(), "Wi-Fi");
    activate("lsHome", last);
    ASSERT_EQ(topClass(), "bank_home");
    EXPECT_EQ(screen().title(), "Wi-Fi");
    EXPECT_TRUE(control("lblNoEntries").isVisible());

    const std::pair<QString, QString> records[] = {{"Home", "correct horse"},
                                                   {"Office", "battery staple"}};
    for (const auto& [network, key] : records) {
        tap("btnAdd");
        ASSERT_EQ(topClass(), "tmpl_data");
        EXPECT_EQ(screen().title(), "Wi-Fi");
        EXPECT_EQ(shownFields(), (std::vector<int>{1, 2, 4}));
        EXPECT_EQ(control(input(4)).caption(), "Router");
        type(input(1), network);
        type(input(2), key);
        type(input(4), "Attic");
        tap("btnSave");
        ASSERT_EQ(openMessageText(), "Saved");
        answer(MessageButton::Ok);
        ASSERT_EQ(topClass(), "bank_home");
    }

    const RecordListScreen& list = top<RecordListScreen>();
    EXPECT_TRUE(list.kind().isTemplate());
    ASSERT_EQ(list.records().count(), 2);
    for (int i = 0; i < 2; ++i) {
        const QModelIndex at = list.records().index(i, 0);
        EXPECT_EQ(list.records().data(at, RowListModel::FirstLine).toString(), records[i].first);
        EXPECT_EQ(list.records().data(at, RowListModel::SecondLine).toString(), records[i].second);
    }
    // Nothing of the records is stored in the clear.
    for (const Row& row : sql(QStringLiteral("SELECT * FROM tmpl_data"))) {
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            for (const char* clear : {"Home", "Office", "horse", "staple", "Attic"}) {
                EXPECT_FALSE(it.value().toString().contains(clear)) << it.key().toStdString();
            }
        }
    }

    // A record opens again with its values.
    activate("lstBankList", 1);
    ASSERT_EQ(topClass(), "tmpl_data");
    EXPECT_EQ(control(input(1)).text(), "Office");
    EXPECT_EQ(control(input(2)).text(), "battery staple");
    EXPECT_EQ(control(input(4)).text(), "Attic");
}

} // namespace
} // namespace tavrel::testing
