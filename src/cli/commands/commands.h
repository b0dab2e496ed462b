// The commands of tavrel-cli, one unit each, in the order the program's
// help lists them (cli.cpp), and the options several of them take alike.
#pragma once

#include "cli/command.h"

#include <memory>

namespace tavrel::cli {

std::unique_ptr<Command> encryptCommand();
std::unique_ptr<Command> decryptCommand();
std::unique_ptr<Command> backupCommand();
std::unique_ptr<Command> restoreCommand();
std::unique_ptr<Command> lsCommand();
std::unique_ptr<Command> showCommand();
std::unique_ptr<Command> searchCommand();
std::unique_ptr<Command> exportCommand();
std::unique_ptr<Command> importCommand();
std::unique_ptr<Command> watchCommand();

// --code-file as the commands that open the vault of the data directory
// take it.
OptionUse codeFileUse();
// --data-dir, with what it names for the command; its default is stated.
OptionUse dataDirUse(const std::string& help);

} // namespace tavrel::cli
