#include "screens/nets/stored_rows.h"

#include <QDataStream>
#include <QIODevice>

namespace tavrel::nets {

namespace {

// The layout: a format byte, the number of rows, and for each row its
// table, its number of columns and each column's name, type and value.
// Numbers are big-endian; texts are QDataStream's UTF-16.
constexpr quint8 kFormat = 1;

enum class Type : quint8 { Null = 0, Integer = 1, Real = 2, Text = 3, Blob = 4 };

// Far beyond any table of the vault; a larger count is not a packed value.
constexpr quint32 kMaxColumns = 4096;
constexpr quint32 kMaxRows = 1u << 20;

void setUp(QDataStream& stream) {
    stream.setVersion(QDataStream::Qt_6_0);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

void write(QDataStream& out, const QVariant& value) {
    if (value.isNull()) {
        out << static_cast<quint8>(Type::Null);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
        out << static_cast<quint8>(Type::Integer) << value.toLongLong();
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        out << static_cast<quint8>(Type::Real) << value.toDouble();
        return;
    case QMetaType::QByteArray:
        out << static_cast<quint8>(Type::Blob) << value.toByteArray();
        return;
    default:
        out << static_cast<quint8>(Type::Text) << value.toString();
        return;
    }
}

std::optional<QVariant> read(QDataStream& in) {
    quint8 type = 0;
    in >> type;
    switch (static_cast<Type>(type)) {
    case Type::Null:
        return QVariant(QMetaType::fromType<QString>());
    case Type::Integer: {
        qint64 n = 0;
        in >> n;
        return QVariant(n);
    }
    case Type::Real: {
        double d = 0;
        in >> d;
        return QVariant(d);
    }
    case Type::Text: {
        QString text;
        in >> text;
        // A text of the vault is never null: a null one read back is the
        // empty text it was.
        return QVariant(text.isNull() ? QStringLiteral("") : text);
    }
    case Type::Blob: {
        QByteArray bytes;
        in >> bytes;
        return QVariant(bytes.isNull() ? QByteArray("") : bytes);
    }
    }
    return std::nullopt;
}

} // namespace

QByteArray packRows(const std::vector<StoredRow>& rows) {
    QByteArray packed;
    QDataStream out(&packed, QIODevice::WriteOnly);
    setUp(out);
    out << kFormat << static_cast<quint32>(rows.size());
    for (const StoredRow& row : rows) {
        out << row.table << static_cast<quint32>(row.columns.size());
        for (auto it = row.columns.cbegin(); it != row.columns.cend(); ++it) {
            out << it.key();
            write(out, it.value());
        }
    }
    return packed;
}

std::optional<std::vector<StoredRow>> unpackRows(QByteArrayView packed) {
    const QByteArray bytes = packed.toByteArray();
    QDataStream in(bytes);
    setUp(in);
    quint8 format = 0;
    quint32 count = 0;
    in >> format >> count;
    if (in.status() != QDataStream::Ok || format != kFormat || count > kMaxRows) {
        return std::nullopt;
    }
    std::vector<StoredRow> rows;
    for (quint32 r = 0; r < count; ++r) {
        StoredRow row;
        quint32 columns = 0;
        in >> row.table >> columns;
        if (in.status() != QDataStream::Ok || columns > kMaxColumns) return std::nullopt;
        for (quint32 c = 0; c < columns; ++c) {
            QString name;
            in >> name;
            const std::optional<QVariant> value = read(in);
            if (!value || in.status() != QDataStream::Ok) return std::nullopt;
            row.columns.insert(name, *value);
        }
        rows.push_back(std::move(row));
    }
    if (!in.atEnd()) return std::nullopt;
    return rows;
}

} // namespace tavrel::nets
