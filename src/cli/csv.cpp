#include "cli/csv.h"

#include <QBuffer>
#include <QStringDecoder>

namespace tavrel::cli {

namespace {

[[noreturn]] void fault(qsizetype line, const QString& what) {
    throw TableError(line, QStringLiteral("line %1: %2").arg(line).arg(what));
}

// The record parser, fed the file's text piece by piece.
struct Parser {
    enum class State { FieldStart, Unquoted, Quoted, AfterQuote };
    State state = State::FieldStart;
    qsizetype line = 1;
    qsizetype quoteLine = 0;
    bool pendingCr = false; // a CR ended the last piece; a LF after it belongs to it
    bool inQuotedCr = false;
    CsvRecord record{1, {}, false};
    QString field;
    QList<CsvRecord>* out = nullptr;

    void endField() {
        record.fields << field;
        field = QStringLiteral("");
        state = State::FieldStart;
    }
    void endRecord() {
        endField();
        const bool blank =
            record.fields.size() == 1 && record.fields.front().isEmpty() && !record.quoted;
        if (!blank) *out << std::move(record);
        record = CsvRecord{line, {}, false};
    }

    void feed(QStringView text) {
        for (const QChar c : text) {
            if (pendingCr) {
                pendingCr = false;
                if (c == u'\n') {
                    // CR LF is one line break; the CR stood for both.
                    if (inQuotedCr) field += c;
                    inQuotedCr = false;
                    continue;
                }
                inQuotedCr = false;
            }
            const bool lineBreak = c == u'\n' || c == u'\r';
            switch (state) {
            case State::Quoted:
                if (c == u'"') {
                    state = State::AfterQuote;
                } else {
                    field += c;
                    if (lineBreak) {
                        ++line;
                        if (c == u'\r') {
                            pendingCr = true;
                            inQuotedCr = true;
                        }
                    }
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
                if (c == u'\r') pendingCr = true;
                ++line;
                endRecord();
            } else {
                field += c;
                state = State::Unquoted;
            }
        }
    }

    void finish() {
        if (state == State::Quoted) {
            fault(quoteLine, QStringLiteral("a quoted field opens here and is never closed"));
        }
        if (state != State::FieldStart || !record.fields.isEmpty()) endRecord();
    }
};

// The line, counted as the records count them, of the first byte sequence
// of `bytes` that is not UTF-8; `bytes` holds whole lines from `first` on.
qsizetype badUtf8Line(QByteArrayView bytes, qsizetype first) {
    qsizetype line = first;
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
    return line;
}

constexpr qint64 kPiece = 64 * 1024;

} // namespace

struct CsvReader::State {
    QIODevice* file = nullptr;
    QStringDecoder decoder;
    bool started = false;
    bool utf8 = true;
    bool ended = false;
    qsizetype linesRead = 1; // the line the next piece of UTF-8 starts on
    Parser parser;
    QList<CsvRecord> ready;
    qsizetype next = 0;
};

CsvReader::CsvReader(QIODevice& file) : state_(std::make_unique<State>()) {
    state_->file = &file;
    state_->parser.out = &state_->ready;
}

CsvReader::~CsvReader() = default;

void CsvReader::fill() {
    State& s = *state_;
    if (!s.started) {
        s.started = true;
        QStringDecoder::Encoding encoding = QStringDecoder::Utf8;
        const QByteArray bom = s.file->peek(3);
        if (bom.startsWith("\xEF\xBB\xBF")) {
            s.file->skip(3);
        } else if (bom.startsWith("\xFF\xFE")) {
            encoding = QStringDecoder::Utf16LE;
            s.file->skip(2);
        } else if (bom.startsWith("\xFE\xFF")) {
            encoding = QStringDecoder::Utf16BE;
            s.file->skip(2);
        }
        s.utf8 = encoding == QStringDecoder::Utf8;
        s.decoder = QStringDecoder(encoding);
    }
    QByteArray piece = s.file->read(kPiece);
    if (s.utf8) {
        // Whole lines, so that a fault can name its line and no character
        // is cut in two.
        while (!piece.isEmpty() && !piece.endsWith('\n') && !s.file->atEnd()) {
            piece += s.file->readLine(kPiece);
        }
    }
    if (piece.isEmpty()) {
        if (!s.file->atEnd()) {
            fault(0, QStringLiteral("cannot read the file: %1").arg(s.file->errorString()));
        }
        s.parser.finish();
        s.ended = true;
        return;
    }
    const QString text = s.decoder(piece);
    if (s.decoder.hasError()) {
        if (!s.utf8) fault(0, QStringLiteral("the file is not valid UTF-16 text"));
        fault(badUtf8Line(piece, s.linesRead), QStringLiteral("the text is not valid UTF-8"));
    }
    s.linesRead += piece.count('\n');
    s.parser.feed(text);
}

bool CsvReader::next(CsvRecord& record) {
    State& s = *state_;
    while (s.next >= s.ready.size()) {
        s.ready.clear();
        s.next = 0;
        if (s.ended) return false;
        fill();
    }
    record = std::move(s.ready[s.next++]);
    return true;
}

namespace {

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

CsvTableReader::CsvTableReader(QIODevice& file) : reader_(file) {
    CsvRecord header;
    if (!reader_.next(header)) fault(1, QStringLiteral("the file holds no header row"));
    columns_ = std::move(header.fields);
}

bool CsvTableReader::next(TableRow& row) {
    CsvRecord record;
    if (!reader_.next(record)) return false;
    if (record.fields.size() != columns_.size()) {
        fault(record.line, QStringLiteral("%1 fields where the header has %2")
                               .arg(record.fields.size())
                               .arg(columns_.size()));
    }
    row = TableRow{record.line, std::move(record.fields)};
    return true;
}

Table readCsv(QByteArrayView bytes) {
    QByteArray copy = bytes.toByteArray();
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    CsvTableReader reader(buffer);
    Table table;
    table.columns = reader.columns();
    TableRow row;
    while (reader.next(row))
        table.rows << std::move(row);
    return table;
}

// Text is turned into UTF-8 at a record's end only, where no character is
// cut in two, so the pieces together are the bytes of the whole text.
constexpr qsizetype kPieceChars = qsizetype{32} << 10;

CsvWriter::CsvWriter(const QStringList& columns, TableSink sink) : sink_(std::move(sink)) {
    text_.reserve(kPieceChars + 4096);
    appendRecord(text_, columns);
}

void CsvWriter::row(const QStringList& values) {
    appendRecord(text_, values);
    flushIfFull();
}

void CsvWriter::flushIfFull() {
    if (text_.size() < kPieceChars) return;
    const QByteArray bytes = text_.toUtf8();
    text_.clear();
    sink_(bytes);
}

void CsvWriter::finish() {
    if (text_.isEmpty()) return;
    const QByteArray bytes = text_.toUtf8();
    text_.clear();
    sink_(bytes);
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
