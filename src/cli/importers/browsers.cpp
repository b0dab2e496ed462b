// The browsers' saved passwords: Chrome's and Edge's CSV (name, url,
// username, password, note) and Firefox's (url, username, password,
// httpRealm, formActionOrigin, guid and three times). Each row becomes a
// website login.
#include "cli/importers/csv_export.h"

#include <QUrl>

namespace tavrel::cli::importers_by_program {

namespace {

const std::initializer_list<const char*> kChromeBookkeeping{};

class ChromeCsv final : public Importer {
public:
    std::string_view name() const override { return "chrome-csv"; }
    QString label() const override { return QStringLiteral("Chrome or Edge CSV"); }
    bool recognises(const QByteArray& head) const override {
        return csvHeaderHas(head, {"name", "url", "username", "password"});
    }
    void read(QIODevice& file, const ItemSink& sink, QStringList& notes) const override {
        readCsvExport(file, kChromeBookkeeping, notes, [&](CsvColumns& c, const TableRow& row) {
            const QStringList& v = row.values;
            ForeignItem item{linePlace(row.line), ItemKind::Website, {}, {}};
            item.values.insert(QStringLiteral("RNAME"), c.value(v, {"name"}));
            item.values.insert(QStringLiteral("SERVER"), c.value(v, {"url"}));
            item.values.insert(QStringLiteral("LOGIN"), c.value(v, {"username"}));
            item.values.insert(QStringLiteral("PWD"), c.value(v, {"password"}));
            NotesText text;
            text.text(c.value(v, {"note", "notes"}));
            otherColumns(text, c, v, kChromeBookkeeping);
            item.values.insert(QStringLiteral("NOTES"), text.result());
            item.intoNotes = text.moved();
            sink(std::move(item));
        });
    }
};

const std::initializer_list<const char*> kFirefoxBookkeeping{"guid", "timeCreated", "timeLastUsed",
                                                             "timePasswordChanged"};

class FirefoxCsv final : public Importer {
public:
    std::string_view name() const override { return "firefox-csv"; }
    QString label() const override { return QStringLiteral("Firefox CSV"); }
    bool recognises(const QByteArray& head) const override {
        return csvHeaderHas(head, {"url", "username", "password", "httpRealm", "formActionOrigin"});
    }
    void read(QIODevice& file, const ItemSink& sink, QStringList& notes) const override {
        readCsvExport(file, kFirefoxBookkeeping, notes, [&](CsvColumns& c, const TableRow& row) {
            const QStringList& v = row.values;
            const QString url = c.value(v, {"url"});
            ForeignItem item{linePlace(row.line), ItemKind::Website, {}, {}};
            // Firefox keeps no name: the site's host names the login.
            const QString host = QUrl(url).host();
            item.values.insert(QStringLiteral("RNAME"), host.isEmpty() ? url : host);
            item.values.insert(QStringLiteral("SERVER"), url);
            item.values.insert(QStringLiteral("LOGIN"), c.value(v, {"username"}));
            item.values.insert(QStringLiteral("PWD"), c.value(v, {"password"}));
            NotesText text;
            text.field(QStringLiteral("httpRealm"), c.value(v, {"httpRealm"}));
            text.field(QStringLiteral("formActionOrigin"), c.value(v, {"formActionOrigin"}));
            otherColumns(text, c, v, kFirefoxBookkeeping);
            item.values.insert(QStringLiteral("NOTES"), text.result());
            item.intoNotes = text.moved();
            sink(std::move(item));
        });
    }
};

} // namespace

const Importer& chromeCsv() {
    static const ChromeCsv importer;
    return importer;
}

const Importer& firefoxCsv() {
    static const FirefoxCsv importer;
    return importer;
}

} // namespace tavrel::cli::importers_by_program
