// tavrel-cli export: every record and template of the vault, decrypted, in
// one file for the user alone.
#include "cli/cli.h"
#include "cli/commands/commands.h"
#include "cli/export_file.h"
#include "cli/record_output.h"

#include <ostream>

namespace tavrel::cli {

namespace {

class Export final : public Command {
public:
    Export()
        : Command({
              .name = "export",
              .summary = "Write every record and template, decrypted, to a file.",
              .description =
                  "Writes every record of every category, decrypted, and every template (its "
                  "description and nineteen titles) to FILE: one row per field, with the "
                  "columns Category, Record (the record's place in its category), Field (its "
                  "caption), Value and Template (a template's id). FILE is created readable "
                  "by you alone, replacing an existing regular FILE atomically; - writes to "
                  "standard output. FILE then holds the secrets in the clear.\n\n"
                  "The trash is left out unless --with-trash is given; then its records "
                  "follow, each under its category with the Record trash 1, trash 2, ..., and "
                  "a deleted template's definition with the Record trash. An import leaves "
                  "those rows out.",
              .positionals = {{.name = "FILE",
                               .help = "The file to write: a regular file or a new path (a "
                                       "device, FIFO or socket is refused), or - for standard "
                                       "output.",
                               .missing = "export needs the FILE to write",
                               .empty = "the argument must not be empty"}},
              .options = {{.option = Opt::Format,
                           .help = "The format of FILE.",
                           .required = true,
                           .choices = {"csv", "json"}},
                          {.option = Opt::WithTrash,
                           .help = "Write the records and templates of the trash too."},
                          {.option = Opt::Follow,
                           .help = "Write through FILE when it is a symbolic link (without it "
                                   "a link is refused)."},
                          codeFileUse(),
                          dataDirUse("The data directory of the vault.")},
          }) {}

    int run(const Arguments& args, Io& io) const override {
        const QString path = fromArg(args.positionals().front());
        const bool json = *args.value(Opt::Format) == "json";
        const bool toOutput = path == QLatin1String("-");
        if (toOutput && args.has(Opt::Follow)) {
            throw UsageError("--follow does not apply to standard output");
        }
        // A place that is refused is refused before the code is asked for.
        if (!toOutput) exportTarget(path, args.has(Opt::Follow));
        const auto vault = openVault(args);
        ExportContent content{.withTrash = args.has(Opt::WithTrash)};
        const auto warnUnreadable = [&] {
            if (content.unreadableTrash > 0) {
                io.err << kProgram << ": warning: " << content.unreadableTrash
                       << (content.unreadableTrash == 1 ? " entry" : " entries")
                       << " of the trash could not be read with this vault's key and "
                          "were left out\n";
            }
        };
        if (toOutput) {
            // Written as it is read; a failed write stops the export there.
            const auto outputFailed = [] {
                return CommandError(kExitOutputFailed,
                                    QStringLiteral("cannot write standard output"));
            };
            const qsizetype fields = exportTo(*vault, json, content, [&](QByteArrayView piece) {
                io.out.write(piece.data(), piece.size());
                if (!io.out) throw outputFailed();
            });
            io.out.flush();
            if (!io.out) throw outputFailed();
            warnUnreadable();
            io.err << kProgram
                   << ": warning: standard output received every secret of the vault "
                      "in the clear\n"
                   << kProgram << ": exported " << fields << " fields to standard output\n";
            return kExitOk;
        }
        const ExportOutcome outcome =
            exportVault(*vault, path, json, args.has(Opt::Follow), content);
        warnUnreadable();
        for (const QString& note : outcome.notes) {
            io.err << kProgram << ": " << utf8(note) << "\n";
        }
        if (outcome.status != kExitOk) {
            throw CommandError(outcome.status, outcome.error);
        }
        io.err << kProgram << ": warning: " << utf8(outcome.written)
               << " holds every secret of the vault in the clear, readable by you alone; keep "
                  "it where no one else can reach it and delete it when done\n";
        io.out << "Exported " << outcome.fields << " fields to " << utf8(outcome.written) << "\n";
        return kExitOk;
    }
};

} // namespace

std::unique_ptr<Command> exportCommand() {
    return std::make_unique<Export>();
}

} // namespace tavrel::cli
