#include "bank_entry.h"

namespace tavrel {

EditorDescription bank_entry::describe() {
    EditorDescription d;
    d.table = QStringLiteral("bank_master");
    d.keyColumn = QStringLiteral("BID");
    d.idLabel = QStringLiteral("lblBID");
    d.fields = {
        Field::line("txtBank", "BANK", "Bank name").startsSection("Account"),
        Field::line("txtAcNo", "ACNO", "Account number"),
        Field::line("txtBranch", "BRANCH", "Branch"),
        Field::area("txtAddress", "ADDRESS", "Branch address"),
        Field::line("txtUrl", "URL", "Web address")
            .startsSection("Contact")
            .showing("Without http://")
            .typing(InputHint::Url)
            .with("btnWeb", FieldAction::Web, "Open the web site"),
        Field::line("txtPhone", "PHONE", "Phone")
            .typing(InputHint::Phone)
            .with("btnDial", FieldAction::Dial, "Call the bank"),
        Field::line("txtEmail", "EMAIL", "E-mail")
            .typing(InputHint::Email)
            .with("btnEmail", FieldAction::Email, "Write an e-mail"),
        Field::line("txtLogin", "LOGIN", "Login").secret().startsSection("Online banking"),
        Field::line("txtPWD", "PWD", "Password")
            .secret()
            .masked("chkShowPWD", "showPWD", "Show password")
            .with("btnCopy", FieldAction::Copy, "Copy password"),
        Field::line("txtSwift", "SWIFT", "SWIFT code").startsSection("Details"),
        Field::line("txtNeft", "NEFT", "NEFT code"),
        Field::line("txtOwner", "OWNER", "Account holder"),
    };
    d.checks = {
        Check::empty(QStringLiteral("txtBank"), QStringLiteral("Enter Bank Name !")),
        Check::empty(QStringLiteral("txtAcNo"), QStringLiteral("Bank Account Number Required !")),
        Check::emailInvalid(QStringLiteral("txtEmail"), QStringLiteral("Enter Valid Email Id !")),
    };
    return d;
}

bank_entry::bank_entry(AppContext& context, const QString& screenClass, const DataRecord& data)
    : RecordEditor(context, screenClass, data, describe()) {}

} // namespace tavrel
