// The records of a vault as the command line reads and writes them: through
// the record kinds' descriptions and statements (src/screens/record_kind.h,
// kinds/), never a second copy of them. The categories are the home
// screen's, the records of a category its record list's, the fields and
// captions the editor's (a template's captions are its titles), and a record
// is written with its editor's save statement and parameters.
//
// Tavrel's own export is one table of four columns, one row per field:
//
//   Category  the category's title
//   Record    the record's place in its category (1, 2, ...); empty on the
//             rows of a template's definition
//   Field     the field's caption (a template record's: its title); on a
//             definition row "Description" or "Field N title"
//   Value     the field's text, decrypted
//   Template  a template's id (the row id of its home row) on each of its
//             rows; empty for a built-in category. Exports of earlier
//             builds have no such column, and their templates are told by
//             name.
//
// The rows of a category stand together, a template's definition first,
// then its records in the order the record list shows them, each record's
// fields in the order of its form (a template record's all nineteen).
#pragma once

#include "app/secret_memory.h"
#include "cli/command.h"
#include "cli/login_code.h"
#include "cli/table.h"
#include "screens/nets/record_nets.h"
#include "screens/record_kind.h"
#include "screens/search_lines.h"
#include "storage/database.h"
#include "storage/row_store.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tavrel::cli {

struct Category {
    qint64 id = 0; // the row id of its home row
    QString title;
    QString description;
    const RecordKind* kind = nullptr;
};

// One field of a record as its editor shows it.
struct ShownField {
    const Field* field = nullptr; // in the kind's description
    QString caption;
    bool shownInEditor = true; // false for a template field without a title
};

// The categories of a vault as the home screen lists them.
QList<Category> categoriesOf(Database& db);
// A record as its category's list shows it. Read for output as it is
// (Vault::ListedForm::Output), a line kept in the clear as UTF-8 comes as
// its bytes alone, valid until the next record; every other line, and every
// line read for texts, as a QString.
struct ListedRecord {
    qint64 key = 0;
    QString first;
    QString second;
    std::optional<std::string_view> firstBytes;
    std::optional<std::string_view> secondBytes;
};

class Vault {
public:
    // Opens dataDir/tavrel.db under the key of dataDir/vault.key, with the
    // login code from `code` (unlockVault); a missing or malformed vault or
    // key, and a code that is wrong or cannot be had, are a CommandError
    // (status 2). Nothing is created.
    Vault(const QString& dataDir, const CodeSource& code);
    // The vault the app has open: its connection `db`, borrowed for this
    // object's life, and a copy of the key it holds while unlocked.
    Vault(const QString& dataDir, Database& db, const VaultKey& key);
    ~Vault();

    Database& database() { return *db_; }
    const QString& dataDir() const { return dataDir_; }
    const VaultKey& vaultKey() const { return key_; }

    QList<Category> categories();
    // By title (exactly, else ignoring case, when that names one), else by
    // row id. A CommandError (status 2) when none or several match.
    Category category(const QString& name);

    // The records of a category one at a time, in its record list's order,
    // read through the connection's own handle: nothing is kept but the row
    // in hand.
    void eachRecord(const Category& category, const std::function<void(const RowRef&)>& use);
    // Each record's key and two lines, as ls and search write them, read
    // with only the columns they need.
    enum class ListedForm { Texts, Output };
    void eachListed(const Category& category, const std::function<void(const ListedRecord&)>& use,
                    ListedForm form = ListedForm::Texts);
    // The records of a category as search reads them, one at a time, in
    // its list's order: the key and only the columns searchLinesOf() may
    // read (the kind, the list's lines, the template and every field a
    // search may read), not the masked ones nor those no editor shows.
    void eachSearched(const Category& category, const std::function<void(const RowRef&)>& use);
    // A template category's titles and secret fields; none for a built-in
    // kind or a template without its definition.
    std::optional<TemplateShape> templateShape(const Category& category);
    // The record of the category's list with that key, read alone.
    std::optional<Row> record(const Category& category, qint64 key);
    // How many records the category's list holds, counted by SQLite.
    qint64 count(const Category& category);
    // Runs `work` in one read transaction, so that a count and the rows read
    // after it agree while another program writes the vault.
    void reading(const std::function<void()>& work);
    // The template's titles, F1..F19 ('' for NULL); empty for a built-in
    // kind and for a template without its definition.
    QStringList titles(const Category& category);
    QString templateDescription(const Category& category);
    // The editor's fields of a category, captioned.
    std::vector<ShownField> fields(const Category& category, const QStringList& titles) const;
    // A field's text as its editor shows it: decrypted, NULL as ''.
    QString value(const Row& record, const Field& field) const;
    QString value(const RowRef& record, const Field& field) const;
    // The record's key, the value of its kind's key column.
    qint64 key(const Category& category, const Row& record) const;
    qint64 key(const Category& category, const RowRef& record) const;
    // The record list's two lines.
    QString line(const Row& record, bool first) const;
    QString line(const RowRef& record, bool first) const;

    // Tavrel's own export: every category's records and every template,
    // each row handed to `use` as it is read (kExportColumns' values).
    using ExportRowSink = std::function<void(const QStringList& row)>;
    void eachExportRow(const ExportRowSink& use);
    // The same of the trash, newest first: a deleted record under its
    // category, its Record "trash 1", "trash 2", ... in each; a deleted
    // template's definition with the Record "trash", then the records it
    // holds. `unreadable` counts the entries that do not open.
    void eachExportTrashRow(int& unreadable, const ExportRowSink& use);
    // Those rows kept, for a caller that wants them all at once.
    QList<QStringList> exportRows();
    QList<QStringList> exportTrashRows(int& unreadable);

    // The category a trash entry belongs to: a deleted record's (a template
    // record's is its template), or a deleted template's own (its name, its
    // id and the template kind); none when it is gone.
    std::optional<Category> categoryOf(const nets::TrashEntry& entry,
                                       const std::vector<nets::StoredRow>& rows);

    QString decrypt(const QString& stored) const;
    QString encrypt(const QString& text);

private:
    QString dataDir_;
    VaultKey key_;
    std::unique_ptr<Database> ownDb_; // none when the connection is borrowed
    Database* db_ = nullptr;
};

// The statement that counts the rows of a category's list statement:
// count(*) over its table and condition, without its order; empty where the
// kind has no list.
QString countStatementFor(const RecordKind& kind, qint64 templateId);
// The list statement reading only the key and the columns of the two
// lines (and the kind the list selects by).
QString linesStatementFor(const RecordKind& kind, qint64 templateId);
// The list statement reading only the key and the columns a search of the
// kind reads (see Vault::eachSearched).
QString searchStatementFor(const RecordKind& kind, qint64 templateId);
// The statement that reads the one row of that list with the key `key`.
QString recordStatementFor(const RecordKind& kind, qint64 templateId, qint64 key);

inline const QStringList kExportColumns{QStringLiteral("Category"), QStringLiteral("Record"),
                                        QStringLiteral("Field"), QStringLiteral("Value"),
                                        QStringLiteral("Template")};

// What an import writes, worked out a row at a time: its templates and
// targets, and how many records it holds (the records themselves are
// written or dropped as they come, never kept).
struct ImportPlan {
    struct NewTemplate {
        QString name;
        QString description;
        QStringList titles;
        qint64 sourceId = 0; // its id in the export; kept when this vault leaves it free
    };
    struct Target {
        QString title;
        const RecordKind* kind = nullptr;
        qint64 templateId = 0; // a template's id; 0 for one still to create
        int newTemplate = -1;  // its index in `templates` when it is to be created
        QStringList titles;    // a template's titles
        qint64 records = 0;
    };
    struct Record {
        int target = 0;
        // The texts of the record by the columns of its fields; a column the
        // file gives no value for is absent (and written as the empty text).
        QHash<QString, QString> values;
    };
    std::vector<NewTemplate> templates;
    std::vector<Target> targets;
    qint64 records = 0;
    QStringList notes; // what the reader of the file should know (columns ignored, ...)
};

// Writes an import as it is planned, inside the caller's transaction: each
// new template with the designer's statements when the planner meets it,
// each record with its editor's save statement when it is complete.
class ImportWriter {
public:
    explicit ImportWriter(Vault& vault);
    ~ImportWriter();
    ImportWriter(const ImportWriter&) = delete;
    ImportWriter& operator=(const ImportWriter&) = delete;

    // Makes plan.templates[index]; its id is kept when this vault leaves it
    // free.
    void createTemplate(const ImportPlan& plan, std::size_t index);
    void writeRecord(const ImportPlan& plan, const ImportPlan::Record& record);

private:
    struct Writer;
    const Writer& writerFor(const ImportPlan& plan, int target);

    Vault& vault_;
    std::vector<qint64> created_; // the ids of the templates made, by index
    std::vector<std::unique_ptr<Writer>> writers_;
};

// Plans an import a row at a time, in file order; with a writer, writes
// each template and record as it comes. A fault names its line (CSV) or
// record (JSON): CommandError, status 2; the caller's transaction then
// leaves the vault as it was.
class ImportPlanner {
public:
    virtual ~ImportPlanner() = default;
    virtual void take(const TableRow& row) = 0;
    // The plan, once every row is taken.
    virtual ImportPlan finish() = 0;
};

// Tavrel's own table (CSV or JSON) of those columns.
std::unique_ptr<ImportPlanner> ownImportPlanner(Vault& vault, const QStringList& columns, bool json,
                                                ImportWriter* writer);
// Another program's CSV into one built-in category, its columns matched by
// name to the kind's fields; the notes about its columns are made at once.
std::unique_ptr<ImportPlanner> foreignImportPlanner(const QStringList& columns,
                                                    const Category& category, ImportWriter* writer);
// Whether a table's header is that of Tavrel's own export.
bool isOwnTable(const QStringList& columns);

} // namespace tavrel::cli
