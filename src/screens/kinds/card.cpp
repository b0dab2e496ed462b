// Credit cards: cc_master, category code 1, with six encrypted columns and
// three masked inputs.
#include "kinds.h"

#include "screens/validation.h"

namespace tavrel::kinds {

RecordKind creditCards() {
    return {
        .code = 1,
        .records = QStringLiteral("credit cards"),
        .editorClass = QStringLiteral("cc_entry"),
        .listStatement = QStringLiteral("select 1 as SCREEN,* from cc_master ORDER BY CCID"),
        .first = {QStringLiteral("CNAME")},
        .second = {QStringLiteral("OWNER")},
        .editor =
            {
                .table = QStringLiteral("cc_master"),
                .keyColumn = QStringLiteral("CCID"),
                .idLabel = QStringLiteral("lblCCID"),
                .fields =
                    {
                        Field::line("txtCname", "CNAME", QT_TRANSLATE_NOOP("Kinds", "Card name"))
                            .startsSection(QT_TRANSLATE_NOOP("Kinds", "Card")),
                        Field::line("txtOwner", "OWNER", QT_TRANSLATE_NOOP("Kinds", "Card holder")),
                        Field::line("txtCategory", "CATEGORY",
                                    QT_TRANSLATE_NOOP("Kinds", "Category")),
                        Field::line("txtKind", "KIND", QT_TRANSLATE_NOOP("Kinds", "Kind of card")),
                        Field::line("txtNumber", "CNUMBER",
                                    QT_TRANSLATE_NOOP("Kinds", "Card number"))
                            .secret()
                            .typing(InputHint::Number)
                            .startsSection(QT_TRANSLATE_NOOP("Kinds", "Card details"))
                            .with("btnCopyNumber", FieldAction::Copy,
                                  QT_TRANSLATE_NOOP("Kinds", "Copy card number")),
                        Field::line("txtExpiration", "CEXPIR",
                                    QT_TRANSLATE_NOOP("Kinds", "Expiry date"))
                            .secret()
                            .showing(kExpiryPlaceholder)
                            .typing(InputHint::Date),
                        Field::line("txtCCV", "CCV",
                                    QT_TRANSLATE_NOOP("Kinds", "Verification code (CCV)"))
                            .secret()
                            .typing(InputHint::Number)
                            .masked("chkShowCCV", "showCCV",
                                    QT_TRANSLATE_NOOP("Kinds", "Show verification code"))
                            .with("btnGenCCV", FieldAction::Generate,
                                  QT_TRANSLATE_NOOP("Kinds", "Generate a verification code"),
                                  Generates::Digits),
                        Field::line("txtPin", "PIN", "PIN")
                            .secret()
                            .typing(InputHint::Number)
                            .masked("chkShowPIN", "showPIN", QT_TRANSLATE_NOOP("Kinds", "Show PIN"))
                            .with("btnGenPin", FieldAction::Generate,
                                  QT_TRANSLATE_NOOP("Kinds", "Generate a PIN"), Generates::Digits),
                        Field::line("txtLogin", "LOGIN", QT_TRANSLATE_NOOP("Kinds", "Login"))
                            .secret()
                            .startsSection(QT_TRANSLATE_NOOP("Kinds", "Online account"))
                            .with("btnCopyLogin", FieldAction::Copy,
                                  QT_TRANSLATE_NOOP("Kinds", "Copy login")),
                        Field::line("txtPwd", "PWD", QT_TRANSLATE_NOOP("Kinds", "Password"))
                            .secret()
                            .masked("chkShowPWD", "showPWD",
                                    QT_TRANSLATE_NOOP("Kinds", "Show password"))
                            .with("btnCopy", FieldAction::Copy,
                                  QT_TRANSLATE_NOOP("Kinds", "Copy password"))
                            .with("btnGenPwd", FieldAction::Generate,
                                  QT_TRANSLATE_NOOP("Kinds", "Generate a password")),
                        Field::line("txtSupport", "SUPPORT",
                                    QT_TRANSLATE_NOOP("Kinds", "Support phone"))
                            .startsSection(QT_TRANSLATE_NOOP("Kinds", "Support"))
                            .typing(InputHint::Phone)
                            .with("btnDial", FieldAction::Dial,
                                  QT_TRANSLATE_NOOP("Kinds", "Call support")),
                        Field::line("txtContact", "CONTACT",
                                    QT_TRANSLATE_NOOP("Kinds", "Contact e-mail"))
                            .typing(InputHint::Email)
                            .with("btnEmail", FieldAction::Email,
                                  QT_TRANSLATE_NOOP("Kinds", "Write an e-mail")),
                        Field::line("txtCUstom", "CUSTOM",
                                    QT_TRANSLATE_NOOP("Kinds", "Custom field"))
                            .startsSection(QT_TRANSLATE_NOOP("Kinds", "More")),
                        Field::line("txtServer", "SERVER",
                                    QT_TRANSLATE_NOOP("Kinds", "Online account address"))
                            .showing(QT_TRANSLATE_NOOP("Kinds", "Without http://"))
                            .typing(InputHint::Url)
                            .with("btnWeb", FieldAction::Web,
                                  QT_TRANSLATE_NOOP("Kinds", "Open the web site")),
                    },
                .checks =
                    {
                        Check::empty("txtCname", QT_TRANSLATE_NOOP("Kinds", "Enter Name!")),
                        Check::empty("txtNumber",
                                     QT_TRANSLATE_NOOP("Kinds", "Enter Credit Card No.!")),
                        Check::dateInvalid(
                            "txtExpiration",
                            QT_TRANSLATE_NOOP("Kinds", "Enter Valid Expiration Date !")),
                        Check::emailInvalid("txtContact",
                                            QT_TRANSLATE_NOOP("Kinds", "Enter Valid Email Id !")),
                    },
            },
    };
}

} // namespace tavrel::kinds
