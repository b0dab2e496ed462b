// tavrel-cli import: the records of another password manager's export, of
// a Tavrel export or of a generic login CSV added to the vault, all in one
// transaction.
#include "cli/cli.h"
#include "cli/commands/commands.h"
#include "cli/csv.h"
#include "cli/foreign_import.h"
#include "cli/json_table.h"
#include "cli/record_output.h"

#include <QBuffer>
#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>

namespace tavrel::cli {

namespace {

// An import file is read whole up to this size when it is a Tavrel export
// or a generic CSV, as encrypt reads its input; standard input, whatever it
// holds, is read up to it too.
constexpr qint64 kMaxImportSize = qint64{64} << 20;
constexpr qint64 kPieceSize = qint64{1} << 20;

QString tooLargeText() {
    return QStringLiteral("the file is larger than 64 MiB (%1 bytes)").arg(kMaxImportSize);
}

[[noreturn]] void tooLarge() {
    throw CommandError(kExitUsage, tooLargeText());
}

// The file to read, opened; for -, standard input read a piece at a time
// and never beyond the cap: what never ends (a device, a pipe that keeps
// writing) is refused once the cap is passed.
std::unique_ptr<QIODevice> openInput(const QString& path, std::istream& in) {
    if (path == QLatin1String("-")) {
        auto buffer = std::make_unique<QBuffer>();
        QByteArray& bytes = buffer->buffer();
        QByteArray piece(kPieceSize, Qt::Uninitialized);
        for (;;) {
            const std::streamsize got =
                in.rdbuf() ? in.rdbuf()->sgetn(piece.data(), piece.size()) : 0;
            if (got <= 0) break;
            if (bytes.size() + got > kMaxImportSize) tooLarge();
            bytes.append(piece.constData(), static_cast<qsizetype>(got));
        }
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        throw CommandError(kExitUsage,
                           QStringLiteral("cannot read %1: %2").arg(path, file->errorString()));
    }
    return file;
}

// What is left of the input, a piece at a time and never beyond the cap.
QByteArray readInput(QIODevice& input, const QString& path) {
    QByteArray bytes;
    for (;;) {
        const QByteArray piece = input.read(kPieceSize);
        const auto* file = qobject_cast<const QFileDevice*>(&input);
        if (file && file->error() != QFileDevice::NoError) {
            throw CommandError(kExitUsage,
                               QStringLiteral("cannot read %1: %2").arg(path, input.errorString()));
        }
        if (piece.isEmpty()) break;
        if (bytes.size() + piece.size() > kMaxImportSize) tooLarge();
        bytes.append(piece);
    }
    return bytes;
}

// Whether a file of Tavrel's own or a generic CSV is JSON: --format, else
// its first character.
bool isJson(QIODevice& file, const std::string* format) {
    if (format) return *format == "json";
    return file.peek(4096).trimmed().startsWith('[');
}

// A device read to its end up to the cap: a device or a FIFO, which may
// never end. Past the cap it reads as ended and says so (exceeded()), so
// that the import stops there and its transaction is rolled back.
class CappedInput final : public QIODevice {
public:
    explicit CappedInput(QIODevice& inner) : inner_(inner) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return exceeded_ || (QIODevice::atEnd() && inner_.atEnd()); }
    qint64 bytesAvailable() const override {
        return QIODevice::bytesAvailable() + (exceeded_ ? 0 : inner_.bytesAvailable());
    }
    bool exceeded() const { return exceeded_; }

protected:
    qint64 readData(char* data, qint64 most) override {
        if (exceeded_) return 0;
        const qint64 got = inner_.read(data, std::min(most, kMaxImportSize + 1 - read_));
        if (got < 0) {
            setErrorString(inner_.errorString());
            return -1;
        }
        read_ += got;
        if (read_ > kMaxImportSize) {
            exceeded_ = true;
            return 0;
        }
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& inner_;
    qint64 read_ = 0;
    bool exceeded_ = false;
};

// Whether `input` is a regular file, whose end is known.
bool isRegularFile(QIODevice& input) {
    const auto* file = qobject_cast<const QFileDevice*>(&input);
    struct stat st {};
    return file && file->handle() >= 0 && ::fstat(file->handle(), &st) == 0 && S_ISREG(st.st_mode);
}

// The rows of a Tavrel export or a generic CSV, a row at a time: a CSV
// file read a piece at a time as the rows are taken, a JSON file that can
// seek in two passes (checked, then read), other JSON read whole (up to
// the cap) first.
class TableSource {
public:
    TableSource(QIODevice& input, const QString& path, bool json) {
        if (json) {
            json_ = true;
            stream_ = JsonTableStream::open(input);
            if (stream_) {
                columns_ = stream_->columns();
                return;
            }
            table_ = readJsonTable(readInput(input, path));
            columns_ = table_.columns;
            return;
        }
        if (!isRegularFile(input) && !qobject_cast<QBuffer*>(&input)) {
            capped_ = std::make_unique<CappedInput>(input);
        }
        csv_ = std::make_unique<CsvTableReader>(capped_ ? *capped_ : input);
        columns_ = csv_->columns();
    }
    const QStringList& columns() const { return columns_; }
    bool next(TableRow& row) {
        if (csv_) return csv_->next(row);
        if (stream_) return stream_->next(row);
        if (next_ >= table_.rows.size()) return false;
        row = std::move(table_.rows[next_++]);
        return true;
    }
    bool json() const { return json_; }
    // Past the cap: what was read is not the whole file.
    bool cut() const { return capped_ && capped_->exceeded(); }

private:
    std::unique_ptr<CappedInput> capped_;
    std::unique_ptr<CsvTableReader> csv_;
    std::unique_ptr<JsonTableStream> stream_;
    bool json_ = false;
    Table table_;
    qsizetype next_ = 0;
    QStringList columns_;
};

// The planner of what the file holds; a fault names the file and says
// that nothing was imported.
std::unique_ptr<ImportPlanner> plannerFor(Vault& vault, const TableSource& source, bool json,
                                          const std::string* category, ImportWriter* writer) {
    if (isOwnTable(source.columns())) {
        if (category) {
            throw CommandError(kExitUsage,
                               QStringLiteral("--category does not apply to a Tavrel export, "
                                              "whose rows name their categories"));
        }
        return ownImportPlanner(vault, source.columns(), json, writer);
    }
    if (json) {
        throw CommandError(kExitUsage, QStringLiteral("the JSON file is not a Tavrel export "
                                                      "(its members must be %1)")
                                           .arg(kExportColumns.join(QStringLiteral(", "))));
    }
    const QString name = category ? fromArg(*category) : QStringLiteral("Websites");
    return foreignImportPlanner(source.columns(), vault.category(name), writer);
}

std::string importerList() {
    std::string out;
    for (const std::string& name : importerNames())
        out += (out.empty() ? "" : ", ") + name;
    return out;
}

QString joined(const QStringList& list) {
    return list.join(QStringLiteral(", "));
}

// The plan of a foreign import as a table: one line per item.
void printPlan(std::ostream& out, const std::vector<ForeignPlanRow>& rows) {
    const QStringList header{QStringLiteral("Item"), QStringLiteral("Becomes"),
                             QStringLiteral("Record"), QStringLiteral("Into notes")};
    std::array<qsizetype, 3> width{header[0].size(), header[1].size(), header[2].size()};
    const auto cells = [](const ForeignPlanRow& r) {
        return std::array<QString, 4>{printable(r.place, false), printable(r.category, false),
                                      printable(r.record, false),
                                      printable(joined(r.intoNotes), false)};
    };
    for (const ForeignPlanRow& row : rows) {
        const auto c = cells(row);
        for (std::size_t i = 0; i < width.size(); ++i)
            width[i] = std::max(width[i], c[i].size());
    }
    const auto line = [&](const std::array<QString, 4>& c) {
        const QString text = QStringLiteral("  ") + padded(c[0], width[0]) + QStringLiteral("  ") +
                             padded(c[1], width[1]) + QStringLiteral("  ") +
                             padded(c[2], width[2]) + QStringLiteral("  ") + c[3];
        // No blanks at the end of a line whose last columns are empty.
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == u' ')
            --end;
        out << utf8(text.left(end)) << "\n";
    };
    line({header[0], header[1], header[2], header[3]});
    for (const ForeignPlanRow& row : rows)
        line(cells(row));
}

void printCounts(std::ostream& out, const ForeignCounts& counts) {
    for (const auto& [title, n] : counts.perCategory) {
        out << "  " << utf8(printable(title, false)) << ": " << n << "\n";
    }
}

class Import final : public Command {
public:
    Import()
        : Command({
              .name = "import",
              .summary = "Add the records of a file to the vault in one transaction.",
              .description =
                  "Adds the records of FILE in one transaction. FILE may be the export of "
                  "another password manager, recognised from the file: KeePassXC (CSV or XML), "
                  "Bitwarden (unencrypted JSON or CSV), 1Password (CSV), Chrome or Edge (CSV), "
                  "Firefox (CSV); each item goes to the category a person would look in "
                  "(logins to Websites, notes to Notes, cards to Credit Cards, identities to "
                  "Passports and Driving Licences), and what has no field of its own goes "
                  "into the notes under its name. FILE may also be a Tavrel export (its "
                  "templates created when the vault has none of that name), or another "
                  "program's CSV, its columns matched by name (name, url, username, password, "
                  "notes, ... or the app's captions) into one built-in category. A faulty row "
                  "stops the import with its line or item; nothing is written then.",
              .positionals = {{.name = "FILE",
                               .help = "The file to read, or - for standard input (a Tavrel "
                                       "export or a generic CSV: at most 64 MiB).",
                               .missing = "import needs the FILE to read",
                               .empty = "the argument must not be empty"}},
              .options = {{.option = Opt::From,
                           .help = "The program whose export FILE is, when it is not "
                                   "recognised from the file: " +
                                   importerList() + ".",
                           .choices = importerNames()},
                          {.option = Opt::Format,
                           .help = "Read FILE as a Tavrel export or generic CSV in this "
                                   "format, without recognising other programs' exports.",
                           .choices = {"csv", "json"}},
                          {.option = Opt::Category,
                           .help = "The built-in category a generic CSV is imported into, as "
                                   "ls names it; not with a Tavrel export.",
                           .defaultValue = [] { return std::string("Websites"); }},
                          {.option = Opt::DryRun,
                           .help = "Print what each item would become and write nothing."},
                          codeFileUse(),
                          dataDirUse("The data directory of the vault.")},
          }) {}

    int run(const Arguments& args, Io& io) const override {
        const auto vault = openVault(args);
        const QString path = fromArg(args.positionals().front());
        std::unique_ptr<QIODevice> input;
        const auto nothing = [&path](const QString& message) {
            return path + QStringLiteral(": ") + message + QStringLiteral("; nothing was imported");
        };
        try {
            input = openInput(path, io.in);
            // --format or --category ask for a Tavrel export or a generic
            // CSV, as before other programs' exports were recognised.
            const bool generic = args.value(Opt::Category) || args.value(Opt::Format);
            std::string_view from;
            if (args.value(Opt::From)) from = *args.value(Opt::From);
            const Importer* importer = args.value(Opt::From) ? chooseImporter(*input, &from)
                                       : generic             ? nullptr
                                                             : chooseImporter(*input, nullptr);
            if (importer && generic) {
                throw CommandError(kExitUsage,
                                   QStringLiteral("--category and --format do not apply to a "
                                                  "%1 export")
                                       .arg(importer->label()));
            }
            if (importer) return runForeign(*vault, *importer, *input, path, args, io);
        } catch (const ImportError& e) {
            throw CommandError(kExitUsage, nothing(e.message()));
        } catch (const TableError& e) {
            throw CommandError(kExitUsage, nothing(e.message()));
        } catch (const CommandError& e) {
            throw CommandError(e.status(), nothing(e.message()));
        }
        return runOwn(*vault, *input, path, args, io);
    }

private:
    static int runForeign(Vault& vault, const Importer& importer, QIODevice& file,
                          const QString& path, const Arguments& args, Io& io) {
        const bool dryRun = args.has(Opt::DryRun);
        ForeignImport import(vault, importer);
        QStringList notes;
        ForeignCounts counts;
        std::vector<ForeignPlanRow> rows;
        if (dryRun) {
            counts = import.plan(file, notes,
                                 [&rows](const ForeignPlanRow& row) { rows.push_back(row); });
        } else {
            try {
                counts = import.write(file, notes);
            } catch (const StorageError& e) {
                throw CommandError(kExitOutputFailed, QStringLiteral("cannot write the vault (%1)")
                                                          .arg(QString::fromStdString(e.what())));
            }
        }
        for (const QString& note : notes) {
            io.err << kProgram << ": " << utf8(path) << ": " << utf8(note) << "\n";
        }
        std::ostream& out = io.out;
        out << (dryRun ? "Would import" : "Imported") << " " << counts.records
            << (counts.records == 1 ? " record" : " records") << " from " << utf8(importer.label())
            << " export " << utf8(path) << (dryRun ? " (dry run: nothing was written)" : "")
            << ":\n";
        if (dryRun) {
            printPlan(out, rows);
        } else {
            printCounts(out, counts);
        }
        return kExitOk;
    }

    // A Tavrel export or a generic CSV, planned a row at a time and, unless
    // it is a dry run, written as it is planned in one transaction: a fault
    // in the file or the vault rolls it all back.
    static int runOwn(Vault& vault, QIODevice& input, const QString& path, const Arguments& args,
                      Io& io) {
        const bool dryRun = args.has(Opt::DryRun);
        const auto nothing = [&path](const QString& message) {
            return path + QStringLiteral(": ") + message + QStringLiteral("; nothing was imported");
        };
        ImportPlan plan;
        std::unique_ptr<TableSource> source;
        const auto planAll = [&](ImportWriter* writer) {
            source =
                std::make_unique<TableSource>(input, path, isJson(input, args.value(Opt::Format)));
            auto planner =
                plannerFor(vault, *source, source->json(), args.value(Opt::Category), writer);
            TableRow row;
            while (source->next(row))
                planner->take(row);
            if (source->cut()) tooLarge();
            plan = planner->finish();
        };
        try {
            if (dryRun) {
                planAll(nullptr);
            } else {
                ImportWriter writer(vault);
                vault.database().transaction([&] { planAll(&writer); });
            }
        } catch (const TableError& e) {
            if (source && source->cut()) throw CommandError(kExitUsage, nothing(tooLargeText()));
            throw CommandError(kExitUsage, nothing(e.message()));
        } catch (const CommandError& e) {
            if (source && source->cut()) throw CommandError(kExitUsage, nothing(tooLargeText()));
            throw CommandError(e.status(), nothing(e.message()));
        } catch (const StorageError& e) {
            if (dryRun) throw;
            throw CommandError(kExitOutputFailed,
                               QStringLiteral("cannot write the vault (%1); nothing was imported")
                                   .arg(QString::fromStdString(e.what())));
        }
        for (const QString& note : plan.notes) {
            io.err << kProgram << ": " << utf8(path) << ": " << utf8(note) << "\n";
        }
        std::ostream& out = io.out;
        out << (dryRun ? "Would import" : "Imported") << " " << plan.records
            << (plan.records == 1 ? " record" : " records") << " from " << utf8(path)
            << (dryRun ? " (dry run: nothing was written)" : "") << ":\n";
        for (const ImportPlan::NewTemplate& t : plan.templates) {
            out << "  " << (dryRun ? "would create" : "created") << " the template "
                << utf8(printable(t.name, false)) << "\n";
        }
        std::map<QString, qint64> perCategory;
        QStringList order;
        for (const ImportPlan::Target& t : plan.targets) {
            if (!perCategory.count(t.title)) order << t.title;
            perCategory[t.title] += t.records;
        }
        for (const QString& title : order) {
            out << "  " << utf8(printable(title, false)) << ": " << perCategory[title] << "\n";
        }
        return kExitOk;
    }
};

} // namespace

std::unique_ptr<Command> importCommand() {
    return std::make_unique<Import>();
}

} // namespace tavrel::cli
