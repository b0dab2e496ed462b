#include "cli/foreign_import.h"

#include "cli/cli.h"

#include <QSet>

#include <memory>

namespace tavrel::cli {

const Importer* chooseImporter(QIODevice& file, const std::string_view* from) {
    if (from) {
        const Importer* importer = importerNamed(*from);
        if (!importer) {
            throw CommandError(
                kExitUsage,
                QStringLiteral("no importer is called \"%1\"")
                    .arg(QString::fromUtf8(from->data(), static_cast<qsizetype>(from->size()))));
        }
        return importer;
    }
    return recogniseImport(file.peek(64 * 1024));
}

std::vector<std::string> importerNames() {
    std::vector<std::string> out;
    for (const Importer* importer : importers())
        out.emplace_back(importer->name());
    return out;
}

struct ForeignImport::Target {
    Category category;
    EditorDescription description;
    QString statement;
    QSet<QString> columns;
};

ForeignImport::ForeignImport(Database& db, QList<Category> categories, Encrypt encrypt,
                             const Importer& importer)
    : db_(db), encrypt_(std::move(encrypt)), importer_(importer),
      categories_(std::move(categories)) {}

ForeignImport::ForeignImport(Vault& vault, const Importer& importer)
    : ForeignImport(
          vault.database(), vault.categories(),
          [&vault](const QString& text) { return vault.encrypt(text); }, importer) {}

ForeignImport::~ForeignImport() = default;

ForeignImport::Target& ForeignImport::targetOf(ItemKind kind) {
    const int code = static_cast<int>(kind);
    for (const auto& target : targets_) {
        if (target->category.kind->code == code) return *target;
    }
    for (const Category& category : categories_) {
        if (category.kind->code != code) continue;
        auto target = std::make_unique<Target>();
        target->category = category;
        target->description = category.kind->description();
        target->statement = saveStatement(target->description, false);
        for (const Field& field : target->description.fields) {
            if (!field.column.isEmpty()) target->columns.insert(field.column);
        }
        targets_.push_back(std::move(target));
        return *targets_.back();
    }
    throw CommandError(kExitUsage, QStringLiteral("the vault has no category for %1")
                                       .arg(recordKindFor(QVariant(code)).records));
}

ForeignPlanRow ForeignImport::rowOf(const ForeignItem& item, Target& target) const {
    ForeignPlanRow row{item.place, target.category.title, {}, item.intoNotes};
    for (const Field& field : target.description.fields) {
        if (field.column.isEmpty() || field.encrypted || field.kind == FieldKind::Label) continue;
        const QString value = item.values.value(field.column);
        if (!value.isEmpty()) {
            row.record = value;
            break;
        }
    }
    for (auto it = item.values.cbegin(); it != item.values.cend(); ++it) {
        // An importer that names a column its kind does not have would lose
        // that text.
        if (!target.columns.contains(it.key())) {
            throw std::logic_error("an importer names a column its record kind does not have");
        }
    }
    return row;
}

void ForeignImport::count(ForeignCounts& counts, const Target& target) const {
    counts.records += 1;
    for (auto& [title, n] : counts.perCategory) {
        if (title == target.category.title) {
            n += 1;
            return;
        }
    }
    counts.perCategory.emplace_back(target.category.title, 1);
}

ForeignCounts ForeignImport::plan(QIODevice& file, QStringList& notes,
                                  const std::function<void(const ForeignPlanRow&)>& each) {
    ForeignCounts counts;
    importer_.read(
        file,
        [&](ForeignItem&& item) {
            Target& target = targetOf(item.kind);
            each(rowOf(item, target));
            count(counts, target);
        },
        notes);
    return counts;
}

ForeignCounts ForeignImport::write(QIODevice& file, QStringList& notes) {
    ForeignCounts counts;
    Database& db = db_;
    db.transaction([&] {
        importer_.read(
            file,
            [&](ForeignItem&& item) {
                Target& target = targetOf(item.kind);
                rowOf(item, target);
                const auto textOf = [&item](const Field& field) {
                    return item.values.value(field.column);
                };
                db.run(target.statement,
                       saveParameters(target.description, QVariant(), textOf, encrypt_));
                count(counts, target);
            },
            notes);
    });
    return counts;
}

} // namespace tavrel::cli
