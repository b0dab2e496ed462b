// tavrel-cli: the command line of Tavrel. Its commands (commands/) encrypt
// and decrypt single texts in the vault's stored format, back the vault up
// and restore it, list, show, search, export and import its records, and
// list its expiry dates or write them to a calendar file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tavrel::cli {

struct Program;

inline constexpr char kProgram[] = "tavrel-cli";

enum ExitStatus : int {
    kExitOk = 0,
    kExitOutputFailed = 1, // stdout could not be written
    kExitUsage = 2,        // bad arguments or input, or no key to work with
};

// The program and its commands, as its help lists them.
const Program& program();

// Runs the program with `args` (without the program name), reading input
// from `in` and writing the result to `out` and messages to `err`. No pass
// phrase, login code or vault key is ever written to either stream.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err);

} // namespace tavrel::cli
