// The rows of the trash and the history come back as they were stored:
// every type SQLite holds, the empty text apart from NULL, texts SQLite's
// conversion would change; anything that is not a whole packed value is
// refused rather than half read.
#include "screens/nets/stored_rows.h"

#include <gtest/gtest.h>

#include <limits>

namespace tavrel::nets {
namespace {

TEST(StoredRows, EveryTypeComesBackAsItWasAndAnythingElseIsRefused) {
    const std::vector<StoredRow> rows{
        {QStringLiteral("bank_master"),
         {{QStringLiteral("BID"), QVariant(qint64(7))},
          {QStringLiteral("BIG"), QVariant(std::numeric_limits<qint64>::min())},
          {QStringLiteral("REAL"), QVariant(-2.5e-300)},
          {QStringLiteral("TEXT"), QVariant(QString::fromUtf16(u"007 Straße 😀\n"))},
          {QStringLiteral("EMPTY"), QVariant(QStringLiteral(""))},
          {QStringLiteral("NULL"), QVariant(QMetaType::fromType<QString>())},
          {QStringLiteral("BLOB"), QVariant(QByteArray("\0\xff", 2))}}},
        {QStringLiteral("tmpl_def"), {{QStringLiteral("rowid"), QVariant(qint64(12))}}},
        {QStringLiteral("home"), {}},
    };
    const QByteArray packed = packRows(rows);
    const std::optional<std::vector<StoredRow>> back = unpackRows(packed);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ((*back)[r].table, rows[r].table);
        ASSERT_EQ((*back)[r].columns.keys(), rows[r].columns.keys());
        for (const QString& name : rows[r].columns.keys()) {
            const QVariant& was = rows[r].columns[name];
            const QVariant& is = (*back)[r].columns[name];
            EXPECT_EQ(is.isNull(), was.isNull()) << name.toStdString();
            EXPECT_EQ(is.metaType(), was.metaType()) << name.toStdString();
            EXPECT_EQ(is, was) << name.toStdString();
        }
    }
    EXPECT_FALSE((*back)[0].columns[QStringLiteral("EMPTY")].isNull()) << "'' is not NULL";

    EXPECT_FALSE(unpackRows({}));
    EXPECT_FALSE(unpackRows(packed.left(packed.size() - 1))) << "cut short";
    EXPECT_FALSE(unpackRows(packed + '\0')) << "more than one value";
    QByteArray otherFormat = packed;
    otherFormat[0] = 2;
    EXPECT_FALSE(unpackRows(otherFormat));
    QByteArray badType = packRows({{QStringLiteral("t"), {{QStringLiteral("c"), QVariant()}}}});
    badType[badType.size() - 1] = 9;
    EXPECT_FALSE(unpackRows(badType));
}

} // namespace
} // namespace tavrel::nets
