// The rules of the insurance editor, one by one with a case that meets each
// and one that passes it, and texts far larger than any form expects.
#include "screens/record_editor.h"
#include "screens/record_list_screen.h"
#include "support/vault_fixture.h"

#include <gtest/gtest.h>

namespace tavrel::testing {
namespace {

struct PolicyCase {
    int rule;
    const char16_t* owner;
    const char16_t* company;
    const char16_t* number;
    const char16_t* policyDate;
    const char16_t* expiryDate;
    const char16_t* renewalDate;
    const char* message; // nullptr: saved
    const char* focus;
};

// For each rule: a case that holds it, then one that passes it.
const PolicyCase kPolicyCases[] = {
    {1, u"", u"C", u"P", u"", u"", u"", "Enter Owner !", "txtOwner"},
    {1, u" ", u"C", u"P", u"", u"", u"", nullptr, nullptr}, // blanks are text
    {2, u"O", u"", u"P", u"", u"", u"", "Enter Company !", "txtCompany"},
    {2, u"O", u" ", u"P", u"", u"", u"", nullptr, nullptr},
    {3, u"O", u"C", u"", u"", u"", u"", "Enter Policy No.!", "txtPolicyNum"},
    {3, u"O", u"C", u" ", u"", u"", u"", nullptr, nullptr},
    // Reported first, although the other two dates are wrong too.
    {4, u"O", u"C", u"P", u"31/02/2026", u"x", u"2026-13-01", "Enter Valid Policy Date !",
     "txtPDate"},
    {4, u"O", u"C", u"P", u"28/02/2026", u"", u"", nullptr, nullptr},
    {5, u"O", u"C", u"P", u"", u"2026-02-30", u"1/1", "Enter Valid Expiry Date !", "txtExpDate"},
    {5, u"O", u"C", u"P", u"", u"12/2026", u"", nullptr, nullptr},
    {6, u"O", u"C", u"P", u"", u"", u"1.1", "Enter Valid Renewal Date !", "txtRDate"},
    {6, u"O", u"C", u"P", u"", u"", u"1.1.2026", nullptr, nullptr},
    {7, u"O", u"C", u"P", u"01/01/2026", u"01/01/2026", u"",
     "Policy Date and Expiry Date cant be same !", "txtPDate"},
    // One day written two ways is not the same text; the empty renewal date
    // passes every rule.
    {7, u"O", u"C", u"P", u"01/01/2026", u"2026-1-1", u"", nullptr, nullptr},
    {8, u"O", u"C", u"P", u"02/01/2026", u"01/01/2026", u"",
     "Policy Date cant be Greater than Expiry Date !", "txtPDate"},
    // An expiry date in the past is accepted: no rule looks at today.
    {8, u"O", u"C", u"P", u"01/01/2001", u"02/01/2001", u"", nullptr, nullptr},
    {9, u"O", u"C", u"P", u"01/01/2026", u"02/02/2026", u"01/01/2026",
     "Renewal Date and Policy Date cant be same !", "txtPDate"},
    {9, u"O", u"C", u"P", u"01/01/2026", u"02/02/2026", u"2026-01-01", nullptr, nullptr},
    {10, u"O", u"C", u"P", u"01/01/2026", u"02/02/2026", u"02/02/2026",
     "Renewal Date and Expiry Date cant be same !", "txtRDate"},
    {10, u"O", u"C", u"P", u"", u"02/02/2026", u"2/2/2026", nullptr, nullptr},
    {11, u"O", u"C", u"P", u"05/01/2026", u"02/02/2026", u"04/01/2026",
     "Renewal Date cant be Lesser than Policy Date !", "txtRDate"},
    // An empty side never holds an ordering rule.
    {11, u"O", u"C", u"P", u"", u"02/02/2026", u"01/01/2000", nullptr, nullptr},
    {12, u"O", u"C", u"P", u"05/01/2026", u"02/02/2026", u"03/02/2026",
     "Renewal Date cant be Grater than Expiry Date !", "txtRDate"},
    {12, u"O", u"C", u"P", u"05/01/2026", u"", u"03/02/2027", nullptr, nullptr},
};

QString str(const char16_t* text) {
    return QString::fromUtf16(text);
}

class RulesTest : public VaultFixture {
protected:
    void openNew(const char* editor, int code) {
        ViewData v;
        v.categoryCode = code;
        v.title = QStringLiteral("Records");
        ASSERT_TRUE(navigator->push(QString::fromLatin1(editor), v));
    }
};

TEST_F(RulesTest, EachInsuranceRuleHoldsInItsPlaceWithItsMessageAndFocus) {
    qint64 saved = 0;
    for (const PolicyCase& c : kPolicyCases) {
        SCOPED_TRACE("rule " + std::to_string(c.rule) + (c.message ? " holds" : " passes"));
        openNew("ins_entry", 10);
        const std::pair<const char*, const char16_t*> typing[] = {
            {"txtOwner", c.owner},      {"txtCompany", c.company},    {"txtPolicyNum", c.number},
            {"txtPDate", c.policyDate}, {"txtExpDate", c.expiryDate}, {"txtRDate", c.renewalDate},
        };
        for (const auto& [name, text] : typing) {
            type(QString::fromLatin1(name), str(text));
        }
        tap(QStringLiteral("btnSave"));
        if (!c.message) {
            EXPECT_EQ(openMessageText(), "Saved");
            ++saved;
            EXPECT_EQ(count(QStringLiteral("ins_master")), saved);
            const Row row =
                sql(QStringLiteral("SELECT * FROM ins_master ORDER BY INSID DESC")).value(0);
            EXPECT_EQ(row.value("POLICYDT").toString(), str(c.policyDate));
            EXPECT_EQ(row.value("EXPDT").toString(), str(c.expiryDate));
            EXPECT_EQ(row.value("RDATE").toString(), str(c.renewalDate));
        } else {
            EXPECT_EQ(openMessageText(), QString::fromLatin1(c.message));
            EXPECT_EQ(screen().focusControl(), QString::fromLatin1(c.focus));
            EXPECT_EQ(count(QStringLiteral("ins_master")), saved) << "nothing is written";
        }
        answer(MessageButton::Ok);
    }
}

// A text of `size` characters without a line break, with letters from
// outside ASCII in it.
QString largeText(qsizetype size) {
    const QString piece = QStringLiteral("Zeile ünd Ziffern 0123456789 \u00e9\u20ac ");
    QString text;
    text.reserve(size);
    while (text.size() < size) {
        text += piece;
    }
    text.truncate(size);
    return text;
}

TEST_F(RulesTest, ALargeNoteAndALargePasswordSaveListAndOpenUnchanged) {
    struct Case {
        const char* editor;
        int code;
        const char* table;
        const char* input;
        const char* column;
        qsizetype size;
        std::vector<std::pair<const char*, const char*>> rest;
        const char* firstLine;
    };
    const Case cases[] = {
        {"notes_entry",
         7,
         "notes_master",
         "txtNotes",
         "NOTES",
         1024 * 1024,
         {{"txtTitle", "Diary"}},
         "Diary"},
        {"web_entry",
         3,
         "web_master",
         "txtPWD",
         "PWD",
         100 * 1024,
         {{"txtCname", "Vault"}, {"txtServer", "vault.example"}},
         "Vault"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        const QString text = largeText(c.size);
        ASSERT_GE(text.toUtf8().size(), c.size);
        openNew(c.editor, c.code);
        for (const auto& [name, typed] : c.rest) {
            type(QString::fromLatin1(name), QString::fromUtf8(typed));
        }
        type(QString::fromLatin1(c.input), text);
        tap(QStringLiteral("btnSave"));
        ASSERT_EQ(openMessageText(), "Saved");
        answer(MessageButton::Ok);

        const QString stored =
            sql(QStringLiteral("SELECT %1 AS V FROM %2")
                    .arg(QString::fromLatin1(c.column), QString::fromLatin1(c.table)))
                .value(0)
                .value("V")
                .toString();
        EXPECT_FALSE(stored.contains(QStringLiteral("Ziffern"))) << "never in the clear";
        EXPECT_TRUE(decrypt(stored) == text);

        // Back on the list, which shows it; a tap opens it as it was typed.
        RecordListScreen& list = top<RecordListScreen>();
        ASSERT_EQ(list.records().count(), 1);
        EXPECT_EQ(
            list.records().data(list.records().index(0, 0), RowListModel::FirstLine).toString(),
            QString::fromLatin1(c.firstLine));
        activate(QStringLiteral("lstBankList"), 0);
        ASSERT_EQ(topClass(), QString::fromLatin1(c.editor));
        EXPECT_TRUE(control(QString::fromLatin1(c.input)).text() == text);
    }
}

} // namespace
} // namespace tavrel::testing
