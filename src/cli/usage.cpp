/*
 * Builds the usage, help and usage-error texts as plain strings from the program's declared
 * commands and the option table, and leaves printing to the caller. Two layouts do the work:
 * synopsis turns a command's arguments into tokens that fill breaks over lines, and columns sets
 * labels beside help that wrapText has already wrapped and indented. The help functions start from
 * the usage ones and add sections, so a changed declaration shows in both.
 */
#include "cli/usage.h"

#include <algorithm>
#include <sstream>

namespace tavrel::cli {

namespace {

constexpr std::size_t kWidth = 79;
// The widest first column of a list of options or commands; a longer name
// puts its help on the next line.
constexpr std::size_t kMostLabel = 24;

// Splits at runs of whitespace, so repeated spaces and indentation in a help text are lost.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

// `lead` and the tokens after it, a space between, on lines of at most
// kWidth columns; lines after the first are indented by `indent`.
std::string fill(const std::string& lead, const std::vector<std::string>& tokens,
                 std::size_t indent) {
    std::string out = lead;
    // With 70 columns used, a token of 8 still fits (70 + 1 + 8 = 79) and one of 9 moves down.
    // synopsis passes an indent one more than the lead's size, so the first token stays beside the
    // lead even when it is too wide.
    std::size_t length = lead.size();
    for (const std::string& token : tokens) {
        // A line holds at least one token, however long.
        if (length > indent && length + 1 + token.size() > kWidth) {
            out += "\n" + std::string(indent, ' ');
            length = indent;
        } else {
            out += ' ';
            ++length;
        }
        out += token;
        length += token.size();
    }
    return out + "\n";
}

// "--data-dir DIR", "--json".
std::string optionLabel(const OptionEntry& entry) {
    return std::string(entry.name) +
           (entry.takesValue() ? " " + std::string(entry.value) : std::string());
}

// The command and its arguments: the options it requires, its positionals,
// then the options it may be given, in the order it declares them.
std::string synopsis(const std::string& lead, const Command& command) {
    // An option and its value name form one token, so fill cannot break a line between --data-dir
    // and DIR.
    std::vector<std::string> tokens;
    const auto optionText = [](const OptionUse& use) {
        return optionLabel(optionEntry(use.option));
    };
    for (const OptionUse& use : command.options()) {
        if (use.required) tokens.push_back(optionText(use));
    }
    for (const Positional& p : command.positionals()) {
        tokens.push_back(p.required ? p.name : "[" + p.name + "]");
    }
    for (const OptionUse& use : command.options()) {
        if (!use.required) tokens.push_back("[" + optionText(use) + "]");
    }
    const std::string head = lead + command.name();
    // Later lines start under the first token: "Usage: tavrel-cli ls" has 20 characters, so they
    // are indented by 21.
    return fill(head, tokens, head.size() + 1);
}

struct Entry {
    std::string label; // "--data-dir DIR", "ls"
    std::string help;
};

// Two columns: the labels, indented by two, and their help beside them.
std::string columns(const std::vector<Entry>& entries) {
    std::size_t widest = 0;
    for (const Entry& e : entries)
        widest = std::max(widest, e.label.size());
    // Two spaces before a label and two after it make the 4. With labels of 10 and 30 characters
    // the column is 24 + 4 = 28: the short one is padded to 28, the long one stands on its own
    // line.
    const std::size_t column = std::min(widest, kMostLabel) + 4;
    std::string out;
    for (const Entry& e : entries) {
        std::string label = "  " + e.label;
        if (label.size() + 2 > column) {
            out += label + "\n" + wrapText(e.help, kWidth, column, column);
            continue;
        }
        label.resize(column, ' ');
        std::string help = wrapText(e.help, kWidth, column, column);
        // The wrapped help already carries its indent, so the first line's is cut off to make room
        // for the label. Help that is empty or opens with a blank line has no indent to cut and
        // goes below.
        out += help.rfind(std::string(column, ' '), 0) == 0 ? label + help.substr(column)
                                                            : label + "\n" + help;
    }
    return out;
}

} // namespace

std::string wrapText(const std::string& text, std::size_t width, std::size_t first,
                     std::size_t rest) {
    std::string out;
    std::size_t indent = first;
    std::size_t start = 0;
    // The test is <= so that an empty text still gives one blank line, and a text ending in a
    // newline gets a blank line at its end.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::vector<std::string> line = words(text.substr(start, end - start));
        if (line.empty()) {
            out += "\n";
        } else {
            std::string current(indent, ' ');
            // A line with no word yet takes the next one whatever its width, so an overlong path
            // is never preceded by a line of bare indent.
            bool fresh = true;
            for (const std::string& word : line) {
                if (!fresh && current.size() + 1 + word.size() > width) {
                    out += current + "\n";
                    current.assign(rest, ' ');
                    fresh = true;
                }
                if (!fresh) current += ' ';
                current += word;
                fresh = false;
            }
            out += current + "\n";
        }
        indent = rest;
        if (end == text.size()) break;
        start = end + 1;
    }
    return out;
}

std::string commandUsage(const Program& program, const Command& command) {
    return synopsis("Usage: " + program.name + " ", command);
}

std::string commandHelp(const Program& program, const Command& command) {
    std::string out =
        commandUsage(program, command) + "\n" + wrapText(command.description(), kWidth, 0, 0);
    if (!command.positionals().empty()) {
        std::vector<Entry> entries;
        for (const Positional& p : command.positionals())
            entries.push_back({p.name, p.help});
        out += "\nArguments:\n" + columns(entries);
    }
    std::vector<Entry> entries;
    for (const OptionUse& use : command.options()) {
        const OptionEntry& entry = optionEntry(use.option);
        // A command's own wording for an option wins over the table's. The default follows a
        // newline, which wrapText keeps, so it starts its own line in the help column.
        std::string help = use.help.empty() ? std::string(entry.help) : use.help;
        if (use.defaultValue) help += "\nDefault: " + use.defaultValue();
        entries.push_back({optionLabel(entry), help});
    }
    entries.push_back({"-h, --help", "Show this help and exit."});
    return out + "\nOptions:\n" + columns(entries);
}

std::string programUsage(const Program& program) {
    std::string out;
    const std::string pad(std::string("Usage: ").size(), ' ');
    for (const auto& command : program.commands) {
        // out is empty only for the first command; later ones get seven spaces in place of "Usage:
        // " and line up under it.
        out += synopsis((out.empty() ? "Usage: " : pad) + program.name + " ", *command);
    }
    out += pad + program.name + " COMMAND --help\n";
    out += pad + program.name + " --help\n";
    return out;
}

std::string programHelp(const Program& program) {
    std::string out = programUsage(program) + "\n" + wrapText(program.description, kWidth, 0, 0);
    std::vector<Entry> commands;
    for (const auto& command : program.commands)
        commands.push_back({command->name(), command->summary()});
    out += "\nCommands:\n" + columns(commands);
    std::vector<Entry> options;
    for (const OptionEntry& entry : optionTable()) {
        std::string help(entry.help);
        if (entry.id == Opt::DataDir) help += "\nDefault: " + defaultDataDirText();
        options.push_back({optionLabel(entry), help});
    }
    options.push_back({"-h, --help", "Show this help, or with a command that command's help, "
                                     "and exit."});
    out += "\nOptions (each command takes those its usage shows):\n" + columns(options);
    return out + "\n" + wrapText(program.notes, kWidth, 0, 0);
}

// command may be null; the usage and the --help hint then both refer to the whole program.
std::string usageErrorText(const Program& program, const Command* command,
                           const std::string& message) {
    const std::string more =
        command ? program.name + " " + command->name() + " --help" : program.name + " --help";
    return program.name + ": " + message + "\n" +
           (command ? commandUsage(program, *command) : programUsage(program)) + "Try '" + more +
           "' for more information.\n";
}

} // namespace tavrel::cli
