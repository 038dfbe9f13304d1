// The command line under hostile use: sizes that would eat the machine, settings numbers no list
// has, links at output names, outputs that would replace their own photos, videos named ".jpg".

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "cli/cli_app.h"
#include "fixtures/photo_fixtures.h"
#include "imaging/codec.h"
#include "test_util.h"

namespace velmora::cli {
namespace {

// Holds the exit status and everything RunCli wrote to its two streams during one run.
struct Result {
  int status;
  QString out, err;
};

// RunCli runs in process, writing to streams over QStrings. QTextStream buffers its output, so
// both streams must be flushed before the strings are read, or text would be missing from out and
// err.
Result Cli(const QString& program_dir, const QStringList& args) {
  QString out, err;
  QTextStream o(&out), e(&err);
  const int status = RunCli(program_dir, args, o, e);
  o.flush();
  e.flush();
  return {status, out, err};
}

// Each test gets a data folder with a frame catalogue and settings. The Wide make holds one row
// beyond the size limits and one valid row.
class CliHostileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = dir_.filePath("data");
    test::WriteFile(data_ + "/Settings/Data.txt",
                    "[Make]\n1=Generic\n2=Wide\n[Generic]\n1=7 inch:800x480\n"
                    "[Wide]\n1=Strip:65535x70000\n2=Ok:640x480\n");
    Settings("[Settings]\nJPEG quality=80\n");
  }
  // Rewrites the settings file, so a test can try values before its next Run.
  void Settings(const QByteArray& text) { test::WriteFile(data_ + "/Settings/Velmora.ini", text); }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  // Every run names this test's data folder and uses the temporary root as the program folder.
  Result Run(const QStringList& args) {
    return Cli(dir_.path(), QStringList{"--data-dir", data_} + args);
  }

  QTemporaryDir dir_;
  QString data_;
};

// Oversized, overflowing, zero and negative frame sizes must each end in a usage error naming the
// frame size. This holds in a dry run and in a real one, before any output is written, and the
// tools refuse them too when resizing to the frame.
TEST_F(CliHostileTest, FrameSizesBeyondTheLimitsAreRefusedBeforeAnyPixel) {
  const QString photo = test::MakePhoto(Path("in/a.jpg"), {40, 30});
  const QString out = Path("out");
  for (const char* frame :
       {"70000x50000", "65535x65535", "2147483647x2147483647", "0x480", "800x-1"}) {
    SCOPED_TRACE(frame);
    for (bool dry : {true, false}) {
      QStringList args{"label", photo, "-o", out, "--frame", frame};
      if (dry) args << "--dry-run";
      const Result r = Run(args);
      EXPECT_EQ(r.status, kExitUsage);
      EXPECT_TRUE(r.err.contains("frame size")) << r.err.toStdString();
    }
    EXPECT_EQ(Run({"tools", photo, "-o", out, "--resize", "frame", "--frame", frame}).status,
              kExitUsage);
  }
  // The oversized catalogue row cannot be chosen by make and model, and frames reports it with its
  // size.
  const Result catalogue = Run({"label", photo, "-o", out, "--make", "Wide", "--model", "Strip"});
  EXPECT_EQ(catalogue.status, kExitUsage);  // the row was refused when the catalogue was read
  EXPECT_TRUE(Run({"frames"}).err.contains("frame size 65535 x 70000"))
      << Run({"frames"}).err.toStdString();
  // None of the refused runs left an output behind, while a valid size still labels the photo.
  EXPECT_FALSE(QFileInfo::exists(out + "/a_Framed.jpg"));
  const Result fine = Run({"label", photo, "-o", out, "--frame", "640x480"});
  EXPECT_EQ(fine.status, kExitOk) << fine.err.toStdString();
}

// Stored make and model numbers that match no catalogue entry, including both int extremes and a
// negative, must fall back to the first entry so dry runs of label and tools still succeed.
TEST_F(CliHostileTest, SettingsNumbersNoListHasStartAtTheFirstEntry) {
  const QString photo = test::MakePhoto(Path("in/a.jpg"), {40, 30});
  for (const char* model : {"-2147483648", "2147483647", "-5"}) {
    SCOPED_TRACE(model);
    Settings(QByteArray("[Settings]\nMake=-2147483648\nModel=") + model + "\n");
    const Result r = Run({"label", photo, "-o", Path("out"), "--dry-run"});
    EXPECT_EQ(r.status, kExitOk) << r.err.toStdString();
    EXPECT_EQ(Run({"tools", photo, "-o", Path("out"), "--resize", "frame", "--dry-run"}).status,
              kExitOk);
  }
}

// A square frame suits both a landscape and a portrait photo, so both are planned and written. The
// portrait photo comes out at the frame's full 600x600.
TEST_F(CliHostileTest, SquareFramesLabelBothOrientationsAsPlanned) {
  test::MakePhoto(Path("in/a.jpg"), {40, 30});
  test::MakePhoto(Path("in/b.jpg"), {30, 40});
  const Result plan =
      Run({"label", Path("in"), "-o", Path("out"), "--frame", "600x600", "--dry-run"});
  EXPECT_TRUE(plan.out.endsWith("2 would be written, 0 skipped, 0 failed\n"))
      << plan.out.toStdString();
  const Result run = Run({"label", Path("in"), "-o", Path("out"), "--frame", "600x600"});
  EXPECT_TRUE(run.out.endsWith("2 written, 0 skipped, 0 failed\n")) << run.out.toStdString();
  EXPECT_EQ(ReadImageSize(Path("out/b_Framed.jpg")), QSize(600, 600));
}

// Without --overwrite, each link at an output name counts as an existing output and is skipped,
// including a link whose target does not exist.
TEST_F(CliHostileTest, LinksAtOutputNamesAreNeverWrittenThrough) {
  const QString photo = test::MakePhoto(Path("in/a.jpg"), {40, 30});
  const QString victim = test::WriteFile(Path("victim.txt"), "precious");
  QDir().mkpath(Path("out"));
  ASSERT_TRUE(QFile::link(victim, Path("out/a_Framed.jpg")));
  // The target folder of this link does not exist, so the link dangles.
  ASSERT_TRUE(QFile::link(Path("elsewhere/new.jpg"), Path("out/a_copy.jpg")));

  const Result skip = Run({"label", photo, "-o", Path("out"), "--frame", "80x60"});
  EXPECT_TRUE(skip.out.endsWith("0 written, 1 skipped (1 existing), 0 failed\n"))
      << skip.out.toStdString();
  const Result copy = Run({"tools", photo, "-o", Path("out")});
  EXPECT_TRUE(copy.out.endsWith("0 written, 1 skipped (1 existing), 0 failed\n"))
      << copy.out.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Path("elsewhere/new.jpg")));

  // With --overwrite the link itself is replaced by a regular file of the frame size, and the
  // linked file's content stays as it was.
  const Result over = Run({"label", photo, "-o", Path("out"), "--frame", "80x60", "--overwrite"});
  EXPECT_EQ(over.status, kExitOk) << over.err.toStdString();
  EXPECT_EQ(test::ReadFile(victim), "precious");
  EXPECT_FALSE(QFileInfo(Path("out/a_Framed.jpg")).isSymLink());
  EXPECT_EQ(ReadImageSize(Path("out/a_Framed.jpg")), QSize(80, 60));
}

// With the same input and output folder and no suffix, each output name is its photo's own name.
// Even with --overwrite this is a usage error naming --replace-originals, and the photo stays
// unchanged until that flag is given.
TEST_F(CliHostileTest, OutputsThatWouldReplaceTheirPhotosNeedTheFlag) {
  const QString photo = test::MakePhoto(Path("in/a.jpg"), {40, 30});
  const QByteArray original = test::ReadFile(photo);
  const Result label = Run(
      {"label", Path("in"), "-o", Path("in"), "--no-suffix", "--overwrite", "--frame", "80x60"});
  EXPECT_EQ(label.status, kExitUsage);
  EXPECT_TRUE(label.err.contains("--replace-originals")) << label.err.toStdString();
  const Result tools = Run(
      {"tools", Path("in"), "-o", Path("in"), "--resize", "long:20", "--no-suffix", "--overwrite"});
  EXPECT_EQ(tools.status, kExitUsage);
  EXPECT_EQ(test::ReadFile(photo), original);
  const Result asked = Run({"label", Path("in"), "-o", Path("in"), "--no-suffix", "--overwrite",
                            "--frame", "80x60", "--replace-originals"});
  EXPECT_EQ(asked.status, kExitOk) << asked.err.toStdString();
  EXPECT_EQ(ReadImageSize(photo), QSize(80, 60));
}

// An empty suffix would name the photo itself, and a suffix with ".." parts would leave the
// photo's folder; both fail without writing, and the photo stays byte for byte. The default suffix
// makes a separate _GPS copy, and an existing copy blocks a new one unless --overwrite is given.
TEST_F(CliHostileTest, GpsCopiesKeepToTheirOwnFolderAndNeverReplaceThePhoto) {
  const QString photo = test::MakePhoto(Path("in/a.jpg"), {40, 30});
  const QByteArray original = test::ReadFile(photo);
  EXPECT_EQ(Run({"gps", "--set", "1,2", "--suffix", "", Path("in/a.jpg")}).status, kExitSomeFailed);
  EXPECT_EQ(Run({"gps", "--set", "1,2", "--suffix", "/../../x", photo}).status, kExitSomeFailed);
  EXPECT_FALSE(QFileInfo::exists(Path("x.jpg")));
  EXPECT_EQ(test::ReadFile(photo), original);

  EXPECT_EQ(Run({"gps", "--set", "1,2", photo}).status, kExitOk);
  const QByteArray copy = test::ReadFile(Path("in/a_GPS.jpg"));
  ASSERT_FALSE(copy.isEmpty());
  const Result again = Run({"gps", "--set", "3,4", photo});
  EXPECT_TRUE(again.err.contains("exists")) << again.err.toStdString();
  EXPECT_EQ(test::ReadFile(Path("in/a_GPS.jpg")), copy);
  EXPECT_EQ(Run({"gps", "--set", "3,4", "--overwrite", photo}).status, kExitOk);
  EXPECT_NE(test::ReadFile(Path("in/a_GPS.jpg")), copy);
}

// A file ending in .jpg whose content is a video must be refused by every command with the reason,
// and left unchanged.
TEST_F(CliHostileTest, VideosNamedAsPhotosAreRefusedByEveryCommand) {
  // The explicit size keeps the embedded zero bytes that would otherwise end the string early.
  QByteArray mp4(
      "\0\0\0\x18"
      "ftypisom\0\0\0\0isommp41\0\0\0\x10moov\1\1\1\1\1\1\1\1",
      40);
  const QString video = test::WriteFile(Path("in/clip.jpg"), mp4);
  const QString photo = test::MakePhoto(Path("in/a.jpg"), {40, 30});
  const QStringList commands[] = {{"info", video},
                                  {"strip-exif", video},
                                  {"set-date", "2020:01:01 00:00:00", video},
                                  {"rotate", "cw", video},
                                  {"update-thumbnail", video},
                                  {"gps", video},
                                  {"label", video, "-o", Path("out")},
                                  {"tools", video, "-o", Path("out"), "--resize", "long:20"}};
  for (const QStringList& args : commands) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const Result r = Run(args);
    EXPECT_EQ(r.status, kExitSomeFailed);
    EXPECT_TRUE(r.err.contains("clip.jpg: not a photo (QuickTime/MP4 video)"))
        << r.err.toStdString();
  }
  // None of the eight commands changed the file.
  EXPECT_EQ(test::ReadFile(video), mp4);
  // In a folder with a photo, the photo is done and the video is named.
  const Result folder = Run({"label", Path("in"), "-o", Path("out2"), "--frame", "80x60"});
  EXPECT_TRUE(folder.out.contains("1 written")) << folder.out.toStdString();
  EXPECT_TRUE(folder.err.contains("not a photo")) << folder.err.toStdString();
}

// A file whose name is not valid UTF-8 must be reported as a failure, not skipped in silence.
TEST_F(CliHostileTest, NamesThatAreNotUtf8AreNamedNotDropped) {
  test::MakePhoto(Path("in/a.jpg"), {40, 30});
  const QByteArray bad = QFile::encodeName(Path("in/")) + "caf\xE9.jpg";
  ASSERT_TRUE(QFile::copy(Path("in/a.jpg"), Path("tmp.jpg")));
  // The rename works on raw bytes, which gives the file a name that is not valid UTF-8.
  ASSERT_EQ(::rename(QFile::encodeName(Path("tmp.jpg")).constData(), bad.constData()), 0);
  const Result r = Run({"info", Path("in")});
  EXPECT_EQ(r.status, kExitSomeFailed);
  EXPECT_TRUE(r.err.contains("not valid UTF-8")) << r.err.toStdString();
  ::unlink(bad.constData());  // the temporary folder cannot name it to remove it
}

}  // namespace
}  // namespace velmora::cli
