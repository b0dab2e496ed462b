// The one place that prints usage and help, made from the declarations of
// the program and its commands (command.h) and the option table
// (options.h). Lines are at most 79 columns; a word longer than that (a
// path) stands alone on its line.
#pragma once

#include "cli/command.h"

#include <string>

namespace tavrel::cli {

// "Usage: tavrel-cli ls [CATEGORY] [--json] ...", wrapped.
std::string commandUsage(const Program& program, const Command& command);
// tavrel-cli COMMAND --help: the usage, the description, the arguments and
// the options with what each does for the command and its default.
std::string commandHelp(const Program& program, const Command& command);

// The usage of every command.
std::string programUsage(const Program& program);
// tavrel-cli --help: every usage, the description, the commands with their
// summaries, every option of the table, the notes.
std::string programHelp(const Program& program);

// What a usage error writes to standard error: the message, the usage of
// the command (or, without one, of the program) and where to read more.
std::string usageErrorText(const Program& program, const Command* command,
                           const std::string& message);

// `text` filled into lines of at most `width` columns, the first indented
// by `first` spaces and the others by `rest`; "\n" breaks a line, "\n\n"
// leaves a blank line between paragraphs.
std::string wrapText(const std::string& text, std::size_t width, std::size_t first,
                     std::size_t rest);

} // namespace tavrel::cli
