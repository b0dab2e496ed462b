/*
 * Opens a vault for the command line, reads its categories and records in the clear, and writes
 * imported tables into it. A Vault is built from a data directory, or around a database and key
 * that are already open; its list, count, search and single-record statements all derive from the
 * one list statement of a kind. Export walks categories into rows of five columns: category,
 * record, field, value, template id. Import goes the other way: a planner takes table rows one by
 * one into an ImportPlan and, when it has an ImportWriter, hands over templates and records as
 * soon as they are complete. A new template must reach createTemplate before its first record
 * reaches writeRecord, and finish() must be called once at the end, since the last record of an
 * own-format table is still pending until then.
 */
#include "cli/vault_records.h"

#include "app/field_cipher.h"
#include "app/nonce_source.h"
#include "app/vault_key.h"
#include "app/vault_switch.h"
#include "cli/cli.h"
#include "screens/kinds/kinds.h"
#include "screens/template_fields.h"
#include "storage/vault_check.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace tavrel::cli {

namespace {

// Written by the export as the field name of a template's description row and compared by
// OwnImport::takeTitle, so a changed text would make earlier exports unreadable.
const QString kDescription = QStringLiteral("Description");

// `i` counts from 1, so the first title is "Field 1 title". Export and import both build the text
// here, which keeps them matching.
QString titleCaption(int i) {
    return QStringLiteral("Field %1 title").arg(i);
}

// The template kind's fields F1..F19: its form without the template's id.
bool isTemplateValue(const Field& field) {
    return field.kind != FieldKind::Label;
}

// Built on the first call and then left unchanged: Vault::fields hands out pointers into this
// vector, so it must not be altered or rebuilt while the process runs. The field at index i
// belongs to title i + 1.
const std::vector<Field>& templateFields() {
    static const std::vector<Field> fields = [] {
        std::vector<Field> out;
        for (const Field& f : templateKind().editor.fields) {
            if (isTemplateValue(f)) out.push_back(f);
        }
        return out;
    }();
    return fields;
}

} // namespace

// ---- reading ----

Vault::Vault(const QString& dataDir, const CodeSource& code) : dataDir_(dataDir) {
    // A restore that was cut short is finished first, so that the key and
    // the vault read here are a pair.
    if (const QString error = settleRestore(dataDir); !error.isEmpty()) {
        throw CommandError(kExitUsage, error);
    }
    // Asked before the database or the key file is opened; a non-empty answer is the message to
    // refuse with.
    if (const QString linked = linkedVaultFile(dataDir); !linked.isEmpty()) {
        throw CommandError(kExitUsage, linked);
    }
    const QString file = QDir(dataDir).filePath(QStringLiteral("tavrel.db"));
    // Tested before a Database is constructed, so a directory without a vault ends here with the
    // path in the message instead of as a storage error.
    if (!QFileInfo(file).isFile()) {
        throw CommandError(kExitUsage, QStringLiteral("no vault: %1 does not exist").arg(file));
    }
    const KeyFile keyFile = readKeyFile(dataDir);
    if (keyFile.kind == KeyFile::Kind::Missing) {
        throw CommandError(
            kExitUsage,
            QStringLiteral("no vault key: the file %1 does not exist").arg(keyFile.path));
    }
    // A key file that is there but cannot be used brings its own message; only the missing one
    // above is worded here.
    if (!keyFile.readable()) throw CommandError(kExitUsage, keyFile.error);
    // Declared outside the try because its outcome is judged after it; a StorageError raised while
    // opening, inspecting or unlocking the database goes through the one catch below.
    Unlocked unlocked;
    try {
        // ownDb_ holds the database for the life of this Vault, while the other methods go through
        // db_, which the second constructor points at a database owned elsewhere.
        ownDb_ = std::make_unique<Database>(file);
        db_ = ownDb_.get();
        // What the start refuses is not read or written here either: a
        // trigger could turn an import into a delete.
        if (const QStringList foreign = foreignObjects(*db_); !foreign.isEmpty()) {
            throw CommandError(kExitUsage,
                               QStringLiteral("the vault %1 holds what Tavrel did not make (%2); "
                                              "Tavrel does not start with it either")
                                   .arg(file, foreign.join(QStringLiteral(", "))));
        }
        unlocked = unlockDataDir(dataDir, *db_, keyFile, storedLoginCode(*db_), code);
    } catch (const StorageError& e) {
        // A storage failure keeps the exit status that exitStatusOf gives it, unlike the refusals
        // around it, which all end with kExitUsage.
        throw CommandError(exitStatusOf(e), QString::fromStdString(e.what()) +
                                                QStringLiteral(" (") + e.reason() +
                                                QLatin1Char(')'));
    }
    if (!unlocked.ok()) throw CommandError(kExitUsage, unlocked.error);
    key_ = std::move(unlocked.key);
}

// Works on a database the caller has open. ownDb_ stays empty, so `db` must outlive this Vault;
// the key is cloned, so the caller keeps its own. None of the checks of the other constructor run
// here, and no restore is settled.
Vault::Vault(const QString& dataDir, Database& db, const VaultKey& key)
    : dataDir_(dataDir), key_(key.clone()), db_(&db) {}

Vault::~Vault() = default;

QString Vault::decrypt(const QString& stored) const {
    return decryptField(stored, key_.text());
}

QString Vault::encrypt(const QString& text) {
    // Many fields are written within one millisecond here; the nonce source
    // gives each a nonce of its own, so no two share a key stream.
    return encryptField(text, key_.text(),
                        NonceSource::process().next(QDateTime::currentMSecsSinceEpoch()));
}

QList<Category> Vault::categories() {
    return categoriesOf(*db_);
}

// The kind is stored as the address of what recordKindFor returns. Vault::categoryOf compares such
// addresses to tell built-in kinds apart, so a kind must not be copied on its way here.
QList<Category> categoriesOf(Database& db) {
    QList<Category> out;
    for (const Row& row : db.run(QString::fromLatin1(kCategoryStatement))) {
        out << Category{row.value(QStringLiteral("rowid")).toLongLong(),
                        row.value(QStringLiteral("DNAME")).toString(),
                        row.value(QStringLiteral("DESC")).toString(),
                        &recordKindFor(row.value(QStringLiteral("DID")))};
    }
    return out;
}

// Looks for the exact title first, then the title without regard to case, then the id. With
// categories "Bank" and "bank", the name "Bank" finds the first, while "BANK" matches both and is
// refused with their ids. A category titled "7" is found before the one whose id is 7.
Category Vault::category(const QString& name) {
    const QList<Category> all = categories();
    QList<Category> exact;
    QList<Category> folded;
    for (const Category& c : all) {
        if (c.title == name) exact << c;
        if (c.title.compare(name, Qt::CaseInsensitive) == 0) folded << c;
    }
    // The folded matches include the exact ones, so they count only when there is no exact match;
    // otherwise "Bank" would be ambiguous beside "bank".
    const QList<Category>& found = !exact.isEmpty() ? exact : folded;
    if (found.size() == 1) return found.front();
    if (found.size() > 1) {
        QStringList ids;
        for (const Category& c : found)
            ids << QString::number(c.id);
        throw CommandError(kExitUsage, QStringLiteral("several categories are called \"%1\" "
                                                      "(ids %2); name one by its id")
                                           .arg(name, ids.join(QStringLiteral(", "))));
    }
    // The id comes last, so a title made of digits stays reachable by its name. `number` has to be
    // tested along with the id, because toLongLong also answers 0 for text that is no number.
    bool number = false;
    const qint64 id = name.toLongLong(&number);
    for (const Category& c : all) {
        if (number && c.id == id) return c;
    }
    throw CommandError(kExitUsage, QStringLiteral("no category \"%1\" (tavrel-cli ls lists "
                                                  "them)")
                                       .arg(name));
}

// Streams the rows in list order with the columns of the list statement. A kind without a list
// statement gives no call of `use` and no error.
void Vault::eachRecord(const Category& category, const std::function<void(const RowRef&)>& use) {
    const QString statement = listStatementFor(*category.kind, category.id);
    if (!statement.isEmpty()) RowStore::each(*db_, statement, use);
}

namespace {

// A list statement in its parts: every one is "select ... from TABLE
// [WHERE ...] [ORDER BY ...]"; the tests of the counts and of show hold
// each kind to it.
struct ListParts {
    QString select;    // "select ..."
    QString fromWhere; // " from TABLE [WHERE ...]"
    QString order;     // " ORDER BY ..." or empty
};

// Cuts at the first " from " and the last " ORDER BY ". "select * from T WHERE X=1 ORDER BY Y"
// becomes "select *", " from T WHERE X=1" and " ORDER BY Y"; the parts keep their leading blanks,
// so they can be joined again as they are. An empty statement has no " from " and gives nullopt.
std::optional<ListParts> listParts(const RecordKind& kind, qint64 templateId) {
    const QString list = listStatementFor(kind, templateId);
    const qsizetype from = list.indexOf(QLatin1String(" from "), 0, Qt::CaseInsensitive);
    if (from < 0) return std::nullopt;
    qsizetype order = list.lastIndexOf(QLatin1String(" ORDER BY "), -1, Qt::CaseInsensitive);
    // Without an ORDER BY the index is -1, which is below `from`; taking the whole length instead
    // gives fromWhere the rest of the text and leaves `order` empty.
    if (order < from) order = list.size();
    return ListParts{list.left(from), list.mid(from, order - from), list.mid(order)};
}

} // namespace

// Reads just the key and the two list lines of each record. One ListedRecord is filled anew for
// every row, so `use` must copy what it wants to keep. In the Output form a line stored in the
// clear arrives as a view of its bytes, which own nothing, and its text is empty; a decrypted line
// arrives as text in either form.
void Vault::eachListed(const Category& category,
                       const std::function<void(const ListedRecord&)>& use, ListedForm form) {
    const RecordKind& kind = *category.kind;
    const QString statement = linesStatementFor(kind, category.id);
    if (statement.isEmpty()) return;
    // Every row of a category's list is of its kind (its SCREEN, or none for
    // a template's); the columns are looked up once.
    int key = -1;
    // -1 stands for a line the kind does not have; its text then stays empty.
    int first = -1;
    int second = -1;
    // Column positions come from the row store, which is first at hand inside the callback, so the
    // lookup waits for the first row.
    bool looked = false;
    ListedRecord record;
    const auto line = [this](const RowStore& store, qsizetype row, int column,
                             const ListLine& which) {
        if (column < 0) return QString();
        const QString stored = store.text(row, column);
        return which.decrypted ? decrypt(stored) : stored;
    };
    RowStore::each(*db_, statement, [&](const RowRef& ref) {
        const RowStore& store = ref.store();
        if (!looked) {
            key = store.column(kind.editor.keyColumn);
            first = kind.first.column.isEmpty() ? -1 : store.column(kind.first.column);
            second = kind.second.column.isEmpty() ? -1 : store.column(kind.second.column);
            looked = true;
        }
        const qsizetype row = ref.index();
        record.key = key < 0 ? 0 : store.value(row, key).toLongLong();
        const auto take = [&](int column, const ListLine& which, QString& text,
                              std::optional<std::string_view>& bytes) {
            // The record is reused, so without this reset a row could carry the bytes of the row
            // before it.
            bytes.reset();
            // An encrypted line cannot go out as stored bytes; it has to pass through decrypt()
            // and so takes the text way.
            if (form == ListedForm::Output && column >= 0 && !which.decrypted) {
                bytes = store.utf8(row, column);
            }
            // Text is made only where no bytes were set, so a line is carried by one of the two
            // and not by both.
            text = bytes ? QString() : line(store, row, column, which);
        };
        take(first, kind.first, record.first, record.firstBytes);
        take(second, kind.second, record.second, record.secondBytes);
        use(record);
    });
}

// Rows here hold the key, the list's lines and the columns a search reads. Other columns may be
// absent, so take a whole record from record() or eachRecord().
void Vault::eachSearched(const Category& category, const std::function<void(const RowRef&)>& use) {
    const QString statement = searchStatementFor(*category.kind, category.id);
    if (!statement.isEmpty()) RowStore::each(*db_, statement, use);
}

// Built-in categories have no shape and give nullopt. The lambda lends this vault's database to
// the shared reader.
std::optional<TemplateShape> Vault::templateShape(const Category& category) {
    if (!category.kind->isTemplate()) return std::nullopt;
    return readTemplateShape(
        [this](const QString& sql, const QVariantMap& params) { return db_->run(sql, params); },
        category.id);
}

// Keeps the list's own FROM and WHERE, so the number agrees with the rows the list gives; the
// order is dropped, as it does not affect a count. "select * from T WHERE X=1 ORDER BY Y" becomes
// "select count(*) as N from T WHERE X=1".
QString countStatementFor(const RecordKind& kind, qint64 templateId) {
    const std::optional<ListParts> parts = listParts(kind, templateId);
    return parts ? QStringLiteral("select count(*) as N") + parts->fromWhere : QString();
}

namespace {

// The list statement reading `columns` (with the key and the list's lines
// before them) instead of every column; the list statement itself where it
// does not read them all with "*".
QString narrowedStatement(const RecordKind& kind, qint64 templateId, const QStringList& more) {
    // With key K, lines A and B and `more` = {B, C}, "select * from T ORDER BY A" becomes "select
    // K,A,B,C from T ORDER BY A": the B in `more` is already there and is not added again.
    const std::optional<ListParts> parts = listParts(kind, templateId);
    if (!parts || !parts->select.trimmed().endsWith(u'*'))
        return listStatementFor(kind, templateId);
    QStringList columns{kind.editor.keyColumn};
    for (const ListLine* line : {&kind.first, &kind.second}) {
        if (!line->column.isEmpty()) columns << line->column;
    }
    for (const QString& column : more) {
        if (!columns.contains(column)) columns << column;
    }
    // Dropping the star leaves "select " with its blank, so the column names can follow directly.
    QString select = parts->select.trimmed();
    select.chop(1);
    return select + columns.join(u',') + parts->fromWhere + parts->order;
}

} // namespace

// No further columns are asked for, which leaves the key and the list lines that eachListed reads.
QString linesStatementFor(const RecordKind& kind, qint64 templateId) {
    return narrowedStatement(kind, templateId, {});
}

// For a built-in kind only the fields that searchable() accepts are added. For a template all of
// its fields are read, since this function sees the kind and the id but not the template's shape.
QString searchStatementFor(const RecordKind& kind, qint64 templateId) {
    QStringList columns;
    if (kind.isTemplate()) {
        // A template record's template, then its nineteen fields: its shape
        // says which of them a search reads.
        columns << QStringLiteral("TMPLID");
        for (int i = 1; i <= template_fields::kCount; ++i)
            columns << template_fields::column(i);
    } else {
        for (const Field& field : kind.editor.fields) {
            if (searchable(field)) columns << field.column;
        }
    }
    return narrowedStatement(kind, templateId, columns);
}

// Adds the key to the list's condition. For key 5 in column K, "select * from T WHERE X=1 ORDER BY
// Y" becomes "select * from T WHERE X=1 AND K=5", and a list without a WHERE gets " WHERE K=5".
// AND binds tighter than OR in SQL, so a list's WHERE must not hold a bare OR. The key is a number
// and can stand in the text unquoted.
QString recordStatementFor(const RecordKind& kind, qint64 templateId, qint64 key) {
    const std::optional<ListParts> parts = listParts(kind, templateId);
    if (!parts) return {};
    const bool where = parts->fromWhere.contains(QLatin1String(" where "), Qt::CaseInsensitive);
    return parts->select + parts->fromWhere +
           (where ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + kind.editor.keyColumn +
           QLatin1Char('=') + QString::number(key);
}

// The list's own condition is still in the statement, so a key that exists in the table but not in
// this category's list is not found and gives nullopt.
std::optional<Row> Vault::record(const Category& category, qint64 key) {
    const QString statement = recordStatementFor(*category.kind, category.id, key);
    if (statement.isEmpty()) return std::nullopt;
    const Rows rows = db_->run(statement);
    if (rows.isEmpty()) return std::nullopt;
    return rows.front();
}

// A category whose kind has no list statement counts as 0.
qint64 Vault::count(const Category& category) {
    const QString statement = countStatementFor(*category.kind, category.id);
    if (statement.isEmpty()) return 0;
    const Rows rows = db_->run(statement);
    return rows.isEmpty() ? 0 : rows.front().value(QStringLiteral("N")).toLongLong();
}

// Runs `work` inside one database transaction, so that several reads, such as a count followed by
// the list, see the same state of the vault.
void Vault::reading(const std::function<void()>& work) {
    db_->transaction(work);
}

// Gives one entry for every template field, empty titles included, so index i is the title of
// field i + 1. A built-in category, or a template without a definition row, gives an empty list.
// The titles pass through typed() as those of an import do, which is what makes the two comparable
// in resolveTemplate.
QStringList Vault::titles(const Category& category) {
    if (!category.kind->isTemplate()) return {};
    const Rows definition = db_->run(definitionStatementFor(category.id));
    if (definition.isEmpty()) return {};
    QStringList out;
    for (int i = 1; i <= template_fields::kCount; ++i) {
        out << template_fields::typed(
            definition.front().value(template_fields::column(i)).toString());
    }
    return out;
}

QString Vault::templateDescription(const Category& category) {
    return template_fields::typed(category.description);
}

// The returned entries point at fields of the kind or of templateFields() and do not own them. A
// template gives all of its fields, also those without a title: they have an empty caption and
// false as the last member. Only the kind and `titles` are read here, which OwnImport::addTarget
// relies on.
std::vector<ShownField> Vault::fields(const Category& category, const QStringList& titles) const {
    std::vector<ShownField> out;
    if (category.kind->isTemplate()) {
        const std::vector<Field>& fields = templateFields();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // value() answers an empty string past the end, so a short or empty `titles` makes the
            // remaining fields untitled.
            const QString title = titles.value(static_cast<qsizetype>(i));
            out.push_back(ShownField{&fields[i], title, !title.isEmpty()});
        }
        return out;
    }
    for (const Field& field : category.kind->editor.fields) {
        if (field.column.isEmpty() || field.kind == FieldKind::Label) continue;
        out.push_back(ShownField{&field, field.caption, true});
    }
    return out;
}

// A NULL column is answered before any decryption, with an empty string that is not a null
// QString. Only fields marked encrypted go through decrypt().
QString Vault::value(const Row& record, const Field& field) const {
    const QVariant stored = record.value(field.column);
    if (stored.isNull()) return QStringLiteral("");
    return field.encrypted ? decrypt(stored.toString()) : stored.toString();
}

// The same rules as above, for a row that is still being streamed.
QString Vault::value(const RowRef& record, const Field& field) const {
    const QVariant stored = record.value(field.column);
    if (stored.isNull()) return QStringLiteral("");
    return field.encrypted ? decrypt(stored.toString()) : stored.toString();
}

qint64 Vault::key(const Category& category, const Row& record) const {
    return record.value(category.kind->editor.keyColumn).toLongLong();
}

qint64 Vault::key(const Category& category, const RowRef& record) const {
    return record.value(category.kind->editor.keyColumn).toLongLong();
}

// `first` picks the first or the second line of the list. Which column that is and whether it is
// decrypted is settled in listLineOf; this only lends it the key.
QString Vault::line(const Row& record, bool first) const {
    return listLineOf(record, first, [this](const QString& stored) { return decrypt(stored); });
}

QString Vault::line(const RowRef& record, bool first) const {
    return listLineOf(record, first, [this](const QString& stored) { return decrypt(stored); });
}

// A template with id 12 called "Wifi" gives ("Wifi", "", "Description", ..., "12"), then its rows
// "Field 1 title" and so on, then its records as ("Wifi", "1", title, value, "12"). The definition
// has to come before the records, because OwnImport refuses a title once records have begun.
void Vault::eachExportRow(const ExportRowSink& use) {
    for (const Category& category : categories()) {
        const QStringList titles = this->titles(category);
        // A template is told by its id: two of one name, or one named like
        // a built-in category, come back as they were.
        const QString templateId =
            category.kind->isTemplate() ? QString::number(category.id) : QStringLiteral("");
        if (category.kind->isTemplate()) {
            use({category.title, QStringLiteral(""), kDescription, templateDescription(category),
                 templateId});
            // Untitled fields get a row too, with an empty value, and so does every field of a
            // template whose definition is absent.
            for (int i = 1; i <= template_fields::kCount; ++i) {
                use({category.title, QStringLiteral(""), titleCaption(i),
                     titles.value(i - 1, QStringLiteral("")), templateId});
            }
        }
        const std::vector<ShownField> fields = this->fields(category, titles);
        // A record's number is its place in this category's list, counted from 1. It is not the
        // record's key and serves only to tell which rows belong together.
        qsizetype place = 0;
        // One list is reused for all rows of the category, with only places 1 to 3 changing, so a
        // sink must copy a row it keeps, as exportRows does.
        QStringList row{category.title, QString(), QString(), QString(), templateId};
        eachRecord(category, [&](const RowRef& record) {
            row[1] = QString::number(++place);
            for (const ShownField& shown : fields) {
                row[2] = shown.caption;
                row[3] = value(record, *shown.field);
                use(row);
            }
        });
    }
}

QList<QStringList> Vault::exportRows() {
    QList<QStringList> rows;
    eachExportRow([&rows](const QStringList& row) { rows << row; });
    return rows;
}

QList<QStringList> Vault::exportTrashRows(int& unreadable) {
    QList<QStringList> rows;
    eachExportTrashRow(unreadable, [&rows](const QStringList& row) { rows << row; });
    return rows;
}

// Finds the category a trash entry belongs to. Nullopt means that the entry has no rows, that its
// kind is unknown, or that no category of the vault fits it any more; eachExportTrashRow counts
// these as unreadable.
std::optional<Category> Vault::categoryOf(const nets::TrashEntry& entry,
                                          const std::vector<nets::StoredRow>& rows) {
    if (rows.empty()) return std::nullopt;
    const Row& first = rows.front().columns;
    if (entry.kind == nets::kTemplateKind) {
        // A deleted template is described from its own first stored row, which must be the one
        // holding DNAME and DESC; the vault's category list is not asked.
        return Category{entry.key, first.value(QStringLiteral("DNAME")).toString(),
                        first.value(QStringLiteral("DESC")).toString(), &templateKind()};
    }
    const RecordKind* kind = nets::kindNamed(entry.kind);
    if (!kind) return std::nullopt;
    for (const Category& c : categories()) {
        // Templates are told apart by the record's TMPLID, built-in categories by their kind
        // alone.
        if (kind->isTemplate()
                ? c.kind->isTemplate() && c.id == first.value(QStringLiteral("TMPLID")).toLongLong()
                : c.kind == kind) {
            return c;
        }
    }
    return std::nullopt;
}

// Writes the trash in the same five columns, with "trash" or "trash N" as the record, which is how
// OwnImport knows the rows to leave out. `unreadable` is set to 0 first and then counts the
// entries that could not be opened or placed. A vault without the net tables gives no rows.
void Vault::eachExportTrashRow(int& unreadable, const ExportRowSink& use) {
    unreadable = 0;
    if (!nets::hasNetTables(*db_)) return;
    nets::RecordNets nets(*db_, key_);
    // Numbers run on per category title over the whole trash: two deleted records of "Wifi" become
    // "trash 1" and "trash 2", even when entries of other categories lie between them.
    QHash<QString, int> places;
    const auto addRecord = [&](const Category& category, const QStringList& titles,
                               const Row& record) {
        const QString place = QStringLiteral("trash %1").arg(++places[category.title]);
        const QString templateId =
            category.kind->isTemplate() ? QString::number(category.id) : QStringLiteral("");
        for (const ShownField& shown : fields(category, titles)) {
            use({category.title, place, shown.caption, value(record, *shown.field), templateId});
        }
    };
    for (const nets::TrashEntry& entry : nets.trash()) {
        const auto opened = nets.open(entry);
        const std::optional<Category> category = opened ? categoryOf(entry, *opened) : std::nullopt;
        if (!category) {
            ++unreadable;
            continue;
        }
        // categoryOf gives nothing for an entry without rows, so front() has a row from here on.
        if (entry.kind != nets::kTemplateKind) {
            addRecord(*category, category->kind->isTemplate() ? titles(*category) : QStringList{},
                      opened->front().columns);
            continue;
        }
        // A deleted template: its definition, then the records it holds.
        Row definition;
        // The definition is picked by its table name, not by its place among the stored rows. If
        // there is none, all titles come out empty.
        for (const nets::StoredRow& row : *opened) {
            if (row.table == QStringLiteral("tmpl_def")) definition = row.columns;
        }
        QStringList titled;
        for (int i = 1; i <= template_fields::kCount; ++i) {
            titled << template_fields::typed(
                definition.value(template_fields::column(i)).toString());
        }
        const QString templateId = QString::number(category->id);
        use({category->title, QStringLiteral("trash"), kDescription,
             template_fields::typed(category->description), templateId});
        for (int i = 1; i <= template_fields::kCount; ++i) {
            use({category->title, QStringLiteral("trash"), titleCaption(i), titled.value(i - 1),
                 templateId});
        }
        // The held records take their captions from the titles gathered above, as the definition
        // lies in the trash with them. A record that cannot be opened is counted by itself and the
        // others still go out.
        for (const nets::TrashEntry& held : nets.heldBy(entry.id)) {
            const auto record = nets.open(held);
            if (!record || record->empty()) {
                ++unreadable;
                continue;
            }
            addRecord(*category, titled, record->front().columns);
        }
    }
}

// ---- planning an import ----

bool isOwnTable(const QStringList& columns) {
    // Compares sorted, trimmed names, so the columns may stand in any order, but the set must be
    // exactly the five export names or the first four of them. One extra column makes the table a
    // foreign one.
    QStringList header;
    for (const QString& name : columns)
        header << name.trimmed();
    header.sort();
    // Exports of earlier builds have no Template column.
    for (QStringList wanted : {kExportColumns, kExportColumns.mid(0, 4)}) {
        wanted.sort();
        if (header == wanted) return true;
    }
    return false;
}

namespace {

// Works as a state machine over consecutive rows. A group is a run of rows with the same category
// and template id. For a template, rows without a record number collect its titles while target_
// is -1, and the first record row settles which template they mean. A record ends only when
// another number, another group or finish() comes, so it is written one step after its last field
// was read.
class OwnImport final : public ImportPlanner {
public:
    OwnImport(Vault& vault, const QStringList& columns, bool json, ImportWriter* writer)
        : vault_(vault), json_(json), writer_(writer), categories_(vault.categories()) {
        // columns_ holds, for each export column in its fixed order, its index in the file, or -1
        // when the file lacks it. The rest of the class can then ask for columns 0 to 4 whatever
        // order the file uses.
        for (const QString& name : kExportColumns) {
            qsizetype at = -1;
            for (qsizetype i = 0; i < columns.size(); ++i) {
                if (columns[i].trimmed() == name) at = i;
            }
            columns_ << at;
        }
    }

    void take(const TableRow& row) override {
        // Kept first, so that a fault raised anywhere below names this row.
        line_ = row.line;
        // What an export --with-trash wrote of the trash stays out.
        const QString record = row.values.value(columns_[1]);
        // Decided before any grouping, so a trash row neither ends the open record nor is checked
        // for faults.
        if (record == QLatin1String("trash") || record.startsWith(QLatin1String("trash "))) {
            ++trash_;
            return;
        }
        // Without a Template column the index is -1 and value() gives an empty string, which
        // stands for no template id.
        take(row.values.value(columns_[0]), record, row.values.value(columns_[2]),
             row.values.value(columns_[3]), template_fields::typed(row.values.value(columns_[4])));
    }

    // Writes the record still open and settles a template that ended without records. The plan is
    // moved out, so the planner cannot be used afterwards.
    ImportPlan finish() override {
        endGroup();
        if (trash_ > 0) {
            plan_.notes << QStringLiteral("%1 rows of the trash left out").arg(trash_);
        }
        return std::move(plan_);
    }

private:
    [[noreturn]] void fault(const QString& what) const {
        throw CommandError(kExitUsage,
                           QStringLiteral("%1 %2: %3")
                               .arg(json_ ? QStringLiteral("record") : QStringLiteral("line"))
                               .arg(line_)
                               .arg(what));
    }

    void take(const QString& category, const QString& record, const QString& field,
              const QString& value, const QString& templateId) {
        if (category.isEmpty()) fault(QStringLiteral("the category is empty"));
        // The id is compared as well as the title: "Wifi" with id 12 followed by "Wifi" with id 15
        // makes two groups. inGroup_ covers the first row, when there is nothing to compare with
        // yet.
        if (!inGroup_ || category != groupTitle_ || templateId != groupTemplateId_) {
            endGroup();
            // With a Template column, its id says what a template is; an
            // earlier export's template begins with its titles.
            startGroup(category, templateId,
                       hasTemplateColumn() ? !templateId.isEmpty() : record.isEmpty());
        }
        // An empty record number marks a row of a template's definition. In a built-in group
        // startGroup has already set target_, so takeTitle refuses such a row.
        if (record.isEmpty()) {
            takeTitle(field, value);
            return;
        }
        bool number = false;
        const qint64 place = record.toLongLong(&number);
        if (!number || place < 1)
            fault(QStringLiteral("the record \"%1\" is not a number from 1 "
                                 "on")
                      .arg(record));
        // The first record row closes the definition. The template can be looked up only now,
        // since its titles may come in any order before this.
        if (target_ < 0) resolveTemplate();
        // Only the number of the row before counts: 1, 1, 3, 3 gives two records, and 1, 2, 1
        // gives three. haveRecord_ is needed because recordPlace_ keeps its number from the
        // previous group, which may have ended with the very number this one starts with.
        if (!haveRecord_ || place != recordPlace_) {
            endRecord();
            haveRecord_ = true;
            recordPlace_ = place;
            current_ = ImportPlan::Record{target_, {}};
        }
        const QString column = columnFor(field);
        if (column.isEmpty()) {
            fault(QStringLiteral("%1 has no field \"%2\"").arg(groupTitle_, field));
        }
        // The insertion also marks the column as filled, which columnFor depends on. A field named
        // more often than the category has it is therefore refused and does not overwrite the
        // earlier value.
        current_.values.insert(column, template_fields::typed(value));
    }

    // The column of the field captioned `caption`; empty when there is none.
    QString columnFor(const QString& caption) const {
        // A template may give two fields one title: the first not yet filled.
        for (const ShownField& shown : fields_) {
            // With two fields titled "Code", the first "Code" row of a record fills the first
            // field and the second row the second. Untitled fields work the same way under an
            // empty caption, so their rows must keep the order in which they were exported.
            if (shown.caption == caption && !current_.values.contains(shown.field->column)) {
                return shown.field->column;
            }
        }
        return {};
    }

    bool hasTemplateColumn() const { return columns_[4] >= 0; }

    // Resets the state of a group. A built-in category gets its target at once; a template is left
    // with target_ at -1 until resolveTemplate has its titles.
    void startGroup(const QString& title, const QString& templateId, bool isTemplate) {
        inGroup_ = true;
        groupTitle_ = title;
        groupTemplateId_ = templateId;
        sourceId_ = 0;
        if (!templateId.isEmpty()) {
            bool number = false;
            sourceId_ = templateId.toLongLong(&number);
            // Ids start at 1, which leaves 0 free to mean that the file gave no id.
            if (!number || sourceId_ < 1) {
                fault(QStringLiteral("the template id \"%1\" is not a number from 1 on")
                          .arg(templateId));
            }
        }
        target_ = -1;
        haveRecord_ = false;
        fields_.clear();
        if (isTemplate) {
            // A null string, not merely an empty one, marks a part that has not been given;
            // takeTitle refuses a part that is no longer null.
            titles_ = QStringList(template_fields::kCount, QString());
            description_ = QString();
            return;
        }
        const Category* found = nullptr;
        for (const Category& c : categories_) {
            // Templates are passed over, so one that shares its name with a built-in category is
            // not taken for it.
            if (!c.kind->isTemplate() && c.title == title) found = &c;
        }
        if (!found) {
            fault(QStringLiteral("no built-in category \"%1\" (a template's rows begin with its "
                                 "titles)")
                      .arg(title));
        }
        if (!found->kind->hasRecords()) {
            fault(QStringLiteral("the category \"%1\" holds no records").arg(title));
        }
        // Template id 0 and new template -1 mark a target that has nothing to do with templates.
        addTarget(ImportPlan::Target{title, found->kind, 0, -1, {}, 0});
    }

    void takeTitle(const QString& field, const QString& value) {
        // target_ is set from the start in a built-in group, and in a template from its first
        // record on, so this one test turns away titles in both places.
        if (target_ >= 0 || haveRecord_) {
            fault(QStringLiteral("a template's titles come before its records"));
        }
        if (field == kDescription) {
            if (!description_.isNull()) fault(QStringLiteral("the description is given twice"));
            description_ = template_fields::typed(value);
            return;
        }
        for (int i = 1; i <= template_fields::kCount; ++i) {
            // "Field 3 title" is stored at index 2. The order of the rows does not matter, and a
            // title that is not given stays null.
            if (field == titleCaption(i)) {
                if (!titles_[i - 1].isNull()) fault(QStringLiteral("%1 is given twice").arg(field));
                titles_[i - 1] = template_fields::typed(value);
                return;
            }
        }
        fault(QStringLiteral("\"%1\" is not a part of a template's definition (Description, "
                             "Field 1 title ... Field %2 title)")
                  .arg(field)
                  .arg(template_fields::kCount));
    }

    // A template of an export with ids is the one of this file with its
    // id, else the vault's template of that id with the same name and
    // titles (a second import of one export), else a new one. Without ids
    // (an earlier export), it is the one of the vault, or of this file,
    // with the same name and the same titles; a name taken by a template
    // with other titles is refused, so records never land under titles
    // they were not written for.
    void resolveTemplate() {
        QStringList titles;
        for (const QString& t : titles_)
            titles << template_fields::typed(t);
        const QString description = template_fields::typed(description_);
        for (std::size_t i = 0; i < plan_.templates.size(); ++i) {
            const ImportPlan::NewTemplate& planned = plan_.templates[i];
            // With an id, a template planned earlier from this file is matched by the id alone,
            // and a differing name or title is then a fault. Without one, only templates planned
            // without an id and under the same name come into question.
            if (sourceId_ != 0 ? planned.sourceId != sourceId_
                               : planned.sourceId != 0 || planned.name != groupTitle_) {
                continue;
            }
            if (planned.titles != titles || planned.name != groupTitle_) fault(otherTitles());
            addTarget(ImportPlan::Target{groupTitle_, &templateKind(), 0, static_cast<int>(i),
                                         titles, 0});
            return;
        }
        for (const Category& c : categories_) {
            if (!c.kind->isTemplate() || c.title != groupTitle_) continue;
            if (sourceId_ != 0) {
                // A vault template that differs in id or titles is passed over, not refused. If
                // the file has "Wifi" as 12 and the vault's 12 is "Bank", the loop finds nothing,
                // a new template is planned, and createTemplate gives it another id because 12 is
                // in use.
                if (c.id != sourceId_ || vault_.titles(c) != titles) continue;
            } else if (vault_.titles(c) != titles) {
                fault(otherTitles());
            }
            addTarget(ImportPlan::Target{groupTitle_, c.kind, c.id, -1, titles, 0});
            return;
        }
        if (titles.value(0).isEmpty()) {
            fault(QStringLiteral("the template \"%1\" has no title for field 1").arg(groupTitle_));
        }
        plan_.templates.push_back(
            ImportPlan::NewTemplate{groupTitle_, description, titles, sourceId_});
        // Written before its target is added, so that its id is known when the first record asks
        // for it. The index is the template's place in plan_.templates.
        if (writer_) writer_->createTemplate(plan_, plan_.templates.size() - 1);
        addTarget(ImportPlan::Target{groupTitle_, &templateKind(), 0,
                                     static_cast<int>(plan_.templates.size() - 1), titles, 0});
    }

    QString otherTitles() const {
        return sourceId_ != 0
                   ? QStringLiteral("the template %1 (\"%2\") is given twice, with other names "
                                    "or field titles")
                         .arg(sourceId_)
                         .arg(groupTitle_)
                   : QStringLiteral("a template called \"%1\" exists with other field titles; "
                                    "rename one of them")
                         .arg(groupTitle_);
    }

    // The current target is kept as an index, because push_back may move the targets. The Category
    // made here has id 0 and no description, which is enough for Vault::fields.
    void addTarget(ImportPlan::Target target) {
        plan_.targets.push_back(std::move(target));
        target_ = static_cast<int>(plan_.targets.size() - 1);
        const ImportPlan::Target& t = plan_.targets.back();
        Category shape{0, t.title, {}, t.kind};
        fields_ = vault_.fields(shape, t.titles);
    }

    // Counts the open record and hands it to the writer when there is one. Without an open record
    // it does nothing, so callers need not ask first.
    void endRecord() {
        if (!haveRecord_) return;
        plan_.targets[static_cast<std::size_t>(current_.target)].records += 1;
        plan_.records += 1;
        if (writer_) writer_->writeRecord(plan_, current_);
        haveRecord_ = false;
    }

    // The template is resolved before the record is ended. This is also where a template that has
    // only definition rows gets planned and created.
    void endGroup() {
        if (!inGroup_) return;
        if (target_ < 0) resolveTemplate(); // a template without records
        endRecord();
        inGroup_ = false;
    }

    Vault& vault_;
    bool json_;
    // Null when only a plan is wanted; rows are then checked and counted but nothing is written.
    ImportWriter* writer_;
    // The categories as they were at the start. Templates created during the import are not among
    // them, which is why resolveTemplate searches plan_.templates first.
    QList<Category> categories_;
    qsizetype trash_ = 0;
    QList<qsizetype> columns_;
    ImportPlan plan_;
    qsizetype line_ = 0;
    bool inGroup_ = false;
    QString groupTitle_;
    QString groupTemplateId_;
    qint64 sourceId_ = 0; // the group's template id in the file; 0 for none
    // Index into plan_.targets; -1 while a template's titles are still being read.
    int target_ = -1;
    QStringList titles_;
    QString description_;
    std::vector<ShownField> fields_;
    bool haveRecord_ = false;
    qint64 recordPlace_ = 0;
    ImportPlan::Record current_;
};

// The names under which other programs write a field: those that password
// managers use for a website login's columns, then the field's caption and
// its column.
struct ForeignColumns {
    // Owns the bytes that `aliases` points into.
    std::vector<QByteArray> names;
    std::vector<ColumnAliases> aliases;
    // Runs in step with `aliases`: index f means the same field in both, and in the columns of the
    // match made from them.
    std::vector<const Field*> fields;
};

ForeignColumns foreignColumns(const RecordKind& kind) {
    ForeignColumns out;
    std::vector<std::vector<QByteArray>> perField;
    for (const Field& field : kind.editor.fields) {
        if (field.column.isEmpty() || field.kind == FieldKind::Label) continue;
        std::vector<QByteArray> names;
        // The known names of login columns are tried for the web_master table only; other kinds
        // are matched by caption and column name.
        if (kind.editor.table == QStringLiteral("web_master")) {
            for (const ColumnAliases& known : kWebsiteLoginColumns) {
                if (field.column != QLatin1String(known.field)) continue;
                for (const char* name : known.names) {
                    if (name) names.emplace_back(name);
                }
            }
        }
        names.push_back(field.caption.toUtf8());
        names.push_back(field.column.toUtf8());
        perField.push_back(std::move(names));
        out.fields.push_back(&field);
    }
    // ColumnAliases point into the names; keep them in one place that does
    // not move.
    std::size_t total = perField.size();
    // One entry per field for its own column name, plus one per alias: two fields with 4 and 2
    // names need 2 + 6 = 8. With all of it reserved, push_back does not reallocate.
    for (const auto& names : perField)
        total += names.size();
    out.names.reserve(total);
    for (std::size_t f = 0; f < perField.size(); ++f) {
        out.names.push_back(out.fields[f]->column.toUtf8());
        ColumnAliases aliases{out.names.back().constData(), {}};
        std::size_t n = 0;
        for (const QByteArray& name : perField[f]) {
            // The alias array has a fixed size and names beyond it are dropped. Known login names
            // come first in the list, then the caption, then the column, so the last are the first
            // to go.
            if (n == aliases.names.size()) break;
            out.names.push_back(name);
            aliases.names[n++] = out.names.back().constData();
        }
        out.aliases.push_back(aliases);
    }
    return out;
}

// Turns each row into one record of a single built-in category. What each column means is decided
// once from the header, so an unsuitable category or header is refused before any row is taken.
class ForeignCsvImport final : public ImportPlanner {
public:
    ForeignCsvImport(const QStringList& header, const Category& category, ImportWriter* writer)
        : writer_(writer) {
        const RecordKind& kind = *category.kind;
        if (kind.isTemplate() || !kind.hasRecords()) {
            throw CommandError(kExitUsage,
                               QStringLiteral("--category must name a built-in category "
                                              "with records, not \"%1\"")
                                   .arg(category.title));
        }
        columns_ = foreignColumns(kind);
        match_ = matchColumns(header, columns_.aliases);
        // Refused only when not one field has a column. If just some are absent the import goes
        // on, and the plan's notes name them.
        if (match_.missing.size() == static_cast<qsizetype>(columns_.fields.size())) {
            throw CommandError(kExitUsage, QStringLiteral("line 1: no column of the file names a "
                                                          "field of %1 (%2)")
                                               .arg(category.title, header.join(", ")));
        }
        QStringList missing;
        for (std::size_t f = 0; f < columns_.fields.size(); ++f) {
            if (match_.columns[static_cast<qsizetype>(f)] < 0)
                missing << columns_.fields[f]->caption;
        }
        if (!missing.isEmpty()) {
            plan_.notes << QStringLiteral("no column for %1: imported empty")
                               .arg(missing.join(QStringLiteral(", ")));
        }
        // Columns that match no field are not an error, but their contents are lost, so the plan
        // says which they were.
        if (!match_.unknown.isEmpty()) {
            plan_.notes << QStringLiteral("columns ignored: %1")
                               .arg(match_.unknown.join(QStringLiteral(", ")));
        }
        plan_.targets.push_back(ImportPlan::Target{category.title, &kind, 0, -1, {}, 0});
    }

    void take(const TableRow& row) override {
        // columns_.fields are the kind's fields in the order of Vault::fields.
        record_.values.clear();
        for (std::size_t f = 0; f < columns_.fields.size(); ++f) {
            const qsizetype at = match_.columns[static_cast<qsizetype>(f)];
            // A field without a column is left out of the values altogether. A row shorter than
            // the header gives an empty string for the cells it lacks.
            if (at >= 0) {
                record_.values.insert(columns_.fields[f]->column,
                                      template_fields::typed(row.values.value(at)));
            }
        }
        plan_.targets.front().records += 1;
        plan_.records += 1;
        if (writer_) writer_->writeRecord(plan_, record_);
    }

    // Nothing is pending here, since take() completes a record with every row; the plan just moves
    // out.
    ImportPlan finish() override { return std::move(plan_); }

private:
    ImportWriter* writer_;
    ForeignColumns columns_;
    ColumnMatch match_;
    ImportPlan plan_;
    ImportPlan::Record record_;
};

} // namespace

// The planner keeps a reference to `vault` and the bare `writer` pointer, so both must outlive it.
// With a null writer it only plans.
std::unique_ptr<ImportPlanner> ownImportPlanner(Vault& vault, const QStringList& columns, bool json,
                                                ImportWriter* writer) {
    return std::make_unique<OwnImport>(vault, columns, json, writer);
}

// Throws a CommandError already on creation when the category or the header does not fit.
std::unique_ptr<ImportPlanner>
foreignImportPlanner(const QStringList& columns, const Category& category, ImportWriter* writer) {
    return std::make_unique<ForeignCsvImport>(columns, category, writer);
}

// ---- writing ----

struct ImportWriter::Writer {
    // Form, statement and template id are worked out once per target and reused for all its
    // records.
    EditorDescription description;
    QString statement;
    // A template record's template, bound as the number it is; its column
    // is the form's first field (the template's id).
    std::optional<qint64> templateId;
    QString templateIdColumn;
};

ImportWriter::ImportWriter(Vault& vault) : vault_(vault) {}

ImportWriter::~ImportWriter() = default;

// `index` is the place in plan.templates, and the id given here is kept in created_ under the same
// index for writerFor to find.
void ImportWriter::createTemplate(const ImportPlan& plan, std::size_t index) {
    Database& db = vault_.database();
    const ImportPlan::NewTemplate& t = plan.templates[index];
    // A new template keeps the id it had where it was exported when nothing
    // of this vault uses that id, so an export imported into an empty vault
    // exports again as it was; else it gets a new id.
    const auto idIsFree = [&db](qint64 id) {
        // All three tables are asked, not just home: records or a definition left under an id
        // without a home row would otherwise turn up in the new template.
        const QVariantMap p{{QStringLiteral(":ID"), id}};
        return db.run(QStringLiteral("SELECT rowid FROM home WHERE rowid=:ID"), p).isEmpty() &&
               db.run(QStringLiteral("SELECT rowid FROM tmpl_def WHERE TMPLID=:ID"), p).isEmpty() &&
               db.run(QStringLiteral("SELECT rowid FROM tmpl_data WHERE TMPLID=:ID"), p).isEmpty();
    };
    // An id of 0 means that the file gave none.
    const bool keepId = t.sourceId > 0 && idIsFree(t.sourceId);
    QVariantMap home = template_fields::homeParameters(t.name, t.description);
    if (keepId) {
        home.insert(QStringLiteral(":ROWID"), t.sourceId);
        // Only this statement is given a :ROWID; the insert in the other branch leaves the id to
        // the database.
        db.run(QString::fromLatin1(template_fields::kHomeUpdate), home);
    } else {
        db.run(QString::fromLatin1(template_fields::kHomeInsert), home);
    }
    if (created_.size() <= index) created_.resize(index + 1, 0);
    // lastInsertId has to be read before the definition is inserted below, as that insert would
    // change it.
    created_[index] = keepId ? t.sourceId : db.lastInsertId();
    QVariantMap definition = template_fields::definitionParameters(t.titles);
    // Ties the titles to the home row; titles() and the check for a free id look for this TMPLID.
    definition.insert(QStringLiteral(":TMPLID"), created_[index]);
    db.run(QString::fromLatin1(template_fields::kDefinitionInsert), definition);
}

// Builds the writer of a target on its first record and reuses it. The vector may grow later, but
// it holds pointers, so a reference returned earlier still points at the same Writer.
const ImportWriter::Writer& ImportWriter::writerFor(const ImportPlan& plan, int index) {
    const auto at = static_cast<std::size_t>(index);
    if (writers_.size() <= at) writers_.resize(at + 1);
    if (writers_[at]) return *writers_[at];
    const ImportPlan::Target& target = plan.targets[at];
    auto w = std::make_unique<Writer>();
    w->description = target.kind->isTemplate() ? kinds::templateRecordForm(target.titles.value(0))
                                               : target.kind->description();
    w->statement = saveStatement(w->description, false);
    if (target.kind->isTemplate()) {
        // A template made by this import has its id in created_, so createTemplate must have run
        // for it; one that was already in the vault brings its id in the target.
        w->templateId = target.newTemplate >= 0
                            ? created_.at(static_cast<std::size_t>(target.newTemplate))
                            : target.templateId;
        w->templateIdColumn = w->description.fields.front().column;
    }
    writers_[at] = std::move(w);
    return *writers_[at];
}

// Adds one record with one statement. No transaction is opened here, so a caller who wants all or
// nothing has to hold one around the whole import.
void ImportWriter::writeRecord(const ImportPlan& plan, const ImportPlan::Record& record) {
    const Writer& w = writerFor(plan, record.target);
    // Each field's text by its column; the template id is the record's own
    // column, bound after.
    const auto textOf = [&](const Field& field) { return record.values.value(field.column); };
    const auto encrypt = [this](const QString& text) { return vault_.encrypt(text); };
    // The empty QVariant stands for the key, as the record is new. A column absent from the
    // record's values gives an empty text, and encrypt() draws a fresh nonce on each call.
    QVariantMap parameters = saveParameters(w.description, QVariant(), textOf, encrypt);
    // Must follow saveParameters: insert replaces whatever was bound for that column with the
    // template's id as a number.
    if (w.templateId) parameters.insert(QLatin1Char(':') + w.templateIdColumn, *w.templateId);
    vault_.database().run(w.statement, parameters);
}

} // namespace tavrel::cli
