// The subcommands of tavrel-cli that work on a whole vault: `backup` and
// `restore`. A backup copies the key file as it is and needs no login code;
// a restore asks for the code of the backup it puts back.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tavrel::cli {

// The usage lines and the help paragraphs of these subcommands, for the
// program's usage text and --help.
std::string vaultCommandsUsage();
std::string vaultCommandsHelp();

// Runs `args` when they name one of these subcommands and ask for no help;
// otherwise returns nothing and leaves the arguments to the rest of the
// program.
std::optional<int> runVaultCommand(const std::vector<std::string>& args, std::ostream& out,
                                   std::ostream& err);

} // namespace tavrel::cli
