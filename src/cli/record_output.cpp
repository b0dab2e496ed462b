#include "cli/record_output.h"

#include "app/data_dir.h"
#include "cli/cli.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <ostream>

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

QJsonObject recordJson(Vault& vault, const Category& category, const Row& record) {
    return QJsonObject{{QStringLiteral("key"), QString::number(vault.key(category, record))},
                       {QStringLiteral("first"), vault.line(record, true)},
                       {QStringLiteral("second"), vault.line(record, false)}};
}

void printRecordLine(Vault& vault, const Category& category, const Row& record, std::ostream& out) {
    const QString second = vault.line(record, false);
    out << utf8(QStringLiteral("  ") +
                padded(QString::number(vault.key(category, record)), 6, true) +
                QStringLiteral("  ") + printable(vault.line(record, true), false) +
                (second.isEmpty() ? QString()
                                  : QStringLiteral("  \u2014  ") + printable(second, false)))
        << "\n";
}

} // namespace tavrel::cli
