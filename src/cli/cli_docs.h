#pragma once

// The manual pages of velmora and velmora-cli and the bash completion of velmora-cli, written
// from the command table, so that every command and option the program reads is documented and
// completed, and nothing else.

#include <QString>

namespace velmora::cli {

struct DocsInfo {
  QString version;  // "2.0.0"
  QString date;     // "2026-01-31", the page's date
};

// velmora-cli(1), in man(7) roff.
QString CliManPage(const DocsInfo& info);
// velmora(1), in man(7) roff: the window program, its files, and the list of velmora-cli's
// commands.
QString AppManPage(const DocsInfo& info);
// A bash completion script for velmora-cli. Empty when a name in the table holds characters
// that have no place in a shell word (the generator then fails rather than write it).
QString BashCompletion();

}  // namespace velmora::cli
