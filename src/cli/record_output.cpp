#include "cli/record_output.h"

#include "app/data_dir.h"
#include "cli/cli.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <ostream>
#include <stdexcept>

namespace tavrel::cli {

std::unique_ptr<Vault> openVault(const Arguments& args) {
    const QString dataDir = resolveDataDir(fromArg(args.valueOr(Opt::DataDir, {})));
    return std::make_unique<Vault>(
        dataDir, CodeSource{args.valueOr(Opt::CodeFile, {}),
                            QStringLiteral("Login code of the vault in %1: ").arg(dataDir)});
}

QString fromArg(const std::string& arg) {
    return QString::fromLocal8Bit(arg);
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

namespace {

// The control characters (Unicode's Cc): U+0000-U+001F and U+007F-U+009F.
bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

} // namespace

QString printable(const QString& text, bool multiline, const QString& indent) {
    // Most texts hold nothing to replace and are given back as they are.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return isControl(c.unicode()); })) {
        return text;
    }
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        if (c == u'\n' || c == u'\r') {
            if (multiline) {
                out += u'\n';
                out += indent;
            } else {
                out += QChar(0x21B5);
            }
        } else if (isControl(c.unicode())) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += c;
        }
    }
    return out;
}

QString padded(const QString& text, qsizetype width, bool right) {
    return right ? text.rightJustified(width) : text.leftJustified(width);
}

void writeJson(std::ostream& out, const QJsonValue& value) {
    const QJsonDocument doc =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    out << doc.toJson(QJsonDocument::Indented).toStdString();
}

RecordName recordName(const QString& text) {
    const qsizetype slash = text.lastIndexOf(u'/');
    bool number = false;
    const qint64 key = slash < 0 ? 0 : text.mid(slash + 1).toLongLong(&number);
    if (slash <= 0 || !number) {
        throw CommandError(kExitUsage, QStringLiteral("name the record as CATEGORY/KEY, e.g. "
                                                      "Websites/3 (the keys are listed by "
                                                      "tavrel-cli ls CATEGORY)"));
    }
    return {text.left(slash), key};
}

namespace {

// The indented JSON of `value`; at a depth above 0, every line after the
// first indented by that many levels and no line break at the end.
std::string indentedJson(const QJsonValue& value, int depth) {
    QByteArray text =
        (value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject()))
            .toJson(QJsonDocument::Indented);
    if (depth > 0) {
        if (text.endsWith('\n')) text.chop(1);
        text.replace("\n", "\n" + QByteArray(4 * depth, ' '));
    }
    return text.toStdString();
}

} // namespace

JsonStream::JsonStream(std::ostream& out, const QJsonValue& shape, int depth) : out_(out) {
    const std::string text = indentedJson(shape, depth);
    const std::string marker = '"' + kRows.toStdString() + '"';
    const std::size_t at = text.find(marker);
    const std::size_t lineStart = at == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    if (at == std::string::npos || text.compare(at + marker.size(), 1, "\n") != 0) {
        throw std::logic_error("a JSON stream's shape holds its array's place once");
    }
    indent_ = text.substr(lineStart, at - lineStart);
    suffix_ = text.substr(at + marker.size() + 1);
    out_ << text.substr(0, lineStart);
}

void JsonStream::add(const QJsonObject& item) {
    const int depth = beginItem();
    out_ << indentedJson(item, depth);
}

int JsonStream::beginItem() {
    out_ << (first_ ? "" : ",\n") << indent_;
    first_ = false;
    return static_cast<int>(indent_.size() / 4);
}

void JsonStream::finish() {
    if (!first_) out_ << "\n";
    out_ << suffix_;
}

QJsonObject recordJson(const ListedRecord& record) {
    return QJsonObject{{QStringLiteral("key"), QString::number(record.key)},
                       {QStringLiteral("first"), record.first},
                       {QStringLiteral("second"), record.second}};
}

namespace {

// Whether UTF-8 bytes hold a control character (U+0000-U+001F, U+007F,
// U+0080-U+009F).
bool hasControl(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x20 || b == 0x7f) return true;
        if (b == 0xc2 && i + 1 < bytes.size()) {
            const auto next = static_cast<unsigned char>(bytes[i + 1]);
            if (next >= 0x80 && next <= 0x9f) return true;
        }
    }
    return false;
}

void appendLine(std::string& to, const QString& text,
                const std::optional<std::string_view>& bytes) {
    if (bytes && !hasControl(*bytes)) {
        to.append(*bytes);
        return;
    }
    const QByteArray shown =
        printable(bytes ? QString::fromUtf8(bytes->data(), static_cast<qsizetype>(bytes->size()))
                        : text,
                  false)
            .toUtf8();
    to.append(shown.constData(), static_cast<std::size_t>(shown.size()));
}

} // namespace

void printRecordLine(const ListedRecord& record, std::ostream& out) {
    // One write a line: a list of a million records spends its time here.
    std::string line;
    line.reserve(128);
    line.assign("  ");
    const std::string key = std::to_string(record.key);
    if (key.size() < 6) line.append(6 - key.size(), ' ');
    line += key;
    line += "  ";
    appendLine(line, record.first, record.firstBytes);
    const bool second =
        record.secondBytes ? !record.secondBytes->empty() : !record.second.isEmpty();
    if (second) {
        line += "  \u2014  ";
        appendLine(line, record.second, record.secondBytes);
    }
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

} // namespace tavrel::cli
