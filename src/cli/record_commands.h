// The subcommands of tavrel-cli that read and write the records of a vault:
// `ls`, `show`, `search`, `export` and `import`. Like backup and restore
// they read the vault key file and never ask for the login code.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tavrel::cli {

std::string recordCommandsUsage();
std::string recordCommandsHelp();

// Runs `args` when they name one of these subcommands and ask for no help;
// otherwise returns nothing.
std::optional<int> runRecordCommand(const std::vector<std::string>& args, std::ostream& out,
                                    std::ostream& err);

} // namespace tavrel::cli
