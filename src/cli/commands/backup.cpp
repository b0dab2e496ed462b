// tavrel-cli backup: the vault and its key file copied into a directory,
// consistently even while the app writes; no login code is needed.
#include "app/data_dir.h"
#include "cli/cli.h"
#include "cli/commands/commands.h"
#include "cli/vault_copy.h"

#include <ostream>

namespace tavrel::cli {

namespace {

class Backup final : public Command {
public:
    Backup()
        : Command({
              .name = "backup",
              .summary = "Copy the vault and its key file into a directory.",
              .description =
                  "Copies the vault (tavrel.db, consistently even while the app is writing) and "
                  "its key (vault.key, exactly as it is, sealed or not) into DEST-DIR; both "
                  "files are readable by the user alone. Needs no login code.\n\n"
                  "The copy is checked before it replaces anything: its integrity check must "
                  "pass, its key file must equal the vault's, and its login code must read as "
                  "the vault's (decrypted under the copied key when that is in the clear). An "
                  "earlier backup of the same vault in DEST-DIR is replaced; a vault under "
                  "another key file is never overwritten.",
              .positionals = {{.name = "DEST-DIR",
                               .help = "The directory to back up into, created for the user "
                                       "alone when missing.",
                               .missing = "backup needs DEST-DIR, the directory to back up into",
                               .empty = "the directory must not be empty"}},
              .options = {dataDirUse("The data directory of the vault to back up.")},
          }) {}

    int run(const Arguments& args, Io& io) const override {
        const QString dataDir =
            resolveDataDir(QString::fromLocal8Bit(args.valueOr(Opt::DataDir, {})));
        const QString dir = resolveDataDir(QString::fromLocal8Bit(args.positionals().front()));
        const CopyOutcome outcome = backupVault(dataDir, dir);
        if (outcome.status != kExitOk) {
            io.err << kProgram << ": " << outcome.error.toStdString() << "\n";
            return outcome.status;
        }
        io.out << "Backed up the vault in " << dataDir.toStdString() << " to " << dir.toStdString()
               << ":\n";
        for (const QString& line : outcome.report) {
            io.out << "  " << line.toStdString() << "\n";
        }
        io.out << "Keep vault.key with tavrel.db: without it the encrypted fields cannot be "
                  "read.\n";
        return kExitOk;
    }
};

} // namespace

std::unique_ptr<Command> backupCommand() {
    return std::make_unique<Backup>();
}

} // namespace tavrel::cli
