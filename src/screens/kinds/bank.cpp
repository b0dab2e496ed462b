// Bank accounts: bank_master, category code 5.
#include "kinds.h"

namespace tavrel::kinds {

RecordKind bankAccounts() {
    return {
        .code = 5,
        .records = QStringLiteral("bank accounts"),
        .editorClass = QStringLiteral("bank_entry"),
        .listStatement = QStringLiteral("select 5 as SCREEN,* from bank_master ORDER BY BID"),
        .first = {QStringLiteral("BANK")},
        .second = {QStringLiteral("ACNO")},
        .editor =
            {
                .table = QStringLiteral("bank_master"),
                .keyColumn = QStringLiteral("BID"),
                .idLabel = QStringLiteral("lblBID"),
                .fields =
                    {
                        Field::line("txtBank", "BANK", "Bank name").startsSection("Account"),
                        Field::line("txtAcNo", "ACNO", "Account number")
                            .with("btnCopyAcNo", FieldAction::Copy, "Copy account number"),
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
                        loginField(QStringLiteral("Online banking")),
                        passwordField(),
                        Field::line("txtSwift", "SWIFT", "SWIFT code").startsSection("Details"),
                        Field::line("txtNeft", "NEFT", "NEFT code"),
                        Field::line("txtOwner", "OWNER", "Account holder"),
                    },
                .checks =
                    {
                        Check::empty("txtBank", "Enter Bank Name !"),
                        Check::empty("txtAcNo", "Bank Account Number Required !"),
                        Check::emailInvalid("txtEmail", "Enter Valid Email Id !"),
                    },
            },
    };
}

Field loginField(const QString& section) {
    return Field::line("txtLogin", "LOGIN", "Login")
        .secret()
        .startsSection(section)
        .with("btnCopyLogin", FieldAction::Copy, "Copy login");
}

Field passwordField() {
    return Field::line("txtPWD", "PWD", "Password")
        .secret()
        .masked("chkShowPWD", "showPWD", "Show password")
        .with("btnCopy", FieldAction::Copy, "Copy password")
        .with("btnGenPWD", FieldAction::Generate, "Generate a password");
}

} // namespace tavrel::kinds
