// The subcommands of tavrel-cli that read and write the records of a vault:
// `ls`, `show`, `search`, `export` and `import`. Each opens the vault with
// its login code (login_code.h) before it reads or writes anything.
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
