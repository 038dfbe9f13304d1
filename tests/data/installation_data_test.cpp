// Loads the installation data as shipped in data/ with the engine's own readers, so that a typo
// in a data file shows up here rather than as an empty caption or a wrong frame size.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include "core/frame_catalogue.h"
#include "core/ini_file.h"
#include "core/language_texts.h"
#include "core/settings.h"
#include "test_util.h"

namespace velmora {
namespace {

QString DataPath(const QString& relative) {
  return QStringLiteral(VELMORA_SOURCE_DATA "/") + relative;
}

TEST(InstallationDataTest, CatalogueLoadsCleanly) {
  const QString path = DataPath("Settings/Data.txt");
  ASSERT_TRUE(QFileInfo::exists(path));
  FrameCatalogue cat = LoadFrameCatalogue(IniFile(path));
  EXPECT_TRUE(cat.problems.isEmpty()) << cat.problems.join('\n').toStdString();
  EXPECT_GE(cat.make_names.size(), 10);
  EXPECT_GE(cat.rows.size(), 40u);
  EXPECT_LE(cat.make_names.size(), 50);  // room the make list has
  EXPECT_LE(cat.rows.size(), 249u);      // room the catalogue table has

  for (int m = 0; m < cat.make_names.size(); ++m) {
    EXPECT_FALSE(ModelsOfMake(cat, m).isEmpty()) << cat.make_names[m].toStdString();
  }
  QSet<QString> models;
  for (const CatalogueRow& row : cat.rows) {
    const std::string id = (row.make + " / " + row.model).toStdString();
    // The size lookup takes the first row with the model's name whatever its make, so a
    // repeated name would show another frame's size.
    EXPECT_FALSE(models.contains(row.model)) << "repeated model name: " << id;
    models.insert(row.model);
    auto w = ParseFrameDimension(row.width);
    auto h = ParseFrameDimension(row.height);
    ASSERT_TRUE(w && h) << id;
    // Sizes are listed in landscape; the program turns them for portrait photos.
    EXPECT_GE(*w, *h) << id;
    EXPECT_LE(*w, 8192) << id;
  }
}

// Numbers whose text a message, a composed caption or a dialog takes from the table.
constexpr int kMessageTexts[] = {
    75,  85,  86,  87,  90,  101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114,
    115, 116, 130, 141, 142, 161, 162, 163, 164, 181, 182, 183, 184, 211, 212, 214, 216, 224, 225,
    226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 240, 241, 242, 243, 244, 245, 246,
    248, 249, 250, 251, 252, 253, 254, 255, 256, 259, 261, 262, 264, 265, 266, 267, 268, 269, 271,
    272, 273, 277, 278, 279, 288, 289, 297, 298, 299, 300, 336, 337, 338, 339, 340, 341, 342, 343,
    344, 345, 346, 347, 348, 349, 350, 351, 352, 353, 354, 355, 356, 357};
// Texts the program follows with ":" itself.
constexpr int kColonFollows[] = {58,  59,  75,  85,  86,  87,  90,  104, 105, 106, 107, 108,
                                 109, 110, 111, 112, 113, 114, 116, 161, 163, 193, 194, 195,
                                 197, 224, 225, 226, 227, 237, 256, 267, 269, 271, 272, 273};

TEST(InstallationDataTest, LanguageFilesHoldEveryUsedText) {
  const QString folder = DataPath("Languages");
  ASSERT_EQ(ListLanguages(folder), QStringList({"English", "Nederlands"}));
  for (const QString& name : ListLanguages(folder)) {
    SCOPED_TRACE(name.toStdString());
    const QString file = LanguageFileName(folder, name);
    ASSERT_TRUE(QFileInfo::exists(file));
    // One section, keys 1..350: a second section or a key outside the range is a mistake.
    IniFile ini(file);
    EXPECT_EQ(ini.ReadSection("Headers").size(), kLanguageTextCount);
    EXPECT_FALSE(QString::fromUtf8(test::ReadFile(file)).contains(QChar::ReplacementCharacter));

    LanguageTexts texts = LanguageTexts::Load(file);
    for (const ControlText& c : LanguageControlTable()) {
      EXPECT_FALSE(texts.Text(c.n).trimmed().isEmpty())
          << "text " << c.n << " (" << c.object << ")";
    }
    for (int n : kMessageTexts) {
      EXPECT_FALSE(texts.Text(n).trimmed().isEmpty()) << "text " << n;
    }
    for (int n : kColonFollows) {
      EXPECT_FALSE(texts.Text(n).endsWith(':')) << "text " << n << " would show two colons";
    }
  }
}

// A translation that drops or adds a "%1" shows a raw placeholder or loses the file name.
TEST(InstallationDataTest, TranslationsKeepThePlaceholders) {
  const QRegularExpression placeholder(QStringLiteral("%[0-9]"));
  auto placeholders = [&](const QString& text) {
    QStringList found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) found << it.next().captured();
    found.sort();
    return found;
  };
  const LanguageTexts english = LanguageTexts::Load(DataPath("Languages/English.lan"));
  const LanguageTexts dutch = LanguageTexts::Load(DataPath("Languages/Nederlands.lan"));
  for (int n = 1; n <= kLanguageTextCount; ++n) {
    EXPECT_EQ(placeholders(dutch.Text(n)), placeholders(english.Text(n))) << "text " << n;
  }
}

// The English file gives the controls their design captions, apart from deliberate changes.
TEST(InstallationDataTest, EnglishMatchesTheDesignCaptions) {
  const QSet<int> changed = {
      57,   // no count of frames the catalogue does not have
      75,   // the prefix of the remaining time, which the program completes
      99,   // the preset panel says so instead of showing its control name
      101,  // the idle status text instead of the panel's control name
      198,  // "tranformations" spelled right
  };
  LanguageTexts texts = LanguageTexts::Load(DataPath("Languages/English.lan"));
  for (const ControlText& c : LanguageControlTable()) {
    if (changed.contains(c.n) || c.design_text[0] == '\0') continue;
    EXPECT_EQ(texts.Text(c.n).trimmed(), QString::fromUtf8(c.design_text).trimmed())
        << "text " << c.n;
  }
}

TEST(InstallationDataTest, SettingsFileHoldsTheDefaults) {
  const QString path = DataPath("Settings/Velmora.ini");
  IniFile ini(path);
  for (const char* key :
       {"Open folder",   "Show warnings", "Auto enlarge", "Clipped areas", "Confirm delete",
        "Explorer type", "Autoselect",    "JPEG quality", "Keep EXIF",     "Lossless",
        "Sharp",         "Quality",       "Speed",        "Draft",         "Font size",
        "Date format",   "Language",      "Skin",         "RollUpState",   "Font name",
        "Make",          "Model",         "ManualSize",   "ManualWidth",   "ManualHeight"}) {
    EXPECT_TRUE(ini.ValueExists("Settings", key)) << key;
  }
  EXPECT_TRUE(ini.ValueExists("Directories", "Photo path"));
  EXPECT_TRUE(ini.ValueExists("Directories", "Save path"));

  const QString docs = QDir::tempPath();
  Settings s = LoadSettings(ini, docs);
  const Settings d;
  EXPECT_EQ(s.photo_path, docs);
  EXPECT_EQ(s.save_path, docs);
  EXPECT_EQ(s.open_folder, d.open_folder);
  EXPECT_EQ(s.show_warnings, d.show_warnings);
  EXPECT_EQ(s.auto_enlarge, d.auto_enlarge);
  EXPECT_EQ(s.clipped_areas, d.clipped_areas);
  EXPECT_EQ(s.confirm_delete, d.confirm_delete);
  EXPECT_EQ(s.explorer_type, d.explorer_type);
  EXPECT_EQ(s.autoselect, d.autoselect);
  EXPECT_EQ(s.jpeg_quality, d.jpeg_quality);
  EXPECT_EQ(s.keep_exif, d.keep_exif);
  EXPECT_EQ(s.lossless, d.lossless);
  EXPECT_EQ(s.resample, d.resample);
  EXPECT_EQ(s.font_size, d.font_size);
  EXPECT_EQ(s.force_dutch, d.force_dutch);
  EXPECT_EQ(s.date_format, d.date_format);
  EXPECT_EQ(s.language, d.language);
  EXPECT_EQ(s.skin, d.skin);
  EXPECT_EQ(s.rolled_up, d.rolled_up);
  EXPECT_EQ(s.font_name, d.font_name);
  EXPECT_EQ(s.make, d.make);
  EXPECT_EQ(s.model, d.model);
  EXPECT_EQ(s.manual_size, d.manual_size);
  EXPECT_EQ(ini.ReadString("Settings", "ManualWidth", ""), d.manual_width);
  EXPECT_EQ(ini.ReadString("Settings", "ManualHeight", ""), d.manual_height);
}

TEST(InstallationDataTest, PresetsStayInTheirRanges) {
  struct Key {
    const char* name;
    int min, max;
  };
  const Key keys[] = {{"Photo filter", 0, 23},     {"Photo FX filter", 0, 22},
                      {"Photo FX amount", 0, 100}, {"Photo FX", 0, 37},
                      {"Saturation", 0, 512},      {"Gamma", 50, 300},
                      {"Contrast", -224, 255},     {"Brightness", -200, 200},
                      {"Luminance", 0, 255},       {"Transparency", 0, 0}};
  const QStringList files = QDir(DataPath("Presets")).entryList({"*.set"}, QDir::Files);
  EXPECT_TRUE(files.contains("Default.set"));
  EXPECT_GE(files.size(), 4);
  for (const QString& f : files) {
    IniFile ini(DataPath("Presets/" + f));
    for (const Key& k : keys) {
      ASSERT_TRUE(ini.ValueExists("Filters", k.name)) << f.toStdString() << ": " << k.name;
      int v = ini.ReadInteger("Filters", k.name, -9999);
      EXPECT_GE(v, k.min) << f.toStdString() << ": " << k.name;
      EXPECT_LE(v, k.max) << f.toStdString() << ": " << k.name;
    }
  }
  // The default preset leaves the photo as it is: no filter, no FX, neutral tones.
  IniFile def(DataPath("Presets/Default.set"));
  EXPECT_EQ(def.ReadInteger("Filters", "Photo filter", -1), 0);
  EXPECT_EQ(def.ReadInteger("Filters", "Photo FX filter", -1), 0);
  EXPECT_EQ(def.ReadInteger("Filters", "Luminance", -1), 0);
  EXPECT_EQ(def.ReadInteger("Filters", "Saturation", -1), 255);
  EXPECT_EQ(def.ReadInteger("Filters", "Gamma", -1), 100);
}

TEST(InstallationDataTest, EveryResourceLibraryHasAPicture) {
  for (const char* kind : {"Frame", "Mask", "Artwork", "Callout"}) {
    const QDir dir(DataPath(QStringLiteral("Resources/") + kind));
    const QStringList files = dir.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << kind;
    for (const QString& f : files) {
      QImage image(dir.filePath(f));
      EXPECT_FALSE(image.isNull()) << kind << "/" << f.toStdString();
      if (QLatin1String(kind) == "Frame") {
        // A colour frame covers the canvas and lets the photo show through its window.
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 0) << f.toStdString();
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255) << f.toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace velmora
