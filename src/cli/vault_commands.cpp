/*
 * Takes the backup and restore subcommands from raw arguments to an exit status. runVaultCommand
 * first has findCommand decide whether the arguments name one of the two; if not, it returns
 * nothing and has written nothing, so the caller can go on. Otherwise parse fills a VaultOptions
 * or reports a usage error, and backupVault or restoreVault does the work and hands back the
 * status, error and report printed here. The syntax is spelled out by hand in takesValue, parse,
 * two usage texts and the help, which must change together.
 */
#include "cli/vault_commands.h"

#include "app/data_dir.h"
#include "cli/cli.h"
#include "cli/login_code.h"
#include "cli/vault_copy.h"

#include <QDateTime>
#include <QString>

#include <ostream>

namespace tavrel::cli {

namespace {

constexpr const char* kProgram = "tavrel-cli";

enum class VaultCommand { Backup, Restore };

// parse reads command, so it must be set before that call. Since parse refuses empty values, an
// empty dataDir or codeFile after it succeeds means the option was not given.
struct VaultOptions {
    VaultCommand command = VaultCommand::Backup;
    std::string dir;
    std::string dataDir;
    std::string codeFile;
    bool haveDir = false;
    bool haveDataDir = false;
    bool haveCodeFile = false;
    bool force = false;
};

// The options of tavrel-cli that take a value, so that the subcommand is
// found wherever the options stand.
bool takesValue(const std::string& arg) {
    return arg == "--data-dir" || arg == "--bits" || arg == "--pass-file" || arg == "--code-file";
}

std::optional<VaultCommand> findCommand(const std::vector<std::string>& args) {
    // A help flag anywhere, even where an option's value would stand, makes this decline, so
    // neither subcommand runs.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") return std::nullopt;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A separate value is skipped with its option, so in "--data-dir backup restore SRC" the
        // command is restore. The form --data-dir=DIR does not match takesValue and is passed over
        // as one argument.
        if (takesValue(arg)) {
            ++i;
        } else if (arg.empty() || arg[0] != '-') {
            if (arg == "backup") return VaultCommand::Backup;
            if (arg == "restore") return VaultCommand::Restore;
            // The first plain argument settles it: a backup or restore further on is not taken for
            // the command.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::string commandUsage(VaultCommand command) {
    return command == VaultCommand::Backup
               ? std::string("Usage: ") + kProgram + " backup DEST-DIR [--data-dir DIR]\n"
               : std::string("Usage: ") + kProgram +
                     " restore SRC-DIR [--data-dir DIR] [--force] [--code-file FILE]\n";
}

int usageError(VaultCommand command, std::ostream& err, const std::string& message) {
    err << kProgram << ": " << message << "\n"
        << commandUsage(command) << "Try '" << kProgram << " --help' for more information.\n";
    return kExitUsage;
}

// A returned value is the exit status of a failed parse; nothing means success, with options
// filled and dir not empty.
std::optional<int> parse(const std::vector<std::string>& args, VaultOptions& options,
                         std::ostream& err) {
    const VaultCommand command = options.command;
    const char* name = command == VaultCommand::Backup ? "backup" : "restore";
    bool haveCommand = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Without an = the whole argument is the option. For --data-dir=/v the option has 10
        // characters and the value starts at index 11; --data-dir= leaves an empty value, which is
        // refused below without trying the next argument.
        const std::string option = arg.substr(0, arg.find('='));
        if (option == "--data-dir") {
            if (options.haveDataDir) {
                return usageError(command, err, "option --data-dir given more than once");
            }
            options.haveDataDir = true;
            if (arg.size() > option.size()) {
                options.dataDir = arg.substr(option.size() + 1);
            } else if (i + 1 < args.size()) {
                // The next argument is taken as the value even when it starts with a dash, and ++i
                // keeps the loop from reading it again.
                options.dataDir = args[++i];
            }
            if (options.dataDir.empty()) {
                return usageError(command, err, "option --data-dir needs a value");
            }
        } else if (option == "--code-file" && command == VaultCommand::Restore) {
            if (options.haveCodeFile) {
                return usageError(command, err, "option --code-file given more than once");
            }
            options.haveCodeFile = true;
            if (arg.size() > option.size()) {
                options.codeFile = arg.substr(option.size() + 1);
            } else if (i + 1 < args.size()) {
                options.codeFile = args[++i];
            }
            if (options.codeFile.empty()) {
                return usageError(command, err, "option --code-file needs a value");
            }
        } else if (option == "--force" && command == VaultCommand::Restore) {
            if (arg != option) return usageError(command, err, "option --force takes no value");
            if (options.force) {
                return usageError(command, err, "option --force given more than once");
            }
            options.force = true;
        } else if (option == "--force" || option == "--bits" || option == "--pass-file" ||
                   option == "--code-file") {
            // backup with --force or --code-file ends here, because the branches above accept
            // those for restore only. --bits and --pass-file are refused for both commands.
            return usageError(command, err, "option " + option + " does not apply to " + name);
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Only the part before = is quoted, so a value is not echoed. A lone - does not come
            // here but counts as a plain argument.
            return usageError(command, err, "unknown option '" + option + "'");
        } else if (!haveCommand && arg == name) {
            // Only the first such word is the command: in "backup backup" the second names the
            // directory.
            haveCommand = true;
        } else if (options.haveDir) {
            return usageError(command, err, "unexpected argument '" + arg + "'");
        } else if (arg.empty()) {
            return usageError(command, err, "the directory must not be empty");
        } else {
            options.dir = arg;
            options.haveDir = true;
        }
    }
    if (!options.haveDir) {
        return usageError(command, err,
                          command == VaultCommand::Backup ? "backup needs DEST-DIR, the "
                                                            "directory to back up into"
                                                          : "restore needs SRC-DIR, the "
                                                            "directory of a backup");
    }
    return std::nullopt;
}

} // namespace

// Seven spaces stand where a first line has "Usage: ", so these lines align beneath one.
std::string vaultCommandsUsage() {
    return std::string("       ") + kProgram + " backup DEST-DIR [--data-dir DIR]\n" + "       " +
           kProgram + " restore SRC-DIR [--data-dir DIR] [--force] [--code-file FILE]\n";
}

// The lines are broken by hand, so longer wording has to be wrapped again at the same indent.
std::string vaultCommandsHelp() {
    return "  backup DEST-DIR\n"
           "            Copy the vault (tavrel.db, consistently even while the app is\n"
           "            writing) and its key (vault.key, exactly as it is, sealed or\n"
           "            not) into DEST-DIR, created for the user alone when missing;\n"
           "            both files are readable by the user alone. Needs no login\n"
           "            code. The copy is checked before it replaces anything: its\n"
           "            integrity check must pass, its key file must equal the vault's,\n"
           "            and its login code must read as the vault's (decrypted under\n"
           "            the copied key when that is in the clear). An earlier backup of\n"
           "            the same vault in DEST-DIR is replaced; a vault under another\n"
           "            key file is never overwritten.\n"
           "  restore SRC-DIR\n"
           "            Put a backup back into the data directory. The backup is\n"
           "            checked first: its integrity, then its login code, asked for\n"
           "            as below, which must open its key and equal the code it\n"
           "            stores; then it is copied and checked as by backup. An\n"
           "            existing tavrel.db or vault.key is replaced only with --force,\n"
           "            and then kept beside it as NAME.replaced-YYYYmmdd-HHMMSS.\n"
           "            Close the app before restoring.\n"
           "            --force  Replace an existing vault (restore only).\n"
           "  With backup and restore, --data-dir DIR names the vault's data directory\n"
           "  (default as below).\n";
}

std::optional<int> runVaultCommand(const std::vector<std::string>& args, std::ostream& out,
                                   std::ostream& err) {
    const std::optional<VaultCommand> command = findCommand(args);
    if (!command) {
        return std::nullopt;
    }
    VaultOptions options;
    options.command = *command;
    if (const auto status = parse(args, options, err)) {
        return *status;
    }
    // Arguments are decoded from the local 8-bit encoding, while toStdString below gives UTF-8.
    const QString dataDir = resolveDataDir(QString::fromLocal8Bit(options.dataDir));
    const QString dir = resolveDataDir(QString::fromLocal8Bit(options.dir));
    const bool backup = options.command == VaultCommand::Backup;
    // Both calls take the source before the destination, so dir and dataDir trade places. Only
    // restore is given force, the current time and a source for the login code.
    const CopyOutcome outcome =
        backup
            ? backupVault(dataDir, dir)
            : restoreVault(dir, dataDir, options.force, QDateTime::currentDateTime(),
                           CodeSource{options.codeFile,
                                      QStringLiteral("Login code of the backup in %1: ").arg(dir)});
    if (outcome.status != kExitOk) {
        err << kProgram << ": " << outcome.error.toStdString() << "\n";
        return outcome.status;
    }
    out << (backup ? "Backed up the vault in " + dataDir.toStdString() + " to " + dir.toStdString()
                   : "Restored the vault in " + dir.toStdString() + " to " + dataDir.toStdString())
        << ":\n";
    for (const QString& line : outcome.report) {
        out << "  " << line.toStdString() << "\n";
    }
    if (backup) {
        out << "Keep vault.key with tavrel.db: without it the encrypted fields cannot be read.\n";
    }
    // A buffered write may fail only when flushed, so the stream is tested after that. The copy
    // has already succeeded by now: kExitOutputFailed means its report could not be written, not
    // that the backup or restore was undone.
    out.flush();
    if (!out) {
        err << kProgram << ": cannot write standard output\n";
        return kExitOutputFailed;
    }
    return kExitOk;
}

} // namespace tavrel::cli
