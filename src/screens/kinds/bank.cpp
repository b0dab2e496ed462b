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
                        Field::line("txtBank", "BANK", QT_TRANSLATE_NOOP("Kinds", "Bank name"))
                            .startsSection(QT_TRANSLATE_NOOP("Kinds", "Account")),
                        Field::line("txtAcNo", "ACNO", QT_TRANSLATE_NOOP("Kinds", "Account number"))
                            .with("btnCopyAcNo", FieldAction::Copy,
                                  QT_TRANSLATE_NOOP("Kinds", "Copy account number")),
                        Field::line("txtBranch", "BRANCH", QT_TRANSLATE_NOOP("Kinds", "Branch")),
                        Field::area("txtAddress", "ADDRESS",
                                    QT_TRANSLATE_NOOP("Kinds", "Branch address")),
                        Field::line("txtUrl", "URL", QT_TRANSLATE_NOOP("Kinds", "Web address"))
                            .startsSection(QT_TRANSLATE_NOOP("Kinds", "Contact"))
                            .showing(QT_TRANSLATE_NOOP("Kinds", "Without http://"))
                            .typing(InputHint::Url)
                            .with("btnWeb", FieldAction::Web,
                                  QT_TRANSLATE_NOOP("Kinds", "Open the web site")),
                        Field::line("txtPhone", "PHONE", QT_TRANSLATE_NOOP("Kinds", "Phone"))
                            .typing(InputHint::Phone)
                            .with("btnDial", FieldAction::Dial,
                                  QT_TRANSLATE_NOOP("Kinds", "Call the bank")),
                        Field::line("txtEmail", "EMAIL", QT_TRANSLATE_NOOP("Kinds", "E-mail"))
                            .typing(InputHint::Email)
                            .with("btnEmail", FieldAction::Email,
                                  QT_TRANSLATE_NOOP("Kinds", "Write an e-mail")),
                        loginField(QT_TRANSLATE_NOOP("Kinds", "Online banking")),
                        passwordField(),
                        Field::line("txtSwift", "SWIFT", QT_TRANSLATE_NOOP("Kinds", "SWIFT code"))
                            .startsSection(QT_TRANSLATE_NOOP("Kinds", "Details")),
                        Field::line("txtNeft", "NEFT", QT_TRANSLATE_NOOP("Kinds", "NEFT code")),
                        Field::line("txtOwner", "OWNER",
                                    QT_TRANSLATE_NOOP("Kinds", "Account holder")),
                    },
                .checks =
                    {
                        Check::empty("txtBank", QT_TRANSLATE_NOOP("Kinds", "Enter Bank Name !")),
                        Check::empty("txtAcNo",
                                     QT_TRANSLATE_NOOP("Kinds", "Bank Account Number Required !")),
                        Check::emailInvalid("txtEmail",
                                            QT_TRANSLATE_NOOP("Kinds", "Enter Valid Email Id !")),
                    },
            },
    };
}

Field loginField(const QString& section) {
    return Field::line("txtLogin", "LOGIN", QT_TRANSLATE_NOOP("Kinds", "Login"))
        .secret()
        .startsSection(section)
        .with("btnCopyLogin", FieldAction::Copy, QT_TRANSLATE_NOOP("Kinds", "Copy login"));
}

Field passwordField() {
    return Field::line("txtPWD", "PWD", QT_TRANSLATE_NOOP("Kinds", "Password"))
        .secret()
        .masked("chkShowPWD", "showPWD", QT_TRANSLATE_NOOP("Kinds", "Show password"))
        .with("btnCopy", FieldAction::Copy, QT_TRANSLATE_NOOP("Kinds", "Copy password"))
        .with("btnGenPWD", FieldAction::Generate,
              QT_TRANSLATE_NOOP("Kinds", "Generate a password"));
}

} // namespace tavrel::kinds
