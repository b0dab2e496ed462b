// A deleted template goes to the trash with its definition and takes along
// the records of it that were there; restored, both rows come back together
// and so do those records, under the template's id as it is then, even when
// another template took its old one. A record whose template is gone is not
// restored into nothing. Which of its fields are secret goes and comes back
// with it, and is never left for another template that takes its id.
#include "screens/nets/record_nets.h"
#include "screens/trash_screen.h"
#include "templates/template_fixture.h"

#include <gtest/gtest.h>

namespace tavrel::testing {
namespace {

class TemplateTrashTest : public TemplateFixture {
protected:
    // Opens the record in its editor and deletes it (Yes).
    void deleteRecord(qint64 templateId, qint64 key) {
        openRecordEditor(templateId, key);
        tap(QStringLiteral("btnCancel"));
        answer(MessageButton::Yes);
    }

    void deleteTemplate(qint64 homeId) {
        ASSERT_TRUE(navigator->push(QStringLiteral("tmpl_entry"), templateRow(homeId)));
        tap(QStringLiteral("btnCancel"));
        answer(MessageButton::Yes);
        ASSERT_EQ(topClass(), "tmpl_view");
    }

    QStringList trashLines() {
        EXPECT_TRUE(navigator->push(QStringLiteral("trash")));
        const auto& list = top<TrashScreen>().entries();
        QStringList out;
        for (int i = 0; i < list.count(); ++i) {
            out << list.data(list.index(i), RowListModel::FirstLine).toString() + " / " +
                       list.data(list.index(i), RowListModel::SecondLine).toString();
        }
        return out;
    }

    // Restores the entry at `row` of the trash on top.
    void restore(int row) {
        top<TrashScreen>().chooseEntry(row);
        tap(QStringLiteral("btnRestore"));
    }
};

TEST_F(TemplateTrashTest, ATemplateComesBackWithItsDefinitionAndItsRecordsUnderItsId) {
    const qint64 id = design(QStringLiteral("Wi-Fi"),
                             {{1, QStringLiteral("Network")}, {2, QStringLiteral("Key")}},
                             QStringLiteral("At home"));
    const Row designed = templateRow(id);
    const qint64 record = addRecord(id, {QStringLiteral("homenet"), QStringLiteral("s3cret")});
    const Row stored = listedRecord(record);
    deleteRecord(id, record);
    deleteTemplate(id);
    EXPECT_TRUE(templateRow(id).isEmpty());

    EXPECT_EQ(trashLines(), QStringList{"Wi-Fi / At home"}) << "its record goes with it";
    restore(0);
    EXPECT_EQ(topClass(), "tmpl_view");
    EXPECT_EQ(templateRow(id), designed) << "both rows, under their ids";

    EXPECT_EQ(trashLines(), QStringList{"homenet / s3cret"}) << "its record is back in the trash";
    restore(0);
    ASSERT_EQ(topClass(), "bank_home");
    const auto* list = std::get_if<ViewData>(navigator->currentData());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->templateId, id);
    EXPECT_EQ(list->title, "Wi-Fi");
    EXPECT_EQ(list->currentKey.toLongLong(), record);
    EXPECT_EQ(listedRecord(record), stored);
}

TEST_F(TemplateTrashTest, ATemplateWhoseIdWasTakenComesBackUnderANewOneWithItsRecords) {
    const qint64 id = design(QStringLiteral("Wi-Fi"), {{1, QStringLiteral("Network")}});
    const qint64 record = addRecord(id, {QStringLiteral("homenet")});
    deleteRecord(id, record);
    deleteTemplate(id);
    // A new template takes the id of the last one, which home gives out again.
    const qint64 other = design(QStringLiteral("Doors"), {{1, QStringLiteral("Code")}});
    ASSERT_EQ(other, id);

    trashLines();
    restore(0);
    const Rows wifi = sql(QStringLiteral("SELECT h.rowid AS H, d.TMPLID AS T FROM home h JOIN "
                                         "tmpl_def d ON d.TMPLID=h.rowid WHERE h.DNAME='Wi-Fi'"));
    ASSERT_EQ(wifi.size(), 1);
    const qint64 moved = wifi[0].value("H").toLongLong();
    EXPECT_NE(moved, id);
    EXPECT_EQ(templateRow(other).value("DNAME").toString(), "Doors") << "the other stays";

    trashLines();
    restore(0);
    EXPECT_EQ(listedRecord(record).value("TMPLID").toLongLong(), moved)
        << "the record follows its template";
    EXPECT_EQ(records(other), 0);
}

TEST_F(TemplateTrashTest, ItsSecretFieldsComeBackWithItAndAreNotLeftToItsId) {
    const qint64 id = design(QStringLiteral("Wi-Fi"),
                             {{1, QStringLiteral("Network")}, {2, QStringLiteral("Key")}});
    sql(QStringLiteral("INSERT INTO tmpl_secret (TMPLID, FIELD) VALUES (:T, 2)"),
        {{QStringLiteral(":T"), id}});
    const auto secretFields = [this](qint64 templateId) {
        QList<int> fields;
        for (const Row& row : sql(QStringLiteral("SELECT FIELD FROM tmpl_secret WHERE TMPLID=:T "
                                                 "ORDER BY FIELD"),
                                  {{QStringLiteral(":T"), templateId}})) {
            fields << row.value("FIELD").toInt();
        }
        return fields;
    };
    deleteTemplate(id);
    EXPECT_EQ(count(QStringLiteral("tmpl_secret")), 0);
    const qint64 other = design(QStringLiteral("Doors"), {{1, QStringLiteral("Code")}});
    ASSERT_EQ(other, id);
    EXPECT_EQ(secretFields(other), QList<int>{}) << "the id's new template has no secret field";

    trashLines();
    restore(0);
    const Rows wifi = sql(QStringLiteral("SELECT rowid AS H FROM home WHERE DNAME='Wi-Fi'"));
    ASSERT_EQ(wifi.size(), 1);
    const qint64 moved = wifi[0].value("H").toLongLong();
    ASSERT_NE(moved, id);
    EXPECT_EQ(secretFields(moved), QList<int>{2});
    EXPECT_EQ(secretFields(other), QList<int>{});
}

TEST_F(TemplateTrashTest, ARecordWhoseTemplateIsGoneStaysInTheTrash) {
    const qint64 id = design(QStringLiteral("Wi-Fi"), {{1, QStringLiteral("Network")}});
    const qint64 record = addRecord(id, {QStringLiteral("homenet")});
    deleteRecord(id, record);
    // Gone behind the designer's back, as an earlier build could leave it.
    sql(QStringLiteral("DELETE FROM tmpl_def"));
    trashLines();
    restore(0);
    EXPECT_EQ(openMessageText(),
              "The template of this record is gone, so the record cannot be restored.");
    answer(MessageButton::Ok);
    EXPECT_EQ(count(QStringLiteral("tmpl_data")), 0);
    EXPECT_EQ(count(QStringLiteral("trash")), 1);
}

} // namespace
} // namespace tavrel::testing
