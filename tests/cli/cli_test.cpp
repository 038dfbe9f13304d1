/*
 * Drives the velmora-cli entry point RunCli in process through its commands. It covers usage
 * errors and help, laying out a data folder with install-data, photo information as JSON, changing
 * photos in place, labeling into frame-sized outputs, the tools' splits and renames, clashes
 * between output names, dates taken from file names, funframe compositions and placing photos
 * along a GPS track. Each test builds its photos and data folder under a temporary root and checks
 * the exit status, stdout, stderr and the files written or left alone. Where a dry run exists it
 * is checked first, and the real run must then do what it announced.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "cli/cli_app.h"
#include "cli/command_table.h"
#include "fixtures/photo_fixtures.h"
#include "imaging/codec.h"
#include "test_util.h"

namespace velmora::cli {
namespace {

struct CliRun {
  int status;
  QString out, err;
};

// Both streams are flushed before their strings are returned, because QTextStream buffers.
// program_dir is the program's own folder, whose data tree install-data copies from.
CliRun RunWith(const QString& program_dir, const QStringList& args) {
  QString out, err;
  QTextStream o(&out), e(&err);
  int status = RunCli(program_dir, args, o, e);
  o.flush();
  e.flush();
  return {status, out, err};
}

// Each argument list is a usage mistake: no command, an unknown command, zero jobs, a global
// option missing its value, an unknown global option, and an extra argument to frames. --help
// alone succeeds.
TEST(CliTest, UsageErrorsExitWithTwo) {
  QTemporaryDir dir;
  const QStringList cases[] = {{},
                               {"bogus"},
                               {"--jobs", "0", "frames"},
                               {"--data-dir"},
                               {"--nope", "frames"},
                               {"frames", "extra"}};
  for (const QStringList& args : cases) {
    SCOPED_TRACE(args.join(' ').toStdString());
    EXPECT_EQ(RunWith(dir.path(), args).status, kExitUsage);
  }
  EXPECT_EQ(RunWith(dir.path(), {"--help"}).status, kExitOk);
}

// With no catalogue and no settings in the data folder, frames exits with a usage error. Its exact
// text names the folder and gives the install-data command, with the folder quoted.
TEST(CliTest, FramesNeedsAnInstallationAndTheMessageSaysHowToLayItOut) {
  QTemporaryDir dir;
  const QString data = dir.filePath("my data");
  CliRun r = RunWith(dir.path(), {"--data-dir", data, "frames"});
  EXPECT_EQ(r.status, kExitUsage);
  EXPECT_EQ(r.err,
            "Fatal error: the application is not properly installed.\n"
            "The data folder " +
                data +
                " has no Settings/Data.txt (the frame catalogue) and no "
                "Settings/Velmora.ini (the settings).\n"
                "Lay it out with: velmora-cli --data-dir '" +
                data +
                "' install-data\n"
                "(from the source folder, \"make run\" lays it out and starts Velmora)\n");
  // The command it names does lay it out, and then the command works.
  test::WriteFile(dir.filePath("bin/data/Settings/Data.txt"), "[Make]\n1=A\n[A]\n1=B:800x600\n");
  test::WriteFile(dir.filePath("bin/data/Settings/Velmora.ini"), "[Settings]\n");
  // The files written under bin/data are what install-data copies. frames then prints make, model
  // and size separated by tabs.
  ASSERT_EQ(RunWith(dir.filePath("bin"), {"--data-dir", data, "install-data"}).status, kExitOk);
  EXPECT_EQ(RunWith(dir.path(), {"--data-dir", data, "frames"}).out, "A\tB\t800x600\n");
  // Help and version never need one.
  for (const QStringList& args : {QStringList{"--help"}, QStringList{"--version"},
                                  QStringList{"label", "--help"}, QStringList{"frames", "-h"}}) {
    // The data folder given here does not exist. Help still goes to stdout with stderr empty,
    // whether it is asked for before or after a command name.
    const CliRun help = RunWith(dir.path(), QStringList{"--data-dir", dir.filePath("none")} + args);
    EXPECT_EQ(help.status, kExitOk) << args.join(' ').toStdString();
    EXPECT_FALSE(help.out.isEmpty());
    EXPECT_EQ(help.err, "");
  }
}

// install-data copies the program folder's data tree into the data folder once. The copied
// settings get a photo path pointing at the copied samples. A second run copies nothing, so a
// settings file changed in between stays as it is.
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
  // Five lines for the five files written: catalogue, settings, preset, frame picture and sample.
  EXPECT_EQ(first.out.count('\n'), 5);
  QString ini = QString::fromUtf8(test::ReadFile(data + "/Settings/Velmora.ini"));
  EXPECT_TRUE(ini.contains("Photo path=" + data + "/Samples")) << ini.toStdString();
  EXPECT_TRUE(QFileInfo::exists(data + "/Resources/Mask"));  // every resource folder exists

  test::WriteFile(data + "/Settings/Velmora.ini", "[Settings]\nSkin=5\n");
  CliRun again = RunWith(program, {"--data-dir", data, "install-data"});
  EXPECT_EQ(again.status, kExitOk);
  EXPECT_EQ(again.out, "");  // nothing overwritten
  EXPECT_EQ(test::ReadFile(data + "/Settings/Velmora.ini"), "[Settings]\nSkin=5\n");

  // The catalogue row without a size is reported by its key on stderr and makes the status
  // some-failed, while the valid rows are still listed.
  CliRun frames = RunWith(program, {"--data-dir", data, "frames"});
  EXPECT_EQ(frames.status, kExitSomeFailed);  // the broken entry is named
  EXPECT_EQ(frames.out, "Philips\t7x\t800x600\nGeneric\t10.1 inch\t1280x800\n");
  EXPECT_TRUE(frames.err.contains("key 2")) << frames.err.toStdString();
}

// Two photos with EXIF dates and a text file share one folder, and the JSON lists only the photos.
// The summary's first shoot is the earliest day at midnight, and days_span counts both end days,
// so photos two days apart give 3.
TEST(CliTest, InfoJsonGivesPhotosAndASummary) {
  QTemporaryDir dir;
  QString a = test::MakePhoto(dir.filePath("photos/a.jpg"), {40, 30});
  QString b = test::MakePhoto(dir.filePath("photos/b.jpg"), {30, 40});
  test::WriteFile(dir.filePath("photos/notes.txt"), "x");
  ASSERT_TRUE(test::SetExif(
      a, {{"Exif.Photo.DateTimeOriginal", "2009:08:01 10:00:00"}, {"Exif.Image.Make", "Canon"}}));
  ASSERT_TRUE(test::SetExif(b, {{"Exif.Photo.DateTimeOriginal", "2009:08:03 09:00:00"}}));
  CliRun r = RunWith(
      dir.path(), {"--data-dir", dir.filePath("none"), "info", "--json", dir.filePath("photos")});
  ASSERT_EQ(r.status, kExitOk) << r.err.toStdString();
  QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8()).object();
  QJsonArray photos = root["photos"].toArray();
  ASSERT_EQ(photos.size(), 2);
  EXPECT_EQ(photos[0].toObject()["make"].toString(), "Canon");
  EXPECT_EQ(photos[0].toObject()["width"].toInt(), 40);
  EXPECT_EQ(photos[1].toObject()["shooting_date"].toString(), "2009:08:03 09:00:00");
  QJsonObject summary = root["summary"].toObject();
  EXPECT_EQ(summary["count"].toInt(), 2);
  EXPECT_EQ(summary["first_shoot"].toString(), "2009:08:01 00:00:00");
  EXPECT_EQ(summary["days_span"].toInt(), 3);

  // A missing path is named on stderr and makes the status some-failed, even with a valid photo
  // beside it.
  CliRun missing = RunWith(dir.path(), {"info", dir.filePath("nope.jpg"), a});
  EXPECT_EQ(missing.status, kExitSomeFailed);
  EXPECT_TRUE(missing.err.contains("nope.jpg: no such file or folder"));
}

// Rotating clockwise swaps 64x48 to 48x64. A file that is not a photo fails with some-failed, and
// the message starts with the program prefix and then the file's path.
TEST(CliTest, PhotoCommandsChangeFilesAndNameFailures) {
  QTemporaryDir dir;
  QString photo = test::MakePhoto(dir.filePath("p.jpg"), {64, 48});  // whole 16-pixel blocks
  QString text = test::WriteFile(dir.filePath("text.jpg"), "not a photo");
  EXPECT_EQ(RunWith(dir.path(), {"rotate", "cw", photo}).status, kExitOk);
  EXPECT_EQ(DecodeImage(photo).image.size(), QSize(48, 64));
  CliRun bad = RunWith(dir.path(), {"rotate", "cw", photo, text});
  EXPECT_EQ(bad.status, kExitSomeFailed);
  EXPECT_TRUE(bad.err.startsWith("velmora-cli: " + text + ": ")) << bad.err.toStdString();
  // An unknown direction word, like a date in the wrong form below, is a usage error, not a
  // failure of one file.
  EXPECT_EQ(RunWith(dir.path(), {"rotate", "left", photo}).status, kExitUsage);

  EXPECT_EQ(RunWith(dir.path(), {"set-date", "2009-08-01", photo}).status, kExitUsage);
  EXPECT_EQ(RunWith(dir.path(), {"set-date", "2009:08:01 07:05:30", photo}).status, kExitOk);
  EXPECT_EQ(test::ExifField(photo, "Exif.Photo.DateTimeOriginal"), "2009:08:01 07:05:30");
  EXPECT_EQ(RunWith(dir.path(), {"update-thumbnail", photo}).status, kExitOk);
  // strip-exif removes the date just written, so it reads back empty.
  EXPECT_EQ(RunWith(dir.path(), {"strip-exif", photo}).status, kExitOk);
  EXPECT_EQ(test::ExifField(photo, "Exif.Photo.DateTimeOriginal"), "");

  // --in-place writes the position into the photo, and gps with no option prints the path and the
  // position after a tab. Latitude 91 is out of range and refused as usage.
  EXPECT_EQ(RunWith(dir.path(), {"gps", "--set", "-33.8568,151.2153", "--in-place", photo}).status,
            kExitOk);
  CliRun read = RunWith(dir.path(), {"gps", photo});
  EXPECT_TRUE(read.out.startsWith(photo + "\t-33.856")) << read.out.toStdString();
  EXPECT_EQ(RunWith(dir.path(), {"gps", "--set", "91,0", "--in-place", photo}).status, kExitUsage);
  // A copy takes its JPEG quality from the settings: no installation, no start.
  EXPECT_EQ(RunWith(dir.path(), {"--data-dir", dir.filePath("none"), "gps", "--set", "1,1", photo})
                .status,
            kExitUsage);
}

// A data folder with the catalogue and settings, as install-data lays it out.
QString InstallMinimalData(const QString& root) {
  test::WriteFile(root + "/Settings/Data.txt", "[Make]\n1=Generic\n[Generic]\n1=7 inch:800x480\n");
  test::WriteFile(root + "/Settings/Velmora.ini", "[Settings]\nJPEG quality=80\n");
  return root;
}

// The 800x480 frame is landscape. So a and c are written at exactly the frame size, b is skipped
// as portrait, and the text file d fails. The dry run prints source, output, frame and crop, and
// creates no output folder.
TEST(CliTest, LabelWritesFrameSizedOutputsOfOneOrientation) {
  QTemporaryDir dir;
  QString data = InstallMinimalData(dir.filePath("data"));
  QString a = test::MakePhoto(dir.filePath("in/a.jpg"), {400, 300});
  test::MakePhoto(dir.filePath("in/b.jpg"), {300, 400});
  QString c = test::MakePhoto(dir.filePath("in/c.jpg"), {640, 360});
  ASSERT_TRUE(test::SetExif(
      a, {{"Exif.Photo.DateTimeOriginal", "2009:08:01 10:00:00"}, {"Exif.Image.Make", "Canon"}}));
  test::WriteFile(dir.filePath("in/d.jpg"), "broken");
  const QString out = dir.filePath("out");

  CliRun plan = RunWith(dir.path(),
                        {"--data-dir", data, "label", dir.filePath("in"), "-o", out, "--dry-run"});
  EXPECT_TRUE(plan.out.contains(a + "\t" + out + "/a_Framed.jpg\t800x480\tcrop "))
      << plan.out.toStdString();
  EXPECT_TRUE(plan.out.endsWith("2 would be written, 1 skipped (1 other orientation), 1 failed\n"))
      << plan.out.toStdString();
  EXPECT_FALSE(QFileInfo::exists(out));

  // The real run gives the same counts and carries the source photo's EXIF Make into its output.
  CliRun run = RunWith(dir.path(), {"--data-dir", data, "label", dir.filePath("in"), "-o", out,
                                    "--pre", "Trip ", "--shadow"});
  EXPECT_EQ(run.status, kExitSomeFailed);  // the broken photo is named, the others written
  EXPECT_TRUE(run.err.contains("d.jpg")) << run.err.toStdString();
  EXPECT_TRUE(run.out.endsWith("2 written, 1 skipped (1 other orientation), 1 failed\n"))
      << run.out.toStdString();
  EXPECT_EQ(DecodeImage(out + "/a_Framed.jpg").image.size(), QSize(800, 480));
  EXPECT_EQ(DecodeImage(out + "/c_Framed.jpg").image.size(), QSize(800, 480));
  EXPECT_FALSE(QFileInfo::exists(out + "/b_Framed.jpg"));
  EXPECT_EQ(test::ExifField(out + "/a_Framed.jpg", "Exif.Image.Make"), "Canon");

  // Existing outputs stay unless --overwrite; --only labels one photo.
  QByteArray before = test::ReadFile(out + "/a_Framed.jpg");
  CliRun again = RunWith(dir.path(), {"--data-dir", data, "label", a, c, "-o", out, "--pre", "X"});
  EXPECT_TRUE(again.out.endsWith("0 written, 2 skipped (2 existing), 0 failed\n"))
      << again.out.toStdString();
  EXPECT_EQ(test::ReadFile(out + "/a_Framed.jpg"), before);
  // With --overwrite and a portrait frame, a is neither written nor counted: the summary shows one
  // write and no skip, and a's output keeps its bytes.
  CliRun only = RunWith(dir.path(), {"--data-dir", data, "label", a, c, "-o", out, "--overwrite",
                                     "--only", c, "--frame", "480x800"});
  EXPECT_TRUE(only.out.endsWith("1 written, 0 skipped, 0 failed\n")) << only.out.toStdString();
  EXPECT_EQ(test::ReadFile(out + "/a_Framed.jpg"), before);

  // Alignment and crop-anchor words outside their lists are usage errors.
  CliRun bad = RunWith(dir.path(), {"--data-dir", data, "label", a, "-o", out, "--halign", "up"});
  EXPECT_EQ(bad.status, kExitUsage);
  EXPECT_EQ(
      RunWith(dir.path(), {"--data-dir", data, "label", a, "-o", out, "--crop-anchor", "middle"})
          .status,
      kExitUsage);

  // An attention crop and automatic colours; a dry run says the crop's place comes later.
  CliRun attention =
      RunWith(dir.path(), {"--data-dir", data, "label", c, "-o", out, "--overwrite",
                           "--crop-anchor", "attention", "--auto-color", "--dry-run"});
  EXPECT_TRUE(attention.out.contains("\t800x480\tcrop attention 800x480"))
      << attention.out.toStdString();
  attention = RunWith(dir.path(), {"--data-dir", data, "label", c, "-o", out, "--overwrite",
                                   "--crop-anchor", "attention", "--auto-color"});
  // The real attention crop with automatic colours still comes out at exactly 800x480.
  EXPECT_EQ(attention.status, kExitOk) << attention.err.toStdString();
  EXPECT_EQ(DecodeImage(out + "/c_Framed.jpg").image.size(), QSize(800, 480));
  EXPECT_EQ(RunWith(dir.path(), {"--data-dir", data, "label", a}).status, kExitUsage);  // no -o
}

// split-landscape cuts a landscape photo into two upright pieces, and with --resize frame each
// piece is planned at 480x800, the catalogue frame turned upright. The portrait photo is skipped
// as the other orientation, and the summary counts photos, not pieces.
TEST(CliTest, ToolsSplitsRenamesAndKeepsExistingPieces) {
  QTemporaryDir dir;
  QString data = InstallMinimalData(dir.filePath("data"));
  test::MakePhoto(dir.filePath("in/a.jpg"), {400, 300});
  test::MakePhoto(dir.filePath("in/b.jpg"), {300, 400});
  const QString out = dir.filePath("out");
  CliRun plan =
      RunWith(dir.path(), {"--data-dir", data, "tools", dir.filePath("in"), "-o", out, "--crop",
                           "split-landscape", "--resize", "frame", "--dry-run"});
  EXPECT_EQ(plan.status, kExitOk) << plan.err.toStdString();
  EXPECT_TRUE(plan.out.contains(out + "/a_Left.jpg\t480x800")) << plan.out.toStdString();
  EXPECT_TRUE(plan.out.endsWith("1 would be written, 1 skipped (1 other orientation), 0 failed\n"))
      << plan.out.toStdString();
  EXPECT_FALSE(QFileInfo::exists(out));

  // An existing right piece keeps the whole photo from being split (both pieces or none).
  test::WriteFile(out + "/a_Right.jpg", "mine");
  // Both skips are counted, one for each reason.
  CliRun run = RunWith(dir.path(), {"--data-dir", data, "tools", dir.filePath("in"), "-o", out,
                                    "--crop", "split-landscape"});
  EXPECT_TRUE(
      run.out.endsWith("0 written, 2 skipped (1 other orientation, 1 existing), 0 failed\n"))
      << run.out.toStdString();
  EXPECT_FALSE(QFileInfo::exists(out + "/a_Left.jpg"));
  EXPECT_EQ(test::ReadFile(out + "/a_Right.jpg"), "mine");

  // {nn} starting from 1, with sorting by name, makes a and b into Trip_01 and Trip_02. long:100
  // scales the long side to 100, so 400x300 becomes 100x75 and 300x400 becomes 75x100.
  CliRun renamed = RunWith(dir.path(), {"--data-dir", data, "tools", dir.filePath("in"), "-o", out,
                                        "--resize", "long:100", "--rename", "Trip_{nn}", "--start",
                                        "1", "--no-suffix", "--sort", "name"});
  EXPECT_EQ(renamed.status, kExitOk) << renamed.err.toStdString();
  EXPECT_EQ(DecodeImage(out + "/Trip_01.jpg").image.size(), QSize(100, 75));
  EXPECT_EQ(DecodeImage(out + "/Trip_02.jpg").image.size(), QSize(75, 100));

  // Each bad value is a usage error: a zero long side, an unknown crop, a malformed suffix and an
  // unknown sort key.
  for (const QStringList& bad : {QStringList{"--resize", "long:0"}, QStringList{"--crop", "x"},
                                 QStringList{"--suffix", "nope=1"}, QStringList{"--sort", "age"}}) {
    SCOPED_TRACE(bad.join(' ').toStdString());
    EXPECT_EQ(RunWith(dir.path(),
                      QStringList{"--data-dir", data, "tools", dir.filePath("in"), "-o", out} + bad)
                  .status,
              kExitUsage);
  }
}

// Two photos named IMG_1 in different subfolders would share an output name. The later one gets "
// (2)" before the suffix, plus a note on stderr naming the output it gives way to and whose output
// that is. Every planned frame here is 1024x600.
TEST(CliTest, RunsNameTheirSkipsAndNoPhotoIsLostToANameClash) {
  QTemporaryDir dir;
  // Two makes list a model of one name; the stored choice is the second make's.
  const QString data = dir.filePath("data");
  test::WriteFile(data + "/Settings/Data.txt",
                  "[Make]\n1=Generic\n2=Other\n[Generic]\n1=7 inch:800x480\n"
                  "[Other]\n1=7 inch:1024x600\n");
  test::WriteFile(data + "/Settings/Velmora.ini", "[Settings]\nMake=1\nModel=0\n");
  const QString first = test::MakePhoto(dir.filePath("in/2023/IMG_1.jpg"), {400, 300});
  const QString second = test::MakePhoto(dir.filePath("in/2024/IMG_1.jpg"), {400, 300});
  test::MakePhoto(dir.filePath("in/2024/tall.jpg"), {300, 400});
  ASSERT_TRUE(test::SetExif(first, {{"Exif.Photo.DateTimeOriginal", "2009:09:05 10:00:00"}}));
  const QString in = dir.filePath("in"), out = dir.filePath("out");
  const QStringList label = {"--data-dir", data, "label", in, "--subdirs", "-o", out};

  // The plan: each photo's label text (the month Dutch by its number), the later IMG_1
  // numbered and named on stderr, the skip with its reason.
  CliRun plan =
      RunWith(dir.path(), label + QStringList{"--dry-run", "--date-format", "0", "--dutch"});
  ASSERT_EQ(plan.status, kExitOk) << plan.err.toStdString();
  EXPECT_TRUE(plan.out.contains(first + "\t" + out + "/IMG_1_Framed.jpg\t1024x600\tcrop "))
      << plan.out.toStdString();
  // The label text ends the planned line after a tab.
  EXPECT_TRUE(plan.out.contains(" 1024x600\t5 sept 2009\n")) << plan.out.toStdString();
  EXPECT_TRUE(plan.out.contains(second + "\t" + out + "/IMG_1 (2)_Framed.jpg\t"));
  EXPECT_TRUE(plan.out.endsWith("2 would be written, 1 skipped (1 other orientation), 0 failed\n"))
      << plan.out.toStdString();
  EXPECT_EQ(plan.err, "velmora-cli: note: " + second + ": would be written as " + out +
                          "/IMG_1 (2)_Framed.jpg; " + out + "/IMG_1_Framed.jpg is the output of " +
                          first + "\n");

  // The real run reports the same clash as "written as" and writes the numbered output at the
  // frame size. A second run finds both outputs and skips them as existing.
  CliRun run = RunWith(dir.path(), label);
  ASSERT_EQ(run.status, kExitOk) << run.err.toStdString();
  EXPECT_TRUE(run.out.endsWith("2 written, 1 skipped (1 other orientation), 0 failed\n"))
      << run.out.toStdString();
  EXPECT_TRUE(run.err.contains(": written as " + out + "/IMG_1 (2)_Framed.jpg;"));
  EXPECT_EQ(DecodeImage(out + "/IMG_1 (2)_Framed.jpg").image.size(), QSize(1024, 600));
  CliRun again = RunWith(dir.path(), label);
  EXPECT_TRUE(
      again.out.endsWith("0 written, 3 skipped (1 other orientation, 2 existing), 0 failed\n"))
      << again.out.toStdString();

  // The catalogue by make and model; the frame chosen twice or half is a usage error.
  const QStringList plan_one = {"--data-dir", data,          "label",    first,
                                "-o",         out + "/plan", "--dry-run"};
  // Make and model are matched without regard to case. A model name shared by two makes resolves
  // by the make given.
  EXPECT_TRUE(RunWith(dir.path(), plan_one + QStringList{"--make", "generic", "--model", "7 INCH"})
                  .out.contains("\t800x480\t"));
  EXPECT_TRUE(RunWith(dir.path(), plan_one + QStringList{"--make", "Other", "--model", "7 inch"})
                  .out.contains("\t1024x600\t"));
  // A frame size given together with make and model, or a make or a model alone, is a usage error
  // that names --make.
  const QStringList conflicts[] = {
      {"--frame", "800x600", "--make", "Other", "--model", "7 inch"},
      {"--make", "Other"},
      {"--model", "7 inch"},
  };
  for (const QStringList& flags : conflicts) {
    SCOPED_TRACE(flags.join(' ').toStdString());
    const CliRun bad = RunWith(dir.path(), plan_one + flags);
    EXPECT_EQ(bad.status, kExitUsage);
    EXPECT_TRUE(bad.err.contains("--make")) << bad.err.toStdString();
    // The tools refuse it too, also where they would not use the frame.
    EXPECT_EQ(
        RunWith(dir.path(),
                QStringList{"--data-dir", data, "tools", first, "-o", out, "--dry-run"} + flags)
            .status,
        kExitUsage);
  }

  // The tools: a copy's real size, pieces numbered alike, skips by reason.
  const QStringList tools = {"--data-dir", data, "tools", in, "--subdirs", "-o", out, "--dry-run"};
  // A plain copy keeps the photo's own 400x300, and the clash numbering applies to copies too.
  CliRun copy = RunWith(dir.path(), tools);
  EXPECT_TRUE(copy.out.contains(first + "\t" + out + "/IMG_1_copy.jpg\t400x300\n"))
      << copy.out.toStdString();
  EXPECT_TRUE(copy.out.contains(second + "\t" + out + "/IMG_1 (2)_copy.jpg\t400x300\n"));
  EXPECT_TRUE(copy.out.endsWith("3 would be written, 0 skipped, 0 failed\n"));
  // Splitting a 400x300 photo gives 200x300 pieces. The clashing photo's pieces are numbered, and
  // the note names its left piece.
  CliRun split = RunWith(dir.path(), tools + QStringList{"--crop", "split-landscape"});
  EXPECT_TRUE(split.out.contains(out + "/IMG_1 (2)_Right.jpg\t200x300")) << split.out.toStdString();
  EXPECT_TRUE(split.out.endsWith("2 would be written, 1 skipped (1 other orientation), 0 failed\n"))
      << split.out.toStdString();
  EXPECT_TRUE(split.err.contains(second + ": would be written as " + out + "/IMG_1 (2)_Left.jpg;"))
      << split.err.toStdString();
}

// A file whose content is not a photo fails with the same message whether its name ends in .txt or
// .jpg, for info, info --json and gps alike, and nothing about it reaches stdout.
TEST(CliTest, AFileThatIsNoPhotoIsAnError) {
  QTemporaryDir dir;
  const QString text = test::WriteFile(dir.filePath("notes.txt"), "a shopping list\n");
  const QString named = test::WriteFile(dir.filePath("notes.jpg"), "a shopping list\n");
  const QString photo = test::MakePhoto(dir.filePath("a.jpg"), {40, 30});
  for (const QString& file : {text, named}) {
    for (const QStringList& command :
         {QStringList{"info"}, QStringList{"info", "--json"}, QStringList{"gps"}}) {
      SCOPED_TRACE((command.join(' ') + ' ' + file).toStdString());
      const CliRun r = RunWith(dir.path(), command + QStringList{file});
      EXPECT_EQ(r.status, kExitSomeFailed);
      EXPECT_EQ(r.err, "velmora-cli: " + file + ": not a photo (unknown content)\n");
      EXPECT_FALSE(r.out.contains("notes")) << r.out.toStdString();
    }
  }
  // Beside photos it is named and left out; the summary counts the photos.
  const CliRun mixed = RunWith(dir.path(), {"info", "--json", photo, named, photo});
  EXPECT_EQ(mixed.status, kExitSomeFailed);
  const QJsonObject root = QJsonDocument::fromJson(mixed.out.toUtf8()).object();
  EXPECT_EQ(root["photos"].toArray().size(), 2);
  EXPECT_EQ(root["summary"].toObject()["count"].toInt(), 2);
}

// Photos without an EXIF date take their day from a messenger-style name. A name with only a day
// gets noon, and a name with a time gets that time, with date_source "file name". A camera-style
// name on a photo with an EXIF date keeps the EXIF date, with source "exif".
TEST(CliTest, MessengerPhotosGetTheirDaysFromTheirNames) {
  QTemporaryDir dir;
  QString data = InstallMinimalData(dir.filePath("data"));
  const QString wa1 = test::MakePhoto(dir.filePath("msg/IMG-20210315-WA0001.jpg"), {400, 300});
  test::MakePhoto(dir.filePath("msg/signal-2021-03-16-101500.jpg"), {400, 300});
  test::MakePhoto(dir.filePath("msg/IMG-20210317-WA0007.jpg"), {400, 300});
  // The same picture with the camera's date of that day, and a camera photo with another name.
  const QString camera = test::MakePhoto(dir.filePath("cam/same.jpg"), {400, 300});
  ASSERT_TRUE(test::SetExif(camera, {{"Exif.Photo.DateTimeOriginal", "2021:03:15 09:00:00"}}));
  const QString renamed = test::MakePhoto(dir.filePath("cam/IMG_20200101_120000.jpg"), {40, 30});
  ASSERT_TRUE(test::SetExif(renamed, {{"Exif.Photo.DateTimeOriginal", "2009:08:01 10:00:00"}}));

  CliRun info =
      RunWith(dir.path(), {"--data-dir", data, "info", "--json", dir.filePath("msg"), renamed});
  ASSERT_EQ(info.status, kExitOk) << info.err.toStdString();
  QJsonObject root = QJsonDocument::fromJson(info.out.toUtf8()).object();
  QJsonArray photos = root["photos"].toArray();
  ASSERT_EQ(photos.size(), 4);
  EXPECT_EQ(photos[0].toObject()["shooting_date"].toString(), "2021:03:15 12:00:00");
  EXPECT_EQ(photos[0].toObject()["date_source"].toString(), "file name");
  EXPECT_EQ(photos[2].toObject()["shooting_date"].toString(), "2021:03:16 10:15:00");
  EXPECT_EQ(photos[3].toObject()["shooting_date"].toString(), "2009:08:01 10:00:00");
  EXPECT_EQ(photos[3].toObject()["date_source"].toString(), "exif");
  // The folder summary spans the three named days, counting both ends.
  info = RunWith(dir.path(), {"--data-dir", data, "info", "--json", dir.filePath("msg")});
  QJsonObject summary = QJsonDocument::fromJson(info.out.toUtf8()).object()["summary"].toObject();
  EXPECT_EQ(summary["first_shoot"].toString(), "2021:03:15 00:00:00");
  EXPECT_EQ(summary["last_shoot"].toString(), "2021:03:17 00:00:00");
  EXPECT_EQ(summary["days_span"].toInt(), 3);

  // Labels: the messenger photo is labeled as the camera photo of that day is.
  const QString out = dir.filePath("out");
  // The named photo and the camera photo of the same day produce identical labeled pictures. With
  // --no-name-dates, the named photo's picture differs.
  CliRun label = RunWith(dir.path(), {"--data-dir", data, "label", wa1, camera, "-o", out});
  ASSERT_EQ(label.status, kExitOk) << label.err.toStdString();
  const QImage by_camera = DecodeImage(out + "/same_Framed.jpg").image;
  ASSERT_FALSE(by_camera.isNull());
  EXPECT_EQ(DecodeImage(out + "/IMG-20210315-WA0001_Framed.jpg").image, by_camera);
  CliRun old_rule =
      RunWith(dir.path(), {"--data-dir", data, "label", wa1, "-o", out + "2", "--no-name-dates"});
  ASSERT_EQ(old_rule.status, kExitOk) << old_rule.err.toStdString();
  EXPECT_NE(DecodeImage(out + "2/IMG-20210315-WA0001_Framed.jpg").image, by_camera);

  // {d} of the tools, and the setting off in the settings file or for one run.
  const QStringList tools = {"--data-dir",  data,       "tools", dir.filePath("msg"), "-o",
                             out + "3",     "--rename", "{d}",   "--date-format",     "3",
                             "--no-suffix", "--dry-run"};
  // {d} with date format 3 names each output by its day, written day first, then month, then year.
  // --no-name-dates, or the setting "XMP and name dates=0", drops those names, and info then
  // reports "file date" as the source.
  CliRun plan = RunWith(dir.path(), tools);
  EXPECT_TRUE(plan.out.contains(out + "3/15-03-2021.jpg")) << plan.out.toStdString();
  EXPECT_TRUE(plan.out.contains(out + "3/16-03-2021.jpg")) << plan.out.toStdString();
  EXPECT_FALSE(
      RunWith(dir.path(), tools + QStringList{"--no-name-dates"}).out.contains("15-03-2021.jpg"));
  test::WriteFile(data + "/Settings/Velmora.ini", "[Settings]\nXMP and name dates=0\n");
  EXPECT_FALSE(RunWith(dir.path(), tools).out.contains("15-03-2021.jpg"));
  info = RunWith(dir.path(), {"--data-dir", data, "info", "--json", wa1});
  photos = QJsonDocument::fromJson(info.out.toUtf8()).object()["photos"].toArray();
  EXPECT_EQ(photos[0].toObject()["date_source"].toString(), "file date");
}

// set-date --from-name writes a date taken from the name into both EXIF date fields, and only
// where the photo has no date yet. A photo with an EXIF date is kept, and one whose name holds no
// date is skipped. The dry run prints each planned change without touching the file.
TEST(CliTest, SetDateFromNameWritesTheFoundDateIntoTheCameraData) {
  QTemporaryDir dir;
  const QString wa = test::MakePhoto(dir.filePath("in/IMG-20210315-WA0001.jpg"), {64, 48});
  const QString camera = test::MakePhoto(dir.filePath("in/IMG_20200101_120000.jpg"), {64, 48});
  ASSERT_TRUE(test::SetExif(camera, {{"Exif.Photo.DateTimeOriginal", "2009:08:01 10:00:00"}}));
  const QString nameless = test::MakePhoto(dir.filePath("in/DSC_0001.jpg"), {64, 48});
  const QByteArray wa_before = test::ReadFile(wa);

  CliRun dry = RunWith(dir.path(), {"set-date", "--from-name", "--dry-run", dir.filePath("in")});
  EXPECT_EQ(dry.status, kExitOk) << dry.err.toStdString();
  EXPECT_TRUE(
      dry.out.contains(wa + QString::fromUtf8(": none \u2192 2021:03:15 12:00:00 (file name)\n")))
      << dry.out.toStdString();
  EXPECT_TRUE(dry.out.contains(camera + ": kept: 2009:08:01 10:00:00")) << dry.out.toStdString();
  EXPECT_TRUE(dry.out.contains(nameless + ": skipped:")) << dry.out.toStdString();
  EXPECT_TRUE(dry.out.endsWith("1 would be written, 2 skipped, 0 failed\n"))
      << dry.out.toStdString();
  EXPECT_EQ(test::ReadFile(wa), wa_before);

  CliRun run = RunWith(dir.path(), {"set-date", "--from-name", dir.filePath("in")});
  EXPECT_EQ(run.status, kExitOk) << run.err.toStdString();
  EXPECT_TRUE(run.out.endsWith("1 written, 2 skipped, 0 failed\n")) << run.out.toStdString();
  EXPECT_EQ(test::ExifField(wa, "Exif.Photo.DateTimeOriginal"), "2021:03:15 12:00:00");
  EXPECT_EQ(test::ExifField(wa, "Exif.Photo.DateTimeDigitized"), "2021:03:15 12:00:00");
  EXPECT_EQ(test::ExifField(camera, "Exif.Photo.DateTimeOriginal"), "2009:08:01 10:00:00");
  EXPECT_EQ(test::ExifField(nameless, "Exif.Photo.DateTimeOriginal"), "");
  // Once written, the date is the camera's.
  EXPECT_TRUE(RunWith(dir.path(), {"set-date", "--from-name", wa})
                  .out.endsWith("0 written, 1 skipped, 0 failed\n"));

  // A picture that cannot hold the date is named with the reason, and the others still go.
  const QString png =
      test::MakePhoto(dir.filePath("png/Screenshot_2021-03-15-14-30-12.png"), {8, 8});
  const QString wa2 = test::MakePhoto(dir.filePath("png/IMG-20210316-WA0002.jpg"), {64, 48});
  // A PNG with a dated name fails with its path on stderr, while the JPEG beside it is still
  // written. --fast is not an option of set-date.
  CliRun mixed = RunWith(dir.path(), {"set-date", "--from-name", png, wa2});
  EXPECT_EQ(mixed.status, kExitSomeFailed);
  EXPECT_TRUE(mixed.err.contains("velmora-cli: " + png + ": ")) << mixed.err.toStdString();
  EXPECT_TRUE(mixed.out.endsWith("1 written, 0 skipped, 1 failed\n")) << mixed.out.toStdString();
  EXPECT_EQ(test::ExifField(wa2, "Exif.Photo.DateTimeOriginal"), "2021:03:16 12:00:00");
  EXPECT_EQ(RunWith(dir.path(), {"set-date", "--from-name", "--fast", wa2}).status, kExitUsage);
}

// Help and version work without a data folder. Each global option in the table is accepted before
// --version. Each command's help lists every option in its table, and a run with that option never
// reports it as unknown or as an internal error. --dry-run is added wherever the command has one.
TEST(CliTest, EveryCommandHasHelpWithoutADataFolderAndReadsEveryOptionItDeclares) {
  QTemporaryDir dir;
  const QString none = dir.filePath("no-data");
  for (const QStringList& args : {QStringList{"--help"}, QStringList{"--version"}}) {
    EXPECT_EQ(RunWith(dir.path(), QStringList{"--data-dir", none} + args).status, kExitOk);
  }
  // The options the manual page and the completion take from the table are the ones read.
  for (const OptionDoc& option : GlobalOptions()) {
    QStringList args{option.name};
    // An option that takes a value gets "1", so the parser has a value to consume.
    if (option.value) args << "1";
    const CliRun run = RunWith(dir.path(), args << "--version");
    EXPECT_EQ(run.status, kExitOk) << option.name << run.err.toStdString();
  }
  QString data = InstallMinimalData(dir.filePath("data"));
  QString photo = test::MakePhoto(dir.filePath("in/a.jpg"), {40, 30});
  for (const CommandDoc& command : Commands()) {
    SCOPED_TRACE(command.name);
    const CliRun help = RunWith(dir.path(), {"--data-dir", none, command.name, "--help"});
    EXPECT_EQ(help.status, kExitOk) << help.err.toStdString();
    for (const OptionDoc& option : command.options) {
      EXPECT_TRUE(help.out.contains(QString::fromLatin1(option.name))) << option.name;
      // The option is read, not refused as unknown (the values need not make sense).
      QStringList args{"--data-dir", data, command.name, option.name};
      if (option.value) args << "x";
      if (FindOption(command, "--dry-run")) args << "--dry-run";
      const CliRun run = RunWith(dir.path(), args << photo);
      EXPECT_FALSE(run.err.contains("unknown option")) << option.name << run.err.toStdString();
      EXPECT_FALSE(run.err.contains("internal error")) << option.name << run.err.toStdString();
    }
  }
}

}  // namespace
}  // namespace velmora::cli

namespace velmora::cli {
namespace {

// The frame picture and the artwork go into the data folder's resources. funframe matches the
// frame name without regard to case, and its output takes the catalogue's 800x480. The pixel
// checks find the frame's red border at (5,240) and the blue artwork, placed at (400,300), at
// (410,310).
TEST(CliFunframe, ComposesWithResourcesAndRefusesWhatItCannotFind) {
  QTemporaryDir dir;
  const QString data = InstallMinimalData(dir.filePath("data"));
  QImage frame(400, 240, QImage::Format_ARGB32);
  frame.fill(qRgba(200, 30, 30, 255));
  // Every pixel inside the window becomes fully transparent, leaving a red border 40 pixels wide
  // around it.
  for (int y = 40; y < 200; ++y) {
    for (int x = 40; x < 360; ++x) frame.setPixel(x, y, qRgba(0, 0, 0, 0));
  }
  QDir().mkpath(data + "/Resources/Frame");
  QDir().mkpath(data + "/Resources/Artwork");
  ASSERT_TRUE(frame.save(data + "/Resources/Frame/Red border.png"));
  QImage star(30, 30, QImage::Format_ARGB32);
  star.fill(qRgba(0, 0, 255, 255));
  ASSERT_TRUE(star.save(data + "/Resources/Artwork/Blue.png"));
  const QString photo = test::MakePhoto(dir.filePath("photo.jpg"), {1600, 1200});
  const QString out = dir.filePath("fun.jpg");

  CliRun help = RunWith(dir.path(), {"funframe", "--help"});
  EXPECT_EQ(help.status, kExitOk);
  for (const char* option :
       {"--size", "--mask", "--color-frame", "--artwork", "--callout", "--fx", "--layer-effect",
        "--strength", "--preset", "--lucky", "--text", "--quality"}) {
    EXPECT_TRUE(help.out.contains(option)) << option;
  }

  CliRun run =
      RunWith(dir.path(), {"--data-dir", data, "funframe", photo, "-o", out, "--color-frame",
                           "red border", "--artwork", "Blue@400,300", "--fx", "13", "--filter",
                           "16", "--strength", "255", "--text", "Hi@10,10"});
  ASSERT_EQ(run.status, kExitOk) << run.err.toStdString();
  // On success, stdout holds only the output path.
  EXPECT_EQ(run.out.trimmed(), out);
  const QImage picture = DecodeImage(out).image;
  ASSERT_EQ(picture.size(), QSize(800, 480));    // the catalogue's frame, like the photo
  EXPECT_GT(qRed(picture.pixel(5, 240)), 150);   // the frame's border
  EXPECT_LT(qRed(picture.pixel(410, 310)), 60);  // the artwork, top-left at 400, 300
  EXPECT_GT(qBlue(picture.pixel(410, 310)), 180);

  // A mask name that no resource has fails, names the mask and writes nothing.
  CliRun missing = RunWith(dir.path(), {"--data-dir", data, "funframe", photo, "-o",
                                        dir.filePath("x.jpg"), "--mask", "Nope"});
  EXPECT_EQ(missing.status, kExitSomeFailed);
  EXPECT_TRUE(missing.err.contains("Nope")) << missing.err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("x.jpg")));

  // An output path that is the photo itself fails, and effect number 23 is refused as a usage
  // error.
  CliRun self = RunWith(dir.path(), {"--data-dir", data, "funframe", photo, "-o", photo});
  EXPECT_EQ(self.status, kExitSomeFailed);
  EXPECT_EQ(
      RunWith(dir.path(), {"--data-dir", data, "funframe", photo, "--fx", "23", "-o", out}).status,
      kExitUsage);
}

// gps --track: a dry run names each photo with the time used and its position or reason, and
// the summary line counts the reasons; the real run writes what the dry run said.
TEST(CliTest, GpsTrackPlacesAFolderAndSaysWhyNot) {
  // The track has three points: 10:00 at 50,5 with height 10, 10:02 at 51,6 with height 20, and
  // 11:00 at 52,7 with no height.
  QTemporaryDir dir;
  const QString gpx = test::WriteFile(
      dir.filePath("day.gpx"),
      "<?xml version=\"1.0\"?><gpx xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>"
      "<trkpt lat=\"50\" lon=\"5\"><ele>10</ele><time>2024-07-01T10:00:00Z</time></trkpt>"
      "<trkpt lat=\"51\" lon=\"6\"><ele>20</ele><time>2024-07-01T10:02:00Z</time></trkpt>"
      "<trkpt lat=\"52\" lon=\"7\"><time>2024-07-01T11:00:00Z</time></trkpt>"
      "</trkseg></trk></gpx>");
  const QString photos = dir.filePath("photos");
  // Makes a small photo with the given EXIF date and any extra fields, such as GPS or an offset.
  auto photo = [&](const char* name, const char* date,
                   std::vector<std::pair<QString, QString>> more = {}) {
    const QString path = test::MakePhoto(photos + "/" + name, {16, 12});
    more.push_back({"Exif.Photo.DateTimeOriginal", date});
    EXPECT_TRUE(test::SetExif(path, more));
    return path;
  };
  const QString a = photo("a.jpg", "2024:07:01 12:01:00");  // 10:01 UTC
  photo("b.jpg", "2024:07:01 12:30:00");                    // 28 min from the nearer point
  photo("c.jpg", "2024:07:01 13:00:01");                    // after the end
  photo("d.jpg", "2024:07:01 12:01:00",
        {{"Exif.GPSInfo.GPSLatitudeRef", "N"},
         {"Exif.GPSInfo.GPSLatitude", "1/1 0/1 0/1"},
         {"Exif.GPSInfo.GPSLongitudeRef", "E"},
         {"Exif.GPSInfo.GPSLongitude", "1/1 0/1 0/1"}});
  // --offset wins over the photo's own offset: 09:01 UTC, before the track.
  photo("e.jpg", "2024:07:01 11:01:00", {{"Exif.Photo.OffsetTimeOriginal", "+01:00"}});

  const QStringList base = {"--data-dir", dir.filePath("none"), "gps", "--track", gpx};
  // Photo a lies halfway between the first two points, so its position and height are the
  // midpoints 50.5, 5.5 and 15. Each skip is printed with its reason, and the summary counts one
  // skip for each reason.
  const CliRun dry =
      RunWith(dir.path(), base + QStringList{"--offset", "+02:00", "--dry-run", photos});
  EXPECT_EQ(dry.status, kExitOk) << dry.err.toStdString();
  EXPECT_EQ(dry.out,
            photos + "/a.jpg\t2024:07:01 12:01:00+02:00\t50.50000000,5.50000000,15.0\n" + photos +
                "/b.jpg\t2024:07:01 12:30:00+02:00\tskipped: too far from the "
                "track (28:00)\n" +
                photos + "/c.jpg\t2024:07:01 13:00:01+02:00\tskipped: outside the track\n" +
                photos + "/d.jpg\t-\tskipped: has GPS\n" + photos +
                "/e.jpg\t2024:07:01 11:01:00+02:00\tskipped: outside the track\n"
                "1 would be placed, 4 skipped (1 has GPS, 2 outside the track, 1 too far "
                "from the track), 0 failed\n");
  // The dry run left the photo without GPS.
  EXPECT_EQ(test::ExifField(a, "Exif.GPSInfo.GPSLatitude"), "");

  // --max-gap 30 lets the 28-minute photo be placed, and --replace-gps places d despite its own
  // GPS, so three are placed. The two photos outside the track stay skipped.
  const CliRun run = RunWith(dir.path(), base + QStringList{"--offset", "+02:00", "--max-gap", "30",
                                                            "--in-place", "--replace-gps", photos});
  EXPECT_EQ(run.status, kExitOk) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(photos + "/d.jpg\t2024:07:01 12:01:00+02:00\t50.50000000"));
  EXPECT_TRUE(run.out.endsWith("\n3 placed, 2 skipped (2 outside the track), 0 failed\n"))
      << run.out.toStdString();
  // Reading the position back prints it in its shortest form.
  EXPECT_EQ(RunWith(dir.path(), {"gps", a}).out, a + "\t50.5\t5.5\n");

  // Each is a usage error: an offset written as 2:00, a negative gap, a suffix together with
  // --in-place, --set together with --track, an unknown option, and no photo at all.
  const QStringList refused[] = {
      {"--offset", "2:00", photos},
      {"--max-gap", "-1", photos},
      {"--in-place", "--suffix", "_x", photos},
      {"--set", "1,1", photos},
      {"--bogus", photos},
      {"--in-place"},
  };
  for (const QStringList& args : refused) {
    SCOPED_TRACE(args.join(' ').toStdString());
    EXPECT_EQ(RunWith(dir.path(), base + args).status, kExitUsage);
  }
  // A missing track file is a usage error that names the file.
  const CliRun missing =
      RunWith(dir.path(), {"gps", "--track", dir.filePath("no.gpx"), "--dry-run", photos});
  EXPECT_EQ(missing.status, kExitUsage);
  EXPECT_TRUE(missing.err.contains(dir.filePath("no.gpx"))) << missing.err.toStdString();
}

}  // namespace
}  // namespace velmora::cli
