// tavrel-cli show: one record's fields by the captions of its editor, the
// encrypted ones masked unless asked for.
#include "cli/cli.h"
#include "cli/commands/commands.h"
#include "cli/record_output.h"

#include <QJsonArray>

#include <algorithm>
#include <optional>
#include <ostream>

namespace tavrel::cli {

namespace {

struct RecordName {
    QString category;
    qint64 key = 0;
};

// CATEGORY/KEY: the category as ls names it, the key a number.
RecordName recordName(const QString& text) {
    const qsizetype slash = text.lastIndexOf(u'/');
    bool number = false;
    const qint64 key = slash < 0 ? 0 : text.mid(slash + 1).toLongLong(&number);
    if (slash <= 0 || !number) {
        throw CommandError(kExitUsage, QStringLiteral("name the record as CATEGORY/KEY, e.g. "
                                                      "Websites/3 (the keys are listed by "
                                                      "tavrel-cli ls CATEGORY)"));
    }
    return {text.left(slash), key};
}

void show(Vault& vault, const QString& name, bool json, bool reveal, std::ostream& out) {
    const RecordName wanted = recordName(name);
    const Category c = vault.category(wanted.category);
    const std::optional<Row> found = vault.record(c, wanted.key);
    if (!found) {
        throw CommandError(kExitUsage, QStringLiteral("%1 holds no record with the key %2")
                                           .arg(c.title, name.mid(name.lastIndexOf(u'/') + 1)));
    }
    const QString key = QString::number(wanted.key);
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
                  "--reveal is given.",
              .positionals = {{.name = "CATEGORY/KEY",
                               .help = "The record: its category as ls names it, and its key "
                                       "as ls CATEGORY lists it.",
                               .missing = "show needs the record, as CATEGORY/KEY",
                               .empty = "the argument must not be empty"}},
              .options = {{.option = Opt::Reveal, .help = "Show the encrypted fields too."},
                          {.option = Opt::Json,
                           .help = "Write JSON for scripts; a masked field's value is null."},
                          codeFileUse(),
                          dataDirUse("The data directory of the vault.")},
          }) {}

    int run(const Arguments& args, Io& io) const override {
        const auto vault = openVault(args);
        show(*vault, fromArg(args.positionals().front()), args.has(Opt::Json),
             args.has(Opt::Reveal), io.out);
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> showCommand() {
    return std::make_unique<Show>();
}

} // namespace tavrel::cli
