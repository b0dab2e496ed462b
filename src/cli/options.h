// Every option of tavrel-cli, once: its name, whether it takes a value (and
// what the value is called), and what it means in one line. A command picks
// the options it takes from this table (command.h) and says what each does
// for it; the parser knows every option from here, so it finds the command
// word wherever the options stand and tells an option that does not apply
// to a command from one that does not exist.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tavrel::cli {

enum class Opt {
    Bits,
    PassFile,
    CodeFile,
    DataDir,
    Format,
    Category,
    From,
    Json,
    Reveal,
    DryRun,
    Force,
    Follow,
    Within,
    Ics,
    History,
    WithTrash,
};

struct OptionEntry {
    Opt id;
    std::string_view name;  // "--data-dir"
    std::string_view value; // what its value is called ("DIR"); empty for a flag
    std::string_view help;  // what it means, for the program's help

    bool takesValue() const { return !value.empty(); }
};

// In the order the program's help lists them.
std::span<const OptionEntry> optionTable();
const OptionEntry& optionEntry(Opt id);
// The option called `name` ("--data-dir"); none when no command takes it.
const OptionEntry* findOption(std::string_view name);

// The default data directory, as the help shows it.
std::string defaultDataDirText();

} // namespace tavrel::cli
