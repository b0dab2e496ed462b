#include "cli/cli.h"

#include "cli/commands/commands.h"
#include "cli/usage.h"
#include "storage/database.h"

#include <ostream>

namespace tavrel::cli {

OptionUse codeFileUse() {
    return {.option = Opt::CodeFile};
}

OptionUse dataDirUse(const std::string& help) {
    return {.option = Opt::DataDir, .help = help, .defaultValue = defaultDataDirText};
}

int exitStatusOf(const StorageError& error) {
    switch (error.code()) {
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
    case 7:  // SQLITE_NOMEM
    case 8:  // SQLITE_READONLY
    case 10: // SQLITE_IOERR
    case 13: // SQLITE_FULL
        return kExitOutputFailed;
    default:
        return kExitUsage;
    }
}

const Program& program() {
    static const Program tavrelCli = [] {
        Program p;
        p.name = kProgram;
        p.description =
            "Encrypts and decrypts one text in the format in which Tavrel stores its secret "
            "fields, backs the vault up and restores it, lists, shows, searches, exports "
            "and imports its records, lists its expiry dates or writes them to a calendar, "
            "and lists, restores from and empties its trash. Every command that opens the "
            "vault asks for its login code first (see --code-file); backup needs none.";
        p.notes = "Options may come before or after the command, and an option's value may "
                  "also be written --name=VALUE; each option may be given once.\n\n"
                  "Exit status: 0 on success, 2 for bad arguments, invalid input, a missing or "
                  "malformed key, or a login code that is wrong or cannot be had, 1 when the "
                  "output (standard output, an export, the files of a backup or restore, the "
                  "vault on import) could not be written.";
        p.commands.push_back(encryptCommand());
        p.commands.push_back(decryptCommand());
        p.commands.push_back(backupCommand());
        p.commands.push_back(restoreCommand());
        p.commands.push_back(lsCommand());
        p.commands.push_back(showCommand());
        p.commands.push_back(searchCommand());
        p.commands.push_back(trashCommand());
        p.commands.push_back(exportCommand());
        p.commands.push_back(importCommand());
        p.commands.push_back(watchCommand());
        return p;
    }();
    return tavrelCli;
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
    const Program& tavrelCli = program();
    const std::size_t at = commandWordAt(args);
    const Command* command = at < args.size() ? tavrelCli.find(args[at]) : nullptr;
    for (const std::string& arg : args) {
        if (arg == "-h" || arg == "--help") {
            out << (command ? commandHelp(tavrelCli, *command) : programHelp(tavrelCli));
            out.flush();
            return out ? kExitOk : kExitOutputFailed;
        }
    }
    if (!command) {
        // An option no command knows, before the word that should have named
        // the command, is the first fault.
        for (std::size_t i = 0; i < at; ++i) {
            if (looksLikeOption(args[i]) && !findOption(optionName(args[i]))) {
                err << usageErrorText(tavrelCli, nullptr,
                                      "unknown option '" + std::string(optionName(args[i])) + "'");
                return kExitUsage;
            }
        }
        err << usageErrorText(tavrelCli, nullptr,
                              at < args.size() ? "unknown command '" + args[at] + "'"
                                               : std::string("no command given"));
        return kExitUsage;
    }
    Io io{in, out, err};
    try {
        const Arguments read = parseArguments(*command, args, at);
        const int status = command->run(read, io);
        if (status != kExitOk) return status;
    } catch (const UsageError& e) {
        err << usageErrorText(tavrelCli, command, e.what());
        return kExitUsage;
    } catch (const CommandError& e) {
        err << kProgram << ": " << e.what() << "\n";
        return e.status();
    } catch (const StorageError& e) {
        err << kProgram << ": " << e.what() << " (" << e.reason().toStdString() << ")\n";
        return exitStatusOf(e);
    }
    out.flush();
    if (!out) {
        err << kProgram << ": cannot write standard output\n";
        return kExitOutputFailed;
    }
    return kExitOk;
}

} // namespace tavrel::cli
