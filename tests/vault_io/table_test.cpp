// The CSV and JSON tables that export writes and import reads, and the
// matching of a password manager's header to a website login's fields.
#include "cli/csv.h"
#include "cli/json_table.h"

#include <QBuffer>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace tavrel::cli {
namespace {

using Rows = QList<QStringList>;

Rows valuesOf(const Table& table) {
    Rows rows;
    for (const TableRow& row : table.rows)
        rows << row.values;
    return rows;
}

QList<qsizetype> linesOf(const Table& table) {
    QList<qsizetype> lines;
    for (const TableRow& row : table.rows)
        lines << row.line;
    return lines;
}

TEST(Csv, ReadsTheVariantsOtherProgramsWrite) {
    struct Case {
        const char* name;
        QByteArray file;
        QStringList columns;
        Rows rows;
        QList<qsizetype> lines;
    };
    const Case cases[] = {
        {"LF, no final line break",
         "name,url\na,b\nc,d",
         {"name", "url"},
         {{"a", "b"}, {"c", "d"}},
         {2, 3}},
        {"CRLF", "name,url\r\na,b\r\nc,d\r\n", {"name", "url"}, {{"a", "b"}, {"c", "d"}}, {2, 3}},
        {"CR alone", "name,url\ra,b\r", {"name", "url"}, {{"a", "b"}}, {2}},
        {"UTF-8 byte-order mark",
         "\xEF\xBB\xBFname,url\r\nCaf\xC3\xA9,b\r\n",
         {"name", "url"},
         {{QStringLiteral("Caf\u00e9"), "b"}},
         {2}},
        {"UTF-16 byte-order mark",
         QByteArray("\xFF\xFEn\0,\0u\0\n\0x\0,\0y\0", 16),
         {"n", "u"},
         {{"x", "y"}},
         {2}},
        {"quoted commas and doubled quotes",
         "name,notes\n\"Smith, J.\",\"say \"\"hi\"\"\"\n",
         {"name", "notes"},
         {{"Smith, J.", "say \"hi\""}},
         {2}},
        {"quoted line breaks are kept as written, lines still counted",
         "name,notes\n\"a\",\"one\ntwo\r\nthree\"\nb,c\n",
         {"name", "notes"},
         {{"a", "one\ntwo\r\nthree"}, {"b", "c"}},
         {2, 5}},
        {"empty fields, blanks kept, blank lines skipped",
         "a,b,c\n\n , ,\n\"\",x,\"\"\n\n",
         {"a", "b", "c"},
         {{" ", " ", ""}, {"", "x", ""}},
         {3, 4}},
        {"a quoted empty record in a single column is a value",
         "a\n\"\"\nx\n",
         {"a"},
         {{""}, {"x"}},
         {2, 3}},
        {"header only", "name,url\r\n", {"name", "url"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Table table = readCsv(c.file);
        EXPECT_EQ(table.columns, c.columns);
        EXPECT_EQ(valuesOf(table), c.rows);
        EXPECT_EQ(linesOf(table), c.lines);
        for (const QStringList& row : valuesOf(table))
            for (const QString& value : row)
                EXPECT_FALSE(value.isNull()) << "CSV values are texts, never null";
    }
}

TEST(Csv, AMalformedFileIsReportedWithTheLineOfItsFault) {
    struct Case {
        const char* name;
        QByteArray file;
        qsizetype line;
        const char* says;
    };
    const Case cases[] = {
        {"unterminated quote, reported where it opens", "a,b\nx,y\nz,\"open\nmore\nstill\n", 3,
         "never closed"},
        {"stray quote in an unquoted field", "a,b\nx,y\nab\"c,d\n", 3, "quote inside a field"},
        {"text after a closing quote", "a,b\n\"x\"y,z\n", 2, "must be doubled"},
        {"after a quoted line break", "a,b\n\"1\n2\",ok\nq,\"bad\"!\n", 4, "must be doubled"},
        {"too few fields", "name,url,username\nx,y,z\nonly,two\n", 3,
         "2 fields where the header has 3"},
        {"too many fields", "name,url\nx,y,z\n", 2, "3 fields where the header has 2"},
        {"not UTF-8", "a,b\nok,fine\nbad,\xC3\x28\n", 3, "not valid UTF-8"},
        {"empty file", "", 1, "no header"},
        {"blank lines only", "\r\n\r\n", 1, "no header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readCsv(c.file);
            ADD_FAILURE() << "read without complaint";
        } catch (const TableError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("line %1: ").arg(c.line)))
                << e.what();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << e.what();
        }
    }
}

TEST(Csv, WhatIsWrittenReadsBackExactly) {
    const QStringList columns{"Category", "Name, full", "Notes"};
    const Rows rows{
        {"Websites", "plain", "with \"quotes\""},
        {"", " leading and trailing ", "line\nbreaks\r\nof both\rkinds"},
        {"emoji \U0001F600", "tab\tinside", "a,b,c"},
        {"", "", ""},
    };
    const QByteArray file = writeCsv(columns, rows);
    EXPECT_TRUE(file.startsWith("Category,\"Name, full\",Notes\r\n")) << file.toStdString();
    EXPECT_TRUE(file.contains("\r\n,,\r\n")) << "an empty record stays a record";
    const Table table = readCsv(file);
    EXPECT_EQ(table.columns, columns);
    EXPECT_EQ(valuesOf(table), rows);

    // One column: an empty value must not become a blank line.
    const Table single = readCsv(writeCsv({"Notes"}, {{""}, {"x"}, {QString()}}));
    EXPECT_EQ(valuesOf(single), (Rows{{""}, {"x"}, {""}}));
}

// The reader holds the file a piece (64 KiB) at a time: what crosses a
// piece's end (a long quoted field with line breaks of both kinds, a UTF-16
// character, a CR LF) reads as in one piece, and a fault deep in the file
// still names its line.
TEST(Csv, AFileReadPieceByPieceReadsAsAWholeAndNamesTheLineOfALateFault) {
    Rows rows;
    const QString longNote = QString(70000, QLatin1Char('x')) + QStringLiteral("\r\nü\rend");
    for (int i = 0; i < 12000; ++i) {
        rows << QStringList{QStringLiteral("r%1 ✓").arg(i),
                            i == 5000 ? longNote : QStringLiteral("n")};
    }
    const QByteArray utf8 = writeCsv({"Name", "Notes"}, rows);
    ASSERT_GT(utf8.size(), 3 * 64 * 1024);
    EXPECT_EQ(valuesOf(readCsv(utf8)), rows);
    // UTF-16 cuts pieces at any byte, a character or a CR LF in two.
    for (const auto& [bom, order] : {std::pair{QByteArray("\xFF\xFE"), QStringEncoder::Utf16LE},
                                     std::pair{QByteArray("\xFE\xFF"), QStringEncoder::Utf16BE}}) {
        QStringEncoder encoder(order);
        const QByteArray utf16 = bom + QByteArray(encoder(QString::fromUtf8(utf8)));
        EXPECT_EQ(valuesOf(readCsv(utf16)), rows);
    }

    QByteArray late = "a,b\n";
    for (int i = 2; i < 5000; ++i)
        late += "some text of the row," + QByteArray::number(i) + "\n";
    late += "bad,\xC3\x28\n";
    try {
        readCsv(late);
        ADD_FAILURE() << "read without complaint";
    } catch (const TableError& e) {
        EXPECT_EQ(e.line(), 5000) << e.what();
    }
}

TEST(Json, WhatIsWrittenReadsBackExactlyNullsAndLoneSurrogatesIncluded) {
    const QStringList columns{"Category", "Login", "Notes"};
    const QString lone = QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00);
    const Rows rows{
        {"Websites", "me@example.org", "quote \" backslash \\ newline\n tab\t bell\x07"},
        {"Notes", QString(), QStringLiteral("")},
        {"emoji \U0001F600", lone, "/"},
    };
    const QByteArray file = writeJsonTable(columns, rows);
    EXPECT_TRUE(file.contains("{\"Category\": \"Notes\", \"Login\": null, \"Notes\": \"\"}"))
        << file.toStdString();
    EXPECT_TRUE(file.contains("\\ud800x\\udc00")) << "a lone surrogate is escaped";
    EXPECT_TRUE(file.contains("\\u0007"));

    const Table table = readJsonTable(file);
    EXPECT_EQ(table.columns, columns);
    EXPECT_EQ(valuesOf(table), rows);
    EXPECT_TRUE(table.rows[1].values[1].isNull());
    EXPECT_FALSE(table.rows[1].values[2].isNull());
    EXPECT_EQ(linesOf(table), (QList<qsizetype>{1, 2, 3}));

    EXPECT_EQ(valuesOf(readJsonTable(writeJsonTable(columns, {}))), Rows{});
}

TEST(Json, ReadsMembersInAnyOrderAndRejectsWhatIsNotATableOfTexts) {
    const Table table = readJsonTable("\xEF\xBB\xBF[{\"b\": \"1\", \"a\": \"2\"}, {\"c\": \"3\"}]");
    EXPECT_EQ(table.columns, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(valuesOf(table), (Rows{{"2", "1", QString()}, {QString(), QString(), "3"}}));

    struct Case {
        QByteArray file;
        qsizetype line;
        const char* says;
    };
    const Case cases[] = {
        {"[\n{\"a\": \"1\"},\n{\"a\": \"2\"\n]", 4, "line 4: not JSON"},
        {"{\"a\": \"1\"}", 0, "not a JSON array"},
        {"[{\"a\": \"1\"}, \"x\"]", 2, "record 2: not a JSON object"},
        {"[{\"a\": \"1\"}, {\"a\": 2}]", 2, "record 2: the value of \"a\" is neither text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        try {
            readJsonTable(c.file);
            ADD_FAILURE() << "read without complaint";
        } catch (const TableError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << e.what();
        }
    }
}

// Read a row at a time, a JSON table gives what readJsonTable gives, over
// texts longer than a piece and characters across pieces' ends; a file
// that is not plainly such a table is left to readJsonTable, which names
// its fault as before.
TEST(Json, ATableReadARowAtATimeIsTheTableReadWhole) {
    const QString lone = QString(QChar(0xD800)) + "x" + QChar(0xDC00);
    Rows many;
    for (int i = 0; i < 3000; ++i) {
        many << QStringList{QStringLiteral("Grüße 🙂 \"%1\"\\").arg(i),
                            i % 7 ? QString() : QStringLiteral(""),
                            i == 5 ? QString(70000, u'ß') : lone + "\n\t\x01"};
    }
    const QByteArray big = writeJsonTable({"Category", "Record", "Value"}, many);
    const QByteArray plain[] = {
        big,
        "\xEF\xBB\xBF[{\"b\": \"1\", \"a\": \"2\"}, {\"c\": \"3\"}, {}]\n",
        " [ ] ",
        "[{\"a\": \"\\u00e9\\ud83d\\ude00\\/\\b\\f\", \"b\": null}]",
    };
    for (const QByteArray& file : plain) {
        SCOPED_TRACE(file.left(60).toStdString());
        QByteArray copy = file;
        QBuffer buffer(&copy);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        const auto stream = JsonTableStream::open(buffer);
        ASSERT_TRUE(stream);
        const Table whole = readJsonTable(file);
        EXPECT_EQ(stream->columns(), whole.columns);
        Table streamed;
        TableRow row;
        while (stream->next(row))
            streamed.rows << row;
        EXPECT_TRUE(valuesOf(streamed) == valuesOf(whole));
        ASSERT_EQ(streamed.rows.size(), whole.rows.size());
        for (qsizetype r = 0; r < whole.rows.size(); ++r) {
            EXPECT_EQ(streamed.rows[r].line, whole.rows[r].line);
            for (qsizetype c = 0; c < whole.columns.size(); ++c)
                EXPECT_EQ(streamed.rows[r].values[c].isNull(), whole.rows[r].values[c].isNull());
        }
    }
    const QByteArray notPlain[] = {
        "[\n{\"a\": \"1\"},\n{\"a\": \"2\"\n]", // not JSON
        "{\"a\": \"1\"}",                       // not an array
        "[{\"a\": \"1\"}, \"x\"]",              // not an object
        "[{\"a\": \"1\"}, {\"a\": 2}]",         // a number
        "[{\"a\": {\"b\": \"c\"}}]",            // nested
        "[{\"a\": \"1\", \"a\": \"2\"}]",       // a name twice
        "[{\"a\": \"1\"},]",                    // a comma too many
        "[{\"a\": \"1\"}] x",                   // more after the array
        "[{\"a\": \"\x01\"}]",                  // a control character
        "[{\"a\": \"\\x\"}]",                   // an unknown escape
        "[{\"a\": \"\xC3\"}]",                  // not UTF-8
        "[{\"a\": nul}]",
        "",
    };
    for (const QByteArray& file : notPlain) {
        SCOPED_TRACE(file.toStdString());
        QByteArray copy = file;
        QBuffer buffer(&copy);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        EXPECT_FALSE(JsonTableStream::open(buffer));
        EXPECT_EQ(buffer.pos(), 0) << "left at its start for readJsonTable";
    }
}

TEST(ColumnMatch, PasswordManagerHeadersMapToAWebsiteLogin) {
    struct Case {
        const char* exporter;
        QStringList header;
        QList<qsizetype> columns; // RNAME, SERVER, LOGIN, PWD, NOTES
        QStringList missing;
        QStringList unknown;
    };
    const Case cases[] = {
        {"browser", {"name", "url", "username", "password", "note"}, {0, 1, 2, 3, 4}, {}, {}},
        {"any order, any case, blanks around",
         {" Password ", "URL", "Title", "Notes", "UserName"},
         {2, 1, 4, 0, 3},
         {},
         {}},
        {"login_ columns",
         {"folder", "favorite", "type", "name", "notes", "fields", "login_uri", "login_username",
          "login_password", "login_totp"},
         {3, 6, 7, 8, 4},
         {},
         {"folder", "favorite", "type", "fields", "login_totp"}},
        {"extra and grouping",
         {"url", "username", "password", "extra", "name", "grouping"},
         {4, 0, 1, 2, 3},
         {},
         {"grouping"}},
        {"missing columns",
         {"website", "user", "password"},
         {-1, 0, 1, 2, -1},
         {"RNAME", "NOTES"},
         {}},
        {"a second column for one field is not used",
         {"url", "website", "comments", "notes"},
         {-1, 0, -1, -1, 3},
         {"RNAME", "LOGIN", "PWD"},
         {"website", "comments"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exporter);
        const ColumnMatch match = matchColumns(c.header, kWebsiteLoginColumns);
        EXPECT_EQ(match.columns, c.columns);
        EXPECT_EQ(match.missing, c.missing);
        EXPECT_EQ(match.unknown, c.unknown);
    }
}

TEST(ColumnMatch, ACsvFileReadsIntoWebsiteLoginFields) {
    const Table table =
        readCsv("\xEF\xBB\xBF"
                "url,username,password,extra,name,grouping\r\n"
                "https://example.org,me,\"p,w\"\"d\",\"two\r\nlines\",Example,\r\n");
    const ColumnMatch match = matchColumns(table.columns, kWebsiteLoginColumns);
    ASSERT_EQ(table.rows.size(), 1);
    QStringList fields;
    for (qsizetype column : match.columns)
        fields << table.rows[0].values.value(column);
    EXPECT_EQ(fields,
              (QStringList{"Example", "https://example.org", "me", "p,w\"d", "two\r\nlines"}));
}

} // namespace
} // namespace tavrel::cli
