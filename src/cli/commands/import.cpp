// tavrel-cli import: the records of a Tavrel export or of another program's
// CSV added to the vault, all in one transaction.
#include "cli/cli.h"
#include "cli/commands/commands.h"
#include "cli/csv.h"
#include "cli/json_table.h"
#include "cli/record_output.h"

#include <QFile>

#include <istream>
#include <map>
#include <ostream>

namespace tavrel::cli {

namespace {

// An import file is read up to this size, as encrypt reads its input.
constexpr qint64 kMaxImportSize = qint64{64} << 20;
constexpr qint64 kPieceSize = qint64{1} << 20;

[[noreturn]] void tooLarge() {
    throw CommandError(
        kExitUsage,
        QStringLiteral("the file is larger than 64 MiB (%1 bytes)").arg(kMaxImportSize));
}

// The file (or standard input for -), read a piece at a time and never
// beyond the cap: what never ends (a device, a pipe that keeps writing)
// is refused once the cap is passed.
QByteArray readInput(const QString& path, std::istream& in) {
    QByteArray bytes;
    if (path == QLatin1String("-")) {
        QByteArray piece(kPieceSize, Qt::Uninitialized);
        for (;;) {
            const std::streamsize got =
                in.rdbuf() ? in.rdbuf()->sgetn(piece.data(), piece.size()) : 0;
            if (got <= 0) break;
            if (bytes.size() + got > kMaxImportSize) tooLarge();
            bytes.append(piece.constData(), static_cast<qsizetype>(got));
        }
        return bytes;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw CommandError(kExitUsage,
                           QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    for (;;) {
        const QByteArray piece = file.read(kPieceSize);
        if (file.error() != QFileDevice::NoError) {
            throw CommandError(kExitUsage,
                               QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        }
        if (piece.isEmpty()) break;
        if (bytes.size() + piece.size() > kMaxImportSize) tooLarge();
        bytes.append(piece);
    }
    return bytes;
}

// What the file holds, worked out before anything is written; a fault
// names the file and says that nothing was imported.
ImportPlan planImport(Vault& vault, const QString& path, bool json, const std::string* category,
                      std::istream& in) {
    try {
        const QByteArray bytes = readInput(path, in);
        const Table table = json ? readJsonTable(bytes) : readCsv(bytes);
        if (isOwnTable(table)) {
            if (category) {
                throw CommandError(kExitUsage,
                                   QStringLiteral("--category does not apply to a Tavrel export, "
                                                  "whose rows name their categories"));
            }
            return planOwnImport(vault, table, json);
        }
        if (json) {
            throw CommandError(kExitUsage, QStringLiteral("the JSON file is not a Tavrel export "
                                                          "(its members must be %1)")
                                               .arg(kExportColumns.join(QStringLiteral(", "))));
        }
        const QString name = category ? fromArg(*category) : QStringLiteral("Websites");
        return planForeignImport(table, vault.category(name));
    } catch (const TableError& e) {
        throw CommandError(kExitUsage, path + QStringLiteral(": ") + e.message() +
                                           QStringLiteral("; nothing was imported"));
    } catch (const CommandError& e) {
        throw CommandError(e.status(), path + QStringLiteral(": ") + e.message() +
                                           QStringLiteral("; nothing was imported"));
    }
}

class Import final : public Command {
public:
    Import()
        : Command({
              .name = "import",
              .summary = "Add the records of a file to the vault in one transaction.",
              .description =
                  "Adds the records of FILE in one transaction: a Tavrel export (its templates "
                  "created when the vault has none of that name), or another program's CSV, its "
                  "columns matched by name (name, url, username, password, notes, ... or the "
                  "app's captions) into one built-in category. A faulty row stops the import "
                  "with its line; nothing is written then.",
              .positionals = {{.name = "FILE",
                               .help = "The file to read (at most 64 MiB), or - for standard "
                                       "input.",
                               .missing = "import needs the FILE to read",
                               .empty = "the argument must not be empty"}},
              .options = {{.option = Opt::Format,
                           .help = "The format of FILE.",
                           .required = true,
                           .choices = {"csv", "json"}},
                          {.option = Opt::Category,
                           .help = "The built-in category another program's CSV is imported "
                                   "into, as ls names it; not with a Tavrel export.",
                           .defaultValue = [] { return std::string("Websites"); }},
                          {.option = Opt::DryRun,
                           .help = "Say what would be imported and write nothing."},
                          codeFileUse(),
                          dataDirUse("The data directory of the vault.")},
          }) {}

    int run(const Arguments& args, Io& io) const override {
        const auto vault = openVault(args);
        const QString path = fromArg(args.positionals().front());
        const bool dryRun = args.has(Opt::DryRun);
        const ImportPlan plan = planImport(*vault, path, *args.value(Opt::Format) == "json",
                                           args.value(Opt::Category), io.in);
        for (const QString& note : plan.notes) {
            io.err << kProgram << ": " << utf8(path) << ": " << utf8(note) << "\n";
        }
        if (!dryRun) {
            try {
                writeImport(*vault, plan);
            } catch (const StorageError& e) {
                throw CommandError(
                    kExitOutputFailed,
                    QStringLiteral("cannot write the vault (%1); nothing was imported")
                        .arg(QString::fromStdString(e.what())));
            }
        }
        std::ostream& out = io.out;
        out << (dryRun ? "Would import" : "Imported") << " " << plan.records.size()
            << (plan.records.size() == 1 ? " record" : " records") << " from " << utf8(path)
            << (dryRun ? " (dry run: nothing was written)" : "") << ":\n";
        for (const ImportPlan::NewTemplate& t : plan.templates) {
            out << "  " << (dryRun ? "would create" : "created") << " the template "
                << utf8(printable(t.name, false)) << "\n";
        }
        std::map<QString, int> perCategory;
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
