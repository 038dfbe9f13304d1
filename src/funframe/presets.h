#pragma once

// Effect presets: the FX tab's control values in a small INI file ("Filters" section, ten
// keys), listed in the preset box, saved under a name, and the random "I feel lucky" preset.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace velmora {

class FunEditor;

inline constexpr int kMaxPresets = 48;

// The ten keys, in the order they are written.
struct PresetValues {
  int photo_filter = 0;  // "Photo filter"
  int photo_fx = 0;      // "Photo FX filter"
  int amount = 0;        // "Photo FX amount"
  int layer_effect = 0;  // "Photo FX"
  int saturation = 0;    // "Saturation"
  int gamma = 0;         // "Gamma"
  int contrast = 0;      // "Contrast"
  int brightness = 0;    // "Brightness"
  int luminance = 0;     // "Luminance" (filter strength)
  int transparency = 0;  // "Transparency"
  // Which tone keys the file states (a missing key reads as 0).
  bool has_saturation = false, has_gamma = false, has_contrast = false, has_brightness = false;
};

// The preset box: entry 0 is "No effect" with the empty name.
struct PresetList {
  QStringList names{QString()};
  QStringList items{QStringLiteral("No effect")};
  int count() const { return int(names.size()) - 1; }
};

// "%2.0d.  %s": the number right-aligned in two characters, a full stop, two blanks, the name.
QString PresetItemText(int number, const QString& name);

// The *.set files of `folder` (the extension in any case), sorted by name without regard to
// case, at most 48.
PresetList ListPresets(const QString& folder);

QString PresetPath(const QString& folder, const QString& name);
PresetValues ReadPreset(const QString& path);
bool WritePreset(const QString& path, const PresetValues& values, QString* error);
// The current control values as a preset ("Transparency" always 0).
PresetValues CurrentPresetValues(const FunEditor& editor);

// Applies the preset `name` of `folder` to the editor, the controls set in the key order and
// their handlers run as the window's controls run them, then the end state fixed. Nothing
// happens before a photo is loaded (false).
bool LoadPreset(FunEditor& editor, const QString& folder, const QString& name);

// Why a name cannot be a preset file name; empty when it can. Path separators, "..", control
// characters and the empty name are refused.
QString PresetNameProblem(const QString& name);

enum class SavePresetOutcome { kSaved, kCancelled, kRefusedName, kNotOverwritten, kFailed };
struct SavePresetResult {
  SavePresetOutcome outcome = SavePresetOutcome::kFailed;
  QString error;
};
// Saves the current controls under `name` (nullopt: the user cancelled the name box). An
// existing file is replaced only when `confirm_overwrite` says yes; the list gains the name
// only when it is not listed yet and fewer than 48 entries exist.
SavePresetResult SavePreset(const FunEditor& editor, const QString& folder,
                            const std::optional<QString>& name,
                            const std::function<bool(const QString&)>& confirm_overwrite,
                            PresetList* list);

// Random values in the "I feel lucky" ranges from `seed`, written to "Lucky.set" and applied.
PresetValues LuckyValues(unsigned seed);
bool LuckyPreset(FunEditor& editor, const QString& folder, unsigned seed, QString* error);

}  // namespace velmora
