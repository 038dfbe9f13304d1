#pragma once

// Every command of velmora-cli with its options, declared once: the usage text, each command's
// --help, and the check that a command reads no option it does not declare all come from here.

#include <QString>
#include <QStringList>
#include <vector>

namespace velmora::cli {

struct OptionDoc {
  const char* name;   // "--frame"
  const char* value;  // "WxH", or nullptr for a switch
  const char* help;   // what it does, with its default
};

struct CommandDoc {
  const char* name;      // "label"
  const char* synopsis;  // "PATH... -o DIR [options]"
  const char* summary;   // one line for the command list
  bool needs_data;       // reads the catalogue or the settings
  std::vector<OptionDoc> options;
};

// The options before the command (--data-dir, --jobs, ...), with --help and --version.
const std::vector<OptionDoc>& GlobalOptions();
// The commands in the order the usage text lists them.
const std::vector<CommandDoc>& Commands();
// The command named `name`; nullptr when there is none.
const CommandDoc* FindCommand(const QString& name);
// The option `option` of `command`; nullptr when the command does not declare it.
const OptionDoc* FindOption(const CommandDoc& command, const QString& option);

// "usage: velmora-cli ..." with the list of commands.
QString UsageText();
// `velmora-cli COMMAND --help`: the synopsis and every option with its default.
QString CommandHelp(const CommandDoc& command);

}  // namespace velmora::cli
