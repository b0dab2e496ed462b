// The template list: only whole templates, by name in byte order, each row
// handed whole to the designer; the empty list; the ways out.
#include "screens/template_list_screen.h"
#include "template_fixture.h"

#include <gtest/gtest.h>

namespace tavrel::testing {
namespace {

class TemplateListTest : public TemplateFixture {
protected:
    TemplateListScreen& openList() {
        EXPECT_TRUE(navigator->push(QStringLiteral("tmpl_view")));
        return top<TemplateListScreen>();
    }

    QStringList names(const TemplateListScreen& list) {
        QStringList out;
        const RowListModel& model = list.templates();
        for (int i = 0; i < model.rowCount(); ++i) {
            out << model.data(model.index(i, 0), RowListModel::FirstLine).toString();
        }
        return out;
    }

    // The record the screen on top was pushed with, when it is a row.
    const Row* pushedRow() const { return std::get_if<Row>(navigator->currentData()); }
};

TEST_F(TemplateListTest, AFreshVaultShowsTheEmptyLabelAndFocusesAdd) {
    openList();
    EXPECT_EQ(screen().title(), "Custom Templates");
    EXPECT_FALSE(control("lstBankList").isVisible());
    EXPECT_TRUE(control("lblNoEntries").isVisible());
    EXPECT_FALSE(control("lblNoEntries").text().isEmpty());
    EXPECT_EQ(screen().focusControl(), "btnAdd");
    EXPECT_EQ(screen().control("btnBack"), nullptr) << "no back button";
    EXPECT_EQ(screen().control("footer"), nullptr) << "no banner";
    EXPECT_TRUE(screen().connected());
}

TEST_F(TemplateListTest, ListsWholeTemplatesOnlyByNameInByteOrder) {
    design("Zoo", {{1, "Animal"}}, "Keepers");
    design("apple", {{1, "Kind"}});
    const qint64 bank = design("Bank", {{1, "Branch"}, {2, "Code"}}, "Branch codes");
    // Half templates: a category without its definition, and a definition
    // whose category is gone.
    sql(QStringLiteral("INSERT INTO home (DNAME,DEF,ICO) VALUES ('Half',0,'std.png')"));
    sql(QStringLiteral("INSERT INTO tmpl_def (TMPLID,F1) VALUES (999,'Orphan')"));

    TemplateListScreen& list = openList();
    EXPECT_EQ(names(list), (QStringList{"Bank", "Zoo", "apple"}));
    EXPECT_TRUE(control("lstBankList").isVisible());
    EXPECT_FALSE(control("lblNoEntries").isVisible());
    EXPECT_EQ(control("lstBankList").currentIndex(), 0);
    EXPECT_EQ(screen().focusControl(), "lstBankList");

    const RowListModel& model = list.templates();
    const QModelIndex first = model.index(0, 0);
    EXPECT_EQ(model.data(first, RowListModel::SecondLine).toString(), "Branch codes");
    EXPECT_TRUE(model.data(first, RowListModel::Icon).toUrl().toString().endsWith("std.png"));
    EXPECT_EQ(model.data(model.index(2, 0), RowListModel::SecondLine).toString(), "");

    // The whole row goes to the designer.
    const Row listed = *model.rowAt(0);
    activate("lstBankList", 0);
    ASSERT_EQ(topClass(), "tmpl_entry");
    ASSERT_NE(pushedRow(), nullptr);
    EXPECT_EQ(*pushedRow(), listed);
    EXPECT_EQ(pushedRow()->value("HRID").toLongLong(), bank);
    EXPECT_EQ(pushedRow()->value("TMPLID").toLongLong(), bank);
    EXPECT_EQ(pushedRow()->value("F2").toString(), "Code");
    for (const char* column : {"TMPLRID", "DNAME", "DESC", "DEF", "ICO", "F19"}) {
        EXPECT_TRUE(pushedRow()->contains(QLatin1String(column))) << column;
    }
    EXPECT_EQ(control("txtDname").text(), "Bank");
    EXPECT_EQ(control("btnSave").caption(), "Update");
    EXPECT_EQ(control("btnCancel").caption(), "Delete");
}

TEST_F(TemplateListTest, AddATapOnNoRowAndTheTitleBarButtons) {
    design("Lockers", {{1, "Number"}});
    struct Way {
        const char* what;
        std::function<void()> act;
        const char* lands;
    };
    const Way ways[] = {
        {"the add button", [this] { tap("btnAdd"); }, "tmpl_entry"},
        {"a tap on no row", [this] { activate("lstBankList", -1); }, "tmpl_entry"},
        {"a tap below the rows", [this] { activate("lstBankList", 5); }, "tmpl_entry"},
        {"home", [this] { tap("btnHome"); }, "home"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        openList();
        way.act();
        EXPECT_EQ(topClass(), way.lands);
        EXPECT_EQ(navigator->currentData()->index(), 0u) << "pushed without a record";
        if (topClass() == "tmpl_entry") {
            EXPECT_EQ(control("btnSave").caption(), "Save");
        }
    }
    openList();
    tap("btnLogOut");
    EXPECT_EQ(platform.quitCount, 1);
}

} // namespace
} // namespace tavrel::testing
