// The nineteen fields of a template, as the designer titles them and the
// template record editor fills them: input txtF<i>, column F<i>.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tavrel::template_fields {

inline constexpr int kCount = 19;

inline QString input(int i) {
    return QStringLiteral("txtF%1").arg(i);
}

inline QString column(int i) {
    return QStringLiteral("F%1").arg(i);
}

// The record editor's row of field i and the buttons beside its input.
inline QString group(int i) {
    return QStringLiteral("vg%1").arg(i);
}

inline QString copyButton(int i) {
    return QStringLiteral("btnCopyF%1").arg(i);
}

inline QString generateButton(int i) {
    return QStringLiteral("btnGenF%1").arg(i);
}

// The record editor's show toggle of field i (a secret field's), and the
// designer's mark that makes field i a secret.
inline QString showToggle(int i) {
    return QStringLiteral("chkShowF%1").arg(i);
}

inline QString showOperation(int i) {
    return QStringLiteral("showF%1").arg(i);
}

inline QString secretMark(int i) {
    return QStringLiteral("chkSecretF%1").arg(i);
}

// The secret fields of a template (tmpl_secret), by its home row id.
inline constexpr const char* kSecretFields =
    "SELECT FIELD FROM tmpl_secret WHERE TMPLID=:TMPLID ORDER BY FIELD";
inline constexpr const char* kSecretFieldsDelete = "DELETE FROM tmpl_secret WHERE TMPLID=:TMPLID";
inline constexpr const char* kSecretFieldInsert =
    "INSERT INTO tmpl_secret (TMPLID, FIELD) VALUES (:TMPLID, :FIELD)";

// The designer's statements: a template's row of `home` and its row of
// `tmpl_def`, each written new or replaced by its row id.
inline constexpr const char* kHomeUpdate =
    "INSERT OR REPLACE INTO home ('rowid','DNAME','DESC','DEF','ICO') "
    "VALUES(:ROWID,:DNAME,:DESC,:DEF,:ICO)";
inline constexpr const char* kHomeInsert =
    "INSERT OR REPLACE INTO home ('DNAME','DESC','DEF','ICO') VALUES(:DNAME,:DESC,:DEF,:ICO)";
inline constexpr const char* kDefinitionUpdate =
    "INSERT OR REPLACE INTO tmpl_def "
    "('rowid','TMPLID','F1','F2','F3','F4','F5','F6','F7','F8','F9','F10','F11','F12','F13',"
    "'F14','F15','F16','F17','F18','F19') "
    "VALUES(:ROWID,:TMPLID,:F1,:F2,:F3,:F4,:F5,:F6,:F7,:F8,:F9,:F10,:F11,:F12,:F13,:F14,:F15,"
    ":F16,:F17,:F18,:F19)";
inline constexpr const char* kDefinitionInsert =
    "INSERT OR REPLACE INTO tmpl_def "
    "('TMPLID','F1','F2','F3','F4','F5','F6','F7','F8','F9','F10','F11','F12','F13','F14',"
    "'F15','F16','F17','F18','F19') "
    "VALUES(:TMPLID,:F1,:F2,:F3,:F4,:F5,:F6,:F7,:F8,:F9,:F10,:F11,:F12,:F13,:F14,:F15,:F16,"
    ":F17,:F18,:F19)";

// A text as typed is bound as text, the empty one included: an input that
// was never touched holds no text, and is stored as the empty text.
inline QString typed(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

// The parameters of the home row: a template lists after the built-in
// categories (DEF 0) with the template icon.
inline QVariantMap homeParameters(const QString& name, const QString& description) {
    return {{QStringLiteral(":DNAME"), typed(name)},
            {QStringLiteral(":DESC"), typed(description)},
            {QStringLiteral(":DEF"), 0},
            {QStringLiteral(":ICO"), QStringLiteral("std.png")}};
}

// The parameters of the definition row but its TMPLID: the titles of fields
// 1 to kCount (missing ones empty).
inline QVariantMap definitionParameters(const QStringList& titles) {
    QVariantMap params;
    for (int i = 1; i <= kCount; ++i) {
        params.insert(QLatin1Char(':') + column(i), typed(titles.value(i - 1)));
    }
    return params;
}

} // namespace tavrel::template_fields
