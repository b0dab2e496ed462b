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
                        Field::line("txtOwner", "OWNER",
                                    QT_TRANSLATE_NOOP("Kinds", "Policy holder"))
                            .startsSection(QT_TRANSLATE_NOOP("Kinds", "Policy")),
                        Field::line("txtCompany", "COMPANY",
                                    QT_TRANSLATE_NOOP("Kinds", "Insurance company")),
                        Field::line("txtPolicy", "POLICY",
                                    QT_TRANSLATE_NOOP("Kinds", "Policy name")),
                        Field::date("txtPDate", "POLICYDT",
                                    QT_TRANSLATE_NOOP("Kinds", "Policy date"))
                            .startsSection(QT_TRANSLATE_NOOP("Kinds", "Dates")),
                        Field::date("txtExpDate", "EXPDT",
                                    QT_TRANSLATE_NOOP("Kinds", "Expiry date")),
                        Field::line("txtPolicyNum", "PNUM",
                                    QT_TRANSLATE_NOOP("Kinds", "Policy number"))
                            .secret()
                            .startsSection(QT_TRANSLATE_NOOP("Kinds", "Policy")),
                        Field::area("txtNotes", "NOTES", QT_TRANSLATE_NOOP("Kinds", "Notes"))
                            .startsSection(QT_TRANSLATE_NOOP("Kinds", "Notes")),
                        Field::date("txtRDate", "RDATE", QT_TRANSLATE_NOOP("Kinds", "Renewal date"))
                            .startsSection(QT_TRANSLATE_NOOP("Kinds", "Dates")),
                        Field::line("txtPPrice", "PPRICE", QT_TRANSLATE_NOOP("Kinds", "Premium"))
                            .typing(InputHint::Number)
                            .startsSection(QT_TRANSLATE_NOOP("Kinds", "Policy")),
                    },
                .checks =
                    {
                        Check::empty("txtOwner", QT_TRANSLATE_NOOP("Kinds", "Enter Owner !")),
                        Check::empty("txtCompany", QT_TRANSLATE_NOOP("Kinds", "Enter Company !")),
                        Check::empty("txtPolicyNum",
                                     QT_TRANSLATE_NOOP("Kinds", "Enter Policy No.!")),
                        Check::dateInvalid("txtPDate",
                                           QT_TRANSLATE_NOOP("Kinds", "Enter Valid Policy Date !")),
                        Check::dateInvalid("txtExpDate",
                                           QT_TRANSLATE_NOOP("Kinds", "Enter Valid Expiry Date !")),
                        Check::dateInvalid(
                            "txtRDate", QT_TRANSLATE_NOOP("Kinds", "Enter Valid Renewal Date !")),
                        Check::sameText("txtPDate", "txtExpDate", Check::Empty::IsNotSame,
                                        QT_TRANSLATE_NOOP(
                                            "Kinds", "Policy Date and Expiry Date cant be same !"),
                                        "txtPDate"),
                        Check::dateAfter(
                            "txtPDate", "txtExpDate",
                            QT_TRANSLATE_NOOP("Kinds",
                                              "Policy Date cant be Greater than Expiry Date !"),
                            "txtPDate"),
                        Check::sameText("txtPDate", "txtRDate", Check::Empty::IsNotSame,
                                        QT_TRANSLATE_NOOP(
                                            "Kinds", "Renewal Date and Policy Date cant be same !"),
                                        "txtPDate"),
                        Check::sameText("txtExpDate", "txtRDate", Check::Empty::IsNotSame,
                                        QT_TRANSLATE_NOOP(
                                            "Kinds", "Renewal Date and Expiry Date cant be same !"),
                                        "txtRDate"),
                        // The renewal date lies before the policy date.
                        Check::dateAfter(
                            "txtPDate", "txtRDate",
                            QT_TRANSLATE_NOOP("Kinds",
                                              "Renewal Date cant be Lesser than Policy Date !"),
                            "txtRDate"),
                        Check::dateAfter(
                            "txtRDate", "txtExpDate",
                            QT_TRANSLATE_NOOP("Kinds",
                                              "Renewal Date cant be Grater than Expiry Date !"),
                            "txtRDate"),
                    },
            },
    };
}

} // namespace tavrel::kinds
