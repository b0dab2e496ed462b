// tavrel-cli search: the records of every category that match a text by the
// app's search rule, in every field their editor shows in the clear (see
// search_lines.h); a match beyond the listed lines names its field.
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
            // A template's shape is read before its records stream.
            const std::optional<TemplateShape> shape = vault.templateShape(c);
            const TemplateShapes shapes = [&](qint64) { return shape ? &*shape : nullptr; };
            const auto decrypt = [&](const QString& stored) { return vault.decrypt(stored); };
            ListedRecord row;
            std::vector<QString> folded;
            vault.eachRecord(c, [&](const RowRef& ref) {
                std::vector<SearchLine> lines = searchLinesOf(ref, decrypt, shapes);
                folded.clear();
                for (const SearchLine& line : lines) {
                    folded.push_back(foldForSearch(line.text));
                }
                const bool hit = query.matchesFoldedLines(folded);
                QString field;
                if (hit) {
                    const qsizetype at = query.lineToName(folded, kListedSearchLines);
                    if (at >= 0) {
                        const SearchLine& line = lines[static_cast<std::size_t>(at)];
                        field = line.caption + QStringLiteral(": ") + query.excerpt(line.text);
                    }
                    row.key = vault.key(c, ref);
                    row.first = lines[0].text;
                    row.second = lines[1].text;
                }
                for (QString& text : folded) {
                    wipeText(text);
                }
                for (SearchLine& line : lines) {
                    wipeText(line.text);
                }
                if (!hit) return;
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
                    QJsonObject json = recordJson(row);
                    if (!field.isEmpty()) json.insert(QStringLiteral("matched"), field);
                    rows->add(json);
                    wipeText(row.first);
                    wipeText(row.second);
                    wipeText(field);
                    return;
                }
                if (!headed) {
                    out << utf8(printable(c.title, false)) << " (id " << c.id << ")\n";
                    headed = true;
                }
                printRecordLine(row, out);
                if (!field.isEmpty()) out << "          " << utf8(printable(field, false)) << "\n";
                wipeText(row.first);
                wipeText(row.second);
                wipeText(field);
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
              .summary = "Find records by any field shown in the clear.",
              .description =
                  "Lists, grouped by category, the records of every category whose fields contain "
                  "every word of TEXT, whatever the case and accents (cafe finds Caf\u00e9): the "
                  "fields the app shows in the clear, never passwords, PINs, verification codes, "
                  "safe codes or a template's secret fields. A record found by a field other than "
                  "its two listed lines is followed by that field.",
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
