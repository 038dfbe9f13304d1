#pragma once

#include <QString>
#include <array>

#include "core/ini_file.h"
#include "imaging/attention.h"
#include "imaging/defaults.h"

namespace velmora {

// The resampling choice of the photo edits, the radio group Sharp/Quality/Speed/Draft.
enum class ResampleChoice { kSharp = 0, kQuality = 1, kSpeed = 2, kDraft = 3 };

// Every preference of the settings file, as the Settings tab and the shared state hold them.
struct Settings {
  // "Directories"
  QString photo_path;
  QString save_path;
  // "Settings", in the order start-up reads them.
  bool open_folder = true;
  bool show_warnings = true;
  bool auto_enlarge = true;
  int clipped_areas = 0;  // 0..255
  bool confirm_delete = true;
  bool explorer_type = false;
  bool autoselect = true;
  int jpeg_quality = kDefaultJpegQuality;  // 0..100
  bool keep_exif = true;
  bool lossless = true;
  ResampleChoice resample = ResampleChoice::kQuality;
  // Shooting dates from XMP and file names when the camera data has none.
  bool name_dates = true;
  // Where cover crops cut: the middle, or around the most interesting part.
  CropAnchor crop_anchor = CropAnchor::kCentre;
  // Label colours chosen per photo (white or black by what lies under the label).
  bool auto_colors = false;
  int font_size = 18;
  bool force_dutch = false;
  int date_format = 1;  // 0..11
  QString language = QStringLiteral("English");
  int skin = 3;  // 0..11
  std::array<bool, 6> rolled_up = {false, false, true, true, true, true};
  QString font_name = QStringLiteral("Verdana");
  int make = 0;   // absolute value of the stored number
  int model = 0;  // absolute value of the stored number
  bool manual_size = false;
  QString manual_width = QString::number(kDefaultFrameWidth);
  QString manual_height = QString::number(kDefaultFrameHeight);
  // Written at exit, never read: the style buttons start as the window gives them.
  bool font_bold = false;
  bool font_italic = false;
  bool font_shadow = false;
  bool outline = false;
};

// What settings save writes for make and model: the selected indexes, -1 for none.
struct FrameSelection {
  int make = 0;
  int model = 0;
};

inline constexpr int kDateFormatCount = 12;
inline constexpr int kSkinCount = 12;

// Reads every key with its default and clamp, in start-up order, and applies the folder
// fallbacks (a photo or save folder that no longer exists becomes `my_documents`).
Settings LoadSettings(const IniFile& ini, const QString& my_documents);

// Roll-up state text of the six panels ("1" rolled up); a short text keeps the defaults for
// the positions it lacks.
std::array<bool, 6> ParseRollUpState(const QString& text);
QString RollUpStateText(const std::array<bool, 6>& rolled_up);

// Writes all keys in the save order, each reaching the file at once. `selection` holds the
// make and model list indexes as the window has them (-1 when none is selected). Returns
// false when the file could not be written.
bool SaveSettings(IniFile& ini, const Settings& settings, const FrameSelection& selection);

}  // namespace velmora
