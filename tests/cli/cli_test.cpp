#include "cli/cli_app.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "test_util.h"

namespace velmora::cli {
namespace {

struct CliRun {
  int status;
  QString out, err;
};

CliRun RunWith(const QString& program_dir, const QStringList& args) {
  QString out, err;
  QTextStream o(&out), e(&err);
  int status = RunCli(program_dir, args, o, e);
  o.flush();
  e.flush();
  return {status, out, err};
}

TEST(CliTest, UsageErrorsExitWithTwo) {
  QTemporaryDir dir;
  const QStringList cases[] = {{}, {"bogus"}, {"--jobs", "0", "frames"}, {"--data-dir"},
                               {"--nope", "frames"}, {"frames", "extra"}};
  for (const QStringList& args : cases) {
    SCOPED_TRACE(args.join(' ').toStdString());
    EXPECT_EQ(RunWith(dir.path(), args).status, kExitUsage);
  }
  EXPECT_EQ(RunWith(dir.path(), {"--help"}).status, kExitOk);
}

TEST(CliTest, FramesNeedsAnInstallation) {
  QTemporaryDir dir;
  CliRun r = RunWith(dir.path(), {"--data-dir", dir.filePath("data"), "frames"});
  EXPECT_EQ(r.status, kExitUsage);
  EXPECT_EQ(r.err, "Fatal error: the application is not properly installed.\n"
                   "Please reinstall the application.\n");
}

TEST(CliTest, InstallDataLaysOutOnceThenFramesListsTheCatalogue) {
  QTemporaryDir dir;
  QString program = dir.filePath("bin");
  test::WriteFile(program + "/data/Settings/Data.txt",
                  "[Make]\n1=Philips\n2=Generic\n[Philips]\n1=7x:800x600\n"
                  "[Generic]\n1=10.1 inch:1280x800\n2=broken\n");
  test::WriteFile(program + "/data/Settings/Velmora.ini", "[Settings]\nSkin=3\n");
  test::WriteFile(program + "/data/Presets/Default.set", "[Filters]\n");
  test::WriteFile(program + "/data/Resources/Frame/a.png", "png");
  test::WriteFile(program + "/data/Samples/IMG_0001.jpg", "jpg");
  QString data = dir.filePath("data");

  CliRun first = RunWith(program, {"--data-dir", data, "install-data"});
  ASSERT_EQ(first.status, kExitOk) << first.err.toStdString();
  EXPECT_EQ(first.out.count('\n'), 5);
  QString ini = QString::fromUtf8(test::ReadFile(data + "/Settings/Velmora.ini"));
  EXPECT_TRUE(ini.contains("Photo path=" + data + "/Samples")) << ini.toStdString();
  EXPECT_TRUE(QFileInfo::exists(data + "/Resources/Mask"));  // every resource folder exists

  test::WriteFile(data + "/Settings/Velmora.ini", "[Settings]\nSkin=5\n");
  CliRun again = RunWith(program, {"--data-dir", data, "install-data"});
  EXPECT_EQ(again.status, kExitOk);
  EXPECT_EQ(again.out, "");  // nothing overwritten
  EXPECT_EQ(test::ReadFile(data + "/Settings/Velmora.ini"), "[Settings]\nSkin=5\n");

  CliRun frames = RunWith(program, {"--data-dir", data, "frames"});
  EXPECT_EQ(frames.status, kExitSomeFailed);  // the broken entry is named
  EXPECT_EQ(frames.out, "Philips\t7x\t800x600\nGeneric\t10.1 inch\t1280x800\n");
  EXPECT_TRUE(frames.err.contains("key 2")) << frames.err.toStdString();
}

}  // namespace
}  // namespace velmora::cli
