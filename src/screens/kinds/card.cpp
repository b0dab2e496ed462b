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
                        Field::line("txtCname", "CNAME", "Card name").startsSection("Card"),
                        Field::line("txtOwner", "OWNER", "Card holder"),
                        Field::line("txtCategory", "CATEGORY", "Category"),
                        Field::line("txtKind", "KIND", "Kind of card"),
                        Field::line("txtNumber", "CNUMBER", "Card number")
                            .secret()
                            .typing(InputHint::Number)
                            .startsSection("Card details")
                            .with("btnCopyNumber", FieldAction::Copy, "Copy card number"),
                        Field::line("txtExpiration", "CEXPIR", "Expiry date")
                            .secret()
                            .showing(kExpiryPlaceholder)
                            .typing(InputHint::Date),
                        Field::line("txtCCV", "CCV", "Verification code (CCV)")
                            .secret()
                            .typing(InputHint::Number)
                            .masked("chkShowCCV", "showCCV", "Show verification code")
                            .with("btnGenCCV", FieldAction::Generate,
                                  "Generate a verification code", Generates::Digits),
                        Field::line("txtPin", "PIN", "PIN")
                            .secret()
                            .typing(InputHint::Number)
                            .masked("chkShowPIN", "showPIN", "Show PIN")
                            .with("btnGenPin", FieldAction::Generate, "Generate a PIN",
                                  Generates::Digits),
                        Field::line("txtLogin", "LOGIN", "Login")
                            .secret()
                            .startsSection("Online account")
                            .with("btnCopyLogin", FieldAction::Copy, "Copy login"),
                        Field::line("txtPwd", "PWD", "Password")
                            .secret()
                            .masked("chkShowPWD", "showPWD", "Show password")
                            .with("btnCopy", FieldAction::Copy, "Copy password")
                            .with("btnGenPwd", FieldAction::Generate, "Generate a password"),
                        Field::line("txtSupport", "SUPPORT", "Support phone")
                            .startsSection("Support")
                            .typing(InputHint::Phone)
                            .with("btnDial", FieldAction::Dial, "Call support"),
                        Field::line("txtContact", "CONTACT", "Contact e-mail")
                            .typing(InputHint::Email)
                            .with("btnEmail", FieldAction::Email, "Write an e-mail"),
                        Field::line("txtCUstom", "CUSTOM", "Custom field").startsSection("More"),
                        Field::line("txtServer", "SERVER", "Online account address")
                            .showing("Without http://")
                            .typing(InputHint::Url)
                            .with("btnWeb", FieldAction::Web, "Open the web site"),
                    },
                .checks =
                    {
                        Check::empty("txtCname", "Enter Name!"),
                        Check::empty("txtNumber", "Enter Credit Card No.!"),
                        Check::dateInvalid("txtExpiration", "Enter Valid Expiration Date !"),
                        Check::emailInvalid("txtContact", "Enter Valid Email Id !"),
                    },
            },
    };
}

} // namespace tavrel::kinds
