// 1Password: its CSV export of logins (Title, Url, Username, Password,
// OTPAuth, Favorite, Archived, Tags, Notes). Each row becomes a website
// login; the one-time password's address, the tags and any other column go
// into the notes under their names.
#include "cli/importers/csv_export.h"

namespace tavrel::cli::importers_by_program {

namespace {

const std::initializer_list<const char*> kBookkeeping{"Favorite", "Archived"};

class OnePasswordCsv final : public Importer {
public:
    std::string_view name() const override { return "1password-csv"; }
    QString label() const override { return QStringLiteral("1Password CSV"); }
    bool recognises(const QByteArray& head) const override {
        // Older versions write Website or Login URL for the address.
        return csvHeaderHas(head, {"Title", "Username", "Password"}, {"Group"}) &&
               (csvHeaderHas(head, {"Url"}) || csvHeaderHas(head, {"Website"}) ||
                csvHeaderHas(head, {"Login URL"}));
    }
    void read(QIODevice& file, const ItemSink& sink, QStringList& notes) const override {
        readCsvExport(file, kBookkeeping, notes, [&](CsvColumns& c, const TableRow& row) {
            const QStringList& v = row.values;
            ForeignItem item{linePlace(row.line), ItemKind::Website, {}, {}};
            item.values.insert(QStringLiteral("RNAME"), c.value(v, {"Title"}));
            item.values.insert(QStringLiteral("SERVER"),
                               c.value(v, {"Url", "Website", "Login URL"}));
            item.values.insert(QStringLiteral("LOGIN"), c.value(v, {"Username"}));
            item.values.insert(QStringLiteral("PWD"), c.value(v, {"Password"}));
            NotesText text;
            text.text(c.value(v, {"Notes", "notesPlain"}));
            otherColumns(text, c, v, kBookkeeping);
            item.values.insert(QStringLiteral("NOTES"), text.result());
            item.intoNotes = text.moved();
            sink(std::move(item));
        });
    }
};

} // namespace

const Importer& onePasswordCsv() {
    static const OnePasswordCsv importer;
    return importer;
}

} // namespace tavrel::cli::importers_by_program
