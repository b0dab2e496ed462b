// tavrel-cli: encrypts and decrypts single texts in the vault's stored format
// from the command line, under the vault key or a pass phrase from a file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tavrel::cli {

enum ExitStatus : int {
    kExitOk = 0,
    kExitOutputFailed = 1, // stdout could not be written
    kExitUsage = 2,        // bad arguments or input, or no key to work with
};

// Runs the program with `args` (without the program name), reading the text
// from `in` and writing the result to `out` and messages to `err`. Neither
// the pass phrase nor the vault key is ever written to either stream.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err);

} // namespace tavrel::cli
