// The kinds that are listed but have no editor yet.
#include "kinds.h"

namespace tavrel::kinds {

RecordKind websiteLogins() {
    return {.code = 3,
            .records = QStringLiteral("website logins"),
            .editorClass = QStringLiteral("web_entry"),
            .listStatement =
                QStringLiteral("select 3 as SCREEN,* from web_master WHERE COMP=0 ORDER BY WEBID"),
            .first = {QStringLiteral("RNAME")},
            .second = {QStringLiteral("SERVER")},
            .flag = KindFlag{QStringLiteral("COMP"), 0}};
}
RecordKind computerLogins() {
    return {.code = 4,
            .records = QStringLiteral("computer logins"),
            .editorClass = QStringLiteral("comp_entry"),
            .listStatement =
                QStringLiteral("select 4 as SCREEN,* from web_master WHERE COMP=1 ORDER BY WEBID"),
            .first = {QStringLiteral("RNAME")},
            .second = {QStringLiteral("SERVER")},
            .flag = KindFlag{QStringLiteral("COMP"), 1}};
}
RecordKind notes() {
    return {.code = 7,
            .records = QStringLiteral("notes"),
            .editorClass = QStringLiteral("notes_entry"),
            .listStatement =
                QStringLiteral("select 7 as SCREEN,* from notes_master where SAFE=0 ORDER BY NID"),
            .first = {QStringLiteral("TITLE")},
            .flag = KindFlag{QStringLiteral("SAFE"), 0}};
}
RecordKind safes() {
    return {.code = 11,
            .records = QStringLiteral("safes"),
            .editorClass = QStringLiteral("safe_entry"),
            .listStatement =
                QStringLiteral("select 11 as SCREEN,* from notes_master where SAFE=1 ORDER BY NID"),
            .first = {QStringLiteral("TITLE")},
            .flag = KindFlag{QStringLiteral("SAFE"), 1}};
}
RecordKind drivingLicences() {
    return {.code = 8,
            .records = QStringLiteral("driving licences"),
            .editorClass = QStringLiteral("dl_entry"),
            .listStatement = QStringLiteral(
                "select 8 as SCREEN, * from dppass_master WHERE PASSPORT=0 ORDER BY DPID"),
            .first = {QStringLiteral("DLNO"), true},
            .flag = KindFlag{QStringLiteral("PASSPORT"), 0}};
}
RecordKind passports() {
    return {.code = 9,
            .records = QStringLiteral("passports"),
            .editorClass = QStringLiteral("pp_entry"),
            .listStatement = QStringLiteral(
                "select 9 as SCREEN,* from dppass_master WHERE PASSPORT=1 ORDER BY DPID"),
            .first = {QStringLiteral("DLNO"), true},
            .second = {QStringLiteral("OWNER")},
            .flag = KindFlag{QStringLiteral("PASSPORT"), 1}};
}
RecordKind insurancePolicies() {
    return {.code = 10,
            .records = QStringLiteral("insurance policies"),
            .editorClass = QStringLiteral("ins_entry"),
            .listStatement = QStringLiteral("select 10 as SCREEN,* from ins_master ORDER BY INSID"),
            .first = {QStringLiteral("COMPANY")},
            .second = {QStringLiteral("OWNER")}};
}

} // namespace tavrel::kinds
