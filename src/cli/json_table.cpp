#include "cli/json_table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>

#include <map>
#include <set>
#include <utility>
#include <vector>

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

// ---- a table read a row at a time ----

// A strict reader of exactly the form above: an array of objects whose
// members are texts or null. Anything else is "bad", and the caller falls
// back to QJsonDocument, which then says what is wrong or accepts what it
// accepts (numbers, nested values are refused after it reads them).
struct JsonTableStream::Parser {
    explicit Parser(QIODevice& f) : file(f) {}

    QIODevice& file;
    QByteArray buffer;
    qsizetype at = 0;
    bool ended = false;
    bool inArray = false;
    bool first = true;

    static constexpr qint64 kPiece = qint64{64} << 10;

    // Makes at least one byte ready; false at the end of the file.
    bool more() {
        if (at < buffer.size()) return true;
        if (ended) return false;
        buffer = file.read(kPiece);
        at = 0;
        if (buffer.isEmpty()) {
            ended = true;
            return false;
        }
        return true;
    }

    // The next byte after blanks, not taken; 0 at the end.
    char peekToken() {
        for (;;) {
            if (!more()) return 0;
            const char c = buffer[at];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return c;
            ++at;
        }
    }

    bool take(char c) {
        if (peekToken() != c) return false;
        ++at;
        return true;
    }

    bool literal(const char* word) {
        for (const char* p = word; *p; ++p) {
            if (!more() || buffer[at] != *p) return false;
            ++at;
        }
        return true;
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // A string, its opening quote next; false when it is not valid JSON or
    // not valid UTF-8.
    bool string(QString& out) {
        out = QStringLiteral(""); // an empty text, not null
        if (!take('"')) return false;
        QByteArray raw;
        const auto flush = [&] {
            if (raw.isEmpty()) return true;
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            out += decoder(raw);
            raw.clear();
            return !decoder.hasError();
        };
        for (;;) {
            if (!more()) return false;
            // The run of plain bytes up to a quote or a backslash.
            qsizetype end = at;
            const qsizetype size = buffer.size();
            const char* data = buffer.constData();
            while (end < size && data[end] != '"' && data[end] != '\\') {
                if (static_cast<unsigned char>(data[end]) < 0x20) return false;
                ++end;
            }
            raw.append(data + at, end - at);
            at = end;
            if (at == size) continue;
            if (data[at] == '"') {
                ++at;
                return flush();
            }
            ++at; // the backslash
            if (!more()) return false;
            const char e = buffer[at++];
            char16_t unit = 0;
            switch (e) {
            case '"':
                unit = u'"';
                break;
            case '\\':
                unit = u'\\';
                break;
            case '/':
                unit = u'/';
                break;
            case 'b':
                unit = u'\b';
                break;
            case 'f':
                unit = u'\f';
                break;
            case 'n':
                unit = u'\n';
                break;
            case 'r':
                unit = u'\r';
                break;
            case 't':
                unit = u'\t';
                break;
            case 'u':
                for (int i = 0; i < 4; ++i) {
                    if (!more()) return false;
                    const int h = hex(buffer[at++]);
                    if (h < 0) return false;
                    unit = static_cast<char16_t>(unit * 16 + h);
                }
                break;
            default:
                return false;
            }
            if (!flush()) return false;
            out += QChar(unit);
        }
    }

    enum class Step { Object, End, Bad };

    // The next object of the array, its members in file order (null as a
    // null QString); End after the closing bracket and nothing but blanks.
    Step next(std::vector<std::pair<QString, QString>>& members) {
        members.clear();
        if (!inArray) {
            if (!take('[')) return Step::Bad;
            inArray = true;
            if (take(']')) return finish();
        } else if (take(']')) {
            return finish();
        } else if (!take(',')) {
            return Step::Bad;
        }
        if (!take('{')) return Step::Bad;
        first = false;
        if (take('}')) return Step::Object;
        for (;;) {
            QString name;
            if (peekToken() != '"' || !string(name) || !take(':')) return Step::Bad;
            QString value;
            const char c = peekToken();
            if (c == '"') {
                if (!string(value)) return Step::Bad;
            } else if (c != 'n' || !literal("null")) {
                return Step::Bad;
            }
            for (const auto& member : members) {
                if (member.first == name) return Step::Bad; // QJsonDocument keeps one
            }
            members.emplace_back(std::move(name), std::move(value));
            if (take('}')) return Step::Object;
            if (!take(',')) return Step::Bad;
        }
    }

    Step finish() {
        inArray = false;
        return peekToken() == 0 ? Step::End : Step::Bad;
    }
};

JsonTableStream::JsonTableStream(QIODevice& file) : parser_(std::make_unique<Parser>(file)) {}

JsonTableStream::~JsonTableStream() = default;

std::unique_ptr<JsonTableStream> JsonTableStream::open(QIODevice& file) {
    if (file.isSequential()) return nullptr;
    qint64 start = file.pos();
    if (file.peek(3) == QByteArray("\xEF\xBB\xBF")) start += 3;
    if (!file.seek(start)) return nullptr;
    std::unique_ptr<JsonTableStream> stream(new JsonTableStream(file));
    // The first pass: the whole file checked, the names found.
    std::set<QString> names;
    std::vector<std::pair<QString, QString>> members;
    for (;;) {
        const Parser::Step step = stream->parser_->next(members);
        if (step == Parser::Step::Bad) {
            file.seek(start);
            return nullptr;
        }
        if (step == Parser::Step::End) break;
        for (const auto& member : members)
            names.insert(member.first);
    }
    stream->columns_ = QStringList(names.begin(), names.end());
    if (!file.seek(start)) return nullptr;
    stream->parser_ = std::make_unique<Parser>(file);
    return stream;
}

bool JsonTableStream::next(TableRow& row) {
    std::vector<std::pair<QString, QString>> members;
    const Parser::Step step = parser_->next(members);
    if (step == Parser::Step::End) return false;
    if (step == Parser::Step::Bad) {
        // It read whole the first time: it changed, or could not be read.
        throw TableError(rows_ + 1, QStringLiteral("record %1: the file changed or could not be "
                                                   "read while it was imported")
                                        .arg(rows_ + 1));
    }
    row.line = ++rows_;
    row.values = QStringList(columns_.size(), QString());
    for (auto& [name, value] : members) {
        const auto at = std::lower_bound(columns_.begin(), columns_.end(), name);
        if (at != columns_.end() && *at == name) {
            row.values[at - columns_.begin()] = std::move(value);
        }
    }
    return true;
}

} // namespace tavrel::cli
