#include "cli/table.h"

namespace tavrel::cli {

TableError::TableError(qsizetype line, const QString& message)
    : std::runtime_error(message.toStdString()), line_(line) {}

ColumnMatch matchColumns(const QStringList& header, std::span<const ColumnAliases> fields) {
    QStringList names;
    names.reserve(header.size());
    for (const QString& name : header) {
        names << name.trimmed().toCaseFolded();
    }
    QList<bool> used(header.size(), false);
    ColumnMatch match;
    for (const ColumnAliases& field : fields) {
        qsizetype found = -1;
        for (const char* alias : field.names) {
            if (alias == nullptr || found >= 0) break;
            const QString wanted = QString::fromLatin1(alias).toCaseFolded();
            for (qsizetype i = 0; i < names.size(); ++i) {
                if (!used[i] && names[i] == wanted) {
                    found = i;
                    break;
                }
            }
        }
        match.columns << found;
        if (found >= 0) {
            used[found] = true;
        } else {
            match.missing << QString::fromLatin1(field.field);
        }
    }
    for (qsizetype i = 0; i < header.size(); ++i) {
        if (!used[i]) match.unknown << header[i];
    }
    return match;
}

} // namespace tavrel::cli
