#include "cli/options.h"

#include "app/data_dir.h"

#include <algorithm>
#include <array>

namespace tavrel::cli {

namespace {

constexpr std::array kOptions{
    OptionEntry{Opt::CodeFile, "--code-file", "FILE",
                "Read the vault's login code from FILE (UTF-8; one trailing newline is not "
                "part of it). Without it the code is asked for without echo when standard "
                "input is a terminal, and the command fails when it is not. The code is never "
                "taken from an argument or the environment; a wrong one ends the command with "
                "status 2 and nothing done."},
    OptionEntry{Opt::DataDir, "--data-dir", "DIR",
                "The app's data directory, which holds the vault (tavrel.db) and its key "
                "(vault.key). The command line never creates a vault key; the app does when "
                "its first login code is set."},
    OptionEntry{Opt::Bits, "--bits", "128|192|256",
                "Key mode of encrypt and decrypt (default 256, the mode the app uses for "
                "every field)."},
    OptionEntry{Opt::PassFile, "--pass-file", "FILE",
                "Encrypt or decrypt under the content of FILE instead of the vault key."},
    OptionEntry{Opt::Format, "--format", "csv|json", "The file format of export and import."},
    OptionEntry{Opt::Category, "--category", "CATEGORY",
                "The category another program's CSV is imported into."},
    OptionEntry{Opt::From, "--from", "PROGRAM",
                "The program whose export import reads, when not recognised from the file."},
    OptionEntry{Opt::Json, "--json", {}, "Write JSON for scripts (ls, show, search, watch)."},
    OptionEntry{Opt::Reveal, "--reveal", {}, "Show the secrets of a record (show)."},
    OptionEntry{Opt::History, "--history", {}, "Show a record's earlier versions (show)."},
    OptionEntry{Opt::WithTrash, "--with-trash", {}, "Export the trash as well (export)."},
    OptionEntry{Opt::DryRun, "--dry-run", {}, "Say what would be imported and write nothing."},
    OptionEntry{Opt::Force, "--force", {}, "Replace an existing vault (restore)."},
    OptionEntry{Opt::Follow, "--follow", {}, "Write through a symbolic link (export)."},
    OptionEntry{Opt::Within, "--within", "DAYS",
                "List the dates at most DAYS days ahead, whatever their lead times (watch)."},
    OptionEntry{Opt::Ics, "--ics", "FILE", "Write the dates to FILE as an iCalendar file (watch)."},
};

} // namespace

std::span<const OptionEntry> optionTable() {
    return kOptions;
}

const OptionEntry& optionEntry(Opt id) {
    return *std::find_if(kOptions.begin(), kOptions.end(),
                         [id](const OptionEntry& o) { return o.id == id; });
}

const OptionEntry* findOption(std::string_view name) {
    const auto found = std::find_if(kOptions.begin(), kOptions.end(),
                                    [name](const OptionEntry& o) { return o.name == name; });
    return found == kOptions.end() ? nullptr : &*found;
}

std::string defaultDataDirText() {
    return defaultDataDir().toStdString();
}

} // namespace tavrel::cli
