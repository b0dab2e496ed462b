#include "cc_entry.h"

#include "screens/validation.h"

namespace tavrel {

EditorDescription cc_entry::describe() {
    EditorDescription d;
    d.table = QStringLiteral("cc_master");
    d.keyColumn = QStringLiteral("CCID");
    d.idLabel = QStringLiteral("lblCCID");
    d.fields = {
        Field::line("txtCname", "CNAME", "Card name").startsSection("Card"),
        Field::line("txtOwner", "OWNER", "Card holder"),
        Field::line("txtCategory", "CATEGORY", "Category"),
        Field::line("txtKind", "KIND", "Kind of card"),
        Field::line("txtNumber", "CNUMBER", "Card number")
            .secret()
            .typing(InputHint::Number)
            .startsSection("Card details"),
        Field::line("txtExpiration", "CEXPIR", "Expiry date")
            .secret()
            .showing(kExpiryPlaceholder)
            .typing(InputHint::Date),
        Field::line("txtCCV", "CCV", "Verification code (CCV)")
            .secret()
            .typing(InputHint::Number)
            .masked("chkShowCCV", "showCCV", "Show verification code"),
        Field::line("txtPin", "PIN", "PIN")
            .secret()
            .typing(InputHint::Number)
            .masked("chkShowPIN", "showPIN", "Show PIN"),
        Field::line("txtLogin", "LOGIN", "Login").secret().startsSection("Online account"),
        Field::line("txtPwd", "PWD", "Password")
            .secret()
            .masked("chkShowPWD", "showPWD", "Show password")
            .with("btnCopy", FieldAction::Copy, "Copy password"),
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
    };
    d.checks = {
        Check::empty(QStringLiteral("txtCname"), QStringLiteral("Enter Name!")),
        Check::empty(QStringLiteral("txtNumber"), QStringLiteral("Enter Credit Card No.!")),
        Check::dateInvalid(QStringLiteral("txtExpiration"),
                           QStringLiteral("Enter Valid Expiration Date !")),
        Check::emailInvalid(QStringLiteral("txtContact"), QStringLiteral("Enter Valid Email Id !")),
    };
    return d;
}

cc_entry::cc_entry(AppContext& context, const QString& screenClass, const DataRecord& data)
    : RecordEditor(context, screenClass, data, describe()) {}

} // namespace tavrel
