// What the template tests share: a vault fixture that designs templates
// through the designer, writes templates and records behind the screens'
// backs, and opens the template screens as the app does.
#pragma once

#include "screens/record_kind.h"
#include "screens/template_fields.h"
#include "screens/template_list_screen.h"
#include "support/vault_fixture.h"

#include <QStringList>

#include <map>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tavrel::testing {

// Field titles by field number; the others stay empty.
using Titles = std::map<int, QString>;

class TemplateFixture : public VaultFixture {
protected:
    static QString input(int i) { return template_fields::input(i); }
    static QString column(int i) { return template_fields::column(i); }

    // Types a template into the designer on top and saves it; returns the
    // id of its home row (read before "Saved" is answered, which it is).
    qint64 typeAndSave(const QString& name, const QString& description, const Titles& titles) {
        type(QStringLiteral("txtDname"), name);
        type(QStringLiteral("txtDesc"), description);
        for (const auto& [i, title] : titles)
            type(input(i), title);
        tap(QStringLiteral("btnSave"));
        EXPECT_EQ(openMessageText(), "Saved");
        const qint64 id = control(QStringLiteral("lblBID")).text().toLongLong();
        answer(MessageButton::Ok);
        EXPECT_EQ(topClass(), "tmpl_view");
        return id;
    }

    // A new template, designed as the user does: designer, typing, Save, OK.
    qint64 design(const QString& name, const Titles& titles, const QString& description = {}) {
        EXPECT_TRUE(navigator->push(QStringLiteral("tmpl_entry")));
        return typeAndSave(name, description, titles);
    }

    // The template's two rows as the template list reads them.
    Rows templateRows() { return sql(QString::fromLatin1(TemplateListScreen::kTemplates)); }

    Row templateRow(qint64 homeId) {
        for (const Row& row : templateRows()) {
            if (row.value("HRID").toLongLong() == homeId) return row;
        }
        return {};
    }

    // A record of the template, written as the record editor writes it.
    qint64 addRecord(qint64 templateId, const QStringList& values) {
        QVariantMap params{{QStringLiteral(":T"), templateId}};
        QStringList columns{QStringLiteral("TMPLID")};
        QStringList names{QStringLiteral(":T")};
        for (int i = 1; i <= template_fields::kCount; ++i) {
            columns << column(i);
            names << QLatin1Char(':') + column(i);
            params.insert(QLatin1Char(':') + column(i), encrypt(values.value(i - 1)));
        }
        sql(QStringLiteral("INSERT INTO tmpl_data (%1) VALUES (%2)")
                .arg(columns.join(QLatin1Char(',')), names.join(QLatin1Char(','))),
            params);
        return sql(QStringLiteral("SELECT max(TDID) AS K FROM tmpl_data"))
            .value(0)
            .value("K")
            .toLongLong();
    }

    qint64 records(qint64 templateId) {
        return sql(QStringLiteral("SELECT count(*) AS N FROM tmpl_data WHERE TMPLID=:T"),
                   {{QStringLiteral(":T"), templateId}})
            .value(0)
            .value("N")
            .toLongLong();
    }

    // The ViewData the record list hands the template record editor.
    static ViewData templateData(qint64 templateId, const QString& title,
                                 std::optional<Row> record = std::nullopt) {
        ViewData v;
        v.title = title;
        v.templateId = templateId;
        if (record) v.record = templateKind().choose(std::move(*record));
        return v;
    }

    // The record as the record list reads it.
    Row listedRecord(qint64 key) {
        return sql(QStringLiteral("select * from tmpl_data WHERE TDID=:K"),
                   {{QStringLiteral(":K"), key}})
            .value(0);
    }

    void openRecordEditor(qint64 templateId, std::optional<qint64> key = std::nullopt) {
        std::optional<Row> row;
        if (key) row = listedRecord(*key);
        ASSERT_TRUE(navigator->push(QStringLiteral("tmpl_data"),
                                    templateData(templateId, QStringLiteral("Template"), row)));
        ASSERT_EQ(topClass(), "tmpl_data");
    }

    // The fields the editor on top shows, by number.
    std::vector<int> shownFields() {
        std::vector<int> shown;
        for (int i = 1; i <= template_fields::kCount; ++i) {
            if (control(QStringLiteral("vg%1").arg(i)).isVisible()) shown.push_back(i);
        }
        return shown;
    }
};

} // namespace tavrel::testing
