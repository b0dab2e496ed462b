// The compact store of a list's rows: for every list statement of the app,
// and for values chosen to be awkward, each row and each value is exactly
// what Database::run gives for the same statement on the same connection.
#include "screens/home_screen.h"
#include "screens/login_log_screen.h"
#include "screens/record_kind.h"
#include "screens/row_list_model.h"
#include "screens/template_list_screen.h"
#include "storage/database.h"
#include "storage/row_store.h"
#include "storage/shipped_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace tavrel {
namespace {

QString describe(const QVariant& v) {
    QString text = v.toString();
    if (text.size() > 40) text = text.left(40) + QStringLiteral("...");
    return QStringLiteral("%1(%2%3)")
        .arg(QString::fromLatin1(v.metaType().name() ? v.metaType().name() : "invalid"),
             v.isNull() ? QStringLiteral("null ") : QString(), text);
}

// Equal as an editor would see it: the same type, the same nullness, the
// same value (for a text, the same code units and the same null or empty).
::testing::AssertionResult same(const QVariant& got, const QVariant& expected) {
    bool equal = got.metaType() == expected.metaType() && got.isNull() == expected.isNull();
    if (equal && expected.typeId() == QMetaType::QString) {
        const QString a = got.toString();
        const QString b = expected.toString();
        equal = a.isNull() == b.isNull() && a.size() == b.size() &&
                std::equal(a.begin(), a.end(), b.begin());
    } else if (equal && expected.typeId() == QMetaType::QByteArray) {
        equal = got.toByteArray().isNull() == expected.toByteArray().isNull() &&
                got.toByteArray() == expected.toByteArray();
    } else if (equal) {
        equal = got == expected;
    }
    if (equal) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << describe(got).toStdString() << " where the driver gives "
           << describe(expected).toStdString();
}

// Reads `sql` both ways on one connection and compares every row, every
// value and every text a renderer would draw.
void expectSameAsTheDriver(Database& db, const QString& sql) {
    SCOPED_TRACE(sql.toStdString());
    const Rows expected = db.run(sql);
    const RowStore store = RowStore::read(db, sql);
    ASSERT_EQ(store.size(), expected.size());
    for (qsizetype r = 0; r < store.size(); ++r) {
        const Row got = store.row(r);
        ASSERT_EQ(got.keys(), expected[r].keys()) << "row " << r;
        for (auto it = expected[r].cbegin(); it != expected[r].cend(); ++it) {
            EXPECT_TRUE(same(got.value(it.key()), it.value()))
                << "row " << r << " column " << it.key().toStdString();
            const RowRef ref(store, r);
            EXPECT_TRUE(same(ref.value(it.key()), it.value()));
            const QString text = ref.text(it.key());
            EXPECT_TRUE(text == it.value().toString() &&
                        text.isNull() == it.value().toString().isNull())
                << "text of " << it.key().toStdString();
        }
    }
    // Read a row at a time, the same rows with the same values.
    qsizetype r = 0;
    RowStore::each(db, sql, [&](const RowRef& ref) {
        ASSERT_LT(r, expected.size());
        const Row got = ref.toRow();
        ASSERT_EQ(got.keys(), expected[r].keys()) << "row " << r << " read one at a time";
        for (auto it = expected[r].cbegin(); it != expected[r].cend(); ++it) {
            EXPECT_TRUE(same(got.value(it.key()), it.value()))
                << "row " << r << " column " << it.key().toStdString() << " read one at a time";
            const QString text = ref.text(it.key());
            EXPECT_TRUE(text == it.value().toString() &&
                        text.isNull() == it.value().toString().isNull());
        }
        ++r;
    });
    EXPECT_EQ(r, expected.size());
    const RowRef first(store, 0);
    if (!store.isEmpty()) {
        EXPECT_FALSE(first.value(u"NO_SUCH_COLUMN").isValid());
        EXPECT_TRUE(first.text(u"NO_SUCH_COLUMN").isNull());
    }
}

// Texts that conversions get wrong: lone surrogates (stored as SQLite makes
// them from UTF-16), U+FFFD, U+FFFE and U+FFFF, a byte order mark,
// noncharacters, characters beyond the BMP, an embedded NUL, blanks.
QStringList awkwardTexts() {
    const auto units = [](std::initializer_list<char16_t> u) {
        return QString(reinterpret_cast<const QChar*>(std::data(u)),
                       static_cast<qsizetype>(u.size()));
    };
    return {
        units({u'a', 0xD800, u'b'}),
        units({0xDC00}),
        units({u'x', 0xDBFF}),
        units({0xDC01, 0xD801}),
        QString(QChar::ReplacementCharacter),
        units({0xFFFE, 0xFFFF, u'z'}),
        units({0xFEFF, u'a', u'b', u'c'}),
        units({0xFDD0, 0xD83F, 0xDFFF}),
        QStringLiteral("é 中 😀 ∑"),
        units({u'n', 0, u'u', u'l'}),
        QStringLiteral(" "),
        QStringLiteral("007"),
    };
}

class RowStoreTest : public ::testing::Test {
protected:
    RowStoreTest() {
        installShippedDatabase(dir.path());
        db = std::make_unique<Database>(QDir(dir.path()).filePath(QStringLiteral("tavrel.db")));
    }

    QStringList textColumns(const QString& table) {
        QStringList out;
        for (const Row& column : db->run(QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
            if (column.value("type").toString() == QLatin1String("TEXT"))
                out << column.value("name").toString();
        }
        return out;
    }

    // One row of `table` with every text column set to `text` (NULL for a
    // null QString), and the fixed values given.
    void insert(const QString& table, const QVariant& text, const QVariantMap& fixed = {}) {
        QStringList names, params;
        QVariantMap bound;
        for (const QString& column : textColumns(table)) {
            names << column;
            params << QLatin1Char(':') + column;
            bound.insert(QLatin1Char(':') + column, text);
        }
        for (auto it = fixed.cbegin(); it != fixed.cend(); ++it) {
            names << it.key();
            params << QLatin1Char(':') + it.key();
            bound.insert(QLatin1Char(':') + it.key(), it.value());
        }
        db->run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, names.join(QLatin1Char(',')), params.join(QLatin1Char(','))),
                bound);
    }

    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(RowStoreTest, EveryListStatementReadsAsTheDriverReadsIt) {
    db->run(QStringLiteral("INSERT INTO home (DNAME,\"DESC\",DEF,ICO) VALUES ('T','',0,NULL)"));
    const qint64 templateId = db->run(QStringLiteral("SELECT max(rowid) AS R FROM home"))
                                  .value(0)
                                  .value("R")
                                  .toLongLong();
    db->run(QStringLiteral("INSERT INTO tmpl_def (TMPLID,F1) VALUES (:T,'Title')"),
            {{QStringLiteral(":T"), templateId}});
    db->run(QStringLiteral("INSERT INTO watchdog (LGDATE,LGSTAT,VIEWED) VALUES ('d',1,0),"
                           "('e',NULL,1)"));

    QList<QVariant> texts = {QVariant(QMetaType::fromType<QString>()), QString(QLatin1String(""))};
    for (const QString& text : awkwardTexts())
        texts << text;
    const QString mebibyte = QString(1 << 20, QLatin1Char('m')) + QStringLiteral("é中😀");
    const struct {
        const char* table;
        QVariantMap fixed[2];
    } tables[] = {
        {"bank_master", {}},
        {"cc_master", {}},
        {"ins_master", {}},
        {"web_master", {{{"COMP", 0}}, {{"COMP", 1}}}},
        {"notes_master", {{{"SAFE", 0}}, {{"SAFE", 1}}}},
        {"dppass_master", {{{"PASSPORT", 0}}, {{"PASSPORT", 1}}}},
        {"tmpl_data", {{{"TMPLID", templateId}}, {{"TMPLID", templateId}}}},
    };
    for (const auto& t : tables) {
        for (const QVariant& text : texts) {
            for (const QVariantMap& fixed : t.fixed)
                insert(QLatin1String(t.table), text, fixed);
        }
    }
    insert(QStringLiteral("bank_master"), mebibyte);
    insert(QStringLiteral("tmpl_data"), mebibyte, {{"TMPLID", templateId}});
    // Bytes that are not UTF-8 at all, as another program might have
    // written them: the driver's UTF-16 is SQLite's own conversion.
    for (const char* hex : {"80", "c0af", "e080af", "eda080", "f4908080", "f8888080", "ff", "c3",
                            "e282", "41c3284142", "efbfbf", "efbbbf41"}) {
        db->run(QStringLiteral("INSERT INTO bank_master (BANK,ACNO) VALUES "
                               "(CAST(x'%1' AS TEXT),'x')")
                    .arg(QLatin1String(hex)));
    }
    // Values of other types where the app keeps texts.
    db->run(QStringLiteral("INSERT INTO bank_master (BANK,ACNO,BRANCH,PWD) VALUES "
                           "(x'',x'00ff41',2.5,CAST(-7 AS INTEGER))"));

    QStringList statements = {QString::fromLatin1(HomeScreen::kCategories),
                              QString::fromLatin1(TemplateListScreen::kTemplates),
                              QString::fromLatin1(LoginLogScreen::kRead)};
    for (const RecordKind& kind : builtInKinds()) {
        if (kind.hasRecords()) statements << listStatementFor(kind, 0);
    }
    statements << listStatementFor(templateKind(), templateId);
    // Names and types the list statements do not use, but a reader must
    // get right: quotes in a name, two columns of one name, reals, blobs,
    // the largest integers.
    statements << QStringLiteral(
        "select 1.5 as R, -0.0 as Z, x'' as B, x'00ff' as C, NULL as N, '' as E, "
        "9223372036854775807 as BIG, -9223372036854775808 as SMALL, 1 as \"q\"\"uote\", "
        "2 as A, 'second' as A");
    for (const QString& sql : statements)
        expectSameAsTheDriver(*db, sql);
}

TEST_F(RowStoreTest, RandomBytesConvertAsSQLiteConvertsThem) {
    std::mt19937 random(20240611);
    // Mostly the bytes that decide UTF-8: leaders, continuations, ASCII.
    const unsigned char pool[] = {0x41, 0x00, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf,
                                  0xbb, 0xbe, 0xc0, 0xc1, 0xc2, 0xdf, 0xe0, 0xed, 0xef,
                                  0xf0, 0xf4, 0xf5, 0xf8, 0xfc, 0xfe, 0xff};
    db->run(QStringLiteral("BEGIN"));
    for (int i = 0; i < 3000; ++i) {
        QByteArray bytes;
        const int length = static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k) {
            bytes += random() % 3 == 0 ? static_cast<char>(random() % 256)
                                       : static_cast<char>(pool[random() % sizeof pool]);
        }
        db->run(QStringLiteral("INSERT INTO notes_master (TITLE,SAFE) VALUES "
                               "(CAST(:B AS TEXT),0)"),
                {{QStringLiteral(":B"), bytes}});
    }
    db->run(QStringLiteral("COMMIT"));
    expectSameAsTheDriver(*db, listStatementFor(recordKindFor(7), 0));
}

TEST_F(RowStoreTest, AVaultKeptInUtf16ReadsAsTheDriverReadsIt) {
    Database utf16(QDir(dir.path()).filePath(QStringLiteral("utf16.db")));
    utf16.run(QStringLiteral("PRAGMA encoding='UTF-16le'"));
    utf16.run(QStringLiteral("CREATE TABLE t (A TEXT, B INTEGER)"));
    for (const QString& text : awkwardTexts()) {
        utf16.run(QStringLiteral("INSERT INTO t VALUES (:A, 1)"), {{QStringLiteral(":A"), text}});
    }
    ASSERT_EQ(utf16.run(QStringLiteral("PRAGMA encoding")).value(0).value("encoding"),
              QStringLiteral("UTF-16le"));
    expectSameAsTheDriver(utf16, QStringLiteral("select 5 as SCREEN,* from t"));
}

TEST_F(RowStoreTest, AFailingStatementThrowsAsTheDriverDoes) {
    const struct {
        Database* db;
        const char* sql;
        int code;
    } cases[] = {
        {db.get(), "select 5 as SCREEN,* from no_such_table ORDER BY BID", 1},
        {db.get(), "select 5 as SCREEN,* from bank_master ORDER BY NO_SUCH_COLUMN", 1},
        {db.get(), "select 5 as SCREEN,* frm bank_master", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        std::string driverMessage;
        try {
            c.db->run(QString::fromLatin1(c.sql));
            ADD_FAILURE() << "the driver ran it";
        } catch (const StorageError& e) {
            driverMessage = e.what();
        }
        try {
            RowStore::read(*c.db, QString::fromLatin1(c.sql));
            ADD_FAILURE() << "the store read it";
        } catch (const StorageError& e) {
            EXPECT_EQ(std::string(e.what()), driverMessage);
            EXPECT_EQ(e.code() & 0xff, c.code);
        }
        try {
            RowStore::each(*c.db, QString::fromLatin1(c.sql), [](const RowRef&) {});
            ADD_FAILURE() << "the store read it a row at a time";
        } catch (const StorageError& e) {
            EXPECT_EQ(std::string(e.what()), driverMessage);
            EXPECT_EQ(e.code() & 0xff, c.code);
        }
    }
    // The connection still reads afterwards.
    EXPECT_EQ(RowStore::read(*db, QString::fromLatin1(HomeScreen::kCategories)).size(), 9);
}

TEST_F(RowStoreTest, KeepsAboutTheSizeOfItsValues) {
    const QString text(200, QLatin1Char('v'));
    db->run(QStringLiteral("BEGIN"));
    for (int i = 0; i < 1000; ++i)
        insert(QStringLiteral("bank_master"), text);
    db->run(QStringLiteral("COMMIT"));
    const RowStore store = RowStore::read(*db, listStatementFor(recordKindFor(5), 0));
    ASSERT_EQ(store.size(), 1000);
    ASSERT_EQ(store.columnCount(), 14);
    // 12 texts of 200 bytes and two integers a row, and a few bytes of
    // bookkeeping a value.
    const std::size_t values = 1000 * (12 * 200 + 2 * 8);
    EXPECT_GE(store.heapBytes(), values);
    EXPECT_LE(store.heapBytes(), values + values / 20);
    // A short list takes a few KiB, not a large block.
    EXPECT_LE(RowStore::read(*db, QString::fromLatin1(HomeScreen::kCategories)).heapBytes(), 4096u);
}

TEST_F(RowStoreTest, AListOfSeveralStatementsGivesEachRowFromItsOwn) {
    RowListModel model({[](const RowRef& row) { return row.text(u"A"); },
                        [](const RowRef& row) { return row.text(u"B"); },
                        {}});
    std::vector<std::pair<int, int>> inserted;
    QObject::connect(
        &model, &QAbstractItemModel::rowsInserted,
        [&](const QModelIndex&, int first, int last) { inserted.emplace_back(first, last); });
    model.setRows(RowStore::read(*db, QStringLiteral("select 'a1' as A, 1 as K union all "
                                                     "select 'a2', 2")));
    model.appendRows(RowStore{});
    model.appendRows(RowStore::read(*db, QStringLiteral("select 'b1' as A, 'x' as B")));
    model.appendRows(RowStore::read(*db, QStringLiteral("select 'c1' as A where 0")));
    model.appendRows(RowStore::read(*db, QStringLiteral("select 'd1' as A, 'y' as B")));

    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{2, 2}, {3, 3}}));
    ASSERT_EQ(model.count(), 4);
    ASSERT_EQ(model.rowCount(), 4);
    const struct {
        const char* first;
        const char* second;
        Row row;
    } rows[] = {
        {"a1", "", {{"A", QStringLiteral("a1")}, {"K", qint64(1)}}},
        {"a2", "", {{"A", QStringLiteral("a2")}, {"K", qint64(2)}}},
        {"b1", "x", {{"A", QStringLiteral("b1")}, {"B", QStringLiteral("x")}}},
        {"d1", "y", {{"A", QStringLiteral("d1")}, {"B", QStringLiteral("y")}}},
    };
    for (int i = 0; i < 4; ++i) {
        const QModelIndex at = model.index(i, 0);
        EXPECT_EQ(model.data(at, RowListModel::FirstLine).toString(), rows[i].first) << i;
        EXPECT_EQ(model.data(at, RowListModel::SecondLine).toString(), rows[i].second) << i;
        EXPECT_EQ(model.rowAt(i), rows[i].row) << i;
    }
    EXPECT_FALSE(model.rowAt(4).has_value());
    EXPECT_FALSE(model.rowAt(-1).has_value());

    model.setRows(RowStore{});
    EXPECT_EQ(model.count(), 0);
    EXPECT_FALSE(model.rowAt(0).has_value());
}

} // namespace
} // namespace tavrel
