// The record editor lifecycle, run through every record kind alike:
// opening, the checks, the three statements, the keys, the encrypted
// columns, the kind flags, cancel and delete, the trash and the history
// under them, failing statements, and the buttons beside the inputs.
#include "screens/nets/record_nets.h"
#include "screens/record_editor.h"
#include "screens/record_list_screen.h"
#include "screens/trash_screen.h"
#include "support/vault_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace tavrel::testing {
namespace {

struct Column {
    const char* control;
    const char* column;
    bool encrypted;
    const char16_t* typed; // a full record's value, blanks and all
};

struct Typing {
    const char* control;
    const char16_t* text;
};

// One press of the save button after some typing, and the check it meets
// (nullptr: none, the record is saved).
struct CheckStep {
    std::vector<Typing> typing;
    const char* message;
    const char* focus;
};

struct Toggle {
    const char* box;
    const char* input;
};

struct EditorCase {
    const char* screenClass;
    int code;
    const char* title;
    qint64 tmplId;
    const char* table;
    const char* key;
    const char* idLabel;
    std::vector<Column> columns;
    std::vector<Typing> required; // the least a save needs
    std::vector<CheckStep> checks;
    const char* updateStatement;
    const char* insertStatement;
    const char* deleteStatement;
    std::vector<Toggle> toggles;
    // The inputs the buttons beside them act on; nullptr: no such button.
    const char* password = nullptr; // copy
    const char* phone = nullptr;    // dial
    const char* web = nullptr;      // open the address
    const char* email = nullptr;    // write an e-mail
    // The kind flag of a shared table, and the code of the twin kind.
    const char* flagColumn = nullptr;
    int flagValue = 0;
    int twinCode = 0;
    const char* unwritten = nullptr; // a column of the table the editor never writes
};

const EditorCase kBank{
    .screenClass = "bank_entry",
    .code = 5,
    .title = "Bank Accounts",
    .tmplId = 1,
    .table = "bank_master",
    .key = "BID",
    .idLabel = "lblBID",
    .columns =
        {
            {"txtBank", "BANK", false, u"  First Bank "},
            {"txtAcNo", "ACNO", false, u"007 123"},
            {"txtBranch", "BRANCH", false, u" Main street"},
            {"txtAddress", "ADDRESS", false, u"1 Main St\nSpringfield \n"},
            {"txtUrl", "URL", false, u"firstbank.example/login "},
            {"txtPhone", "PHONE", false, u"+44 20 7946 0000"},
            {"txtEmail", "EMAIL", false, u"help@firstbank.example"},
            {"txtLogin", "LOGIN", true, u" jdoe "},
            {"txtPWD", "PWD", true, u"hunter2 ä"},
            {"txtSwift", "SWIFT", false, u"FBNKGB2L "},
            {"txtNeft", "NEFT", false, u"FBNK0000123"},
            {"txtOwner", "OWNER", false, u"J. Doe"},
        },
    .required = {{"txtBank", u"B"}, {"txtAcNo", u"1"}},
    .checks =
        {
            {{}, "Enter Bank Name !", "txtBank"},
            {{{"txtBank", u" "}, {"txtEmail", u"not an address"}},
             "Bank Account Number Required !",
             "txtAcNo"},
            {{{"txtAcNo", u" "}}, "Enter Valid Email Id !", "txtEmail"},
            {{{"txtEmail", u"a@b"}}, nullptr, nullptr},
        },
    .updateStatement = "INSERT OR REPLACE INTO bank_master "
                       "('BID','BANK','ACNO','BRANCH','ADDRESS','URL','PHONE','EMAIL','LOGIN','PWD'"
                       ",'SWIFT','NEFT',"
                       "'OWNER') "
                       "VALUES(:BID,:BANK,:ACNO,:BRANCH,:ADDRESS,:URL,:PHONE,:EMAIL,:LOGIN,:PWD,:"
                       "SWIFT,:NEFT,:OWNER)",
    .insertStatement =
        "INSERT OR REPLACE INTO bank_master "
        "('BANK','ACNO','BRANCH','ADDRESS','URL','PHONE','EMAIL','LOGIN','PWD','SWIFT','NEFT',"
        "'OWNER') "
        "VALUES(:BANK,:ACNO,:BRANCH,:ADDRESS,:URL,:PHONE,:EMAIL,:LOGIN,:PWD,:SWIFT,:NEFT,:OWNER)",
    .deleteStatement = "DELETE FROM bank_master WHERE BID=:BID",
    .toggles = {{"chkShowPWD", "txtPWD"}},
    .password = "txtPWD",
    .phone = "txtPhone",
    .web = "txtUrl",
    .email = "txtEmail",
};

const EditorCase kCard{
    .screenClass = "cc_entry",
    .code = 1,
    .title = "Credit Cards",
    .tmplId = 2,
    .table = "cc_master",
    .key = "CCID",
    .idLabel = "lblCCID",
    .columns =
        {
            {"txtCname", "CNAME", false, u" Travel card"},
            {"txtOwner", "OWNER", false, u"J. Doe "},
            {"txtCategory", "CATEGORY", false, u"Gold"},
            {"txtKind", "KIND", false, u"Visa"},
            {"txtNumber", "CNUMBER", true, u"4111 1111 1111 1111"},
            {"txtExpiration", "CEXPIR", true, u"12/27"},
            {"txtCCV", "CCV", true, u"123"},
            {"txtPin", "PIN", true, u"0042"},
            {"txtLogin", "LOGIN", true, u"jdoe@cards "},
            {"txtPwd", "PWD", true, u" s3cret pass"},
            {"txtSupport", "SUPPORT", false, u"0800 000 000"},
            {"txtContact", "CONTACT", false, u"care@cards.example"},
            {"txtCUstom", "CUSTOM", false, u"  limit 5000  "},
            {"txtServer", "SERVER", false, u"cards.example"},
        },
    .required = {{"txtCname", u"C"}, {"txtNumber", u"4"}},
    .checks =
        {
            {{}, "Enter Name!", "txtCname"},
            {{{"txtCname", u" "}}, "Enter Credit Card No.!", "txtNumber"},
            // The contact address is not judged while the date is at fault.
            {{{"txtNumber", u" "}, {"txtExpiration", u"31/02/2026"}, {"txtContact", u"care"}},
             "Enter Valid Expiration Date !",
             "txtExpiration"},
            {{{"txtExpiration", u"12/2027"}}, "Enter Valid Email Id !", "txtContact"},
            {{{"txtContact", u""}}, nullptr, nullptr},
        },
    .updateStatement =
        "INSERT OR REPLACE INTO cc_master "
        "('CCID','CNAME','OWNER','CATEGORY','KIND','CNUMBER','CEXPIR','CCV','PIN','LOGIN','PWD',"
        "'SUPPORT','CONTACT','CUSTOM','SERVER') "
        "VALUES(:CCID,:CNAME,:OWNER,:CATEGORY,:KIND,:CNUMBER,:CEXPIR,:CCV,:PIN,:LOGIN,:PWD,:"
        "SUPPORT,"
        ":CONTACT,:CUSTOM,:SERVER)",
    .insertStatement =
        "INSERT OR REPLACE INTO cc_master "
        "('CNAME','OWNER','CATEGORY','KIND','CNUMBER','CEXPIR','CCV','PIN','LOGIN','PWD','SUPPORT',"
        "'CONTACT','CUSTOM','SERVER') "
        "VALUES(:CNAME,:OWNER,:CATEGORY,:KIND,:CNUMBER,:CEXPIR,:CCV,:PIN,:LOGIN,:PWD,:SUPPORT,"
        ":CONTACT,:CUSTOM,:SERVER)",
    .deleteStatement = "DELETE FROM cc_master WHERE CCID=:CCID",
    .toggles = {{"chkShowCCV", "txtCCV"}, {"chkShowPIN", "txtPin"}, {"chkShowPWD", "txtPwd"}},
    .password = "txtPwd",
    .phone = "txtSupport",
    .web = "txtServer",
    .email = "txtContact",
};

const EditorCase kInsurance{
    .screenClass = "ins_entry",
    .code = 10,
    .title = "Insurance Policies",
    .tmplId = 9,
    .table = "ins_master",
    .key = "INSID",
    .idLabel = "lblINSID",
    .columns =
        {
            {"txtOwner", "OWNER", false, u" J. Doe"},
            {"txtCompany", "COMPANY", false, u"Acme Mutual "},
            {"txtPolicy", "POLICY", false, u"Home & contents"},
            {"txtPDate", "POLICYDT", false, u"01/02/2020"},
            {"txtExpDate", "EXPDT", false, u"2021-2-1"},
            {"txtPolicyNum", "PNUM", true, u" HC-0042/7 "},
            {"txtNotes", "NOTES", false, u"Call before\nrenewal  "},
            {"txtRDate", "RDATE", false, u"15.01.2021"},
            {"txtPPrice", "PPRICE", false, u"€ 320,50"},
        },
    .required = {{"txtOwner", u"O"}, {"txtCompany", u"C"}, {"txtPolicyNum", u"P"}},
    .checks =
        {
            {{}, "Enter Owner !", "txtOwner"},
            {{{"txtOwner", u" "}}, "Enter Company !", "txtCompany"},
            {{{"txtCompany", u" "}}, "Enter Policy No.!", "txtPolicyNum"},
            // The policy date is reported first, although all three are wrong.
            {{{"txtPolicyNum", u" "},
              {"txtPDate", u"31/02/2026"},
              {"txtExpDate", u"soon"},
              {"txtRDate", u"2026-13-01"}},
             "Enter Valid Policy Date !",
             "txtPDate"},
            {{{"txtPDate", u""}}, "Enter Valid Expiry Date !", "txtExpDate"},
            {{{"txtExpDate", u""}}, "Enter Valid Renewal Date !", "txtRDate"},
            {{{"txtRDate", u""}}, nullptr, nullptr}, // three empty dates pass every rule
        },
    .updateStatement = "INSERT OR REPLACE INTO ins_master "
                       "('INSID','OWNER','COMPANY','POLICY','POLICYDT','EXPDT','PNUM','NOTES','"
                       "RDATE','PPRICE') "
                       "VALUES(:INSID,:OWNER,:COMPANY,:POLICY,:POLICYDT,:EXPDT,:PNUM,:NOTES,:"
                       "RDATE,:PPRICE)",
    .insertStatement = "INSERT OR REPLACE INTO ins_master "
                       "('OWNER','COMPANY','POLICY','POLICYDT','EXPDT','PNUM','NOTES','RDATE','"
                       "PPRICE') "
                       "VALUES(:OWNER,:COMPANY,:POLICY,:POLICYDT,:EXPDT,:PNUM,:NOTES,:RDATE,:"
                       "PPRICE)",
    .deleteStatement = "DELETE FROM ins_master WHERE INSID=:INSID",
};

const EditorCase kNote{
    .screenClass = "notes_entry",
    .code = 7,
    .title = "Notes",
    .tmplId = 5,
    .table = "notes_master",
    .key = "NID",
    .idLabel = "lblNID",
    .columns =
        {
            {"txtTitle", "TITLE", false, u" Groceries "},
            {"txtNotes", "NOTES", true, u"milk\n  eggs\t\nbread ünd mehr"},
        },
    .required = {{"txtTitle", u"T"}, {"txtNotes", u"N"}},
    .checks =
        {
            {{}, "Enter Title!", "txtTitle"},
            {{{"txtTitle", u" "}}, "Enter Notes!", "txtNotes"},
            {{{"txtNotes", u" "}}, nullptr, nullptr},
        },
    .updateStatement = "INSERT OR REPLACE INTO notes_master ('NID','TITLE','NOTES','SAFE') "
                       "VALUES(:NID,:TITLE,:NOTES,:SAFE)",
    .insertStatement = "INSERT OR REPLACE INTO notes_master ('TITLE','NOTES','SAFE') "
                       "VALUES(:TITLE,:NOTES,:SAFE)",
    .deleteStatement = "DELETE FROM notes_master WHERE NID=:NID",
    .flagColumn = "SAFE",
    .flagValue = 0,
    .twinCode = 11,
    .unwritten = "SAFECODE",
};

const EditorCase kSafe{
    .screenClass = "safe_entry",
    .code = 11,
    .title = "Safes",
    .tmplId = 6,
    .table = "notes_master",
    .key = "NID",
    .idLabel = "lblNID",
    .columns =
        {
            {"txtTitle", "TITLE", false, u"Hall safe "},
            {"txtSafeCode", "SAFECODE", true, u" 12-34-56"},
            {"txtNotes", "NOTES", true, u"Behind the\npainting "},
        },
    // Without notes: the text is optional in a safe.
    .required = {{"txtTitle", u"T"}, {"txtSafeCode", u"1"}},
    .checks =
        {
            {{{"txtSafeCode", u"1"}}, "Enter Title!", "txtTitle"},
            {{{"txtSafeCode", u""}, {"txtTitle", u" "}}, "Enter Safe Code!", "txtSafeCode"},
            {{{"txtSafeCode", u"0"}}, nullptr, nullptr},
        },
    .updateStatement = "INSERT OR REPLACE INTO notes_master ('NID','TITLE','SAFECODE','NOTES','"
                       "SAFE') VALUES(:NID,:TITLE,:SAFECODE,:NOTES,:SAFE)",
    .insertStatement = "INSERT OR REPLACE INTO notes_master ('TITLE','SAFECODE','NOTES','SAFE') "
                       "VALUES(:TITLE,:SAFECODE,:NOTES,:SAFE)",
    .deleteStatement = "DELETE FROM notes_master WHERE NID=:NID",
    .toggles = {{"chkShowCode", "txtSafeCode"}},
    .flagColumn = "SAFE",
    .flagValue = 1,
    .twinCode = 7,
};

// The checks of a licence and a passport, but for the message on an empty
// number. The dates lie in the past: no rule looks at today.
std::vector<CheckStep> documentChecks(const char* noNumber) {
    return {
        {{}, noNumber, "txtDlNo"},
        {{{"txtDlNo", u" "}, {"txtIssueDt", u"2001-13-01"}, {"txtExpireDt", u"later"}},
         "Enter Valid Issue Date !",
         "txtIssueDt"},
        {{{"txtIssueDt", u""}}, "Enter Valid Expiry Date !", "txtExpireDt"},
        // Two empty dates are the same text.
        {{{"txtExpireDt", u""}}, "Issue Date and Expiry Date cant be same !", "txtIssueDt"},
        {{{"txtIssueDt", u"3/1/2001"}, {"txtExpireDt", u"3/1/2001"}},
         "Issue Date and Expiry Date cant be same !",
         "txtIssueDt"},
        {{{"txtExpireDt", u"02/01/2001"}},
         "Issue Date cant be  greater than Expiry Date !",
         "txtIssueDt"},
        // One day written two ways.
        {{{"txtExpireDt", u"2001-01-03"}}, nullptr, nullptr},
    };
}

const char* const kDocumentUpdate =
    "INSERT OR REPLACE INTO dppass_master ('DPID','DLNO','OWNER','ISSUEDT','EXPDT','NOTES','"
    "PASSPORT') VALUES(:DPID,:DLNO,:OWNER,:ISSUEDT,:EXPDT,:NOTES,:PASSPORT)";
const char* const kDocumentInsert =
    "INSERT OR REPLACE INTO dppass_master ('DLNO','OWNER','ISSUEDT','EXPDT','NOTES','PASSPORT') "
    "VALUES(:DLNO,:OWNER,:ISSUEDT,:EXPDT,:NOTES,:PASSPORT)";
const char* const kDocumentDelete = "DELETE FROM dppass_master WHERE DPID=:DPID";

const std::vector<Column> kDocumentColumns = {
    {"txtDlNo", "DLNO", true, u" D-123 456 "},     {"txtOwner", "OWNER", false, u"Ada L. "},
    {"txtIssueDt", "ISSUEDT", false, u"1/2/2019"}, {"txtExpireDt", "EXPDT", false, u"2029-02-01"},
    {"txtNotes", "NOTES", false, u"Class B\n "},
};

const EditorCase kLicence{
    .screenClass = "dl_entry",
    .code = 8,
    .title = "Driving Licences",
    .tmplId = 7,
    .table = "dppass_master",
    .key = "DPID",
    .idLabel = "lblDPID",
    .columns = kDocumentColumns,
    .required = {{"txtDlNo", u"D"}, {"txtIssueDt", u"1/1/2020"}},
    .checks = documentChecks("Enter Driving License No.!"),
    .updateStatement = kDocumentUpdate,
    .insertStatement = kDocumentInsert,
    .deleteStatement = kDocumentDelete,
    .flagColumn = "PASSPORT",
    .flagValue = 0,
    .twinCode = 9,
};

const EditorCase kPassport{
    .screenClass = "pp_entry",
    .code = 9,
    .title = "Passports",
    .tmplId = 8,
    .table = "dppass_master",
    .key = "DPID",
    .idLabel = "lblDPID",
    .columns = kDocumentColumns,
    .required = {{"txtDlNo", u"P"}, {"txtExpireDt", u"1/1/2030"}},
    .checks = documentChecks("Enter Passport No.!"),
    .updateStatement = kDocumentUpdate,
    .insertStatement = kDocumentInsert,
    .deleteStatement = kDocumentDelete,
    .flagColumn = "PASSPORT",
    .flagValue = 1,
    .twinCode = 8,
};

const char* const kLoginUpdate =
    "INSERT OR REPLACE INTO web_master ('WEBID','RNAME','SERVER','LOGIN','PWD','NOTES','COMP') "
    "VALUES(:WEBID,:RNAME,:SERVER,:LOGIN,:PWD,:NOTES,:COMP)";
const char* const kLoginInsert =
    "INSERT OR REPLACE INTO web_master ('RNAME','SERVER','LOGIN','PWD','NOTES','COMP') "
    "VALUES(:RNAME,:SERVER,:LOGIN,:PWD,:NOTES,:COMP)";
const char* const kLoginDelete = "DELETE FROM web_master WHERE WEBID=:WEBID";

const std::vector<Column> kLoginColumns = {
    {"txtCname", "RNAME", false, u" Mail "},
    {"txtServer", "SERVER", false, u"mail.example/login "},
    {"txtLogin", "LOGIN", true, u" ada@mail "},
    {"txtPWD", "PWD", true, u"c0rrect h0rse ß"},
    {"txtNotes", "NOTES", false, u"2FA on\nthe phone "},
};

const EditorCase kWebsite{
    .screenClass = "web_entry",
    .code = 3,
    .title = "Websites",
    .tmplId = 3,
    .table = "web_master",
    .key = "WEBID",
    .idLabel = "lblWEBID",
    .columns = kLoginColumns,
    .required = {{"txtServer", u"s"}},
    .checks =
        {
            {{{"txtCname", u"Name"}}, "Enter URL!", "txtServer"},
            {{{"txtServer", u" "}}, nullptr, nullptr}, // blanks count as an address
        },
    .updateStatement = kLoginUpdate,
    .insertStatement = kLoginInsert,
    .deleteStatement = kLoginDelete,
    .toggles = {{"chkShowPWD", "txtPWD"}},
    .password = "txtPWD",
    .web = "txtServer",
    .flagColumn = "COMP",
    .flagValue = 0,
    .twinCode = 4,
};

const EditorCase kComputer{
    .screenClass = "comp_entry",
    .code = 4,
    .title = "Computers",
    .tmplId = 4,
    .table = "web_master",
    .key = "WEBID",
    .idLabel = "lblWEBID",
    .columns = kLoginColumns,
    .required = {{"txtServer", u"10.0.0.7"}},
    .checks =
        {
            {{{"txtCname", u"Desk"}}, "Enter Computer Name or IP!", "txtServer"},
            {{{"txtServer", u" "}}, nullptr, nullptr},
        },
    .updateStatement = kLoginUpdate,
    .insertStatement = kLoginInsert,
    .deleteStatement = kLoginDelete,
    .toggles = {{"chkShowPWD", "txtPWD"}},
    .password = "txtPWD",
    .flagColumn = "COMP",
    .flagValue = 1,
    .twinCode = 3,
};

QString str(const char* text) {
    return QString::fromUtf8(text);
}

QString str(const char16_t* text) {
    return QString::fromUtf16(text);
}

class EditorTest : public VaultFixture, public ::testing::WithParamInterface<const EditorCase*> {
protected:
    const EditorCase& c() const { return *GetParam(); }

    ViewData data(std::optional<Row> row = std::nullopt) const {
        ViewData v;
        v.categoryCode = c().code;
        v.title = str(c().title);
        v.templateId = c().tmplId;
        if (row) v.record = recordKindFor(v.categoryCode).choose(std::move(*row));
        return v;
    }

    RecordEditor& editor() { return top<RecordEditor>(); }

    void openNew() {
        ASSERT_TRUE(navigator->push(str(c().screenClass), data()));
        ASSERT_EQ(topClass(), str(c().screenClass));
    }

    // The row as the record list reads it: with its SCREEN column.
    Row listedRow(qint64 key) {
        const Rows rows = sql(QStringLiteral("select %1 as SCREEN,* from %2 WHERE %3=:K")
                                  .arg(c().code)
                                  .arg(str(c().table), str(c().key)),
                              {{QStringLiteral(":K"), key}});
        return rows.value(0);
    }

    void openExisting(qint64 key) {
        const Row row = listedRow(key);
        ASSERT_FALSE(row.isEmpty()) << "no row " << key;
        ASSERT_TRUE(navigator->push(str(c().screenClass), data(row)));
        ASSERT_EQ(topClass(), str(c().screenClass));
    }

    void typeAll(const std::vector<Typing>& typing) {
        for (const Typing& t : typing) {
            type(str(t.control), str(t.text));
        }
    }

    void typeFullRecord() {
        for (const Column& col : c().columns) {
            type(str(col.control), str(col.typed));
        }
    }

    qint64 lastKey() {
        return sql(QStringLiteral("SELECT max(%1) AS K FROM %2").arg(str(c().key), str(c().table)))
            .value(0)
            .value("K")
            .toLongLong();
    }

    // Saves what is typed, answers "Saved" and returns the new row's key.
    qint64 saveAndReturn() {
        tap(QStringLiteral("btnSave"));
        EXPECT_EQ(openMessageText(), "Saved");
        answer(MessageButton::Ok);
        return lastKey();
    }

    qint64 addFullRecord() {
        openNew();
        typeFullRecord();
        return saveAndReturn();
    }

    Row stored(qint64 key) {
        return sql(QStringLiteral("SELECT * FROM %1 WHERE %2=:K").arg(str(c().table), str(c().key)),
                   {{QStringLiteral(":K"), key}})
            .value(0);
    }

    // Every column of the record as SQLite holds it, its type included
    // (quote() writes 7, '7', 7.0, NULL and X'07' apart), in the table's
    // order; without the key column unless `withKey`.
    QString exactRow(qint64 key, bool withKey = true) {
        QStringList parts;
        for (const Row& column : sql(QStringLiteral("SELECT name FROM pragma_table_info(:T)"),
                                     {{QStringLiteral(":T"), str(c().table)}})) {
            const QString name = column.value(QStringLiteral("name")).toString();
            if (withKey || name != str(c().key)) parts << QStringLiteral("quote(\"%1\")").arg(name);
        }
        return sql(QStringLiteral("SELECT %1 AS R FROM %2 WHERE %3=:K")
                       .arg(parts.join(QStringLiteral("||'|'||")), str(c().table), str(c().key)),
                   {{QStringLiteral(":K"), key}})
            .value(0)
            .value(QStringLiteral("R"))
            .toString();
    }

    QString input(const char* name) { return control(str(name)).text(); }

    const Column& firstPlainColumn() const {
        for (const Column& col : c().columns) {
            if (!col.encrypted) return col;
        }
        throw std::logic_error("a kind without a plain column");
    }

    // The record list of the editor's category, pushed with its ViewData
    // and no row.
    void expectBackOnTheList() {
        ASSERT_EQ(topClass(), "bank_home");
        const auto* v = std::get_if<ViewData>(navigator->currentData());
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->categoryCode.toInt(), c().code);
        EXPECT_EQ(v->title, str(c().title));
        EXPECT_EQ(v->templateId, c().tmplId);
        EXPECT_FALSE(v->record.has_value());
    }
};

// The same tests for the editors that have what they exercise: a table
// shared with a twin kind, a password with its copy button, a masked input.
class EditorOfASharedTableTest : public EditorTest {};
class EditorWithAPasswordTest : public EditorTest {};
class EditorWithAMaskTest : public EditorTest {};

TEST_P(EditorTest, BuildsItsStatementsAsTheKnownTexts) {
    openNew();
    EXPECT_EQ(editor().saveStatement(RecordEditor::Mode::Update), str(c().updateStatement));
    EXPECT_EQ(editor().saveStatement(RecordEditor::Mode::Insert), str(c().insertStatement));
    EXPECT_EQ(editor().deleteStatement(), str(c().deleteStatement));
}

TEST_P(EditorTest, OpensANewRecordEmptyAndAStoredOneAsItWasTyped) {
    openNew();
    EXPECT_EQ(screen().title(), str(c().title));
    EXPECT_EQ(control("btnSave").caption(), "Save");
    EXPECT_EQ(control("btnCancel").caption(), "Cancel");
    EXPECT_EQ(input(c().idLabel), "");
    for (const Column& col : c().columns) {
        EXPECT_EQ(input(col.control), "") << col.control;
    }
    EXPECT_EQ(screen().focusControl(), str(c().columns[0].control)) << "the first input";
    for (const Toggle& t : c().toggles) {
        EXPECT_FALSE(control(str(t.box)).isChecked()) << t.box;
        EXPECT_TRUE(control(str(t.input)).isMasked()) << t.input;
    }
    EXPECT_TRUE(screen().connected());

    typeFullRecord();
    const qint64 key = saveAndReturn();
    openExisting(key);
    EXPECT_EQ(control("btnSave").caption(), "Update");
    EXPECT_EQ(control("btnCancel").caption(), "Delete");
    EXPECT_EQ(input(c().idLabel), QString::number(key));
    for (const Column& col : c().columns) {
        EXPECT_EQ(input(col.control), str(col.typed)) << col.control;
    }
    for (const Toggle& t : c().toggles) {
        EXPECT_TRUE(control(str(t.input)).isMasked()) << "an existing record opens masked too";
    }
}

TEST_P(EditorTest, ChecksRunInOrderAndTheFirstThatHoldsStopsTheSave) {
    openNew();
    std::size_t shown = 0;
    for (const CheckStep& step : c().checks) {
        typeAll(step.typing);
        tap(QStringLiteral("btnSave"));
        ASSERT_EQ(platform.messages.size(), shown + 1) << "one press, one message";
        const Message& m = platform.messages.back().message;
        ++shown;
        if (!step.message) {
            EXPECT_EQ(m.text, "Saved");
            EXPECT_EQ(count(str(c().table)), 1);
            break;
        }
        EXPECT_EQ(m.text, str(step.message));
        EXPECT_EQ(m.title, "Alert");
        EXPECT_EQ(m.icon, MessageIcon::Alert);
        EXPECT_EQ(m.buttons, MessageButtons::Ok);
        EXPECT_EQ(screen().focusControl(), str(step.focus)) << step.message;
        EXPECT_TRUE(control(str(step.focus)).isFocused());
        EXPECT_EQ(count(str(c().table)), 0) << "nothing is written";
        answer(MessageButton::Ok);
        EXPECT_EQ(topClass(), str(c().screenClass)) << "OK only closes the box";
        for (const Typing& t : step.typing) {
            EXPECT_EQ(input(t.control), str(t.text)) << "the input stays";
        }
    }
}

TEST_P(EditorTest, StoresPlainColumnsAsTypedAndSecretsOnlyEncrypted) {
    openNew();
    typeFullRecord();
    tap(QStringLiteral("btnSave"));
    ASSERT_EQ(count(str(c().table)), 1);
    const Message* saved = platform.openMessage();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->text, "Saved");
    EXPECT_EQ(saved->title, "Alert");
    EXPECT_EQ(saved->icon, MessageIcon::Alert);
    EXPECT_EQ(saved->buttons, MessageButtons::Ok);
    EXPECT_EQ(topClass(), str(c().screenClass)) << "OK is the only way on";

    const Row row = stored(lastKey());
    for (const Column& col : c().columns) {
        const QString value = row.value(str(col.column)).toString();
        if (col.encrypted) {
            EXPECT_FALSE(value.contains(str(col.typed).trimmed())) << col.column;
            EXPECT_EQ(decrypt(value), str(col.typed)) << col.column;
        } else {
            EXPECT_EQ(value, str(col.typed)) << col.column;
        }
    }

    answer(MessageButton::Ok);
    expectBackOnTheList();
}

TEST_P(EditorTest, EmptySecretsAreStoredAsTheEncryptedEmptyTextAndShowEmpty) {
    openNew();
    typeAll(c().required);
    const qint64 key = saveAndReturn();
    const auto typed = [&](const Column& col) {
        for (const Typing& t : c().required) {
            if (str(t.control) == str(col.control)) return true;
        }
        return false;
    };
    const Row row = stored(key);
    for (const Column& col : c().columns) {
        if (!col.encrypted || typed(col)) continue;
        const QString value = row.value(str(col.column)).toString();
        EXPECT_EQ(value.size(), 12) << col.column;
        EXPECT_EQ(decrypt(value), "") << col.column;
    }
    openExisting(key);
    for (const Column& col : c().columns) {
        if (col.encrypted && !typed(col)) {
            EXPECT_EQ(input(col.control), "") << col.control;
        }
    }
}

TEST_P(EditorTest, EveryTextIsStoredAsTextTheEmptyOneIncluded) {
    const auto expectText = [&](qint64 key, const char* when) {
        for (const Column& col : c().columns) {
            const Row row = sql(QStringLiteral("SELECT typeof(%1) AS T FROM %2 WHERE %3=:K")
                                    .arg(str(col.column), str(c().table), str(c().key)),
                                {{QStringLiteral(":K"), key}})
                                .value(0);
            EXPECT_EQ(row.value("T").toString(), "text") << col.column << ", " << when;
        }
    };
    // Only what a save needs is typed; every other input is never touched.
    openNew();
    typeAll(c().required);
    const qint64 key = saveAndReturn();
    expectText(key, "saved new");
    // Opened and updated unchanged, the empty texts stay texts.
    openExisting(key);
    saveAndReturn();
    expectText(key, "updated unchanged");
}

TEST_P(EditorTest, UpdateKeepsTheKeyNewGetsANewOneAndADeletedRowComesBack) {
    const qint64 first = addFullRecord();
    const qint64 second = addFullRecord();
    EXPECT_NE(first, second);
    ASSERT_EQ(count(str(c().table)), 2);

    const Column& name = firstPlainColumn();
    openExisting(first);
    type(str(name.control), QStringLiteral("Renamed"));
    tap(QStringLiteral("btnSave"));
    EXPECT_EQ(openMessageText(), "Saved");
    answer(MessageButton::Ok);
    expectBackOnTheList();
    EXPECT_EQ(count(str(c().table)), 2);
    EXPECT_EQ(stored(first).value(str(name.column)).toString(), "Renamed");
    EXPECT_EQ(stored(second).value(str(name.column)).toString(), str(name.typed));

    // The row goes behind the editor's back; the update writes it again.
    openExisting(first);
    sql(QStringLiteral("DELETE FROM %1 WHERE %2=:K").arg(str(c().table), str(c().key)),
        {{QStringLiteral(":K"), first}});
    type(str(name.control), QStringLiteral("Back again"));
    tap(QStringLiteral("btnSave"));
    EXPECT_EQ(openMessageText(), "Saved");
    EXPECT_EQ(count(str(c().table)), 2);
    const Row back = stored(first);
    EXPECT_EQ(back.value(str(name.column)).toString(), "Back again");
    for (const Column& col : c().columns) {
        if (col.encrypted) {
            EXPECT_EQ(decrypt(back.value(str(col.column)).toString()), str(col.typed));
        }
    }
}

TEST_P(EditorOfASharedTableTest, TheKindFlagIsANumberAndTheRecordIsListedUnderItsOwnKindOnly) {
    const qint64 key = addFullRecord();
    const auto expectFlag = [&](const char* when) {
        const Row row =
            sql(QStringLiteral(
                    "SELECT typeof(%1) AS T, %1 AS V, typeof(%2) AS U FROM %3 WHERE %4=:K")
                    .arg(str(c().flagColumn),
                         c().unwritten ? str(c().unwritten) : str(c().flagColumn), str(c().table),
                         str(c().key)),
                {{QStringLiteral(":K"), key}})
                .value(0);
        EXPECT_EQ(row.value("T").toString(), "integer") << when;
        EXPECT_EQ(row.value("V").toInt(), c().flagValue) << when;
        if (c().unwritten) EXPECT_EQ(row.value("U").toString(), "null") << c().unwritten << when;
    };
    expectFlag("saved new");
    openExisting(key);
    saveAndReturn();
    expectFlag("updated");

    const auto listedKeys = [&](int code) {
        ViewData v;
        v.categoryCode = code;
        v.title = QStringLiteral("List");
        EXPECT_TRUE(navigator->push(QStringLiteral("bank_home"), v));
        QList<qint64> keys;
        for (const Row& row : rowsOf(top<RecordListScreen>().records())) {
            keys << row.value(str(c().key)).toLongLong();
        }
        return keys;
    };
    EXPECT_EQ(listedKeys(c().code), QList<qint64>{key});
    EXPECT_EQ(listedKeys(c().twinCode), QList<qint64>{}) << "never under the twin kind";
}

TEST_P(EditorTest, CancelOnANewRecordReturnsAtOnceAndWritesNothing) {
    openNew();
    typeFullRecord();
    tap(QStringLiteral("btnCancel"));
    EXPECT_TRUE(platform.messages.empty()) << "nothing is asked";
    EXPECT_EQ(count(str(c().table)), 0);
    expectBackOnTheList();
}

TEST_P(EditorTest, DeleteAsksFirstNoKeepsEverythingYesDeletesWithoutAMessage) {
    const qint64 keep = addFullRecord();
    const qint64 key = addFullRecord();
    openExisting(key);
    const std::size_t before = platform.messages.size();

    tap(QStringLiteral("btnCancel"));
    const Message* question = platform.openMessage();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text, "Do you want to Delete?");
    EXPECT_EQ(question->title, "Alert");
    EXPECT_EQ(question->icon, MessageIcon::Cancel);
    EXPECT_EQ(question->buttons, MessageButtons::YesNo);
    EXPECT_EQ(defaultButton(*question), MessageButton::No) << "Enter keeps the record";
    ASSERT_TRUE(platform.pressDefault());
    EXPECT_EQ(platform.messages.back().answer, MessageButton::No);
    EXPECT_EQ(topClass(), str(c().screenClass));
    EXPECT_EQ(count(str(c().table)), 2);
    EXPECT_EQ(input(c().idLabel), QString::number(key));
    EXPECT_EQ(input(c().columns[0].control), str(c().columns[0].typed));

    tap(QStringLiteral("btnCancel"));
    answer(MessageButton::Yes);
    EXPECT_EQ(platform.messages.size(), before + 2) << "no message after the delete";
    EXPECT_FALSE(platform.messageOpen());
    EXPECT_TRUE(stored(key).isEmpty());
    EXPECT_FALSE(stored(keep).isEmpty()) << "only that row goes";
    expectBackOnTheList();
}

TEST_P(EditorTest, ADeleteKeepsTheWholeRowInTheTrashAndRestoreBringsItBackUnderItsKey) {
    const qint64 key = addFullRecord();
    const QString before = exactRow(key);
    const QString beforeButKey = exactRow(key, false);
    const Row listed = listedRow(key);
    openExisting(key);
    tap(QStringLiteral("btnCancel"));
    answer(MessageButton::Yes);
    expectBackOnTheList();
    ASSERT_TRUE(stored(key).isEmpty());

    const Rows kept = sql(QStringLiteral("SELECT KIND, RECKEY, ROWDATA FROM trash"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].value("KIND").toString(), str(c().screenClass));
    EXPECT_EQ(kept[0].value("RECKEY").toLongLong(), key);
    const QByteArray sealed = kept[0].value("ROWDATA").toByteArray();
    for (const Column& col : c().columns) {
        const QString typed = str(col.typed).trimmed();
        if (typed.size() < 4) continue;
        EXPECT_FALSE(sealed.contains(typed.toUtf8())) << col.column << " in the clear";
        EXPECT_FALSE(sealed.contains(
            QByteArray(reinterpret_cast<const char*>(typed.utf16()), typed.size() * 2)))
            << col.column << " in the clear";
    }

    // Listed in the trash by the two lines its own list shows.
    ASSERT_TRUE(navigator->push(QStringLiteral("trash")));
    auto& trash = top<TrashScreen>();
    ASSERT_EQ(trash.entries().count(), 1);
    const auto decrypting = [](const QString& stored) { return decrypt(stored); };
    EXPECT_EQ(trash.entries().data(trash.entries().index(0), RowListModel::FirstLine).toString(),
              listLineOf(listed, true, decrypting));
    EXPECT_EQ(trash.entries().data(trash.entries().index(0), RowListModel::SecondLine).toString(),
              listLineOf(listed, false, decrypting));
    EXPECT_TRUE(control(QStringLiteral("lblTrashEntry")).text().startsWith(str(c().title)))
        << control(QStringLiteral("lblTrashEntry")).text().toStdString();

    tap(QStringLiteral("btnRestore"));
    ASSERT_EQ(topClass(), "bank_home");
    const auto* list = std::get_if<ViewData>(navigator->currentData());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->categoryCode.toInt(), c().code);
    EXPECT_EQ(list->currentKey.toLongLong(), key) << "the list opens on it";
    EXPECT_EQ(exactRow(key), before) << "every column as it was";
    for (const Column& col : c().columns) {
        if (col.encrypted) {
            EXPECT_EQ(decrypt(stored(key).value(str(col.column)).toString()), str(col.typed));
        }
    }
    EXPECT_EQ(count(QStringLiteral("trash")), 0);

    // Deleted again, and its key taken meanwhile: it comes back under a new one.
    openExisting(key);
    tap(QStringLiteral("btnCancel"));
    answer(MessageButton::Yes);
    sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (:K)").arg(str(c().table), str(c().key)),
        {{QStringLiteral(":K"), key}});
    ASSERT_TRUE(navigator->push(QStringLiteral("trash")));
    tap(QStringLiteral("btnRestore"));
    ASSERT_EQ(topClass(), "bank_home");
    const qint64 moved = std::get_if<ViewData>(navigator->currentData())->currentKey.toLongLong();
    EXPECT_GT(moved, key);
    EXPECT_EQ(exactRow(moved, false), beforeButKey);
    EXPECT_EQ(count(str(c().table)), 2);
}

TEST_P(EditorTest, AnUpdateKeepsThePreviousVersionOnlyWhenItChangesTheRecord) {
    const qint64 key = addFullRecord();
    const Row first = stored(key);
    Database db(QDir(dir.path()).filePath(QStringLiteral("tavrel.db")));
    nets::RecordNets nets(db, context->vaultKey);
    const auto versions = [&] { return nets.versions(str(c().screenClass), key); };

    // Saved as it is, its secrets typed again as they were: nothing changes.
    openExisting(key);
    for (const Column& col : c().columns) {
        if (col.encrypted) type(str(col.control), str(col.typed));
    }
    tap(QStringLiteral("btnSave"));
    answer(MessageButton::Ok);
    EXPECT_TRUE(versions().empty());
    EXPECT_NE(stored(key), first) << "the secrets were encrypted anew all the same";

    const Row second = stored(key);
    openExisting(key);
    type(str(firstPlainColumn().control), QStringLiteral("Changed once"));
    tap(QStringLiteral("btnSave"));
    answer(MessageButton::Ok);
    const Column* secret = nullptr;
    for (const Column& col : c().columns) {
        if (col.encrypted && !secret) secret = &col;
    }
    openExisting(key);
    type(str(secret->control), QStringLiteral("a new secret"));
    tap(QStringLiteral("btnSave"));
    answer(MessageButton::Ok);

    const std::vector<nets::Version> kept = versions();
    ASSERT_EQ(kept.size(), 2);
    ASSERT_TRUE(kept[0].row && kept[1].row);
    EXPECT_EQ(kept[1].row->value(str(firstPlainColumn().column)).toString(),
              str(firstPlainColumn().typed))
        << "the oldest first replaced";
    EXPECT_EQ(*kept[1].row, second) << "every column as it was stored";
    EXPECT_EQ(kept[0].row->value(str(firstPlainColumn().column)).toString(), "Changed once");
    EXPECT_EQ(decrypt(kept[0].row->value(str(secret->column)).toString()), str(secret->typed));
    EXPECT_GE(kept[0].id, kept[1].id);
}

// A deleted record's bytes leave the file: SQLite would otherwise keep them
// in the freed space of its page until something overwrites it. In the
// trash and the history the record is sealed; deleted for ever, it is gone.
TEST_P(EditorTest, ADeletedRecordLeavesNoTraceOfItsTextInTheFile) {
    const Column& plain = firstPlainColumn();
    const QString marker = QStringLiteral("gone-%1-5b0c2e7d").arg(str(c().screenClass));
    openNew();
    typeFullRecord();
    type(str(plain.control), marker);
    const qint64 key = saveAndReturn();
    const QString file = QDir(dir.path()).filePath(QStringLiteral("tavrel.db"));
    const auto holdsMarker = [&](const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return false;
        const QByteArray bytes = f.readAll();
        return bytes.contains(marker.toUtf8()) ||
               bytes.contains(
                   QByteArray(reinterpret_cast<const char*>(marker.utf16()), marker.size() * 2));
    };
    ASSERT_TRUE(holdsMarker(file)) << "the record is written in the clear";

    // An update replaces the marker: the version kept holds it, sealed.
    openExisting(key);
    type(str(plain.control), QStringLiteral("Renamed"));
    tap(QStringLiteral("btnSave"));
    answer(MessageButton::Ok);
    EXPECT_EQ(count(QStringLiteral("history")), 1);
    EXPECT_FALSE(holdsMarker(file));

    openExisting(key);
    tap(QStringLiteral("btnCancel"));
    answer(MessageButton::Yes);
    ASSERT_TRUE(stored(key).isEmpty());
    EXPECT_FALSE(holdsMarker(file));

    ASSERT_TRUE(navigator->push(QStringLiteral("trash")));
    tap(QStringLiteral("btnDeleteForever"));
    answer(MessageButton::Yes);
    EXPECT_EQ(count(QStringLiteral("trash")), 0);
    EXPECT_EQ(count(QStringLiteral("history")), 0) << "its history goes with it";
    EXPECT_FALSE(holdsMarker(file));
    EXPECT_FALSE(holdsMarker(file + QStringLiteral("-journal")));
}

TEST_P(EditorTest, AFailingStatementLeavesTheEditorAsItWasAndReportsNoValue) {
    const qint64 key = addFullRecord();
    const auto dropTable = [&] { sql(QStringLiteral("DROP TABLE ") + str(c().table)); };
    const auto expectUnchanged = [&](const QString& idLabel) {
        EXPECT_EQ(topClass(), str(c().screenClass));
        // No "Saved": the box says what happened.
        EXPECT_EQ(openMessageText(),
                  "The vault could not be written: the database reported an unexpected error. "
                  "The change was not saved.");
        answer(MessageButton::Ok);
        EXPECT_EQ(input(c().idLabel), idLabel);
        for (const Column& col : c().columns) {
            EXPECT_EQ(input(col.control), str(col.typed)) << col.control;
        }
        ASSERT_FALSE(failures.empty());
        for (const std::string& line : failures) {
            for (const Column& col : c().columns) {
                const QString typed = str(col.typed).trimmed();
                EXPECT_FALSE(QString::fromStdString(line).contains(typed)) << line;
            }
        }
        failures.clear();
    };

    openExisting(key);
    const std::size_t shown = platform.messages.size();
    dropTable();
    // Update.
    tap(QStringLiteral("btnSave"));
    EXPECT_EQ(platform.messages.size(), shown + 1);
    expectUnchanged(QString::number(key));
    // Delete, once confirmed.
    tap(QStringLiteral("btnCancel"));
    answer(MessageButton::Yes);
    expectUnchanged(QString::number(key));
    // A new record.
    openNew();
    typeFullRecord();
    tap(QStringLiteral("btnSave"));
    expectUnchanged(QString());
}

TEST_P(EditorWithAPasswordTest, CopyTakesThePasswordWhileMaskedAndTheNoticeDoesNotShowIt) {
    openNew();
    const QString password = QStringLiteral("pa55 wörd");
    type(str(c().password), password);
    ASSERT_TRUE(control(str(c().password)).isMasked());
    tap(QStringLiteral("btnCopy"));
    EXPECT_EQ(platform.clipboard, password);
    EXPECT_TRUE(platform.clipboardSecret);
    EXPECT_EQ(screen().notice(), "Password copied to the clipboard for 30 seconds");
    EXPECT_TRUE(control(str(c().password)).isMasked()) << "copying shows nothing";
    EXPECT_TRUE(platform.messages.empty());
}

TEST_P(EditorTest, DialWebAndEmailHandTheTextAsTypedAndNothingWhenEmpty) {
    struct Button {
        const char* button;
        const char* input;
        const char* typed;
        const char* opened;
    };
    const Button all[] = {
        {"btnDial", c().phone, " ", "tel: "},
        {"btnWeb", c().web, "http://bank.example/a b", "http://bank.example/a b"},
        {"btnEmail", c().email, "help@bank.example", "mailto:help@bank.example"},
    };
    openNew();
    std::vector<Button> buttons;
    for (const Button& b : all) {
        EXPECT_EQ(screen().control(str(b.button)) != nullptr, b.input != nullptr) << b.button;
        if (b.input) buttons.push_back(b);
    }
    EXPECT_EQ(screen().control(QStringLiteral("btnCopy")) != nullptr, c().password != nullptr);
    if (buttons.empty()) return; // no button opens an address; none is there (above)

    for (const Button& b : buttons) {
        tap(str(b.button));
    }
    EXPECT_TRUE(platform.openedUrls.isEmpty());
    EXPECT_TRUE(platform.messages.empty()) << "the empty address is not at fault";

    QStringList opened;
    for (const Button& b : buttons) {
        type(str(b.input), str(b.typed));
        tap(str(b.button));
        opened << str(b.opened);
    }
    EXPECT_EQ(platform.openedUrls, opened);
    if (!c().email) return;

    // An address that the rule rejects opens nothing and takes the focus.
    type(str(c().email), QStringLiteral("help@bank.example?subject=x y"));
    screen().setFocus(str(c().columns[0].control));
    tap(QStringLiteral("btnEmail"));
    EXPECT_EQ(platform.openedUrls, opened);
    EXPECT_EQ(openMessageText(), "Enter Valid Email Id !");
    EXPECT_EQ(platform.openMessage()->title, "Alert");
    EXPECT_EQ(platform.openMessage()->icon, MessageIcon::Alert);
    EXPECT_EQ(screen().focusControl(), str(c().email));
    answer(MessageButton::Ok);
    EXPECT_EQ(count(str(c().table)), 0);
}

TEST_P(EditorWithAMaskTest, EachShowToggleUnmasksOnlyItsInputAndChangesNothingStored) {
    openNew();
    typeAll(c().required);
    for (const Toggle& t : c().toggles) {
        type(str(t.input), QStringLiteral("1234"));
    }
    for (const Toggle& shown : c().toggles) {
        toggle(str(shown.box), true);
        for (const Toggle& t : c().toggles) {
            EXPECT_EQ(control(str(t.input)).isMasked(), &t != &shown)
                << shown.box << " checked, " << t.input;
        }
        toggle(str(shown.box), false);
        EXPECT_TRUE(control(str(shown.input)).isMasked());
    }
    toggle(str(c().toggles.back().box), true);
    const qint64 key = saveAndReturn();
    for (const Column& col : c().columns) {
        for (const Toggle& t : c().toggles) {
            if (str(t.input) == str(col.control)) {
                EXPECT_EQ(decrypt(stored(key).value(str(col.column)).toString()), "1234");
            }
        }
    }
}

TEST_P(EditorTest, TitleBarBackDropsTheInputOnceAgreedHomeGoesHomeLogOutQuits) {
    openNew();
    typeFullRecord();
    tap(QStringLiteral("btnBack"));
    ASSERT_EQ(openMessageText(), "Discard your changes?");
    answer(MessageButton::Yes);
    EXPECT_EQ(count(str(c().table)), 0);
    expectBackOnTheList();

    openNew();
    tap(QStringLiteral("btnHome"));
    EXPECT_EQ(topClass(), "home");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*navigator->currentData()));

    openNew();
    typeFullRecord();
    tap(QStringLiteral("btnLogOut"));
    EXPECT_EQ(platform.quitCount, 0);
    ASSERT_EQ(openMessageText(), "Discard your changes?");
    answer(MessageButton::Yes);
    EXPECT_EQ(platform.quitCount, 1);
    EXPECT_EQ(platform.messages.size(), 2u) << "the two questions, nothing else";
    EXPECT_EQ(count(str(c().table)), 0);
}

const EditorCase* const kEditors[] = {&kBank,    &kCard,     &kInsurance, &kNote,    &kSafe,
                                      &kLicence, &kPassport, &kWebsite,   &kComputer};

// The editors a test applies to.
std::vector<const EditorCase*> editorsWith(bool (*has)(const EditorCase&)) {
    std::vector<const EditorCase*> out;
    for (const EditorCase* e : kEditors) {
        if (has(*e)) out.push_back(e);
    }
    return out;
}

std::string editorCaseName(const ::testing::TestParamInfo<const EditorCase*>& param) {
    return std::string(param.param->screenClass);
}

INSTANTIATE_TEST_SUITE_P(Editors, EditorTest, ::testing::ValuesIn(kEditors), editorCaseName);
INSTANTIATE_TEST_SUITE_P(Editors, EditorOfASharedTableTest,
                         ::testing::ValuesIn(editorsWith([](const EditorCase& e) {
                             return e.flagColumn != nullptr;
                         })),
                         editorCaseName);
INSTANTIATE_TEST_SUITE_P(Editors, EditorWithAPasswordTest,
                         ::testing::ValuesIn(editorsWith([](const EditorCase& e) {
                             return e.password != nullptr;
                         })),
                         editorCaseName);
INSTANTIATE_TEST_SUITE_P(Editors, EditorWithAMaskTest,
                         ::testing::ValuesIn(editorsWith([](const EditorCase& e) {
                             return !e.toggles.empty();
                         })),
                         editorCaseName);

} // namespace
} // namespace tavrel::testing
