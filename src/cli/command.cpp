#include "cli/command.h"

#include <algorithm>

namespace tavrel::cli {

const std::string* Arguments::value(Opt option) const {
    const auto found = values_.find(option);
    return found == values_.end() ? nullptr : &found->second;
}

std::string Arguments::valueOr(Opt option, const std::string& fallback) const {
    const std::string* given = value(option);
    return given ? *given : fallback;
}

bool Arguments::has(Opt option) const {
    return flags_.count(option) > 0 || values_.count(option) > 0;
}

const OptionUse* Command::use(Opt option) const {
    const auto found = std::find_if(d_.options.begin(), d_.options.end(),
                                    [option](const OptionUse& u) { return u.option == option; });
    return found == d_.options.end() ? nullptr : &*found;
}

const Command* Program::find(std::string_view commandName) const {
    for (const auto& command : commands) {
        if (command->name() == commandName) return command.get();
    }
    return nullptr;
}

bool looksLikeOption(std::string_view arg) {
    return arg.size() > 1 && arg[0] == '-';
}

std::string_view optionName(std::string_view arg) {
    return arg.substr(0, arg.find('='));
}

std::size_t commandWordAt(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!looksLikeOption(arg)) return i;
        const OptionEntry* entry = findOption(arg);
        if (entry && entry->takesValue()) ++i; // its value follows
    }
    return args.size();
}

namespace {

std::string oneOf(const std::vector<std::string>& choices) {
    std::string out;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) out += i + 1 == choices.size() ? " or " : ", ";
        out += choices[i];
    }
    return out;
}

} // namespace

Arguments parseArguments(const Command& command, const std::vector<std::string>& args,
                         std::size_t commandAt) {
    Arguments read;
    std::set<Opt> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i == commandAt) continue;
        const std::string& arg = args[i];
        if (!looksLikeOption(arg)) {
            const std::size_t place = read.positionals_.size();
            if (place >= command.positionals().size()) {
                throw UsageError("unexpected argument '" + arg + "'");
            }
            if (arg.empty()) throw UsageError(command.positionals()[place].empty);
            read.positionals_.push_back(arg);
            continue;
        }
        const std::string name(optionName(arg));
        const OptionEntry* entry = findOption(name);
        const OptionUse* use = entry ? command.use(entry->id) : nullptr;
        if (!use) {
            throw UsageError(entry ? "option " + name + " does not apply to " + command.name()
                                   : "unknown option '" + name + "'");
        }
        const bool inlineValue = name.size() < arg.size();
        if (!entry->takesValue() && inlineValue) {
            throw UsageError("option " + name + " takes no value");
        }
        if (!seen.insert(entry->id).second) {
            throw UsageError("option " + name + " given more than once");
        }
        if (!entry->takesValue()) {
            read.flags_.insert(entry->id);
            continue;
        }
        std::string value;
        if (inlineValue) {
            value = arg.substr(name.size() + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            throw UsageError("option " + name + " needs a value");
        }
        if (value.empty() && !use->mayBeEmpty) {
            throw UsageError("option " + name + " needs a value");
        }
        read.values_[entry->id] = std::move(value);
    }
    for (std::size_t i = read.positionals_.size(); i < command.positionals().size(); ++i) {
        if (command.positionals()[i].required) throw UsageError(command.positionals()[i].missing);
    }
    for (const OptionUse& use : command.options()) {
        const OptionEntry& entry = optionEntry(use.option);
        const std::string* value = read.value(use.option);
        if (use.required && !read.has(use.option)) {
            throw UsageError(command.name() + " needs " + std::string(entry.name) +
                             (entry.takesValue() ? " " + std::string(entry.value) : ""));
        }
        if (value && !use.choices.empty() &&
            std::find(use.choices.begin(), use.choices.end(), *value) == use.choices.end()) {
            throw UsageError(std::string(entry.name) + " must be " + oneOf(use.choices));
        }
    }
    return read;
}

} // namespace tavrel::cli
