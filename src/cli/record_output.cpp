#include "cli/record_output.h"

#include "app/data_dir.h"

#include <QJsonArray>
#include <QJsonDocument>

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

QString printable(const QString& text, bool multiline, const QString& indent) {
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
        } else if (c.category() == QChar::Other_Control) {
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

QJsonObject recordJson(Vault& vault, const Category& category, const RowRef& record) {
    return QJsonObject{{QStringLiteral("key"), QString::number(vault.key(category, record))},
                       {QStringLiteral("first"), vault.line(record, true)},
                       {QStringLiteral("second"), vault.line(record, false)}};
}

void printRecordLine(Vault& vault, const Category& category, const RowRef& record,
                     std::ostream& out) {
    const QString second = vault.line(record, false);
    out << utf8(QStringLiteral("  ") +
                padded(QString::number(vault.key(category, record)), 6, true) +
                QStringLiteral("  ") + printable(vault.line(record, true), false) +
                (second.isEmpty() ? QString()
                                  : QStringLiteral("  \u2014  ") + printable(second, false)))
        << "\n";
}

} // namespace tavrel::cli
