// A command of tavrel-cli declares itself: its name, a one-line summary, a
// description for its help, its positional arguments and the options it
// takes (picked from the option table, options.h, with what each does for
// it); `run` does the work. One parser reads every command's arguments from
// its declaration, and one printer (usage.h) makes every usage and help
// text from it.
#pragma once

#include "cli/options.h"

#include <QString>

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::cli {

class Command;

// An option as one command takes it.
struct OptionUse {
    Opt option;
    std::string help{}; // what it does for this command; empty: the table's text
    // The default the help states; none: nothing to state. A function, since
    // some defaults (the data directory) are looked up only to be shown.
    std::function<std::string()> defaultValue{};
    bool required = false;
    std::vector<std::string> choices{}; // when not empty, the value must be one of these
    bool mayBeEmpty = false;            // an empty value is handed to the command to judge
};

struct Positional {
    std::string name{}; // "DEST-DIR"
    std::string help{};
    bool required = true;
    std::string missing{}; // the message when a required one is not given
    std::string empty{};   // the message when it is given as the empty text
};

// The arguments of one run, as the parser read them.
class Arguments {
public:
    // The option's value; null when it was not given (or is a flag).
    const std::string* value(Opt option) const;
    std::string valueOr(Opt option, const std::string& fallback) const;
    // Whether the option was given (a flag, or an option with a value).
    bool has(Opt option) const;
    const std::vector<std::string>& positionals() const { return positionals_; }

private:
    friend Arguments parseArguments(const Command&, const std::vector<std::string>&, std::size_t);
    std::map<Opt, std::string> values_;
    std::set<Opt> flags_;
    std::vector<std::string> positionals_;
};

struct Io {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

class Command {
public:
    struct Declaration {
        std::string name{};
        std::string summary{};     // one line, for the program's list of commands
        std::string description{}; // paragraphs (blank lines between), for the command's help
        std::vector<Positional> positionals{};
        std::vector<OptionUse> options{};
    };

    explicit Command(Declaration declaration) : d_(std::move(declaration)) {}
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    const std::string& name() const { return d_.name; }
    const std::string& summary() const { return d_.summary; }
    const std::string& description() const { return d_.description; }
    const std::vector<Positional>& positionals() const { return d_.positionals; }
    const std::vector<OptionUse>& options() const { return d_.options; }
    const OptionUse* use(Opt option) const;

    // Does the work once the arguments have been read. The exit status is
    // returned, or a fault thrown: UsageError, CommandError, StorageError.
    virtual int run(const Arguments& args, Io& io) const = 0;

private:
    Declaration d_;
};

// The program: its commands in the order its help lists them, and what its
// help says around them.
struct Program {
    std::string name;        // as messages and usage name it
    std::string description; // paragraphs, after the usage
    std::string notes;       // paragraphs, after the options
    std::vector<std::unique_ptr<Command>> commands;

    const Command* find(std::string_view commandName) const;
};

// Arguments that do not fit the command: the message is printed with its
// usage, and the program ends with status 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

// A fault that ends a command with exit status `status`; the message never
// holds a key or a field.
class CommandError : public std::runtime_error {
public:
    CommandError(int status, const QString& message)
        : std::runtime_error(message.toStdString()), status_(status) {}
    int status() const { return status_; }
    QString message() const { return QString::fromStdString(what()); }

private:
    int status_;
};

// Whether `arg` is written as an option ("-x", "--name", "--name=value");
// "-" alone is an argument.
bool looksLikeOption(std::string_view arg);
// "--name" of "--name=value".
std::string_view optionName(std::string_view arg);

// The place of the command word in `args`: the first argument that is not
// an option or the value of one (any option of the table that takes a
// value, written without "="). args.size() when there is none.
std::size_t commandWordAt(const std::vector<std::string>& args);

// Reads `args` (the command word at `commandAt`) by the command's
// declaration: each option once, "--name value" or "--name=value", flags
// without a value, the positionals in order. Throws UsageError.
Arguments parseArguments(const Command& command, const std::vector<std::string>& args,
                         std::size_t commandAt);

} // namespace tavrel::cli
