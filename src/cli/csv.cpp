#include "cli/csv.h"

#include <QStringDecoder>

namespace tavrel::cli {

namespace {

[[noreturn]] void fault(qsizetype line, const QString& what) {
    throw TableError(line, QStringLiteral("line %1: %2").arg(line).arg(what));
}

// The text of the file, from its byte-order mark or else as strict UTF-8.
QString decode(QByteArrayView bytes) {
    QStringDecoder::Encoding encoding = QStringDecoder::Utf8;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = QStringDecoder::Utf16LE;
        bytes = bytes.sliced(2);
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = QStringDecoder::Utf16BE;
        bytes = bytes.sliced(2);
    }
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (!decoder.hasError()) {
        return text;
    }
    if (encoding != QStringDecoder::Utf8) {
        fault(0, QStringLiteral("the file is not valid UTF-16 text"));
    }
    // Find the line of the fault, counting lines as the records do.
    qsizetype line = 1;
    qsizetype begin = 0;
    while (begin <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', begin);
        if (end < 0) end = bytes.size();
        QStringDecoder lineDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = lineDecoder(bytes.sliced(begin, end - begin));
        if (lineDecoder.hasError()) break;
        ++line;
        begin = end + 1;
    }
    fault(line, QStringLiteral("the text is not valid UTF-8"));
}

struct Record {
    qsizetype line = 0;
    QStringList fields;
    bool quoted = false; // some field of it was quoted
};

QList<Record> parse(const QString& text) {
    enum class State { FieldStart, Unquoted, Quoted, AfterQuote };
    QList<Record> records;
    Record record;
    QString field;
    State state = State::FieldStart;
    qsizetype line = 1;
    qsizetype quoteLine = 0;
    record.line = line;

    const auto endField = [&] {
        record.fields << field;
        field = QStringLiteral("");
        state = State::FieldStart;
    };
    const auto endRecord = [&] {
        endField();
        const bool blank =
            record.fields.size() == 1 && record.fields.front().isEmpty() && !record.quoted;
        if (!blank) records << record;
        record = Record{};
        record.line = line;
    };
    field = QStringLiteral("");
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        const bool lineBreak = c == u'\n' || c == u'\r';
        // CR LF is one line break; the CR stands for both.
        const bool crlf = c == u'\r' && i + 1 < size && text[i + 1] == u'\n';
        switch (state) {
        case State::Quoted:
            if (c == u'"') {
                state = State::AfterQuote;
            } else {
                field += c;
                if (crlf) {
                    field += text[++i];
                }
                if (lineBreak) ++line;
            }
            continue;
        case State::AfterQuote:
            if (c == u'"') {
                field += c;
                state = State::Quoted;
                continue;
            }
            if (c != u',' && !lineBreak) {
                fault(line, QStringLiteral("a quote inside a quoted field must be doubled "
                                           "(\"\"); here one is followed by other text"));
            }
            break;
        case State::Unquoted:
            if (c == u'"') {
                fault(line, QStringLiteral("a quote inside a field that does not begin with "
                                           "one; quote the whole field and double the quote"));
            }
            break;
        case State::FieldStart:
            if (c == u'"') {
                state = State::Quoted;
                record.quoted = true;
                quoteLine = line;
                continue;
            }
            break;
        }
        // Outside quotes.
        if (c == u',') {
            endField();
        } else if (lineBreak) {
            if (crlf) ++i;
            ++line;
            endRecord();
        } else {
            field += c;
            state = State::Unquoted;
        }
    }
    if (state == State::Quoted) {
        fault(quoteLine, QStringLiteral("a quoted field opens here and is never closed"));
    }
    if (state != State::FieldStart || !record.fields.isEmpty()) {
        endRecord();
    }
    return records;
}

bool needsQuotes(const QString& value, bool alone) {
    if (value.isEmpty()) return alone;
    for (const QChar c : value) {
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r') return true;
    }
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    return blank(value.front()) || blank(value.back());
}

void appendRecord(QString& out, const QStringList& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) out += u',';
        const QString& value = fields[i];
        if (needsQuotes(value, fields.size() == 1)) {
            out += u'"';
            out += QString(value).replace(u'"', QStringLiteral("\"\""));
            out += u'"';
        } else {
            out += value;
        }
    }
    out += QStringLiteral("\r\n");
}

} // namespace

Table readCsv(QByteArrayView bytes) {
    QList<Record> records = parse(decode(bytes));
    if (records.isEmpty()) {
        fault(1, QStringLiteral("the file holds no header row"));
    }
    Table table;
    table.columns = records.takeFirst().fields;
    table.rows.reserve(records.size());
    for (Record& record : records) {
        if (record.fields.size() != table.columns.size()) {
            fault(record.line, QStringLiteral("%1 fields where the header has %2")
                                   .arg(record.fields.size())
                                   .arg(table.columns.size()));
        }
        table.rows << TableRow{record.line, std::move(record.fields)};
    }
    return table;
}

QByteArray writeCsv(const QStringList& columns, const QList<QStringList>& rows) {
    QString out;
    appendRecord(out, columns);
    for (const QStringList& row : rows) {
        appendRecord(out, row);
    }
    return out.toUtf8();
}

} // namespace tavrel::cli
