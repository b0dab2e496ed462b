// Driving licences and passports: dppass_master, split by PASSPORT (0
// licences, category code 8; 1 passports, category code 9). Both share one form,
// the document number in DLNO included; only the number's caption and its
// message differ.
#include "kinds.h"

namespace tavrel::kinds {

namespace {

EditorDescription documentForm(const char* document, const char* number, const char* noNumber) {
    return {
        .table = QStringLiteral("dppass_master"),
        .keyColumn = QStringLiteral("DPID"),
        .idLabel = QStringLiteral("lblDPID"),
        .fields =
            {
                Field::line("txtDlNo", "DLNO", number).secret().startsSection(document),
                Field::line("txtOwner", "OWNER", QT_TRANSLATE_NOOP("Kinds", "Holder")),
                Field::date("txtIssueDt", "ISSUEDT", QT_TRANSLATE_NOOP("Kinds", "Issue date"))
                    .startsSection(QT_TRANSLATE_NOOP("Kinds", "Validity")),
                Field::date("txtExpireDt", "EXPDT", QT_TRANSLATE_NOOP("Kinds", "Expiry date")),
                Field::area("txtNotes", "NOTES", QT_TRANSLATE_NOOP("Kinds", "Notes"))
                    .startsSection(QT_TRANSLATE_NOOP("Kinds", "Notes")),
            },
        .checks =
            {
                Check::empty("txtDlNo", noNumber),
                Check::dateInvalid("txtIssueDt",
                                   QT_TRANSLATE_NOOP("Kinds", "Enter Valid Issue Date !")),
                Check::dateInvalid("txtExpireDt",
                                   QT_TRANSLATE_NOOP("Kinds", "Enter Valid Expiry Date !")),
                // Two empty dates are the same text here too.
                Check::sameText(
                    "txtIssueDt", "txtExpireDt", Check::Empty::IsSame,
                    QT_TRANSLATE_NOOP("Kinds", "Issue Date and Expiry Date cant be same !"),
                    "txtIssueDt"),
                Check::dateAfter(
                    "txtIssueDt", "txtExpireDt",
                    QT_TRANSLATE_NOOP("Kinds", "Issue Date cant be  greater than Expiry Date !"),
                    "txtIssueDt"),
            },
    };
}

} // namespace

RecordKind drivingLicences() {
    return {
        .code = 8,
        .records = QStringLiteral("driving licences"),
        .editorClass = QStringLiteral("dl_entry"),
        .listStatement = QStringLiteral(
            "select 8 as SCREEN, * from dppass_master WHERE PASSPORT=0 ORDER BY DPID"),
        .first = {QStringLiteral("DLNO"), true},
        .editor = documentForm(QT_TRANSLATE_NOOP("Kinds", "Licence"),
                               QT_TRANSLATE_NOOP("Kinds", "Licence number"),
                               QT_TRANSLATE_NOOP("Kinds", "Enter Driving License No.!")),
        .flag = KindFlag{QStringLiteral("PASSPORT"), 0},
    };
}

RecordKind passports() {
    return {
        .code = 9,
        .records = QStringLiteral("passports"),
        .editorClass = QStringLiteral("pp_entry"),
        .listStatement = QStringLiteral(
            "select 9 as SCREEN,* from dppass_master WHERE PASSPORT=1 ORDER BY DPID"),
        .first = {QStringLiteral("DLNO"), true},
        .second = {QStringLiteral("OWNER")},
        .editor = documentForm(QT_TRANSLATE_NOOP("Kinds", "Passport"),
                               QT_TRANSLATE_NOOP("Kinds", "Passport number"),
                               QT_TRANSLATE_NOOP("Kinds", "Enter Passport No.!")),
        .flag = KindFlag{QStringLiteral("PASSPORT"), 1},
    };
}

} // namespace tavrel::kinds
