// tavrel-cli: the command line of Tavrel. Its commands (commands/) encrypt
// and decrypt single texts in the vault's stored format, back the vault up
// and restore it, list, show, search, export and import its records, and
// list its expiry dates or write them to a calendar file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tavrel {
class StorageError;
}

namespace tavrel::cli {

struct Program;

inline constexpr char kProgram[] = "tavrel-cli";

enum ExitStatus : int {
    kExitOk = 0,
    // An output (standard output, a file, the vault) could not be written,
    // or the vault could not be used at that moment (busy, read-only, a
    // full disk, an error of the disk).
    kExitOutputFailed = 1,
    kExitUsage = 2, // bad arguments or input, or no key to work with
};

// The exit status of a failure of the vault: 1 when the system could not
// do the work then (the vault busy or read-only, the disk full or failing,
// memory short), 2 when the vault itself is at fault (damaged, not a
// vault).
int exitStatusOf(const StorageError& error);

// The program and its commands, as its help lists them.
const Program& program();

// Runs the program with `args` (without the program name), reading input
// from `in` and writing the result to `out` and messages to `err`. No pass
// phrase, login code or vault key is ever written to either stream.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err);

} // namespace tavrel::cli
