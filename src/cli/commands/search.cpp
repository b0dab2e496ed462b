// tavrel-cli search: the records of every category whose listed lines match
// a text, by the app's search rule.
#include "app/search_text.h"
#include "cli/commands/commands.h"
#include "cli/record_output.h"

#include <QJsonArray>

#include <optional>
#include <ostream>

namespace tavrel::cli {

namespace {

void search(Vault& vault, const QString& text, bool json, std::ostream& out) {
    const SearchQuery query(text);
    // Each match is written as it is found.
    std::optional<JsonStream> categories;
    if (json) categories.emplace(out, QJsonArray{JsonStream::kRows});
    qsizetype found = 0;
    vault.reading([&] {
        for (const Category& c : vault.categories()) {
            std::optional<JsonStream> rows;
            bool headed = false;
            vault.eachListed(c, [&](const ListedRecord& row) {
                if (!query.matches(row.first, row.second)) return;
                ++found;
                if (json) {
                    if (!rows) {
                        rows.emplace(
                            out,
                            QJsonObject{{QStringLiteral("id"), c.id},
                                        {QStringLiteral("records"), QJsonArray{JsonStream::kRows}},
                                        {QStringLiteral("title"), c.title}},
                            categories->beginItem());
                    }
                    rows->add(recordJson(row));
                    return;
                }
                if (!headed) {
                    out << utf8(printable(c.title, false)) << " (id " << c.id << ")\n";
                    headed = true;
                }
                printRecordLine(row, out);
            });
            if (rows) rows->finish();
        }
    });
    if (json) {
        categories->finish();
    } else if (found == 0) {
        out << "No record matches.\n";
    }
}

class Search final : public Command {
public:
    Search()
        : Command({
              .name = "search",
              .summary = "Find records by the lines the app lists them with.",
              .description =
                  "Lists, grouped by category, the records of every category whose two listed "
                  "lines contain TEXT, whatever the case and accents (cafe finds Caf\u00e9). It "
                  "looks at the listed lines only, never at passwords or other fields.",
              .positionals = {{.name = "TEXT",
                               .help = "What to look for.",
                               .missing = "search needs the TEXT to look for",
                               .empty = "the text must not be empty"}},
              .options = {{.option = Opt::Json, .help = "Write JSON for scripts."},
                          codeFileUse(),
                          dataDirUse("The data directory of the vault.")},
          }) {}

    int run(const Arguments& args, Io& io) const override {
        const auto vault = openVault(args);
        search(*vault, fromArg(args.positionals().front()), args.has(Opt::Json), io.out);
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> searchCommand() {
    return std::make_unique<Search>();
}

} // namespace tavrel::cli
