#include "tools/tools_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "batch/fake_questions.h"
#include "core/language_texts.h"
#include "fixtures/photo_fixtures.h"
#include "imaging/codec.h"
#include "imaging/imaging_init.h"
#include "imaging/jpeg_quality.h"
#include "imaging/metadata.h"
#include "test_util.h"

namespace velmora {
namespace {

using test::ScriptedQuestions;

class ToolsRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitImaging());
    ASSERT_TRUE(dir_.isValid());
    photos_ = dir_.filePath(QStringLiteral("photos"));
    out_ = dir_.filePath(QStringLiteral("out"));
    QDir().mkpath(photos_);
    QDir().mkpath(out_);
    settings_.save_folder = out_;
    settings_.jobs = 2;
  }

  QString Photo(const QString& name, QSize size) {
    return test::MakePhoto(photos_ + QLatin1Char('/') + name, size);
  }
  QString Out(const QString& name) const { return out_ + QLatin1Char('/') + name; }
  QStringList OutFiles() const {
    return QDir(out_).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }
  QSize SizeOf(const QString& path) const { return QImage(path).size(); }

  ToolsRunReport RunTools(const QStringList& list) {
    ToolsRun run(settings_, texts_, questions_, keep_running_);
    return run.Run(list, callbacks_);
  }

  QTemporaryDir dir_;
  QString photos_, out_;
  ToolsRunSettings settings_;
  LanguageTexts texts_ =
      LanguageTexts::FromContent("[Headers]\n243=already exists.\n244=Overwrite it?\n");
  ScriptedQuestions questions_;
  std::atomic<bool> keep_running_{false};
  ToolsRunCallbacks callbacks_;
};

TEST_F(ToolsRunTest, PlainCopyIsByteForByteWithCopySuffix) {
  const QString a = Photo(QStringLiteral("a.jpeg"), {64, 48});
  // A Canon raw by its signature that no decoder can read: a plain copy never decodes.
  const QString raw = test::WriteFile(photos_ + QStringLiteral("/b.CR2"),
                                      QByteArray("II*\0\x10\0\0\0CR\x02\0", 12) + "not really raw");
  QFile(a).setFileTime(QDateTime(QDate(2009, 8, 1), QTime(12, 0)),
                       QFileDevice::FileModificationTime);
  const ToolsRunReport report = RunTools({a, raw});
  EXPECT_EQ(report.written, 2);
  EXPECT_EQ(OutFiles(), QStringList({"a_copy.jpeg", "b_copy.CR2"}));
  EXPECT_EQ(test::ReadFile(Out("a_copy.jpeg")), test::ReadFile(a));
  EXPECT_EQ(test::ReadFile(Out("b_copy.CR2")), test::ReadFile(raw));
  EXPECT_EQ(QFileInfo(Out("a_copy.jpeg")).lastModified(), QFileInfo(a).lastModified());

  // Renamed: the new name and no suffix; sequence numbers follow the run's order.
  settings_.rename = {QStringLiteral("Trip_{nn}"), QStringLiteral("5"), true};
  RunTools({a, raw});
  EXPECT_TRUE(QFileInfo::exists(Out("Trip_05.jpeg")));
  EXPECT_EQ(test::ReadFile(Out("Trip_06.CR2")), test::ReadFile(raw));

  // The plan knows the copy's size from the header; a file that is no photo is not copied.
  const QString text = test::WriteFile(photos_ + QStringLiteral("/notes.jpg"), "a shopping list");
  settings_.rename.enabled = false;
  settings_.dry_run = true;
  settings_.save_folder = dir_.filePath(QStringLiteral("plan"));
  const ToolsRunReport plan = RunTools({a, text});
  ASSERT_EQ(plan.photos[0].outputs.size(), 1u);
  EXPECT_EQ(plan.photos[0].outputs[0].size, QSize(64, 48));
  EXPECT_EQ(plan.photos[1].outcome, ToolsPhotoOutcome::kFailed);
  EXPECT_TRUE(plan.photos[1].reason.contains(QStringLiteral("not a photo")))
      << plan.photos[1].reason.toStdString();
  EXPECT_EQ(plan.Line(), QStringLiteral("1 written, 0 skipped, 1 failed"));
}

TEST_F(ToolsRunTest, SplitOfAMixedBatch) {
  const QString wide = Photo(QStringLiteral("wide.jpg"), {400, 300});
  const QString tall = Photo(QStringLiteral("tall.jpg"), {300, 400});
  const QString square = Photo(QStringLiteral("square.jpg"), {300, 300});
  // Stored sideways with Orientation 6: upright it is 300 x 400, a portrait.
  const QString sideways = Photo(QStringLiteral("sideways.jpg"), {400, 300});
  ASSERT_TRUE(test::SetExif(sideways, {{"Exif.Image.Orientation", "6"}}));
  settings_.options.crop = CropOption::kSplitLandscape;

  const ToolsRunReport report = RunTools({wide, tall, square, sideways});
  EXPECT_EQ(OutFiles(), QStringList({"wide_Left.jpg", "wide_Right.jpg"}));
  EXPECT_EQ(report.written, 1);
  EXPECT_EQ(report.Skipped(), 3);
  EXPECT_EQ(report.photos[1].outcome, ToolsPhotoOutcome::kNoOutput);
  EXPECT_EQ(report.photos[3].outcome, ToolsPhotoOutcome::kNoOutput);
  EXPECT_EQ(SizeOf(Out("wide_Left.jpg")), QSize(200, 300));
  EXPECT_EQ(SizeOf(Out("wide_Right.jpg")), QSize(200, 300));
  // The dark corner block of the photo is in the left piece only.
  EXPECT_LT(qGray(QImage(Out("wide_Left.jpg")).pixel(5, 5)), 40);
  EXPECT_GT(qGray(QImage(Out("wide_Right.jpg")).pixel(5, 5)), 60);
  EXPECT_TRUE(questions_.asked.empty());

  settings_.options.crop = CropOption::kSplitPortrait;
  RunTools({sideways});
  EXPECT_EQ(SizeOf(Out("sideways_Top.jpg")), QSize(300, 200));
  EXPECT_EQ(SizeOf(Out("sideways_Bottom.jpg")), QSize(300, 200));
}

TEST_F(ToolsRunTest, ExistingRightPieceAnsweredNoWritesNeitherPiece) {
  const QString a = Photo(QStringLiteral("a.jpg"), {400, 300});
  const QString b = Photo(QStringLiteral("b.jpg"), {400, 300});
  const QByteArray old_right = "old right piece";
  test::WriteFile(Out("a_Right.jpg"), old_right);
  settings_.options.crop = CropOption::kSplitLandscape;
  questions_.answers = {kAnswerNo};

  const ToolsRunReport report = RunTools({a, b});
  EXPECT_EQ(questions_.asked_texts,
            QStringList({Out("a_Right.jpg") + QStringLiteral(" already exists.\nOverwrite it?")}));
  EXPECT_FALSE(QFileInfo::exists(Out("a_Left.jpg")));
  EXPECT_EQ(test::ReadFile(Out("a_Right.jpg")), old_right);
  EXPECT_EQ(report.photos[0].outcome, ToolsPhotoOutcome::kSkippedExisting);
  EXPECT_TRUE(QFileInfo::exists(Out("b_Left.jpg")));
  EXPECT_TRUE(QFileInfo::exists(Out("b_Right.jpg")));

  // A second run of the same object starts with no answer given.
  ToolsRun run(settings_, texts_, questions_, keep_running_);
  questions_.answers = {kAnswerNoToAll};
  run.Run({a});
  questions_.answers = {kAnswerYes, kAnswerYes};
  run.Run({a});
  EXPECT_TRUE(QFileInfo::exists(Out("a_Left.jpg")));
  EXPECT_EQ(SizeOf(Out("a_Right.jpg")), QSize(200, 300));
}

TEST_F(ToolsRunTest, CancelStopsFromThePhotoAskedAbout) {
  const QString a = Photo(QStringLiteral("a.jpg"), {64, 48});
  const QString b = Photo(QStringLiteral("b.jpg"), {64, 48});
  const QString c = Photo(QStringLiteral("c.jpg"), {64, 48});
  test::WriteFile(Out("b_Long.jpg"), "old");
  test::WriteFile(Out("c_Long.jpg"), "old");
  settings_.options.resize = ResizeOption::kLongest;
  settings_.options.longest_side = 32;
  questions_.answers = {kAnswerCancel};

  const ToolsRunReport report = RunTools({a, b, c});
  EXPECT_EQ(questions_.asked.size(), 1u);
  EXPECT_EQ(SizeOf(Out("a_Long.jpg")), QSize(32, 24));
  EXPECT_EQ(test::ReadFile(Out("b_Long.jpg")), QByteArray("old"));
  EXPECT_EQ(report.photos[1].outcome, ToolsPhotoOutcome::kStopped);
  EXPECT_EQ(report.photos[2].outcome, ToolsPhotoOutcome::kStopped);
  EXPECT_TRUE(report.stopped);
  EXPECT_FALSE(keep_running_);
}

TEST_F(ToolsRunTest, StopSkipsThePhotosNotYetStarted) {
  QStringList list;
  for (int i = 0; i < 5; ++i) list << Photo(QStringLiteral("%1.jpg").arg(i), {64, 48});
  settings_.options.resize = ResizeOption::kLongest;
  settings_.options.longest_side = 32;
  callbacks_.pump = [&] { keep_running_ = false; };  // the stop button, pressed at once

  const ToolsRunReport report = RunTools(list);
  EXPECT_TRUE(report.stopped);
  for (int q = 1; q < 5; ++q) EXPECT_EQ(report.photos[q].outcome, ToolsPhotoOutcome::kStopped);
  EXPECT_LE(OutFiles().size(), 1);
}

TEST_F(ToolsRunTest, ResizeKeepsFormatExifAndQuality) {
  const QString jpeg = Photo(QStringLiteral("shot.jpeg"), {400, 300});
  ASSERT_TRUE(test::SetExif(jpeg, {{"Exif.Photo.DateTimeOriginal", "2009:08:01 10:00:00"},
                                   {"Exif.Image.Make", "Velmora Test"}}));
  const QString png = Photo(QStringLiteral("drawing.png"), {300, 400});
  settings_.options.resize = ResizeOption::kLongest;
  settings_.options.longest_side = 200;
  settings_.jpeg_quality = 60;
  settings_.keep_exif = false;  // does not concern a whole photo

  const ToolsRunReport report = RunTools({jpeg, png});
  ASSERT_EQ(report.written, 2) << report.photos[0].reason.toStdString();
  EXPECT_EQ(OutFiles(), QStringList({"drawing_Long.png", "shot_Long.jpeg"}));
  EXPECT_EQ(SizeOf(Out("shot_Long.jpeg")), QSize(200, 150));
  EXPECT_EQ(SizeOf(Out("drawing_Long.png")), QSize(150, 200));
  EXPECT_TRUE(test::ReadFile(Out("drawing_Long.png")).startsWith("\x89PNG"));
  EXPECT_EQ(EstimateJpegQualityOfFile(Out("shot_Long.jpeg")), 60);
  EXPECT_EQ(test::ExifField(Out("shot_Long.jpeg"), "Exif.Photo.DateTimeOriginal"),
            QStringLiteral("2009:08:01 10:00:00"));
  EXPECT_EQ(ReadExifThumbnail(Out("shot_Long.jpeg")).size(), QSize(160, 120));
}

TEST_F(ToolsRunTest, PiecesCarryExifOnlyWhenKept) {
  const QString a = Photo(QStringLiteral("a.jpg"), {400, 300});
  ASSERT_TRUE(test::SetExif(a, {{"Exif.Photo.DateTimeOriginal", "2009:08:01 10:00:00"}}));
  settings_.options.crop = CropOption::kLandscapeToPortrait;
  settings_.options.shape = CropShape::kNormal4x3;
  settings_.options.resize = ResizeOption::kMatchFrame;
  settings_.frame_size = {80, 48};

  settings_.keep_exif = false;
  RunTools({a});
  EXPECT_EQ(SizeOf(Out("a_L2P.jpg")), QSize(48, 80));
  EXPECT_FALSE(ReadMetadata(Out("a_L2P.jpg")).metadata.has_exif);

  settings_.keep_exif = true;
  questions_.answers = {kAnswerYes};
  RunTools({a});
  EXPECT_EQ(test::ExifField(Out("a_L2P.jpg"), "Exif.Photo.DateTimeOriginal"),
            QStringLiteral("2009:08:01 10:00:00"));
  EXPECT_EQ(ReadExifThumbnail(Out("a_L2P.jpg")).width(), 160);
}

TEST_F(ToolsRunTest, FailuresAreLoggedAndTheRunGoesOn) {
  const QString bad = test::WriteFile(photos_ + QStringLiteral("/bad.jpg"), "not a jpeg");
  const QString blocked = Photo(QStringLiteral("blocked.jpg"), {64, 48});
  const QString good = Photo(QStringLiteral("good.jpg"), {64, 48});
  QDir().mkpath(Out("blocked_Resize.jpg"));  // a folder where the output should go
  settings_.options.resize = ResizeOption::kPercentage;
  questions_.answers = {kAnswerYes};
  QStringList failed_lines;
  callbacks_.failed = [&](const QString& line, const QString& reason) {
    failed_lines << line;
    EXPECT_FALSE(reason.isEmpty());
  };

  const ToolsRunReport report = RunTools({bad, blocked, good});
  EXPECT_EQ(report.Failed(), 2);
  EXPECT_EQ(report.log, QStringList({"Exception: 0 = bad.jpg", "Exception: 1 = blocked.jpg"}));
  EXPECT_EQ(failed_lines, report.log);
  EXPECT_TRUE(report.photos[0].reason.contains(QStringLiteral("bad.jpg")));
  EXPECT_EQ(SizeOf(Out("good_Resize.jpg")), QSize(32, 24));
  EXPECT_TRUE(QFileInfo(Out("blocked_Resize.jpg")).isDir());
}

TEST_F(ToolsRunTest, MissingOutputFolderWritesNothing) {
  const QString a = Photo(QStringLiteral("a.jpg"), {64, 48});
  for (const QString& folder : {QString(), dir_.filePath(QStringLiteral("gone"))}) {
    settings_.save_folder = folder;
    const ToolsRunReport report = RunTools({a});
    EXPECT_EQ(report.Failed(), 1);
    EXPECT_TRUE(report.photos[0].reason.contains(QStringLiteral("output folder")));
  }
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/a_copy.jpg")));
}

// Runs `sources` with `jobs` workers into `folder` (no suffixes, Yes to all) and returns the
// folder's files.
QMap<QString, QByteArray> RunAndCollect(const QStringList& sources, const QString& folder,
                                        const RenameSettings& rename, int jobs,
                                        const LanguageTexts& texts) {
  ToolsRunSettings s;
  s.save_folder = folder;
  s.jobs = jobs;
  s.suffixes.no_suffixes = true;
  s.options.resize = ResizeOption::kPercentage;
  s.options.percentage = 90;
  s.rename = rename;
  ScriptedQuestions q;
  q.answers = {kAnswerYesToAll};
  std::atomic<bool> keep{false};
  const ToolsRunReport report = ToolsRun(s, texts, q, keep).Run(sources);
  for (const auto& photo : report.photos) {
    EXPECT_EQ(photo.outcome, ToolsPhotoOutcome::kWritten)
        << photo.index << photo.reason.toStdString();
  }
  QMap<QString, QByteArray> files;
  for (const QString& f : QDir(folder).entryList(QDir::Files)) {
    files[f] = test::ReadFile(folder + QLatin1Char('/') + f);
  }
  return files;
}

// What a parallel run writes is what a one-at-a-time run in photo order writes: here photo q
// writes p(q+1) in the photo folder, over the next photo's source, which that photo must read
// only after it has been written.
TEST_F(ToolsRunTest, ParallelRunReadsSourcesAfterEarlierPhotosWroteThem) {
  QStringList names;
  for (int i = 0; i < 8; ++i) {
    names
        << QFileInfo(Photo(QStringLiteral("p%1.jpg").arg(i), QSize(240 + 16 * i, 180))).fileName();
  }
  auto run_in_copy = [&](int jobs) {
    QTemporaryDir dir;
    QStringList sources;
    for (const QString& n : names) {
      QFile::copy(photos_ + QLatin1Char('/') + n, dir.filePath(n));
      sources << dir.filePath(n);
    }
    return RunAndCollect(sources, dir.path(), {QStringLiteral("p{n}"), QStringLiteral("1"), true},
                         jobs, texts_);
  };
  const auto sequential = run_in_copy(1);
  EXPECT_EQ(sequential.size(), 9);
  for (int round = 0; round < 3; ++round) EXPECT_TRUE(run_in_copy(4) == sequential) << round;
}

// Two photos of the same name from two folders: the later one in the run's order is numbered,
// whichever is quicker to make, so a parallel run names them as a one-by-one run does.
TEST_F(ToolsRunTest, ParallelRunNumbersTheLaterPhotoOfAName) {
  QStringList sources;
  for (int i = 0; i < 6; ++i) {
    sources << Photo(QStringLiteral("a/x%1.jpg").arg(i), QSize(1200 - 40 * i, 900));
  }
  for (int i = 0; i < 6; ++i) {
    sources << Photo(QStringLiteral("b/x%1.jpg").arg(i), QSize(100 + 10 * i, 50));
  }
  auto run_into_new_folder = [&](int jobs) {
    QTemporaryDir dir;
    return RunAndCollect(sources, dir.path(), {}, jobs, texts_);
  };
  const auto sequential = run_into_new_folder(1);
  ASSERT_EQ(sequential.size(), 12);
  EXPECT_EQ(QImage::fromData(sequential.value(QStringLiteral("x2.jpg"))).size(), QSize(1008, 810));
  EXPECT_EQ(QImage::fromData(sequential.value(QStringLiteral("x2 (2).jpg"))).size(),
            QSize(108, 45));
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(run_into_new_folder(4) == sequential) << round;
  }
}

// "Match" with an attention crop keeps a subject at the edge that the centred cut drops, for
// the whole photo and for each half of a split.
TEST_F(ToolsRunTest, AnAttentionCropKeepsTheSubjectOfTheWholeAndOfEachHalf) {
  const QString path = photos_ + "/edge.jpg";
  QImage picture = test::MakeSubjectPicture({2400, 600}, QRect(60, 150, 240, 300));
  test::WriteFile(path, EncodeJpeg(picture, 92));
  settings_.options.resize = ResizeOption::kMatchFrame;
  settings_.frame_size = QSize(300, 180);
  for (CropAnchor anchor : {CropAnchor::kCentre, CropAnchor::kAttention}) {
    settings_.anchor = anchor;
    for (const QString& f : OutFiles()) QFile::remove(Out(f));
    ASSERT_EQ(RunTools({path}).written, 1);
    const QImage out(Out("edge_Match.jpg"));
    ASSERT_EQ(out.size(), QSize(300, 180)) << OutFiles().join(' ').toStdString();
    if (anchor == CropAnchor::kCentre) {
      EXPECT_EQ(test::SubjectPixels(out), 0);
    } else {
      EXPECT_GT(test::SubjectPixels(out), 300 * 180 / 20);
    }
  }
  // A split: each half's portrait cut goes to that half's subject.
  const QString split = photos_ + "/two.jpg";
  test::WriteFile(split,
                  EncodeJpeg(test::MakeSubjectPicture({2000, 600}, QRect(20, 100, 120, 300)), 92));
  settings_.options.crop = CropOption::kSplitLandscape;
  settings_.anchor = CropAnchor::kAttention;
  ASSERT_EQ(RunTools({split}).written, 1);
  EXPECT_GT(test::SubjectPixels(QImage(Out("two_Left.jpg"))), 180 * 300 / 20);
  settings_.anchor = CropAnchor::kCentre;
  for (const QString& f : OutFiles()) QFile::remove(Out(f));
  ASSERT_EQ(RunTools({split}).written, 1);
  EXPECT_EQ(test::SubjectPixels(QImage(Out("two_Left.jpg"))), 0);
}

TEST_F(ToolsRunTest, DryRunAsksButWritesNothing) {
  const QString a = Photo(QStringLiteral("a.jpg"), {400, 300});
  test::WriteFile(Out("a_Left.jpg"), "old");
  settings_.options.crop = CropOption::kSplitLandscape;
  settings_.dry_run = true;
  questions_.answers = {kAnswerYes};
  const ToolsRunReport report = RunTools({a});
  ASSERT_EQ(report.photos[0].outputs.size(), 2u);
  EXPECT_EQ(report.photos[0].outputs[1].path, Out("a_Right.jpg"));
  EXPECT_EQ(report.photos[0].outputs[1].rect, QRect(200, 0, 200, 300));
  EXPECT_EQ(OutFiles(), QStringList({"a_Left.jpg"}));
  EXPECT_EQ(test::ReadFile(Out("a_Left.jpg")), QByteArray("old"));
  EXPECT_EQ(report.written, 1);  // would be written
  EXPECT_EQ(report.files_written, 2);
}

TEST_F(ToolsRunTest, NoPhotoIsLostToANameAnotherPhotoOfTheRunHas) {
  // The same name in two folders: both pieces of the later photo are numbered alike.
  const QString a = Photo(QStringLiteral("2023/IMG_1.jpg"), {400, 300});
  const QString b = Photo(QStringLiteral("2024/IMG_1.jpg"), {480, 300});
  test::WriteFile(Out("IMG_1 (2)_Left.jpg"), "old");  // a file on disk is still an existing one
  settings_.options.crop = CropOption::kSplitLandscape;
  questions_.answers = {kAnswerYes};
  ToolsRunReport report = RunTools({a, b});
  EXPECT_EQ(OutFiles(), QStringList({"IMG_1 (2)_Left.jpg", "IMG_1 (2)_Right.jpg", "IMG_1_Left.jpg",
                                     "IMG_1_Right.jpg"}));
  EXPECT_EQ(questions_.asked.size(), 1u);
  EXPECT_EQ(SizeOf(Out("IMG_1 (2)_Left.jpg")), QSize(240, 300));
  EXPECT_EQ(report.written, 2);
  ASSERT_EQ(report.renamed.size(), 1u);
  EXPECT_EQ(report.renamed[0].source, b);
  EXPECT_EQ(report.renamed[0].wanted, Out("IMG_1_Left.jpg"));
  EXPECT_EQ(report.renamed[0].given, Out("IMG_1 (2)_Left.jpg"));
  EXPECT_EQ(report.renamed[0].other, a);

  // A rename pattern that gives every photo one name, in a dry run as in a real one.
  settings_.options.crop = CropOption::kNone;
  settings_.rename = {QStringLiteral("Holiday"), QStringLiteral("0"), true};
  settings_.dry_run = true;
  report = RunTools({a, b, a});
  EXPECT_EQ(report.photos[2].outputs[0].path, Out("Holiday (3).jpg"));
  EXPECT_EQ(report.renamed.size(), 2u);
  settings_.dry_run = false;
  RunTools({a, b, a});
  EXPECT_EQ(test::ReadFile(Out("Holiday (2).jpg")), test::ReadFile(b));
  EXPECT_EQ(test::ReadFile(Out("Holiday (3).jpg")), test::ReadFile(a));
}

TEST_F(ToolsRunTest, ProgressCountsEveryPhoto) {
  QStringList list;
  for (int i = 0; i < 5; ++i) list << Photo(QStringLiteral("%1.jpg").arg(i), {64, 48});
  settings_.options.crop = CropOption::kSplitPortrait;  // none of them: no output
  std::vector<int> done;
  callbacks_.progress = [&](const ToolsRunProgress& p) {
    done.push_back(p.done);
    EXPECT_EQ(p.count, 5);
  };
  RunTools(list);
  EXPECT_EQ(done, std::vector<int>({1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace velmora
