#include "shipped_database.h"

#include "database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace tavrel {

namespace {

// Splits the schema into statements at semicolons outside quotes, dropping
// "--" comments.
QStringList splitStatements(const QString& script) {
    QStringList out;
    QString current;
    QChar quote;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (quote.isNull() && c == QLatin1Char('-') && i + 1 < script.size() &&
            script[i + 1] == QLatin1Char('-')) {
            while (i < script.size() && script[i] != QLatin1Char('\n')) {
                ++i;
            }
            current += QLatin1Char('\n');
            continue;
        }
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            }
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty()) {
                out << current.trimmed();
            }
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty()) {
        out << current.trimmed();
    }
    return out;
}

} // namespace

QStringList shippedSchemaStatements() {
    QFile file(QStringLiteral(":/tavrel/schema/tavrel.sql"));
    if (!file.open(QIODevice::ReadOnly)) {
        throw StorageError(QCoreApplication::translate(
            "ShippedDatabase", "the shipped schema is missing from the program"));
    }
    return splitStatements(QString::fromUtf8(file.readAll()));
}

bool installShippedDatabase(const QString& dir) {
    const QString target = QDir(dir).filePath(QString::fromLatin1(kDatabaseFileName));
    const auto isEmptyFile = [&target] {
        const QFileInfo info(target);
        return info.isFile() && !info.isSymLink() && info.size() == 0;
    };
    // An empty file is what opening a missing vault leaves behind; it holds
    // nothing, so it counts as absent.
    const bool replaceEmpty = isEmptyFile();
    if (!replaceEmpty && (QFileInfo::exists(target) || QFileInfo(target).isSymLink())) {
        return false;
    }
    const QStringList statements = shippedSchemaStatements();

    QTemporaryFile temp(QDir(dir).filePath(QStringLiteral(".tavrel.db.XXXXXX")));
    temp.setAutoRemove(true);
    if (!temp.open()) {
        throw StorageError(QCoreApplication::translate("ShippedDatabase",
                                                       "cannot create the vault database in %1: %2")
                               .arg(dir, temp.errorString()));
    }
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    temp.close();
    {
        Database db(temp.fileName());
        db.run(QStringLiteral("BEGIN"));
        for (const QString& statement : statements) {
            db.run(statement);
        }
        db.run(QStringLiteral("COMMIT"));
    }
    {
        QFile written(temp.fileName());
        if (written.open(QIODevice::ReadWrite)) {
            ::fsync(written.handle());
        }
    }
    // link() refuses to replace an existing name, so a vault that appeared
    // meanwhile is kept as it is. An empty file is replaced by rename(), in
    // one step too, once it is seen to be still empty.
    const QByteArray from = QFile::encodeName(temp.fileName());
    const QByteArray to = QFile::encodeName(target);
    if (replaceEmpty) {
        if (!isEmptyFile()) {
            return false;
        }
        if (::rename(from.constData(), to.constData()) != 0) {
            const int error = errno;
            throw StorageError(QCoreApplication::translate(
                                   "ShippedDatabase", "cannot install the vault database as %1: %2")
                                   .arg(target, QString::fromLocal8Bit(std::strerror(error))));
        }
        temp.setAutoRemove(false);
        return true;
    }
    if (::link(from.constData(), to.constData()) != 0) {
        const int error = errno;
        if (error == EEXIST) {
            return false;
        }
        throw StorageError(QCoreApplication::translate(
                               "ShippedDatabase", "cannot install the vault database as %1: %2")
                               .arg(target, QString::fromLocal8Bit(std::strerror(error))));
    }
    return true;
}

} // namespace tavrel
