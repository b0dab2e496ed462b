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

void appendRow(QString& out, const QStringList& columns, const QStringList& row, bool first) {
    out += first ? QStringLiteral("\n  {") : QStringLiteral(",\n  {");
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

QString closing(bool any) {
    return any ? QStringLiteral("\n]\n") : QStringLiteral("]\n");
}

// Text is turned into UTF-8 at a row's end only (every surrogate there is
// escaped or whole), so the pieces together are the bytes of the whole.
constexpr qsizetype kPieceChars = qsizetype{32} << 10;

} // namespace

QByteArray writeJsonTable(const QStringList& columns, const QList<QStringList>& rows) {
    QString out = QStringLiteral("[");
    for (qsizetype r = 0; r < rows.size(); ++r)
        appendRow(out, columns, rows[r], r == 0);
    out += closing(!rows.isEmpty());
    return out.toUtf8();
}

JsonTableWriter::JsonTableWriter(const QStringList& columns,
                                 std::function<void(QByteArrayView)> sink)
    : columns_(columns), sink_(std::move(sink)) {
    text_.reserve(kPieceChars + 4096);
    text_ += u'[';
}

void JsonTableWriter::row(const QStringList& values) {
    appendRow(text_, columns_, values, !any_);
    any_ = true;
    if (text_.size() < kPieceChars) return;
    const QByteArray bytes = text_.toUtf8();
    text_.clear();
    sink_(bytes);
}

void JsonTableWriter::finish() {
    text_ += closing(any_);
    const QByteArray bytes = text_.toUtf8();
    text_.clear();
    sink_(bytes);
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
