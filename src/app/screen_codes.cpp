#include "screen_codes.h"

#include <array>
#include <cmath>

namespace tavrel {

namespace {

constexpr std::array<RecordKind, 10> kBuiltIn = {{
    {5,
     "bank accounts",
     "select 5 as SCREEN,* from bank_master ORDER BY BID",
     "bank_entry",
     {"BANK", false},
     {"ACNO", false}},
    {1,
     "credit cards",
     "select 1 as SCREEN,* from cc_master ORDER BY CCID",
     "cc_entry",
     {"CNAME", false},
     {"OWNER", false}},
    {2, "no record kind", nullptr, nullptr, {}, {}},
    {3,
     "website logins",
     "select 3 as SCREEN,* from web_master WHERE COMP=0 ORDER BY WEBID",
     "web_entry",
     {"RNAME", false},
     {"SERVER", false}},
    {4,
     "computer logins",
     "select 4 as SCREEN,* from web_master WHERE COMP=1 ORDER BY WEBID",
     "comp_entry",
     {"RNAME", false},
     {"SERVER", false}},
    {7,
     "notes",
     "select 7 as SCREEN,* from notes_master where SAFE=0 ORDER BY NID",
     "notes_entry",
     {"TITLE", false},
     {}},
    {8,
     "driving licences",
     "select 8 as SCREEN, * from dppass_master WHERE PASSPORT=0 ORDER BY DPID",
     "dl_entry",
     {"DLNO", true},
     {}},
    {9,
     "passports",
     "select 9 as SCREEN,* from dppass_master WHERE PASSPORT=1 ORDER BY DPID",
     "pp_entry",
     {"DLNO", true},
     {"OWNER", false}},
    {10,
     "insurance policies",
     "select 10 as SCREEN,* from ins_master ORDER BY INSID",
     "ins_entry",
     {"COMPANY", false},
     {"OWNER", false}},
    {11,
     "safes",
     "select 11 as SCREEN,* from notes_master where SAFE=1 ORDER BY NID",
     "safe_entry",
     {"TITLE", false},
     {}},
}};

constexpr RecordKind kTemplate = {0,
                                  "records of a user template",
                                  "select * from tmpl_data WHERE TMPLID=",
                                  "tmpl_data",
                                  {"F1", true},
                                  {"F2", true}};

} // namespace

std::span<const RecordKind> builtInKinds() {
    return kBuiltIn;
}

const RecordKind& templateKind() {
    return kTemplate;
}

std::optional<double> screenNumber(const QVariant& screen) {
    if (!screen.isValid() || screen.isNull()) {
        return std::nullopt;
    }
    bool ok = false;
    double value = 0;
    if (screen.typeId() == QMetaType::QString || screen.typeId() == QMetaType::QByteArray) {
        const QString text = screen.toString().trimmed();
        if (text.isEmpty()) {
            return std::nullopt;
        }
        value = text.toDouble(&ok);
    } else {
        value = screen.toDouble(&ok);
    }
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

const RecordKind& recordKindFor(const QVariant& screen) {
    if (const auto number = screenNumber(screen)) {
        for (const RecordKind& kind : kBuiltIn) {
            if (*number == kind.code) {
                return kind;
            }
        }
    }
    return kTemplate;
}

QString listStatementFor(const RecordKind& kind, qint64 templateId) {
    if (!kind.listStatement) {
        return {};
    }
    QString sql = QString::fromLatin1(kind.listStatement);
    if (kind.isTemplate()) {
        sql += QString::number(templateId);
    }
    return sql;
}

} // namespace tavrel
