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
                Field::line("txtOwner", "OWNER", "Holder"),
                Field::date("txtIssueDt", "ISSUEDT", "Issue date").startsSection("Validity"),
                Field::date("txtExpireDt", "EXPDT", "Expiry date"),
                Field::area("txtNotes", "NOTES", "Notes").startsSection("Notes"),
            },
        .checks =
            {
                Check::empty("txtDlNo", noNumber),
                Check::dateInvalid("txtIssueDt", "Enter Valid Issue Date !"),
                Check::dateInvalid("txtExpireDt", "Enter Valid Expiry Date !"),
                // Two empty dates are the same text here too.
                Check::sameText("txtIssueDt", "txtExpireDt", Check::Empty::IsSame,
                                "Issue Date and Expiry Date cant be same !", "txtIssueDt"),
                Check::dateAfter("txtIssueDt", "txtExpireDt",
                                 "Issue Date cant be  greater than Expiry Date !", "txtIssueDt"),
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
        .editor = documentForm("Licence", "Licence number", "Enter Driving License No.!"),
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
        .editor = documentForm("Passport", "Passport number", "Enter Passport No.!"),
        .flag = KindFlag{QStringLiteral("PASSPORT"), 1},
    };
}

} // namespace tavrel::kinds
