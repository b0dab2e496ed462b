#include "cli/json_table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <set>

namespace tavrel::cli {

namespace {

void appendString(QString& out, const QString& text) {
    out += u'"';
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += c;
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c == u'\r') {
            out += QStringLiteral("\\r");
        } else if (c == u'\t') {
            out += QStringLiteral("\\t");
        } else if (c.unicode() < 0x20 || c.isSurrogate()) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += u'"';
}

} // namespace

QByteArray writeJsonTable(const QStringList& columns, const QList<QStringList>& rows) {
    QString out = QStringLiteral("[");
    for (qsizetype r = 0; r < rows.size(); ++r) {
        out += r == 0 ? QStringLiteral("\n  {") : QStringLiteral(",\n  {");
        const QStringList& row = rows[r];
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (c > 0) out += QStringLiteral(", ");
            appendString(out, columns[c]);
            out += QStringLiteral(": ");
            const QString value = c < row.size() ? row[c] : QString();
            if (value.isNull()) {
                out += QStringLiteral("null");
            } else {
                appendString(out, value);
            }
        }
        out += u'}';
    }
    out += rows.isEmpty() ? QStringLiteral("]\n") : QStringLiteral("\n]\n");
    return out.toUtf8();
}

Table readJsonTable(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError) {
        const qsizetype at = std::min<qsizetype>(error.offset, bytes.size());
        const qsizetype line = bytes.first(at).count('\n') + 1;
        throw TableError(
            line, QStringLiteral("line %1: not JSON: %2").arg(line).arg(error.errorString()));
    }
    if (!document.isArray()) {
        throw TableError(0, QStringLiteral("the file is not a JSON array of records"));
    }
    const QJsonArray array = document.array();
    std::set<QString> names;
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array[i].isObject()) {
            throw TableError(i + 1, QStringLiteral("record %1: not a JSON object").arg(i + 1));
        }
        const QJsonObject object = array[i].toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it.value().isString() && !it.value().isNull()) {
                throw TableError(i + 1, QStringLiteral("record %1: the value of \"%2\" is "
                                                       "neither text nor null")
                                            .arg(i + 1)
                                            .arg(it.key()));
            }
            names.insert(it.key());
        }
    }
    Table table;
    table.columns = QStringList(names.begin(), names.end());
    table.rows.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonObject object = array[i].toObject();
        TableRow row{i + 1, {}};
        row.values.reserve(table.columns.size());
        for (const QString& column : table.columns) {
            const QJsonValue value = object.value(column);
            row.values << (value.isString() ? value.toString() : QString());
        }
        table.rows << std::move(row);
    }
    return table;
}

} // namespace tavrel::cli
