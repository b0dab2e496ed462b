// Another program's export brought into a vault: the importer chosen (by
// name, or recognised from the file's start), its items laid out as a plan
// (which category and record each becomes, which fields went into the
// notes), and written in one transaction. Shared by tavrel-cli import and
// the app; nothing here prints.
#pragma once

#include "cli/importers/importer.h"
#include "cli/vault_records.h"

#include <QIODevice>

#include <string_view>
#include <utility>
#include <vector>

namespace tavrel::cli {

// The importer named `from` (CommandError, status 2, for a name no importer
// has); without a name, the one whose program wrote `file` (its start is
// peeked at, not read); null when none did.
const Importer* chooseImporter(QIODevice& file, const std::string_view* from);

// The --from names, in the order recognition tries them.
std::vector<std::string> importerNames();

struct ForeignPlanRow {
    QString place;    // "line 4", "item 2"
    QString category; // the category's title
    QString record;   // the record's name as its list shows it (never a secret field)
    QStringList intoNotes;
};

struct ForeignCounts {
    // Records per category, in the order the categories were first met.
    std::vector<std::pair<QString, qint64>> perCategory;
    qint64 records = 0;
};

class ForeignImport {
public:
    using Encrypt = std::function<QString(const QString& text)>;
    // Into the vault of `db`, whose categories are `categories`
    // (categoriesOf), its secret fields encrypted by `encrypt`: what the
    // command line's Vault gives, and what the app holds while unlocked.
    ForeignImport(Database& db, QList<Category> categories, Encrypt encrypt,
                  const Importer& importer);
    ForeignImport(Vault& vault, const Importer& importer);
    ~ForeignImport();

    // Reads the whole file and says what each item would become; nothing
    // is written. `each` receives the rows in file order.
    ForeignCounts plan(QIODevice& file, QStringList& notes,
                       const std::function<void(const ForeignPlanRow&)>& each);
    // Reads the file and writes each item as it comes, all in one
    // transaction: a fault in the file (ImportError, TableError) or in the
    // vault (StorageError) leaves the vault as it was.
    ForeignCounts write(QIODevice& file, QStringList& notes);

private:
    struct Target;
    Target& targetOf(ItemKind kind);
    ForeignPlanRow rowOf(const ForeignItem& item, Target& target) const;
    void count(ForeignCounts& counts, const Target& target) const;

    Database& db_;
    Encrypt encrypt_;
    const Importer& importer_;
    QList<Category> categories_;
    std::vector<std::unique_ptr<Target>> targets_;
};

} // namespace tavrel::cli
