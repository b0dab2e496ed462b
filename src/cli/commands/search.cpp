// tavrel-cli search: the records of every category that match a text by the
// app's search rule, in every field their editor shows in the clear (see
// search_lines.h); a match beyond the listed lines names its field.
#include "app/search_text.h"
#include "cli/commands/commands.h"
#include "cli/record_output.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <cstdint>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::cli {

namespace {

// A quick look that rules a record out before its search lines are made:
// whether every word of the query occurs in some cell of its row, each cell
// as stored and, where its kind stores it encrypted, decrypted. The cells
// read are all those the lines can come from (and a few more), so a record
// ruled out here would not match, and every other one goes through the
// lines as before: the results are the same. It works on the stored bytes
// for a query of ASCII words and text cells of ASCII, which fold to lower
// case; any other cell is folded as the lines are. Off for other queries.
class RowPrefilter {
public:
    explicit RowPrefilter(const SearchQuery& query) {
        for (const QString& word : query.words()) {
            std::string ascii;
            for (const QChar c : word) {
                if (c.unicode() >= 0x80) return;
                ascii.push_back(static_cast<char>(c.unicode()));
            }
            words_.push_back(std::move(ascii));
            folded_.push_back(word);
        }
        on_ = !words_.empty() && words_.size() <= 64;
    }

    bool on() const { return on_; }

    // A category's rows are all of its kind; its cells' columns are known
    // from its first row.
    void startCategory(const RecordKind& kind) {
        kind_ = &kind;
        store_ = nullptr;
    }

    bool mayMatch(const Vault& vault, const RowRef& ref) {
        const RowStore& store = ref.store();
        if (store_ != &store) learn(store);
        const qsizetype row = ref.index();
        const std::uint64_t all = words_.size() == 64 ? ~0ULL : (1ULL << words_.size()) - 1;
        std::uint64_t found = 0;
        for (int c = 0; c < store.columnCount(); ++c) {
            if (const std::optional<std::string_view> bytes = store.utf8(row, c);
                bytes && isAscii(*bytes)) {
                found |= inAscii(*bytes, found);
            } else {
                const QVariant stored = store.value(row, c);
                if (stored.isNull()) continue;
                if (stored.typeId() == QMetaType::LongLong) {
                    // A number reads as its decimal digits.
                    char digits[24];
                    const auto end =
                        std::to_chars(digits, digits + sizeof digits, stored.toLongLong()).ptr;
                    found |= inAscii(std::string_view(digits, std::size_t(end - digits)), found);
                } else {
                    QString text = stored.toString();
                    found |= inText(text, found);
                    wipeText(text);
                }
            }
            if (found == all) return true;
            if (!encrypted_[static_cast<std::size_t>(c)]) continue;
            const QVariant stored = store.value(row, c);
            if (stored.isNull()) continue;
            QString text = vault.decrypt(stored.toString());
            found |= inText(text, found);
            wipeText(text);
            if (found == all) return true;
        }
        return false;
    }

private:
    static bool isAscii(std::string_view text) {
        for (const char c : text) {
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        }
        return true;
    }

    static char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

    // The words not yet found that an ASCII text holds, whatever its case:
    // a text stored in the clear, a number, or a decrypted text's copy
    // (inText wipes both buffers after).
    std::uint64_t inAscii(std::string_view text, std::uint64_t found) {
        lowered_.resize(text.size());
        std::transform(text.begin(), text.end(), lowered_.begin(), lower);
        const std::string_view folded(lowered_);
        std::uint64_t more = 0;
        for (std::size_t w = 0; w < words_.size(); ++w) {
            if (!(found & (1ULL << w)) && folded.find(words_[w]) != std::string_view::npos)
                more |= 1ULL << w;
        }
        return more;
    }

    // The same for any text (a decrypted one too): ASCII as above, in a
    // buffer wiped after, else folded as the lines are.
    std::uint64_t inText(const QString& text, std::uint64_t found) {
        if (text.isEmpty()) return 0;
        if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
            ascii_.resize(static_cast<std::size_t>(text.size()));
            std::transform(text.begin(), text.end(), ascii_.begin(),
                           [](QChar c) { return static_cast<char>(c.unicode()); });
            const std::uint64_t more = inAscii(ascii_, found);
            std::fill(ascii_.begin(), ascii_.end(), '\0');
            std::fill(lowered_.begin(), lowered_.end(), '\0');
            return more;
        }
        QString folded = foldForSearch(text);
        std::uint64_t more = 0;
        for (std::size_t w = 0; w < words_.size(); ++w) {
            if (!(found & (1ULL << w)) && folded.contains(folded_[static_cast<qsizetype>(w)]))
                more |= 1ULL << w;
        }
        wipeText(folded);
        return more;
    }

    // Which of the store's columns the kind keeps encrypted: its encrypted
    // fields, its list lines read decrypted, and every field of a template.
    void learn(const RowStore& store) {
        store_ = &store;
        QSet<QString> encrypted;
        for (const Field& field : kind_->editor.fields) {
            if (field.encrypted) encrypted.insert(field.column);
        }
        for (const ListLine* line : {&kind_->first, &kind_->second}) {
            if (line->decrypted) encrypted.insert(line->column);
        }
        if (kind_->isTemplate()) {
            for (int i = 1; i <= template_fields::kCount; ++i)
                encrypted.insert(template_fields::column(i));
        }
        encrypted_.assign(static_cast<std::size_t>(store.columnCount()), false);
        for (int c = 0; c < store.columnCount(); ++c) {
            encrypted_[static_cast<std::size_t>(c)] = encrypted.contains(store.columnNames()[c]);
        }
    }

    bool on_ = false;
    std::string ascii_;              // a decrypted ASCII text's characters, reused
    std::string lowered_;            // a cell's bytes in lower case, reused
    std::vector<std::string> words_; // the query's words, folded, as ASCII
    QStringList folded_;             // the same as texts
    const RecordKind* kind_ = nullptr;
    const RowStore* store_ = nullptr;
    std::vector<bool> encrypted_; // by the store's columns
};

void search(Vault& vault, const QString& text, bool json, std::ostream& out) {
    const SearchQuery query(text);
    RowPrefilter prefilter(query);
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
            prefilter.startCategory(*c.kind);
            vault.eachSearched(c, [&](const RowRef& ref) {
                if (prefilter.on() && !prefilter.mayMatch(vault, ref)) return;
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
