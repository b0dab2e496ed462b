// tavrel-cli trash: the deleted records and templates, newest first, as the
// app's trash lists them; restore one of them; empty it.
#include "cli/cli.h"
#include "cli/commands/commands.h"
#include "cli/record_output.h"
#include "screens/nets/record_nets.h"

#include <QJsonArray>

#include <algorithm>
#include <ostream>

namespace tavrel::cli {

namespace {

// An entry of the trash as the command line names it.
struct Listed {
    nets::TrashEntry entry;
    std::optional<std::vector<nets::StoredRow>> rows;
    std::optional<Category> category;

    QString name() const {
        return (category ? category->title : QStringLiteral("?")) + u'/' +
               QString::number(entry.key);
    }
    bool isTemplate() const { return entry.kind == nets::kTemplateKind; }
};

std::vector<Listed> listed(Vault& vault, nets::RecordNets& nets) {
    std::vector<Listed> out;
    if (!nets::hasNetTables(vault.database())) return out;
    for (const nets::TrashEntry& entry : nets.trash()) {
        Listed item{entry, nets.open(entry), std::nullopt};
        if (item.rows) item.category = vault.categoryOf(entry, *item.rows);
        out.push_back(std::move(item));
    }
    return out;
}

QString line(Vault& vault, const Listed& item, bool first) {
    if (!item.rows)
        return first ? QStringLiteral("(cannot be read with this vault's key)") : QString();
    return nets::entryLine(item.entry, *item.rows, first,
                           [&vault](const QString& stored) { return vault.decrypt(stored); });
}

void list(Vault& vault, nets::RecordNets& nets, bool json, std::ostream& out) {
    const std::vector<Listed> items = listed(vault, nets);
    if (json) {
        QJsonArray rows;
        for (const Listed& item : items) {
            rows.append(QJsonObject{
                {QStringLiteral("category"),
                 item.category ? QJsonValue(item.category->title) : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("key"), QString::number(item.entry.key)},
                {QStringLiteral("template"), item.isTemplate()},
                {QStringLiteral("deleted"), item.entry.deleted},
                {QStringLiteral("readable"), item.rows.has_value()},
                {QStringLiteral("first"), line(vault, item, true)},
                {QStringLiteral("second"), line(vault, item, false)}});
        }
        writeJson(out, rows);
        return;
    }
    if (items.empty()) {
        out << "The trash is empty.\n";
        return;
    }
    out << "Trash: " << items.size() << (items.size() == 1 ? " entry" : " entries")
        << ", newest first\n";
    qsizetype width = 0;
    for (const Listed& item : items) {
        width =
            std::max(width, printable(item.name(), false).size() + (item.isTemplate() ? 11 : 0));
    }
    for (const Listed& item : items) {
        const QString second = line(vault, item, false);
        out << utf8(QStringLiteral("  ") +
                    padded(printable(item.name(), false) +
                               (item.isTemplate() ? QStringLiteral(" (template)") : QString()),
                           width) +
                    QStringLiteral("  ") + nets::shownTime(item.entry.deleted) +
                    QStringLiteral("  ") + printable(line(vault, item, true), false) +
                    (second.isEmpty() ? QString()
                                      : QStringLiteral("  \u2014  ") + printable(second, false)))
            << "\n";
    }
}

void restore(Vault& vault, nets::RecordNets& nets, const QString& text, std::ostream& out) {
    const RecordName wanted = recordName(text);
    const std::vector<Listed> items = listed(vault, nets);
    std::vector<const Listed*> exact;
    std::vector<const Listed*> folded;
    for (const Listed& item : items) {
        if (!item.category || item.entry.key != wanted.key) continue;
        if (item.category->title == wanted.category) exact.push_back(&item);
        if (item.category->title.compare(wanted.category, Qt::CaseInsensitive) == 0) {
            folded.push_back(&item);
        }
    }
    const std::vector<const Listed*>& found = exact.empty() ? folded : exact;
    if (found.empty()) {
        throw CommandError(kExitUsage, QStringLiteral("the trash holds no entry %1 (tavrel-cli "
                                                      "trash lists them)")
                                           .arg(text));
    }
    if (found.size() > 1) {
        throw CommandError(kExitUsage,
                           QStringLiteral("several entries of the trash are called %1").arg(text));
    }
    nets::Restored restored;
    try {
        restored = nets.restore(found.front()->entry.id);
    } catch (const nets::Refusal& refusal) {
        throw CommandError(kExitUsage, refusal.message());
    }
    const QString title = found.front()->category->title;
    if (restored.kind == nets::kTemplateKind) {
        out << "Restored the template " << utf8(printable(title, false)) << " (id " << restored.key
            << ")";
    } else {
        out << "Restored " << utf8(printable(title, false)) << "/" << restored.key;
    }
    if (!restored.sameKey) out << " (" << found.front()->entry.key << " was taken)";
    out << "\n";
}

class Trash final : public Command {
public:
    Trash()
        : Command({
              .name = "trash",
              .summary = "List the trash, restore a record from it, or empty it.",
              .description =
                  "Without an action: the deleted records and templates, newest first, each "
                  "by its category and key, the time it was deleted and the two lines the "
                  "app lists it with. trash restore CATEGORY/KEY puts one back (under its old "
                  "key when that is free, else under a new one; a template with the records "
                  "of it that were in the trash). trash empty deletes everything in the trash "
                  "for good, with the earlier versions of those records.",
              .positionals = {{.name = "ACTION",
                               .help = "restore or empty; none lists the trash.",
                               .required = false,
                               .empty = "the argument must not be empty"},
                              {.name = "CATEGORY/KEY",
                               .help = "The entry to restore, as trash lists it.",
                               .required = false,
                               .empty = "the argument must not be empty"}},
              .options = {{.option = Opt::Json, .help = "Write the list as JSON for scripts."},
                          codeFileUse(),
                          dataDirUse("The data directory of the vault.")},
          }) {}

    int run(const Arguments& args, Io& io) const override {
        const std::vector<std::string>& words = args.positionals();
        const std::string action = words.empty() ? std::string() : words.front();
        if (action == "restore" && words.size() < 2) {
            throw UsageError("trash restore needs the entry, as CATEGORY/KEY");
        }
        if (!action.empty() && action != "restore" && action != "empty") {
            throw UsageError("unknown action '" + action + "': restore or empty");
        }
        if (action == "empty" && words.size() > 1) {
            throw UsageError("unexpected argument '" + words[1] + "'");
        }
        if (!action.empty() && args.has(Opt::Json)) {
            throw UsageError("option --json applies to the list only");
        }
        const auto vault = openVault(args);
        nets::RecordNets nets(vault->database(), vault->vaultKey());
        if (action.empty()) {
            list(*vault, nets, args.has(Opt::Json), io.out);
        } else if (action == "restore") {
            restore(*vault, nets, fromArg(words[1]), io.out);
        } else {
            const std::size_t entries = listed(*vault, nets).size();
            if (nets::hasNetTables(vault->database())) nets.empty();
            io.out << "The trash is empty; " << entries
                   << (entries == 1 ? " entry was" : " entries were") << " deleted for ever.\n";
        }
        return kExitOk;
    }
};

} // namespace

std::unique_ptr<Command> trashCommand() {
    return std::make_unique<Trash>();
}

} // namespace tavrel::cli
