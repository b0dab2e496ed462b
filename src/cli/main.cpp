#include "app/core_dumps.h"
#include "cli/cli.h"

#include <iostream>

int main(int argc, char** argv) {
    // Before the key is read: a core file would hold it.
    tavrel::disableCoreDumps();
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    return tavrel::cli::run(args, std::cin, std::cout, std::cerr);
}
