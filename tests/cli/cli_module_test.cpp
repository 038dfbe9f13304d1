/*
 * Runs the built velmora-cli as a separate process, from a copy placed in its own folder where the
 * image module library is absent. The copy reaches the build's data and Languages folders through
 * links and lays out its own data folder first. A JPEG photo must then be labeled, while a HEIF
 * photo made with the vips tool must fail with status 1 and a message naming the missing library.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "fixtures/photo_fixtures.h"
#include "test_util.h"

namespace velmora {
namespace {

struct ProcessRun {
  int status = -1;
  QString out, err;
};

// Runs a program to its end under the offscreen Qt platform, so no display is needed. The status
// stays -1 when the program does not finish within a minute or does not exit normally, so a hang
// or crash fails the status checks.
ProcessRun Start(const QString& program, const QStringList& args) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  process.setProcessEnvironment(env);
  process.start(program, args);
  ProcessRun run;
  if (!process.waitForFinished(60000)) return run;
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
  run.err = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

// libvips lives in a module beside the program, loaded only when a picture needs it. A copy of
// velmora-cli without the module labels JPEG photos as ever, and for a HEIF photo names the
// photo and why it cannot be read.
TEST(CliModuleTest, JpegPhotosNeedNoImageModule) {
  const QString built = QCoreApplication::applicationDirPath();
  QTemporaryDir dir;
  const QString bin = dir.filePath("bin");
  ASSERT_TRUE(QDir().mkpath(bin));
  const QString cli = bin + "/velmora-cli";
  ASSERT_TRUE(QFile::copy(built + "/velmora-cli", cli));
  ASSERT_TRUE(QFile::link(built + "/data", bin + "/data"));
  ASSERT_TRUE(QFile::link(built + "/Languages", bin + "/Languages"));
  // This check is what gives the HEIF refusal below its meaning: the module really is absent.
  ASSERT_FALSE(QFileInfo::exists(bin + "/libvelmora-vips.so"));
  const QString data = dir.filePath("data");
  ProcessRun install = Start(cli, {"--data-dir", data, "install-data"});
  ASSERT_EQ(install.status, 0) << install.err.toStdString();

  const QString jpeg = test::MakePhoto(dir.filePath("photos/p.jpg"), {640, 480});
  const QString heic = dir.filePath("photos/p.heic");
  // The vips tool writes the HEIF copy, with quality 40 given in its option syntax after the file
  // name.
  ASSERT_EQ(Start("vips", {"copy", jpeg, heic + "[Q=40]"}).status, 0);

  const QString out = dir.filePath("out");
  ProcessRun labeled =
      Start(cli, {"--data-dir", data, "label", "-o", out, "--frame", "320x240", jpeg});
  EXPECT_EQ(labeled.status, 0) << labeled.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(out + "/p_Framed.jpg"));

  ProcessRun refused = Start(
      cli, {"--data-dir", data, "label", "-o", dir.filePath("out2"), "--frame", "320x240", heic});
  // The refused run must also leave no output behind.
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.err.contains(heic + ": cannot start the image library (libvelmora-vips.so is "
                                          "not installed beside the program"))
      << refused.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("out2/p_Framed.jpg")));
}

}  // namespace
}  // namespace velmora
