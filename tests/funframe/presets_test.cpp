/*
 * Tests preset files: listing them, saving the editor's look under a name, loading one back into a
 * FunEditor, and making a random Lucky preset. The fixture loads a plain 60 x 40 photo at full
 * size and makes an empty Presets folder in a temporary directory. Write puts raw text at the path
 * PresetPath gives for a name. Presets are INI text with a Filters section, checked here through
 * IniFile and ReadPreset.
 */
#include "funframe/presets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/ini_file.h"
#include "funframe/fun_editor.h"

namespace velmora {
namespace {

class Presets : public ::testing::Test {
 protected:
  void SetUp() override {
    QImage photo(60, 40, QImage::Format_RGB32);
    photo.fill(qRgb(120, 90, 60));
    LoadRequest r;
    r.mode = LoadMode::kFull;
    ASSERT_TRUE(editor.LoadPicture(photo, "p.jpg", r).ok);
    folder = dir.filePath("Presets");
    QDir().mkpath(folder);
  }
  void Write(const QString& name, const QByteArray& content) {
    QFile f(PresetPath(folder, name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  QTemporaryDir dir;
  QString folder;
  FunEditor editor;
};

TEST_F(Presets, ListIsSortedPaddedAndCapped) {
  // An empty folder still lists the No effect entry, whose name is empty.
  EXPECT_EQ(ListPresets(folder).items, QStringList{"No effect"});
  Write("Winter", "");
  Write("autumn", "");
  QFile(folder + "/Bright.SET").open(QIODevice::WriteOnly);
  QFile(folder + "/notes.txt").open(QIODevice::WriteOnly);
  // The list is sorted without regard to case, takes an upper-case .SET file and ignores the .txt
  // file; numbers are padded to two places.
  PresetList list = ListPresets(folder);
  EXPECT_EQ(list.items, (QStringList{"No effect", " 1.  autumn", " 2.  Bright", " 3.  Winter"}));
  EXPECT_EQ(list.names[0], QString());
  for (int i = 0; i < 60; ++i) Write(QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')), "");
  list = ListPresets(folder);
  // Worked: the sort gives autumn, Bright, then p00 upward, so entry 10 is p07. Only 48 of the 63
  // presets are listed.
  EXPECT_EQ(list.count(), 48);
  EXPECT_EQ(list.items[10], "10.  p07");
}

TEST_F(Presets, SaveRoundTripAndRefusals) {
  PresetList list = ListPresets(folder);
  editor.SelectColorFilter(14);
  editor.SetFilterBar(200);
  editor.SetSaturateBar(300);
  editor.SetTransBar(40);
  int asked = 0;
  auto yes = [&](const QString&) {
    ++asked;
    return true;
  };
  // A new name is saved without asking, and the list gains it at its end.
  EXPECT_EQ(SavePreset(editor, folder, QString("Sepia"), yes, &list).outcome,
            SavePresetOutcome::kSaved);
  EXPECT_EQ(list.items.last(), " 1.  Sepia");
  const PresetValues v = ReadPreset(PresetPath(folder, "Sepia"));
  EXPECT_EQ(v.photo_filter, 14);
  EXPECT_EQ(v.luminance, 200);
  EXPECT_EQ(v.saturation, 300);
  EXPECT_EQ(v.transparency, 0);  // always written as 0
  // The keys are written in this fixed order.
  EXPECT_EQ(
      IniFile(PresetPath(folder, "Sepia")).ReadSection("Filters"),
      (QStringList{"Photo filter", "Photo FX filter", "Photo FX amount", "Photo FX", "Saturation",
                   "Gamma", "Contrast", "Brightness", "Luminance", "Transparency"}));

  // Saving again asks, and the name is not listed twice.
  EXPECT_EQ(SavePreset(editor, folder, QString("Sepia"), yes, &list).outcome,
            SavePresetOutcome::kSaved);
  // Only the overwrite asked, and the count is still 1 after two saves.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(SavePreset(
                editor, folder, QString("Sepia"), [](const QString&) { return false; }, &list)
                .outcome,
            SavePresetOutcome::kNotOverwritten);

  // With no name given, the save is cancelled and nothing is written.
  EXPECT_EQ(SavePreset(editor, folder, std::nullopt, yes, &list).outcome,
            SavePresetOutcome::kCancelled);
  // Names with path separators, a tab or nothing at all are refused, and no file is written
  // outside the folder.
  for (const char* bad : {"../evil", "a/b", "a\\b", "tab\there", ""}) {
    const SavePresetResult r = SavePreset(editor, folder, QString(bad), yes, &list);
    EXPECT_EQ(r.outcome, SavePresetOutcome::kRefusedName) << bad;
  }
  EXPECT_FALSE(QFile::exists(dir.filePath("evil.set")));
  EXPECT_EQ(list.count(), 1);
}

TEST_F(Presets, LoadAppliesTheLookAndKeepsItsToneValues) {
  Write("Old photo",
        "[Filters]\nPhoto filter=14\nPhoto FX filter=13\nPhoto FX amount=30\nPhoto FX=16\n"
        "Saturation=180\nGamma=110\nContrast=-30\nBrightness=10\nLuminance=210\n"
        "Transparency=0\n");
  ASSERT_TRUE(LoadPreset(editor, folder, "Old photo"));
  const EffectControls& c = editor.controls();
  EXPECT_EQ(c.color_filter, 14);
  // The preset's Luminance sets the filter strength.
  EXPECT_EQ(c.filter_strength, 210);
  EXPECT_EQ(c.photo_fx, 13);
  EXPECT_EQ(c.layer_effect, 16);  // the preset's, not the FX's default
  EXPECT_EQ(c.tone.saturation, 180);
  EXPECT_EQ(c.tone.gamma, 110);
  EXPECT_EQ(c.tone.contrast, -30);
  EXPECT_EQ(c.tone.brightness, 10);
  const FunCanvas& canvas = editor.canvas();
  EXPECT_TRUE(canvas.layer(kFxLayer).visible);
  EXPECT_EQ(canvas.layer(kFxLayer).blend_mode, 16);
  EXPECT_TRUE(canvas.layer(kFilterLayer).visible);
  // The preset's tone values are applied on top of the FX picture, so the FX layer differs from
  // fx_image.
  EXPECT_NE(canvas.layer(kFxLayer).bitmap, canvas.fx_image());  // the adjustments show
}

TEST_F(Presets, FxZeroHidesTheFxLayerAndMissingFileReadsZeros) {
  // FX 0 hides the FX layer, and Luminance 0 hides the filter layer.
  Write("Flat", "[Filters]\nPhoto FX filter=0\nSaturation=100\nLuminance=0\n");
  ASSERT_TRUE(LoadPreset(editor, folder, "Flat"));
  EXPECT_FALSE(editor.canvas().layer(kFxLayer).visible);
  EXPECT_FALSE(editor.canvas().layer(kFilterLayer).visible);

  // "No effect": the empty name's file does not exist; every key reads 0.
  ASSERT_TRUE(LoadPreset(editor, folder, QString()));
  EXPECT_EQ(editor.controls().tone.saturation, 0);
  EXPECT_EQ(editor.controls().tone.gamma, 50);  // the slider raises 0 to its minimum
  EXPECT_EQ(editor.controls().photo_fx, 0);
  EXPECT_FALSE(editor.canvas().layer(kFxLayer).visible);

  // Out-of-range list values select nothing and show nothing.
  Write("Odd", "[Filters]\nPhoto filter=99\nLuminance=255\n");
  ASSERT_TRUE(LoadPreset(editor, folder, "Odd"));
  // 99 is outside the filter list, so no filter is selected and its layer stays hidden.
  EXPECT_EQ(editor.controls().color_filter, -1);
  EXPECT_FALSE(editor.canvas().layer(kFilterLayer).visible);

  FunEditor empty;
  // An editor without a loaded photo refuses any preset.
  EXPECT_FALSE(LoadPreset(empty, folder, "Flat"));
}

TEST_F(Presets, LuckyStaysInItsRanges) {
  // Every seed from 0 to 299 must stay inside each field's range, with transparency always 0.
  for (unsigned seed = 0; seed < 300; ++seed) {
    const PresetValues v = LuckyValues(seed);
    ASSERT_TRUE(v.photo_filter >= 0 && v.photo_filter <= 23);
    ASSERT_TRUE(v.photo_fx >= 0 && v.photo_fx <= 22);
    ASSERT_TRUE(v.amount >= 0 && v.amount <= 99);
    ASSERT_TRUE(v.layer_effect >= 0 && v.layer_effect <= 37);
    ASSERT_TRUE(v.saturation >= 200 && v.saturation <= 299);
    ASSERT_TRUE(v.gamma >= 75 && v.gamma <= 124);
    ASSERT_TRUE(v.contrast >= -100 && v.contrast <= 99);
    ASSERT_TRUE(v.brightness >= -75 && v.brightness <= 74);
    ASSERT_TRUE(v.luminance >= 0 && v.luminance <= 149);
    ASSERT_EQ(v.transparency, 0);
  }
  // The same seed gives the same values.
  EXPECT_EQ(LuckyValues(7).layer_effect, LuckyValues(7).layer_effect);
  QString error;
  editor.SetTransBar(99);
  // The transparency bar at 99 does not reach the file: Lucky is written with 0, and its colour
  // filter is applied to the editor.
  ASSERT_TRUE(LuckyPreset(editor, folder, 7, &error)) << error.toStdString();
  EXPECT_TRUE(QFile::exists(PresetPath(folder, "Lucky")));
  EXPECT_EQ(ReadPreset(PresetPath(folder, "Lucky")).transparency, 0);
  EXPECT_EQ(editor.controls().color_filter, LuckyValues(7).photo_filter);
}

}  // namespace
}  // namespace velmora
