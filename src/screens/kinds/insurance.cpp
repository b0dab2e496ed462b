// Insurance policies: ins_master, category code 10, with the policy number
// encrypted and three dates checked against each other.
#include "kinds.h"

namespace tavrel::kinds {

RecordKind insurancePolicies() {
    // The fields stand in the order of the statement's columns; the sections
    // gather them as the form shows them: the policy, its three dates, notes.
    return {
        .code = 10,
        .records = QStringLiteral("insurance policies"),
        .editorClass = QStringLiteral("ins_entry"),
        .listStatement = QStringLiteral("select 10 as SCREEN,* from ins_master ORDER BY INSID"),
        .first = {QStringLiteral("COMPANY")},
        .second = {QStringLiteral("OWNER")},
        .editor =
            {
                .table = QStringLiteral("ins_master"),
                .keyColumn = QStringLiteral("INSID"),
                .idLabel = QStringLiteral("lblINSID"),
                .fields =
                    {
                        Field::line("txtOwner", "OWNER", "Policy holder").startsSection("Policy"),
                        Field::line("txtCompany", "COMPANY", "Insurance company"),
                        Field::line("txtPolicy", "POLICY", "Policy name"),
                        Field::date("txtPDate", "POLICYDT", "Policy date").startsSection("Dates"),
                        Field::date("txtExpDate", "EXPDT", "Expiry date"),
                        Field::line("txtPolicyNum", "PNUM", "Policy number")
                            .secret()
                            .startsSection("Policy"),
                        Field::area("txtNotes", "NOTES", "Notes").startsSection("Notes"),
                        Field::date("txtRDate", "RDATE", "Renewal date").startsSection("Dates"),
                        Field::line("txtPPrice", "PPRICE", "Premium")
                            .typing(InputHint::Number)
                            .startsSection("Policy"),
                    },
                .checks =
                    {
                        Check::empty("txtOwner", "Enter Owner !"),
                        Check::empty("txtCompany", "Enter Company !"),
                        Check::empty("txtPolicyNum", "Enter Policy No.!"),
                        Check::dateInvalid("txtPDate", "Enter Valid Policy Date !"),
                        Check::dateInvalid("txtExpDate", "Enter Valid Expiry Date !"),
                        Check::dateInvalid("txtRDate", "Enter Valid Renewal Date !"),
                        Check::sameText("txtPDate", "txtExpDate", Check::Empty::IsNotSame,
                                        "Policy Date and Expiry Date cant be same !", "txtPDate"),
                        Check::dateAfter("txtPDate", "txtExpDate",
                                         "Policy Date cant be Greater than Expiry Date !",
                                         "txtPDate"),
                        Check::sameText("txtPDate", "txtRDate", Check::Empty::IsNotSame,
                                        "Renewal Date and Policy Date cant be same !", "txtPDate"),
                        Check::sameText("txtExpDate", "txtRDate", Check::Empty::IsNotSame,
                                        "Renewal Date and Expiry Date cant be same !", "txtRDate"),
                        // The renewal date lies before the policy date.
                        Check::dateAfter("txtPDate", "txtRDate",
                                         "Renewal Date cant be Lesser than Policy Date !",
                                         "txtRDate"),
                        Check::dateAfter("txtRDate", "txtExpDate",
                                         "Renewal Date cant be Grater than Expiry Date !",
                                         "txtRDate"),
                    },
            },
    };
}

} // namespace tavrel::kinds
