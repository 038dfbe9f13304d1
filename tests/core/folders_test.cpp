#include "core/folders.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "test_util.h"

namespace velmora {
namespace {

TEST(FoldersTest, DataFolderFromTheEnvironment) {
  QProcessEnvironment env;
  env.insert("HOME", "/home/ann");
  EXPECT_EQ(ResolveDataFolder(env), "/home/ann/.local/share/Tarrow/Velmora");
  env.insert("XDG_DATA_HOME", "/xdg/");
  EXPECT_EQ(ResolveDataFolder(env), "/xdg/Tarrow/Velmora");
  env.insert("VELMORA_DATA_DIR", "/data/velmora/");
  EXPECT_EQ(ResolveDataFolder(env), "/data/velmora");
  Folders f = ResolveFolders("/opt/velmora/bin", env, "/explicit");
  EXPECT_EQ(f.program_folder, "/opt/velmora/bin/");
  EXPECT_EQ(f.data_folder, "/explicit");
  EXPECT_EQ(f.preset_folder, "/explicit/Presets");
  EXPECT_EQ(f.callout_folder, "/explicit/Resources/Callout");
  EXPECT_EQ(f.language_folder, "/opt/velmora/share/velmora/Languages");
  env.insert("TEMP", "/scratch");
  EXPECT_EQ(ResolveFolders("/opt/velmora/bin", env).temp_folder, "/scratch");
}

TEST(FoldersTest, InstallationNeedsBothFilesAndCreatesNothing) {
  QTemporaryDir dir;
  Folders f;
  f.data_folder = dir.path();
  EXPECT_FALSE(InstallationComplete(f));
  test::WriteFile(f.SettingsFile(), "");
  EXPECT_FALSE(InstallationComplete(f));  // catalogue missing
  QFile::remove(f.SettingsFile());
  test::WriteFile(f.CatalogueFile(), "");
  EXPECT_FALSE(InstallationComplete(f));  // settings file missing
  EXPECT_EQ(QDir(dir.filePath("Settings")).entryList(QDir::Files), QStringList{"Data.txt"});
  test::WriteFile(f.SettingsFile(), "");
  EXPECT_TRUE(InstallationComplete(f));
}

TEST(FoldersTest, TheInstallationMessageNamesWhatIsMissingAndTheCommandThatLaysItOut) {
  QTemporaryDir dir;
  Folders f;
  // The folder the environment names: the command needs no --data-dir.
  f.data_folder = ResolveDataFolder(QProcessEnvironment::systemEnvironment());
  if (!InstallationComplete(f)) {
    const QStringList lines = FatalInstallLines(f);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], kFatalInstallLine);
    EXPECT_EQ(lines[2], "Lay it out with: velmora-cli install-data");
    EXPECT_TRUE(lines[3].contains("make run"));
  }
  // Another folder: named, quoted for the shell as needed, with only the missing file listed.
  f.data_folder = dir.filePath("it's here");
  test::WriteFile(f.CatalogueFile(), "");
  const QStringList lines = FatalInstallLines(f);
  EXPECT_EQ(lines[1],
            "The data folder " + f.data_folder + " has no Settings/Velmora.ini (the settings).");
  EXPECT_EQ(lines[2], "Lay it out with: velmora-cli --data-dir '" + dir.path() +
                          "/it'\\''s here' install-data");
}

}  // namespace
}  // namespace velmora
