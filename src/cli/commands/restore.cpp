// tavrel-cli restore: a backup put back into the data directory, once its
// login code has opened it.
#include "app/data_dir.h"
#include "cli/cli.h"
#include "cli/commands/commands.h"
#include "cli/vault_copy.h"

#include <QDateTime>

#include <ostream>

namespace tavrel::cli {

namespace {

class Restore final : public Command {
public:
    Restore()
        : Command({
              .name = "restore",
              .summary = "Put a backup back into the data directory.",
              .description =
                  "Puts a backup back into the data directory. The backup is checked first: "
                  "its integrity, then its login code, which must open its key and equal the "
                  "code it stores; then it is copied and checked as by backup.\n\n"
                  "An existing tavrel.db or vault.key is replaced only with --force, and then "
                  "kept beside it as NAME.replaced-YYYYmmdd-HHMMSS. Close the app before "
                  "restoring.",
              .positionals = {{.name = "SRC-DIR",
                               .help = "The directory of a backup.",
                               .missing = "restore needs SRC-DIR, the directory of a backup",
                               .empty = "the directory must not be empty"}},
              .options =
                  {
                      {.option = Opt::Force,
                       .help = "Replace an existing vault, keeping the replaced files beside "
                               "it."},
                      {.option = Opt::CodeFile,
                       .help = "Read the login code of the backup from FILE instead of asking "
                               "for it (UTF-8; one trailing newline is not part of it). Without "
                               "it the code is asked for without echo when standard input is a "
                               "terminal; otherwise the restore fails."},
                      dataDirUse("The data directory to restore into, created for the user "
                                 "alone when missing."),
                  },
          }) {}

    int run(const Arguments& args, Io& io) const override {
        const QString dataDir =
            resolveDataDir(QString::fromLocal8Bit(args.valueOr(Opt::DataDir, {})));
        const QString dir = resolveDataDir(QString::fromLocal8Bit(args.positionals().front()));
        const CopyOutcome outcome =
            restoreVault(dir, dataDir, args.has(Opt::Force), QDateTime::currentDateTime(),
                         CodeSource{args.valueOr(Opt::CodeFile, {}),
                                    QStringLiteral("Login code of the backup in %1: ").arg(dir)});
        if (outcome.status != kExitOk) {
            io.err << kProgram << ": " << outcome.error.toStdString() << "\n";
            return outcome.status;
        }
        io.out << "Restored the vault in " << dir.toStdString() << " to " << dataDir.toStdString()
               << ":\n";
        for (const QString& line : outcome.report) {
            io.out << "  " << line.toStdString() << "\n";
        }
        return kExitOk;
    }
};

} // namespace

std::unique_ptr<Command> restoreCommand() {
    return std::make_unique<Restore>();
}

} // namespace tavrel::cli
