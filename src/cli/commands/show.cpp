// tavrel-cli show: one record's fields by the captions of its editor, the
// encrypted ones masked unless asked for.
#include "cli/cli.h"
#include "cli/commands/commands.h"
#include "cli/record_output.h"
#include "screens/nets/record_nets.h"

#include <QJsonArray>

#include <algorithm>
#include <optional>
#include <ostream>

namespace tavrel::cli {

namespace {

// The record's earlier versions, newest first: when each was replaced and
// the fields that update changed, as they were.
void showHistory(Vault& vault, const Category& c, const Row& record, const QString& key, bool json,
                 bool reveal, std::ostream& out) {
    const std::vector<ShownField> fields = vault.fields(c, vault.titles(c));
    std::vector<nets::Version> versions;
    if (nets::hasNetTables(vault.database())) {
        versions = nets::RecordNets(vault.database(), vault.vaultKey())
                       .versions(c.kind->editorClass, key.toLongLong());
    }
    QJsonArray jsonVersions;
    if (!json) {
        const std::size_t n = versions.size();
        out << utf8(printable(c.title, false)) << "/" << utf8(key) << ": "
            << (n == 0   ? std::string("no earlier version")
                : n == 1 ? std::string("1 earlier version")
                         : std::to_string(n) + " earlier versions, newest first")
            << "\n";
    }
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const std::optional<Row>& was = versions[i].row;
        const std::optional<Row> after = i == 0 ? std::optional<Row>(record) : versions[i - 1].row;
        const auto text = [&vault](const ShownField& f, const std::optional<Row>& row) {
            return row ? vault.value(*row, *f.field) : QString();
        };
        QJsonArray changed;
        if (!json) {
            out << "  " << utf8(nets::shownTime(versions[i].changed))
                << (was ? "" : "  (cannot be read with this vault's key)") << "\n";
        }
        for (const ShownField& f : fields) {
            if (!was || !f.shownInEditor || text(f, was) == text(f, after)) continue;
            const bool masked = f.field->encrypted && !reveal;
            if (json) {
                changed.append(
                    QJsonObject{{QStringLiteral("caption"), f.caption},
                                {QStringLiteral("secret"), f.field->encrypted},
                                {QStringLiteral("value"), masked ? QJsonValue(QJsonValue::Null)
                                                                 : QJsonValue(text(f, was))}});
            } else {
                out << utf8(QStringLiteral("    ") + printable(f.caption, false) +
                            QStringLiteral(": ") +
                            (masked ? QStringLiteral("********")
                                    : printable(text(f, was), true, QStringLiteral("      "))))
                    << "\n";
            }
        }
        if (json) {
            jsonVersions.append(QJsonObject{{QStringLiteral("changed"), versions[i].changed},
                                            {QStringLiteral("readable"), was.has_value()},
                                            {QStringLiteral("fields"), changed}});
        }
    }
    if (json) {
        writeJson(out, QJsonObject{{QStringLiteral("category"), c.title},
                                   {QStringLiteral("categoryId"), c.id},
                                   {QStringLiteral("key"), key},
                                   {QStringLiteral("versions"), jsonVersions}});
    }
}

void show(Vault& vault, const QString& name, bool json, bool reveal, bool history,
          std::ostream& out) {
    const RecordName wanted = recordName(name);
    const Category c = vault.category(wanted.category);
    const std::optional<Row> found = vault.record(c, wanted.key);
    if (!found) {
        throw CommandError(kExitUsage, QStringLiteral("%1 holds no record with the key %2")
                                           .arg(c.title, name.mid(name.lastIndexOf(u'/') + 1)));
    }
    const QString key = QString::number(wanted.key);
    if (history) {
        showHistory(vault, c, *found, key, json, reveal, out);
        return;
    }
    const std::vector<ShownField> fields = vault.fields(c, vault.titles(c));
    QJsonArray jsonFields;
    qsizetype width = 0;
    for (const ShownField& f : fields) {
        if (f.shownInEditor) width = std::max(width, f.caption.size() + 1);
    }
    if (!json) {
        out << utf8(printable(c.title, false)) << "/" << utf8(key) << "\n";
    }
    for (const ShownField& f : fields) {
        if (!f.shownInEditor) continue;
        const bool masked = f.field->encrypted && !reveal;
        const QString value = masked ? QString() : vault.value(*found, *f.field);
        if (json) {
            jsonFields.append(
                QJsonObject{{QStringLiteral("caption"), f.caption},
                            {QStringLiteral("secret"), f.field->encrypted},
                            {QStringLiteral("value"),
                             masked ? QJsonValue(QJsonValue::Null) : QJsonValue(value)}});
        } else {
            const QString indent(width + 4, u' ');
            out << utf8(QStringLiteral("  ") + padded(printable(f.caption, false) + u':', width) +
                        QStringLiteral(" ") +
                        (masked ? QStringLiteral("********") : printable(value, true, indent)))
                << "\n";
        }
    }
    if (json) {
        writeJson(out, QJsonObject{{QStringLiteral("category"), c.title},
                                   {QStringLiteral("categoryId"), c.id},
                                   {QStringLiteral("key"), key},
                                   {QStringLiteral("fields"), jsonFields}});
    } else if (!reveal) {
        const bool anySecret = std::any_of(fields.begin(), fields.end(),
                                           [](const ShownField& f) { return f.field->encrypted; });
        if (anySecret) out << "(secrets masked; --reveal shows them)\n";
    }
}

class Show final : public Command {
public:
    Show()
        : Command({
              .name = "show",
              .summary = "Show one record's fields.",
              .description =
                  "Shows one record's fields by the captions of its editor (a template "
                  "record's by its titles; untitled fields stay hidden as in the app), e.g. "
                  "show Websites/3. Every field stored encrypted is shown as ******** unless "
                  "--reveal is given. With --history: the record's earlier versions instead, "
                  "newest first, each with the time an update replaced it and the fields that "
                  "update changed, as they were.",
              .positionals = {{.name = "CATEGORY/KEY",
                               .help = "The record: its category as ls names it, and its key "
                                       "as ls CATEGORY lists it.",
                               .missing = "show needs the record, as CATEGORY/KEY",
                               .empty = "the argument must not be empty"}},
              .options = {{.option = Opt::Reveal, .help = "Show the encrypted fields too."},
                          {.option = Opt::History, .help = "Show the earlier versions."},
                          {.option = Opt::Json,
                           .help = "Write JSON for scripts; a masked field's value is null."},
                          codeFileUse(),
                          dataDirUse("The data directory of the vault.")},
          }) {}

    int run(const Arguments& args, Io& io) const override {
        const auto vault = openVault(args);
        show(*vault, fromArg(args.positionals().front()), args.has(Opt::Json),
             args.has(Opt::Reveal), args.has(Opt::History), io.out);
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> showCommand() {
    return std::make_unique<Show>();
}

} // namespace tavrel::cli
