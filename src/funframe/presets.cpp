/*
 * Stores the FX tab's control values as a small INI file with one "Filters" section, lists such
 * files for the preset box, and applies, saves or randomly generates them for a FunEditor. The
 * kKeys table pairs each key name with a PresetValues member, so ReadPreset and WritePreset walk
 * the same names in the same order. LoadPreset needs a loaded photo. It sets the ten controls
 * while adjustment is suppressed, then runs SaturateGamma, SetFilterAlpha and PhotoFX, and after
 * an FX it puts back the tone values the file states. SavePreset checks the name, the folder and
 * any overwrite before it writes the file and appends the name to the list.
 */
#include "funframe/presets.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <random>

#include "core/ini_file.h"
#include "funframe/fun_editor.h"
#include "imaging/codec.h"

namespace velmora {
namespace {

const QString kSection = QStringLiteral("Filters");

// One INI key: its name in the file and the PresetValues member it fills or is written from.
struct Key {
  const char* name;
  int PresetValues::*field;
};
// The order here is the order of the lines WritePreset writes; ReadPreset looks each key up by
// name.
constexpr Key kKeys[] = {
    {"Photo filter", &PresetValues::photo_filter}, {"Photo FX filter", &PresetValues::photo_fx},
    {"Photo FX amount", &PresetValues::amount},    {"Photo FX", &PresetValues::layer_effect},
    {"Saturation", &PresetValues::saturation},     {"Gamma", &PresetValues::gamma},
    {"Contrast", &PresetValues::contrast},         {"Brightness", &PresetValues::brightness},
    {"Luminance", &PresetValues::luminance},       {"Transparency", &PresetValues::transparency},
};

}  // namespace

QString PresetItemText(int number, const QString& name) {
  // Field width 2 right-aligns the number with a space: 3 and "Sky" give " 3.  Sky", and 12 gives
  // "12.  Sky".
  return QStringLiteral("%1.  %2").arg(number, 2).arg(name);
}

PresetList ListPresets(const QString& folder) {
  PresetList list;
  QDir dir(folder);
  QStringList files;
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Readable)) {
    // A file named just ".set" is skipped, since it would give the empty name that entry 0 already
    // holds.
    if (info.fileName().endsWith(QLatin1String(".set"), Qt::CaseInsensitive) &&
        info.fileName().size() > 4) {
      files << info.fileName().chopped(4);
    }
  }
  std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
    // Names that differ only in case compare equal here, so the case-sensitive comparison breaks
    // the tie and keeps the order fixed: "ABC" sorts before "abc".
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  for (const QString& name : files) {
    // The cap applies after sorting, so the first 48 names in that order are kept.
    if (list.count() >= kMaxPresets) break;
    list.names << name;
    // count() is read after the name is appended, so the first file is numbered 1; number 0 is "No
    // effect".
    list.items << PresetItemText(list.count(), name);
  }
  return list;
}

QString PresetPath(const QString& folder, const QString& name) {
  return folder + QLatin1Char('/') + name + QStringLiteral(".set");
}

PresetValues ReadPreset(const QString& path) {
  const IniFile ini(path);
  PresetValues v;
  // A key the file does not state reads as 0.
  for (const Key& k : kKeys) v.*k.field = ini.ReadInteger(kSection, k.name, 0);
  // Only the four tone keys record whether they were present; LoadPreset puts back just those
  // after PhotoFX.
  v.has_saturation = ini.ValueExists(kSection, QStringLiteral("Saturation"));
  v.has_gamma = ini.ValueExists(kSection, QStringLiteral("Gamma"));
  v.has_contrast = ini.ValueExists(kSection, QStringLiteral("Contrast"));
  v.has_brightness = ini.ValueExists(kSection, QStringLiteral("Brightness"));
  return v;
}

bool WritePreset(const QString& path, const PresetValues& values, QString* error) {
  // Built in memory and written in one atomic step: a half-written preset is never left.
  QByteArray content = "[Filters]\n";
  for (const Key& k : kKeys) {
    content += QByteArray(k.name) + '=' + QByteArray::number(values.*k.field) + '\n';
  }
  QString reason;
  // An empty reason is replaced by a message naming the path, so a caller passing `error` always
  // gets text on failure.
  if (!WriteFileAtomically(path, content, &reason)) {
    if (error)
      *error = reason.isEmpty() ? QStringLiteral("%1: cannot be written").arg(path) : reason;
    return false;
  }
  return true;
}

PresetValues CurrentPresetValues(const FunEditor& editor) {
  const EffectControls& c = editor.controls();
  PresetValues v;
  v.photo_filter = c.color_filter;
  v.photo_fx = c.photo_fx;
  v.amount = c.amount;
  v.layer_effect = c.layer_effect;
  v.saturation = c.tone.saturation;
  v.gamma = c.tone.gamma;
  v.contrast = c.tone.contrast;
  v.brightness = c.tone.brightness;
  v.luminance = c.filter_strength;
  // Transparency is never taken from the controls, so every saved preset loads with transparency
  // 0.
  v.transparency = 0;
  return v;
}

bool LoadPreset(FunEditor& editor, const QString& folder, const QString& name) {
  // Without a loaded photo nothing is read or changed.
  if (!editor.loaded()) return false;
  const PresetValues v = ReadPreset(PresetPath(folder, name));
  // Adjustment stays suppressed while the ten controls are set and is lifted before the three
  // calls that produce the end state.
  editor.set_adjust_suppressed(true);
  // The controls in key order; each raises what the window's control would raise.
  editor.SelectColorFilter(v.photo_filter);
  editor.SetPhotoFxIndex(v.photo_fx);
  editor.SetBlurBar(v.amount);
  editor.SetLayerEffectIndex(v.layer_effect);
  editor.SetSaturateBar(v.saturation);
  editor.SetGammaBar(v.gamma);
  editor.SetContrastBar(v.contrast);
  editor.SetBrightnessBar(v.brightness);
  editor.SetFilterBar(v.luminance);
  editor.SetTransBar(v.transparency);
  editor.set_adjust_suppressed(false);
  // The end state.
  editor.SaturateGamma();
  editor.SetFilterAlpha();
  editor.PhotoFX();
  // PhotoFX returns the tone sliders to neutral and auto-selects the FX's own layer effect;
  // the preset's own values are what the user chose it for, so they are put back.
  if (editor.controls().photo_fx >= 1) {
    // This runs only when an FX is selected. A tone key missing from the file keeps the value
    // PhotoFX left, and the layer effect is selected again and applied after SaturateGamma.
    editor.set_adjust_suppressed(true);
    if (v.has_saturation) editor.SetSaturateBar(v.saturation);
    if (v.has_gamma) editor.SetGammaBar(v.gamma);
    if (v.has_contrast) editor.SetContrastBar(v.contrast);
    if (v.has_brightness) editor.SetBrightnessBar(v.brightness);
    editor.set_adjust_suppressed(false);
    editor.SaturateGamma();
    editor.SetLayerEffectIndex(v.layer_effect);
    editor.LayerEffect();
  }
  return true;
}

QString PresetNameProblem(const QString& name) {
  // A name made only of blanks counts as empty.
  if (name.trimmed().isEmpty()) return QStringLiteral("the name is empty");
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
    return QStringLiteral("a preset name cannot contain / or \\");
  }
  // Refused anywhere in the name, so "a..b" is refused too.
  if (name.contains(QLatin1String(".."))) return QStringLiteral("a preset name cannot contain ..");
  for (QChar c : name) {
    // Other_Control covers characters such as tab, line feed and carriage return.
    if (c.category() == QChar::Other_Control) {
      return QStringLiteral("a preset name cannot contain control characters");
    }
  }
  return {};
}

SavePresetResult SavePreset(const FunEditor& editor, const QString& folder,
                            const std::optional<QString>& name,
                            const std::function<bool(const QString&)>& confirm_overwrite,
                            PresetList* list) {
  SavePresetResult result;
  // No name means the name box was cancelled; nothing is checked or written.
  if (!name) {
    result.outcome = SavePresetOutcome::kCancelled;
    return result;
  }
  const QString problem = PresetNameProblem(*name);
  if (!problem.isEmpty()) {
    result.outcome = SavePresetOutcome::kRefusedName;
    result.error = QStringLiteral("\"%1\": %2").arg(*name, problem);
    return result;
  }
  // mkpath also succeeds when the folder already exists; on failure the outcome stays kFailed.
  if (!QDir().mkpath(folder)) {
    result.error = QStringLiteral("%1: the preset folder cannot be created").arg(folder);
    return result;
  }
  const QString path = PresetPath(folder, *name);
  // Without a callback, an existing file is never replaced.
  if (QFileInfo::exists(path) && !(confirm_overwrite && confirm_overwrite(*name))) {
    result.outcome = SavePresetOutcome::kNotOverwritten;
    return result;
  }
  // A failed write leaves the outcome at kFailed, with WritePreset's message in result.error.
  if (!WritePreset(path, CurrentPresetValues(editor), &result.error)) return result;
  result.outcome = SavePresetOutcome::kSaved;
  // mid(1) skips entry 0's empty name, so overwriting a listed preset adds no duplicate entry;
  // past 48 entries the file is saved but not listed.
  if (list && !list->names.mid(1).contains(*name) && list->count() < kMaxPresets) {
    list->names << *name;
    list->items << PresetItemText(list->count(), *name);
  }
  return result;
}

PresetValues LuckyValues(unsigned seed) {
  std::mt19937 rng(seed);
  // Returns a value in 0..n-1.
  auto random = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  PresetValues v;
  // The ranges are filter 0..23, FX 0..22, amount 0..99, layer effect 0..37, saturation 200..299,
  // gamma 75..124, contrast -100..99, brightness -75..74 and luminance 0..149. The mt19937 engine
  // gives the same sequence for the same seed.
  v.photo_filter = random(24);
  v.photo_fx = random(23);
  v.amount = random(100);
  v.layer_effect = random(38);
  v.saturation = random(100) + 200;
  v.gamma = random(50) + 75;
  v.contrast = random(200) - 100;
  v.brightness = random(150) - 75;
  v.luminance = random(150);
  v.transparency = 0;
  // All four are marked as stated, so LoadPreset puts them back after PhotoFX.
  v.has_saturation = v.has_gamma = v.has_contrast = v.has_brightness = true;
  return v;
}

bool LuckyPreset(FunEditor& editor, const QString& folder, unsigned seed, QString* error) {
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("%1: the preset folder cannot be created").arg(folder);
    return false;
  }
  // An existing Lucky.set is replaced without asking.
  if (!WritePreset(PresetPath(folder, QStringLiteral("Lucky")), LuckyValues(seed), error)) {
    return false;
  }
  editor.SetTransBar(0);
  // The file stays written even when no photo is loaded and LoadPreset returns false.
  return LoadPreset(editor, folder, QStringLiteral("Lucky"));
}

}  // namespace velmora
