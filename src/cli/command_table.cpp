#include "cli/command_table.h"

namespace velmora::cli {

namespace {

// Options the labeling run and the tools run share.
std::vector<OptionDoc> FrameOptions() {
  return {{"--frame", "WxH",
           "the frame's size in pixels, not with --make/--model (default: the stored choice)"},
          {"--make", "NAME", "the frame's make in the catalogue, with --model"},
          {"--model", "NAME", "the frame's model in the catalogue, with --make"},
          {"--crop-anchor", "centre|attention",
           "cut to the frame around the middle or the most interesting part "
           "(default: the stored choice)"}};
}

std::vector<OptionDoc> RunOutputOptions() {
  return {{"--overwrite", nullptr, "replace existing outputs"},
          {"--skip-existing", nullptr, "keep existing outputs (the default)"},
          {"--replace-originals", nullptr,
           "let an output replace one of the photos being read (refused otherwise)"},
          {"--subdirs", nullptr, "add the photos of the folders' subfolders"},
          {"--dry-run", nullptr,
           "print the plan (source, output, size, crop box; for label also the label text) "
           "and write nothing"},
          {"--no-name-dates", nullptr,
           "take shooting dates from the camera data and the file's date only"}};
}

std::vector<OptionDoc> Join(std::vector<std::vector<OptionDoc>> parts) {
  std::vector<OptionDoc> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<CommandDoc> MakeCommands() {
  std::vector<CommandDoc> commands;
  commands.push_back({"install-data",
                      "[DIR]",
                      "lay out the data folder from the installation data (never overwrites)",
                      false,
                      {}});
  commands.push_back({"frames", "", "list the frame catalogue: make, model, WxH", true, {}});
  commands.push_back({"info",
                      "[--json] [--subdirs] PATH...",
                      "photo information and the folder summary",
                      false,
                      {{"--json", nullptr, "one JSON object instead of text lines"},
                       {"--subdirs", nullptr, "add the photos of the folders' subfolders"}}});
  commands.push_back({"rotate",
                      "cw|ccw|180 [--no-lossless] FILE...",
                      "turn photos in place (losslessly for .jpg)",
                      false,
                      {{"--no-lossless", nullptr,
                        "re-encode even a .jpg instead of turning it "
                        "losslessly"}}});
  commands.push_back(
      {"set-date",
       "\"yyyy:mm:dd hh:mm:ss\" FILE...  |  set-date --from-name [--dry-run] [--subdirs] PATH...",
       "write the shooting date into photos in place",
       false,
       {{"--from-name", nullptr,
         "write the date found in the XMP data or the file name into photos without one"},
        {"--dry-run", nullptr, "with --from-name: print old and new dates, write nothing"},
        {"--subdirs", nullptr, "with --from-name: add the photos of the folders' subfolders"}}});
  commands.push_back(
      {"update-thumbnail", "FILE...", "rebuild the EXIF thumbnail in place", false, {}});
  commands.push_back({"strip-exif", "FILE...", "remove the EXIF block in place", false, {}});
  commands.push_back(
      {"gps",
       "FILE...  |  gps --set LAT,LON [--in-place | --suffix TEXT] [--overwrite] FILE...  |  "
       "gps --track FILE.gpx [--track ...] [--offset +-HH:MM] [--max-gap MIN] [--in-place | "
       "--suffix TEXT] [--replace-gps] [--dry-run] PATH...",
       "print GPS positions, or write one into photos, or place photos on a GPX track",
       false,
       {{"--set", "LAT,LON", "write this position (decimal degrees)"},
        {"--track", "FILE.gpx",
         "place the photos on this GPX track by their shooting time (repeatable: the files are "
         "merged)"},
        {"--offset", "+-HH:MM[:SS]",
         "with --track: the camera clock's lead on UTC (+02:00: the photos' times are two hours "
         "ahead); default: the photo's OffsetTimeOriginal, else this computer's time zone on "
         "that date"},
        {"--max-gap", "MIN",
         "with --track: leave a photo unplaced when the nearer track point is further away in "
         "time (default 5 minutes)"},
        {"--replace-gps", nullptr, "with --track: also place photos that have a position"},
        {"--dry-run", nullptr,
         "with --track: print photo, time used and position or reason, write nothing"},
        {"--subdirs", nullptr, "with --track: add the photos of the folders' subfolders"},
        {"--no-name-dates", nullptr,
         "with --track: take shooting dates from the camera data and the file's date only"},
        {"--in-place", nullptr, "write into the photo itself"},
        {"--suffix", "TEXT", "the copy's suffix (default _GPS)"},
        {"--overwrite", nullptr, "replace an existing copy"},
        {"--skip-existing", nullptr, "keep an existing copy (the default)"}}});
  commands.push_back(
      {"label", "PATH... -o DIR [options]",
       "the labeling run: frame-sized JPEGs with the shooting date", true,
       Join({{{"-o", "DIR", "the output folder (also --output)"},
              {"--output", "DIR", "the output folder"}},
             FrameOptions(),
             {{"--orientation", "landscape|portrait",
               "which photos (default: the first photo's orientation)"},
              {"--only", "FILE", "label this photo alone"},
              {"--pre", "TEXT", "text before the date (default empty)"},
              {"--post", "TEXT", "text after the date (default empty)"},
              {"--no-date", nullptr, "no date in the label"},
              {"--date-format", "0..11", "the date's format"},
              {"--dutch", nullptr, "Dutch month names"},
              {"--font", "FAMILY", "the label's font"},
              {"--size", "PT", "the preview font size"},
              {"--bold", nullptr, "bold text"},
              {"--italic", nullptr, "italic text"},
              {"--no-outline", nullptr, "no outline (outline is on by default)"},
              {"--shadow", nullptr, "a shadow"},
              {"--spread", "N", "the outline's or shadow's spread (default 0)"},
              {"--color", "RRGGBB", "the text colour (default FFFFFF)"},
              {"--effect-color", "RRGGBB", "the outline or shadow colour (default 000000)"},
              {"--auto-color", nullptr,
               "white or black text by each photo, the outline or shadow the other"},
              {"--halign", "left|center|right", "horizontal place (default left)"},
              {"--valign", "top|bottom", "vertical place (default bottom)"},
              {"--no-auto-enlarge", nullptr, "place the label without automatic enlargement"},
              {"--quality", "0..100", "JPEG quality"},
              {"--filter", "sharp|quality|speed|draft", "resampling"},
              {"--suffix", "TEXT", "the outputs' suffix (default _Framed)"},
              {"--no-suffix", nullptr, "no suffix"}},
             RunOutputOptions()})});
  commands.push_back(
      {"tools", "PATH... -o DIR [options]", "crop, split, resize, rename or copy", true,
       Join({{{"-o", "DIR", "the output folder (also --output)"},
              {"--output", "DIR", "the output folder"},
              {"--crop", "none|split-landscape|split-portrait|crop-landscape|crop-portrait",
               "crop or split (default none)"},
              {"--shape", "original|4:3|16:9", "the crop's shape (default original)"},
              {"--resize", "none|long:N|short:N|percent:N|frame", "resize (default none)"}},
             FrameOptions(),
             {{"--rename", "PATTERN", "new names by the pattern: {f} {d} {n} {nn} {nnn} {nnnn}"},
              {"--start", "N", "the first sequence number (default 0)"},
              {"--date-format", "0..11", "the format of {d}"},
              {"--quality", "0..100", "JPEG quality"},
              {"--no-keep-exif", nullptr, "pieces without camera data"},
              {"--filter", "sharp|quality|speed|draft", "resampling"},
              {"--no-suffix", nullptr, "no suffixes"},
              {"--suffix", "NAME=TEXT",
               "a suffix (NAME: left right top bottom l2p p2l long short resize match)"},
              {"--only-orientation", "landscape|portrait", "only photos of this orientation"},
              {"--sort", "name|date|size|pixels", "processing order (default name)"}},
             RunOutputOptions()})});
  commands.push_back(
      {"funframe",
       "PHOTO -o OUT [options]",
       "compose a fun frame and save it: JPEG, or BMP when OUT ends in .bmp",
       true,
       {{"-o", "OUT", "the picture to write (replaced when it exists; never PHOTO)"},
        {"--output", "OUT", "the picture to write"},
        {"--size", "full|min|frame", "load size (default frame)"},
        {"--frame", "WxH", "the frame size (default: the stored frame choice)"},
        {"--crop-anchor", "centre|attention",
         "cut the photo to the canvas around its middle or its most interesting part"},
        {"--mask", "NAME", "a grayscale frame of Resources/Mask (default none)"},
        {"--color-frame", "NAME", "a colour frame of Resources/Frame (default none)"},
        {"--artwork", "NAME@X,Y", "an artwork at canvas pixels X,Y (repeatable)"},
        {"--callout", "NAME@X,Y", "a callout at canvas pixels X,Y (repeatable)"},
        {"--fx", "N", "photo FX 0..22 (default 0, none)"},
        {"--amount", "N", "photo FX amount 0..100 (default 30)"},
        {"--layer-effect", "N", "layer effect 0..37 (default: the FX's own)"},
        {"--filter", "N", "colour filter 0..23 (default 0)"},
        {"--strength", "N", "colour filter strength 0..255 (default 64)"},
        {"--brightness", "N", "-200..200 (default 0)"},
        {"--contrast", "N", "-224..255 (default 0)"},
        {"--saturation", "N", "0..512 (default 255)"},
        {"--gamma", "N", "50..300 (default 100)"},
        {"--preset", "NAME", "an effect preset of Presets (applied before the options above)"},
        {"--lucky", "SEED", "\"I feel lucky\" with this random seed"},
        {"--text", "TEXT@X,Y", "a text at canvas pixels X,Y; \\n breaks lines (repeatable)"},
        {"--text-size", "PT", "size of the texts in points (default 12, at least 8)"},
        {"--text-color", "RRGGBB", "colour of the texts (default 000000)"},
        {"--font", "FAMILY", "font of the texts (default: the settings' font)"},
        {"--quality", "N", "JPEG quality 0..100 (default: the settings' JPEG quality)"}}});
  return commands;
}

}  // namespace

const std::vector<OptionDoc>& GlobalOptions() {
  static const std::vector<OptionDoc> options = {
      {"--data-dir", "DIR",
       "the data folder (default: $VELMORA_DATA_DIR, else $XDG_DATA_HOME/Tarrow/Velmora)"},
      {"--jobs", "N", "worker threads for runs (default: the number of cores)"},
      {"--quiet", nullptr,
       "no progress, no line per file written and no notices; errors still show"},
      {"--help", nullptr, "the list of commands (also -h); COMMAND --help: the command's options"},
      {"--version", nullptr, "the program's version"}};
  return options;
}

const std::vector<CommandDoc>& Commands() {
  static const std::vector<CommandDoc> commands = MakeCommands();
  return commands;
}

const CommandDoc* FindCommand(const QString& name) {
  for (const CommandDoc& c : Commands()) {
    if (name == QLatin1String(c.name)) return &c;
  }
  return nullptr;
}

const OptionDoc* FindOption(const CommandDoc& command, const QString& option) {
  for (const OptionDoc& o : command.options) {
    if (option == QLatin1String(o.name)) return &o;
  }
  return nullptr;
}

QString UsageText() {
  QString text = QStringLiteral(
      "usage: velmora-cli [--data-dir DIR] [--jobs N] [--quiet] COMMAND [options] [PATH...]\n"
      "       velmora-cli --help | --version\n"
      "       velmora-cli COMMAND --help\n"
      "\n"
      "commands:\n");
  for (const CommandDoc& c : Commands()) {
    text += QStringLiteral("  %1  %2\n").arg(QString::fromLatin1(c.name), -17).arg(c.summary);
  }
  return text;
}

QString CommandHelp(const CommandDoc& command) {
  QString text = QStringLiteral("usage: velmora-cli %1 %2\n%3\n")
                     .arg(QString::fromLatin1(command.name), QString::fromUtf8(command.synopsis),
                          QString::fromUtf8(command.summary));
  if (command.needs_data) {
    text += QStringLiteral(
        "Options not given take the values of the settings file in the data "
        "folder.\n");
  }
  if (!command.options.empty()) text += QStringLiteral("\noptions:\n");
  for (const OptionDoc& o : command.options) {
    const QString name =
        o.value ? QStringLiteral("%1 %2").arg(o.name, o.value) : QString::fromLatin1(o.name);
    text += QStringLiteral("  %1  %2\n").arg(name, -28).arg(QString::fromUtf8(o.help));
  }
  return text;
}

}  // namespace velmora::cli
