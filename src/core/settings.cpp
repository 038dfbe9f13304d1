#include "core/settings.h"

#include <algorithm>
#include <cstdlib>

#include "core/folders.h"
#include "imaging/defaults.h"

namespace velmora {
namespace {

const QString kDirectories = QStringLiteral("Directories");
const QString kSettings = QStringLiteral("Settings");
constexpr char kDefaultRollUp[] = "001111";

}  // namespace

std::array<bool, 6> ParseRollUpState(const QString& text) {
  std::array<bool, 6> rolled{};
  for (int k = 0; k < 6; ++k) {
    QChar c = k < text.size() ? text[k] : QChar::fromLatin1(kDefaultRollUp[k]);
    rolled[k] = c == QLatin1Char('1');
  }
  return rolled;
}

QString RollUpStateText(const std::array<bool, 6>& rolled_up) {
  QString text;
  for (bool r : rolled_up) text += r ? QLatin1Char('1') : QLatin1Char('0');
  return text;
}

Settings LoadSettings(const IniFile& ini, const QString& my_documents) {
  Settings s;
  s.photo_path = ini.ReadString(kDirectories, QStringLiteral("Photo path"), my_documents);
  s.save_path = ini.ReadString(kDirectories, QStringLiteral("Save path"), my_documents);

  s.open_folder = ini.ReadBool(kSettings, QStringLiteral("Open folder"), true);
  s.show_warnings = ini.ReadBool(kSettings, QStringLiteral("Show warnings"), true);
  s.auto_enlarge = ini.ReadBool(kSettings, QStringLiteral("Auto enlarge"), true);
  s.clipped_areas =
      std::clamp(ini.ReadInteger(kSettings, QStringLiteral("Clipped areas"), 0), 0, 255);
  s.confirm_delete = ini.ReadBool(kSettings, QStringLiteral("Confirm delete"), true);
  s.explorer_type = ini.ReadBool(kSettings, QStringLiteral("Explorer type"), false);
  s.autoselect = ini.ReadBool(kSettings, QStringLiteral("Autoselect"), true);
  s.jpeg_quality = std::clamp(
      ini.ReadInteger(kSettings, QStringLiteral("JPEG quality"), kDefaultJpegQuality), 0, 100);
  s.keep_exif = ini.ReadBool(kSettings, QStringLiteral("Keep EXIF"), true);
  s.lossless = ini.ReadBool(kSettings, QStringLiteral("Lossless"), true);

  // The four choices are one radio group set in this order: the last one that is true wins.
  // When none is true the design's choice, Quality, stays.
  const std::pair<const char*, bool> choices[] = {
      {"Sharp", false}, {"Quality", true}, {"Speed", false}, {"Draft", false}};
  for (int i = 0; i < 4; ++i) {
    if (ini.ReadBool(kSettings, QString::fromLatin1(choices[i].first), choices[i].second)) {
      s.resample = static_cast<ResampleChoice>(i);
    }
  }

  s.name_dates = ini.ReadBool(kSettings, QStringLiteral("XMP and name dates"), true);
  s.crop_anchor =
      ParseCropAnchor(ini.ReadString(kSettings, QStringLiteral("Crop anchor"), QString()))
          .value_or(CropAnchor::kCentre);
  s.auto_colors = ini.ReadBool(kSettings, QStringLiteral("Automatic colours"), false);

  s.font_size = ini.ReadInteger(kSettings, QStringLiteral("Font size"), 18);
  s.force_dutch = ini.ReadBool(kSettings, QStringLiteral("Forceer Nederlands"), false);
  s.date_format = ini.ReadInteger(kSettings, QStringLiteral("Date format"), 1);
  if (s.date_format < 0 || s.date_format >= kDateFormatCount) s.date_format = 1;
  s.language = ini.ReadString(kSettings, QStringLiteral("Language"), QStringLiteral("English"));
  s.skin = ini.ReadInteger(kSettings, QStringLiteral("Skin"), 3);
  if (s.skin < 0 || s.skin >= kSkinCount) s.skin = 3;

  s.photo_path = ExistingFolderOr(s.photo_path, my_documents);
  s.save_path = ExistingFolderOr(s.save_path, my_documents);

  s.rolled_up = ParseRollUpState(ini.ReadString(kSettings, QStringLiteral("RollUpState"),
                                                QString::fromLatin1(kDefaultRollUp)));
  s.font_name = ini.ReadString(kSettings, QStringLiteral("Font name"), QStringLiteral("Verdana"));
  // Stored as indexes into lists read later; a number no list can have (INT_MIN has no absolute
  // value) starts at the first entry.
  auto index = [&](const char* key) {
    const int value = ini.ReadInteger(kSettings, QString::fromLatin1(key), 0);
    return value < 0 && value > -100000 ? -value : std::clamp(value, 0, 99999);
  };
  s.make = index("Make");
  s.model = index("Model");
  s.manual_size = ini.ReadBool(kSettings, QStringLiteral("ManualSize"), false);
  if (s.manual_size) {
    s.manual_width = ini.ReadString(kSettings, QStringLiteral("ManualWidth"),
                                    QString::number(kDefaultFrameWidth));
    s.manual_height = ini.ReadString(kSettings, QStringLiteral("ManualHeight"),
                                     QString::number(kDefaultFrameHeight));
  }
  return s;
}

bool SaveSettings(IniFile& ini, const Settings& s, const FrameSelection& selection) {
  bool ok = true;
  auto text = [&](const QString& section, const char* key, const QString& value) {
    ok = ini.WriteString(section, QString::fromLatin1(key), value) && ok;
  };
  auto number = [&](const char* key, int value) { text(kSettings, key, QString::number(value)); };
  auto flag = [&](const char* key, bool value) {
    text(kSettings, key, value ? QStringLiteral("1") : QStringLiteral("0"));
  };

  text(kDirectories, "Save path", s.save_path);
  text(kDirectories, "Photo path", s.photo_path);
  number("Make", selection.make);
  number("Model", selection.model);
  flag("ManualSize", s.manual_size);
  text(kSettings, "ManualWidth", s.manual_width);
  text(kSettings, "ManualHeight", s.manual_height);
  flag("Font bold style", s.font_bold);
  flag("Font italic style", s.font_italic);
  flag("Font shadow style", s.font_shadow);
  flag("Outline style", s.outline);
  number("Clipped areas", s.clipped_areas);
  text(kSettings, "Font name", s.font_name);
  number("Date format", s.date_format);
  number("Font size", s.font_size);
  flag("Explorer type", s.explorer_type);
  text(kSettings, "RollUpState", RollUpStateText(s.rolled_up));
  text(kSettings, "Language", s.language);
  number("Skin", s.skin);
  flag("Open folder", s.open_folder);
  flag("Show warnings", s.show_warnings);
  flag("Auto enlarge", s.auto_enlarge);
  flag("Confirm delete", s.confirm_delete);
  flag("Autoselect", s.autoselect);
  flag("Keep EXIF", s.keep_exif);
  flag("Lossless", s.lossless);
  flag("Sharp", s.resample == ResampleChoice::kSharp);
  flag("Quality", s.resample == ResampleChoice::kQuality);
  flag("Speed", s.resample == ResampleChoice::kSpeed);
  flag("Draft", s.resample == ResampleChoice::kDraft);
  number("JPEG quality", s.jpeg_quality);
  flag("XMP and name dates", s.name_dates);
  text(kSettings, "Crop anchor", CropAnchorName(s.crop_anchor));
  flag("Automatic colours", s.auto_colors);
  return ok;
}

}  // namespace velmora
