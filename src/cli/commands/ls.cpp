// tavrel-cli ls: the categories as the home screen lists them, or the
// records of one as its record list shows them.
#include "cli/commands/commands.h"
#include "cli/record_output.h"

#include <QJsonArray>

#include <algorithm>
#include <ostream>

namespace tavrel::cli {

namespace {

void listCategories(Vault& vault, bool json, std::ostream& out) {
    const QList<Category> categories = vault.categories();
    QJsonArray rows;
    qsizetype width = 8;
    std::vector<qint64> counts;
    vault.reading([&] {
        for (const Category& c : categories) {
            counts.push_back(vault.count(c));
            width = std::max(width, c.title.size());
        }
    });
    if (!json) {
        out << utf8(padded(QStringLiteral("ID"), 4, true) + QStringLiteral("  ") +
                    padded(QStringLiteral("CATEGORY"), width) + QStringLiteral("  RECORDS"))
            << "\n";
    }
    for (qsizetype i = 0; i < categories.size(); ++i) {
        const Category& c = categories[i];
        const qint64 count = counts[static_cast<std::size_t>(i)];
        if (json) {
            rows.append(QJsonObject{{QStringLiteral("id"), c.id},
                                    {QStringLiteral("title"), c.title},
                                    {QStringLiteral("description"), c.description},
                                    {QStringLiteral("template"), c.kind->isTemplate()},
                                    {QStringLiteral("records"), count}});
        } else {
            out << utf8(padded(QString::number(c.id), 4, true) + QStringLiteral("  ") +
                        padded(printable(c.title, false), width) + QStringLiteral("  ") +
                        padded(QString::number(count), 7, true))
                << "\n";
        }
    }
    if (json) writeJson(out, rows);
}

void listRecords(Vault& vault, const QString& name, bool json, std::ostream& out) {
    const Category c = vault.category(name);
    // Each record is written as it is read; the count comes first, from
    // the same reading of the vault.
    vault.reading([&] {
        if (json) {
            JsonStream rows(out,
                            QJsonObject{{QStringLiteral("id"), c.id},
                                        {QStringLiteral("records"), QJsonArray{JsonStream::kRows}},
                                        {QStringLiteral("title"), c.title}});
            vault.eachListed(c, [&](const ListedRecord& r) { rows.add(recordJson(r)); });
            rows.finish();
            return;
        }
        const qint64 count = vault.count(c);
        out << utf8(printable(c.title, false)) << " (id " << c.id << "): " << count
            << (count == 1 ? " record" : " records") << "\n";
        vault.eachListed(
            c, [&](const ListedRecord& r) { printRecordLine(r, out); }, Vault::ListedForm::Output);
    });
}

class List final : public Command {
public:
    List()
        : Command({
              .name = "ls",
              .summary = "List the categories, or the records of one.",
              .description =
                  "Without CATEGORY: every category with its id and number of records, in the "
                  "home screen's order (the built-in ones, then the templates by name). With "
                  "it: its records by their keys and the two lines the app lists.",
              .positionals = {{.name = "CATEGORY",
                               .help = "A category's title, in any case, or its id; two "
                                       "categories of one title are named by id.",
                               .required = false,
                               .empty = "the argument must not be empty"}},
              .options = {{.option = Opt::Json, .help = "Write JSON for scripts."},
                          codeFileUse(),
                          dataDirUse("The data directory of the vault.")},
          }) {}

    int run(const Arguments& args, Io& io) const override {
        const auto vault = openVault(args);
        const bool json = args.has(Opt::Json);
        if (args.positionals().empty()) {
            listCategories(*vault, json, io.out);
        } else {
            listRecords(*vault, fromArg(args.positionals().front()), json, io.out);
        }
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> lsCommand() {
    return std::make_unique<List>();
}

} // namespace tavrel::cli
