#include "cli/cli_docs.h"

#include <QRegularExpression>
#include <QStringList>
#include <map>
#include <vector>

#include "cli/command_table.h"

namespace velmora::cli {
namespace {

// Roff text: backslashes printed as such, and the hyphens of a word that starts with one (an
// option, a negative number) as minus signs, so that what the page shows can be typed as
// shown; a hyphen inside a word ("re-encode") stays one.
QString Roff(const QString& text) {
  QString out;
  bool in_option = false;
  QChar before;
  for (const QChar c : text) {
    if (c == QLatin1Char('-') &&
        (before.isNull() || (!before.isLetterOrNumber() && before != QLatin1Char('-')))) {
      in_option = true;
    } else if (!c.isLetterOrNumber() && c != QLatin1Char('-')) {
      in_option = false;
    }
    if (c == QLatin1Char('\\')) {
      out += QStringLiteral("\\e");
    } else if (c == QLatin1Char('-') && in_option) {
      out += QStringLiteral("\\-");
    } else {
      out += c;
    }
    before = c;
  }
  return out;
}

// A name printed in full as the user types it: every hyphen is a minus sign.
QString RoffName(const QString& name) {
  QString out = name;
  return out.replace(QLatin1Char('\\'), QStringLiteral("\\e"))
      .replace(QLatin1Char('-'), QStringLiteral("\\-"));
}

// One line of running text; a leading dot or quote would make it a request.
QString TextLine(const QString& roff) {
  if (roff.startsWith(QLatin1Char('.')) || roff.startsWith(QLatin1Char('\''))) {
    return QStringLiteral("\\&") + roff + QLatin1Char('\n');
  }
  return roff + QLatin1Char('\n');
}

// A table's lower-case phrase as a sentence.
QString Sentence(const char* phrase) {
  QString s = QString::fromUtf8(phrase);
  if (!s.isEmpty() && s[0].isLower()) s[0] = s[0].toUpper();
  if (!s.endsWith(QLatin1Char('.'))) s += QLatin1Char('.');
  return s;
}

QString OptionItem(const OptionDoc& o) {
  QString head = QStringLiteral("\\fB%1\\fR").arg(RoffName(QString::fromLatin1(o.name)));
  if (o.value) head += QStringLiteral(" \\fI%1\\fR").arg(RoffName(QString::fromUtf8(o.value)));
  return QStringLiteral(".TP\n") + TextLine(head) + TextLine(Roff(Sentence(o.help)));
}

QString Header(const char* title, const DocsInfo& info) {
  return QStringLiteral(
             ".\\\" Written at build time from velmora-cli's command table; do not edit.\n"
             ".TH %1 1 \"%2\" \"Velmora %3\" \"User Commands\"\n"
             ".nh\n")
      .arg(RoffName(QString::fromLatin1(title)), info.date, info.version);
}

// What both pages say about the data folder and the installed data.
QString DataSections() {
  return QStringLiteral(
      ".SH ENVIRONMENT\n"
      ".TP\n"
      ".B VELMORA_DATA_DIR\n"
      "The data folder, when set.\n"
      ".TP\n"
      ".B XDG_DATA_HOME\n"
      "Without \\fBVELMORA_DATA_DIR\\fR, the data folder is \\fI$XDG_DATA_HOME/Tarrow/Velmora\\fR "
      "(normally \\fI~/.local/share/Tarrow/Velmora\\fR).\n"
      ".TP\n"
      ".B TMPDIR\n"
      "The folder for temporary files (\\fBTEMP\\fR wins when set).\n"
      ".TP\n"
      ".B QT_QPA_PLATFORM\n"
      "The display platform; \\fBoffscreen\\fR runs without a display "
      "(\\fBvelmora\\-cli\\fR always does unless this is set).\n"
      ".SH FILES\n"
      ".TP\n"
      ".I ~/.local/share/Tarrow/Velmora\n"
      "The data folder: the frame catalogue \\fISettings/Data.txt\\fR, the settings "
      "\\fISettings/Velmora.ini\\fR, effect presets \\fIPresets/*.set\\fR, decorative resources "
      "\\fIResources/{Frame,Mask,Artwork,Callout}\\fR and sample photos \\fISamples\\fR. "
      "Without the catalogue and the settings file the programs refuse to run; "
      "\\fBvelmora\\-cli install\\-data\\fR lays it out.\n"
      ".TP\n"
      ".I /usr/share/velmora/data\n"
      "The installation data \\fBinstall\\-data\\fR copies from. The programs look for it in "
      "\\fIdata\\fR beside themselves, then in \\fI../share/velmora/data\\fR.\n"
      ".TP\n"
      ".I /usr/share/velmora/Languages\n"
      "The language files (\\fI*.lan\\fR), found the same way.\n");
}

}  // namespace

QString CliManPage(const DocsInfo& info) {
  QString page = Header("velmora-cli", info);
  page += QStringLiteral(
      ".SH NAME\n"
      "velmora\\-cli \\- prepare camera photos for digital picture frames, without windows\n"
      ".SH SYNOPSIS\n"
      ".B velmora\\-cli\n");
  QStringList globals;
  for (const OptionDoc& o : GlobalOptions()) {
    if (QLatin1String(o.name) == QLatin1String("--help") ||
        QLatin1String(o.name) == QLatin1String("--version")) {
      continue;
    }
    globals << (o.value
                    ? QStringLiteral("[\\fB%1\\fR \\fI%2\\fR]")
                          .arg(RoffName(QString::fromLatin1(o.name)),
                               RoffName(QString::fromUtf8(o.value)))
                    : QStringLiteral("[\\fB%1\\fR]").arg(RoffName(QString::fromLatin1(o.name))));
  }
  page += TextLine(globals.join(QLatin1Char(' ')) +
                   QStringLiteral(" \\fICOMMAND\\fR [\\fIoptions\\fR] [\\fIPATH\\fR...]"));
  page += QStringLiteral(
      ".br\n"
      ".B velmora\\-cli \\-\\-help\n"
      "|\n"
      ".B \\-\\-version\n"
      ".br\n"
      ".B velmora\\-cli\n"
      "\\fICOMMAND\\fR \\fB\\-\\-help\\fR\n"
      ".SH DESCRIPTION\n"
      "\\fBvelmora\\-cli\\fR runs the engine of \\fBvelmora\\fR(1) without windows, for scripts "
      "and "
      "batch jobs: each command does what the window's tab does with the same settings. "
      "Options not given take the values of the settings file in the data folder, unless the "
      "option names another default. Originals are never changed by a run; the commands that "
      "change photos in place say so.\n"
      ".PP\n"
      "PATH arguments are files or folders. A folder contributes its photos in name order; "
      "\\fB\\-\\-subdirs\\fR, where a command has it, adds its subfolders. Progress goes to "
      "standard error when it is a terminal; results go to standard output.\n"
      ".SH OPTIONS\n"
      "These come before the command.\n");
  for (const OptionDoc& o : GlobalOptions()) page += OptionItem(o);
  page += QStringLiteral(
      ".SH COMMANDS\n"
      "Every command also takes \\fB\\-\\-help\\fR (or \\fB\\-h\\fR), which lists its options "
      "with their defaults and needs no data folder.\n");
  for (const CommandDoc& c : Commands()) {
    page += QStringLiteral(".SS %1\n").arg(RoffName(QString::fromLatin1(c.name)));
    page += QStringLiteral(".B velmora\\-cli %1\n").arg(RoffName(QString::fromLatin1(c.name)));
    if (*c.synopsis) page += TextLine(RoffName(QString::fromUtf8(c.synopsis)));
    page += QStringLiteral(".PP\n") + TextLine(Roff(Sentence(c.summary)));
    if (c.needs_data) {
      page += QStringLiteral(
          "Reads the frame catalogue or the settings: it needs an installed data folder.\n");
    }
    for (const OptionDoc& o : c.options) page += OptionItem(o);
  }
  page += QStringLiteral(
      ".SH EXIT STATUS\n"
      ".TP\n"
      ".B 0\n"
      "All done.\n"
      ".TP\n"
      ".B 1\n"
      "Some items failed or were refused; each is named on standard error as "
      "\\fIvelmora\\-cli: FILE: reason\\fR.\n"
      ".TP\n"
      ".B 2\n"
      "A usage error, or nothing could start (no installed data folder).\n");
  page += DataSections();
  page += QStringLiteral(
      ".SH EXAMPLES\n"
      ".nf\n"
      "velmora\\-cli install\\-data\n"
      "velmora\\-cli frames\n"
      "velmora\\-cli label ~/Pictures/Holiday \\-o ~/Frame \\-\\-frame 800x480 \\-\\-pre "
      "\"Holiday \"\n"
      "velmora\\-cli tools ~/Pictures/Holiday \\-o ~/Out \\-\\-crop split\\-landscape "
      "\\-\\-resize frame\n"
      "velmora\\-cli rotate cw IMG_0001.jpg\n"
      ".fi\n"
      ".SH SEE ALSO\n"
      "\\fBvelmora\\fR(1)\n");
  return page;
}

QString AppManPage(const DocsInfo& info) {
  QString page = Header("velmora", info);
  page += QStringLiteral(
      ".SH NAME\n"
      "velmora \\- prepare camera photos for digital picture frames\n"
      ".SH SYNOPSIS\n"
      ".B velmora\n"
      ".SH DESCRIPTION\n"
      "\\fBvelmora\\fR writes camera photos as new JPEGs cut to exactly a picture frame's size, "
      "upright, stamped with their shooting date where the label was placed, with the camera "
      "data kept. Around that: an explorer with each photo's camera data and a folder summary, "
      "batch tools (crop, split, resize, rename), a layered fun frame editor with effects, and a "
      "GPS locator on a web map. Originals are never changed by a run.\n"
      ".PP\n"
      "The program has no options of its own; the toolkit's, such as \\fB\\-platform\\fR "
      "\\fIname\\fR, are accepted. Its settings live in the data folder and are changed in the "
      "Settings tab.\n"
      ".SH COMMAND LINE\n"
      "The same engine runs without windows as \\fBvelmora\\-cli\\fR(1), with these commands:\n");
  for (const CommandDoc& c : Commands()) {
    page += QStringLiteral(".TP\n") +
            TextLine(QStringLiteral("\\fBvelmora\\-cli %1\\fR %2")
                         .arg(RoffName(QString::fromLatin1(c.name)),
                              RoffName(QString::fromUtf8(c.synopsis)))
                         .trimmed()) +
            TextLine(Roff(Sentence(c.summary)));
  }
  page += DataSections();
  page += QStringLiteral(
      ".SH SEE ALSO\n"
      "\\fBvelmora\\-cli\\fR(1)\n");
  return page;
}

QString BashCompletion() {
  // Every word the script holds comes from the table; one that is not a plain option, command
  // or value word would change what the script does, so none is let through.
  static const QRegularExpression kOption(QStringLiteral("^--?[a-z0-9][a-z0-9-]*$"));
  static const QRegularExpression kCommand(QStringLiteral("^[a-z][a-z0-9-]*$"));
  static const QRegularExpression kWord(QStringLiteral("^[a-z0-9][a-z0-9.-]*$"));

  enum class Kind { kNone, kDir, kFile, kWords };
  struct ValueKind {
    Kind kind = Kind::kNone;
    QString words;
  };
  // What follows an option that takes a value: a folder, a file, one of a list of words, or
  // something to type (a size, a number, a text), for which nothing is offered.
  auto value_kind = [](const OptionDoc& o) {
    ValueKind v;
    const QString value = QString::fromUtf8(o.value);
    if (value == QLatin1String("DIR")) {
      v.kind = Kind::kDir;
    } else if (value == QLatin1String("FILE") || value == QLatin1String("OUT")) {
      v.kind = Kind::kFile;
    } else if (value.contains(QLatin1Char('|'))) {
      QStringList words;
      // Words with a placeholder ("long:N") or a colon ("4:3") are left to be typed.
      for (const QString& w : value.split(QLatin1Char('|'))) {
        if (kWord.match(w).hasMatch()) words << w;
      }
      if (!words.isEmpty()) {
        v.kind = Kind::kWords;
        v.words = words.join(QLatin1Char(' '));
      }
    }
    return v;
  };

  // The `case "$prev" in` arms of a list of options: one arm per kind of value, the options
  // whose values are typed in an arm that offers nothing.
  bool ok = true;
  auto value_arms = [&](const std::vector<OptionDoc>& options, const QString& indent) {
    std::map<QString, QStringList> arms;  // action -> options
    std::vector<QString> order;
    for (const OptionDoc& o : options) {
      if (!kOption.match(QLatin1String(o.name)).hasMatch()) ok = false;
      if (!o.value) continue;
      const ValueKind v = value_kind(o);
      QString action;
      switch (v.kind) {
        case Kind::kDir:
          action = QStringLiteral("_velmora_cli_dirs \"$cur\"");
          break;
        case Kind::kFile:
          action = QStringLiteral("_velmora_cli_files \"$cur\"");
          break;
        case Kind::kWords:
          action = QStringLiteral("_velmora_cli_words '%1' \"$cur\"").arg(v.words);
          break;
        case Kind::kNone:
          break;  // typed: nothing is offered
      }
      if (!arms.count(action)) order.push_back(action);
      if (!arms[action].contains(QLatin1String(o.name))) arms[action] << QLatin1String(o.name);
    }
    QString text;
    if (order.empty()) return text;
    text += indent + QStringLiteral("case \"$prev\" in\n");
    for (const QString& action : order) {
      const QString options = arms[action].join(QLatin1Char('|'));
      text += action.isEmpty()
                  ? indent + QStringLiteral("  %1) return ;;\n").arg(options)
                  : indent + QStringLiteral("  %1) %2; return ;;\n").arg(options, action);
    }
    text += indent + QStringLiteral("esac\n");
    return text;
  };
  auto names = [](const std::vector<OptionDoc>& options) {
    QStringList list;
    for (const OptionDoc& o : options) {
      if (!list.contains(QLatin1String(o.name))) list << QLatin1String(o.name);
    }
    return list.join(QLatin1Char(' '));
  };

  QStringList global_with_value, commands;
  for (const OptionDoc& o : GlobalOptions()) {
    if (o.value) global_with_value << QLatin1String(o.name);
  }
  for (const CommandDoc& c : Commands()) {
    if (!kCommand.match(QLatin1String(c.name)).hasMatch()) ok = false;
    commands << QLatin1String(c.name);
  }

  QString s = QStringLiteral(
      "# bash completion for velmora-cli                          -*- shell-script -*-\n"
      "# Written at build time from velmora-cli's command table; do not edit.\n"
      "\n"
      "_velmora_cli_words() { mapfile -t COMPREPLY < <(compgen -W \"$1\" -- \"$2\"); }\n"
      "_velmora_cli_files() {\n"
      "  compopt -o filenames 2>/dev/null\n"
      "  mapfile -t COMPREPLY < <(compgen -f -- \"$1\")\n"
      "}\n"
      "_velmora_cli_dirs() {\n"
      "  compopt -o filenames 2>/dev/null\n"
      "  mapfile -t COMPREPLY < <(compgen -d -- \"$1\")\n"
      "}\n"
      "\n"
      "_velmora_cli() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
      "  local command='' options='' i\n"
      "  COMPREPLY=()\n"
      "  # The command is the first word that is neither an option nor an option's value.\n"
      "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      "    case ${COMP_WORDS[i]} in\n");
  if (!global_with_value.isEmpty()) {
    s += QStringLiteral("      %1) ((i++)) ;;\n").arg(global_with_value.join(QLatin1Char('|')));
  }
  s += QStringLiteral(
      "      -*) ;;\n"
      "      *) command=${COMP_WORDS[i]}; break ;;\n"
      "    esac\n"
      "  done\n"
      "\n"
      "  if [[ -z $command ]]; then\n");
  s += value_arms(GlobalOptions(), QStringLiteral("    "));
  s += QStringLiteral(
           "    if [[ $cur == -* ]]; then\n"
           "      _velmora_cli_words '%1 -h' \"$cur\"\n"
           "    else\n"
           "      _velmora_cli_words '%2' \"$cur\"\n"
           "    fi\n"
           "    return\n"
           "  fi\n"
           "\n"
           "  case $command in\n")
           .arg(names(GlobalOptions()), commands.join(QLatin1Char(' ')));
  for (const CommandDoc& c : Commands()) {
    s += QStringLiteral("    %1)\n").arg(QLatin1String(c.name));
    s += value_arms(c.options, QStringLiteral("      "));
    s += QStringLiteral("      options='%1'\n").arg(names(c.options));
    s += QStringLiteral("      ;;\n");
  }
  s += QStringLiteral(
      "    *) return ;;\n"
      "  esac\n"
      "  if [[ $cur == -* ]]; then\n"
      "    _velmora_cli_words \"$options --help\" \"$cur\"\n"
      "  else\n"
      "    _velmora_cli_files \"$cur\"\n"
      "  fi\n"
      "}\n"
      "complete -F _velmora_cli velmora-cli\n");
  return ok ? s : QString();
}

}  // namespace velmora::cli
