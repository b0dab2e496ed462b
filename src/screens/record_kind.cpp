#include "record_kind.h"

#include "screens/kinds/kinds.h"

#include <cmath>
#include <vector>

namespace tavrel {

namespace {

RecordKind noRecordKind() {
    return {.code = 2, .records = QStringLiteral("no record kind")};
}

const std::vector<RecordKind>& builtIn() {
    static const std::vector<RecordKind> kinds = {
        kinds::bankAccounts(),      // 5
        kinds::creditCards(),       // 1
        noRecordKind(),             // 2
        kinds::websiteLogins(),     // 3
        kinds::computerLogins(),    // 4
        kinds::notes(),             // 7
        kinds::drivingLicences(),   // 8
        kinds::passports(),         // 9
        kinds::insurancePolicies(), // 10
        kinds::safes(),             // 11
    };
    return kinds;
}

} // namespace

EditorDescription RecordKind::description() const {
    EditorDescription d = editor;
    if (flag) d.fixed.push_back(FixedValue{flag->column, flag->value});
    return d;
}

std::span<const RecordKind> builtInKinds() {
    return builtIn();
}

const RecordKind& templateKind() {
    static const RecordKind kind = kinds::userTemplates();
    return kind;
}

std::optional<double> categoryNumber(const QVariant& code) {
    if (!code.isValid() || code.isNull()) {
        return std::nullopt;
    }
    bool ok = false;
    double value = 0;
    if (code.typeId() == QMetaType::QString || code.typeId() == QMetaType::QByteArray) {
        const QString text = code.toString().trimmed();
        if (text.isEmpty()) {
            return std::nullopt;
        }
        value = text.toDouble(&ok);
    } else {
        value = code.toDouble(&ok);
    }
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

const RecordKind& recordKindFor(const QVariant& code) {
    if (const auto number = categoryNumber(code)) {
        for (const RecordKind& kind : builtIn()) {
            if (*number == kind.code) {
                return kind;
            }
        }
    }
    return templateKind();
}

QString listStatementFor(const RecordKind& kind, qint64 templateId) {
    if (kind.listStatement.isEmpty()) {
        return {};
    }
    QString sql = kind.listStatement;
    if (kind.isTemplate()) {
        sql += QString::number(templateId);
    }
    return sql;
}

QString definitionStatementFor(qint64 templateId) {
    return QStringLiteral("select * from tmpl_def where TMPLID=") + QString::number(templateId);
}

} // namespace tavrel
