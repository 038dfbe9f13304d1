#include "labeler/labeling_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <map>

#include "core/rounding.h"
#include "fixtures/photo_fixtures.h"
#include "imaging/codec.h"
#include "imaging/imaging_init.h"
#include "imaging/metadata.h"
#include "imaging/resample.h"
#include "labeler/label_colors.h"
#include "labeler/label_layer.h"
#include "test_util.h"

namespace velmora {
namespace {

TEST(LabelingGeometryTest, CoverAndCrop) {
  struct Case {
    const char* name;
    QSize photo, frame, cover;
    QRect window;
  } cases[] = {
      {"3:2 photo, wide frame", {3000, 2000}, {800, 480}, {800, 533}, {0, 26, 800, 480}},
      {"panorama keeps its middle", {4000, 1500}, {800, 480}, {1280, 480}, {240, 0, 800, 480}},
      {"portrait", {2000, 3000}, {800, 480}, {533, 800}, {26, 0, 480, 800}},
      {"frame given portrait", {2000, 3000}, {480, 800}, {533, 800}, {26, 0, 480, 800}},
      {"tall photo keeps its middle", {1000, 4000}, {800, 480}, {480, 1920}, {0, 560, 480, 800}},
      {"small photo enlarged", {400, 300}, {800, 480}, {800, 600}, {0, 60, 800, 480}},
      {"exact fit", {1600, 960}, {800, 480}, {800, 480}, {0, 0, 800, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CoverSize(c.photo, c.frame), c.cover);
    EXPECT_EQ(CropWindow(c.cover, c.frame), c.window);
    EXPECT_EQ(OutputSize(c.cover, c.frame), c.window.size());
  }
}

TEST(LabelingGeometryTest, ResampleFilters) {
  EXPECT_EQ(RunResampleFilter(ResampleChoice::kSharp), ResampleFilter::kLanczos3);
  EXPECT_EQ(RunResampleFilter(ResampleChoice::kQuality), ResampleFilter::kBicubic);
  EXPECT_EQ(RunResampleFilter(ResampleChoice::kSpeed), ResampleFilter::kFastLinear);
  EXPECT_EQ(RunResampleFilter(ResampleChoice::kDraft), ResampleFilter::kNearest);
}

// Photos for a run, written into a temporary folder.
class LabelingRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitImaging(); }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    photos_ = dir_.path() + "/photos";
    out_ = dir_.path() + "/out";
    QDir().mkpath(photos_);
    QDir().mkpath(out_);
  }

  // A JPEG of grey bands with shades per column third, with a shooting date in EXIF.
  QString WriteJpeg(const QString& name, QSize size, int seed = 0, bool with_exif = true) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) {
        image.setPixel(
            x, y,
            qRgb(60 + (x * 3 / size.width()) * 40, 80 + seed * 10, (y * 90 / size.height()) + 20));
      }
    }
    const QString path = photos_ + "/" + name;
    test::WriteFile(path, EncodeJpeg(image, 95));
    if (with_exif) {
      QString error;
      EXPECT_TRUE(WriteShootingDate(path, "2009:08:01 10:00:00", {}, &error))
          << error.toStdString();
    }
    return path;
  }

  LabelingOptions Options(const QStringList& paths) {
    LabelingOptions options;
    for (const QString& p : paths) {
      options.photos.push_back({p, ToDayNumber(QDate(2009, 8, 1)), QSize()});
    }
    options.save_folder = out_;
    options.suffix = "_Framed";
    LabelingLook& look = options.look;
    look.frame_size = QSize(300, 180);
    look.style.font_name = "DejaVu Sans";
    look.style.pre_text = "";
    look.style.post_text = "";
    look.frame_area = FrameArea{{300, 180}, {0, 30}};
    look.orientation = StoreLabelFractions(look.fractions, look.frame_area, QPointF(30, 60), 80);
    look.filter = ResampleFilter::kBicubic;
    look.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    options.threads = 1;
    return options;
  }

  QTemporaryDir dir_;
  QString photos_;
  QString out_;
};

// Records what the run reports, in order.
struct Recorder {
  std::vector<LabelingProgress> progress;
  std::vector<int> started;
  QStringList reasons;
  LabelingCallbacks Callbacks() {
    LabelingCallbacks c;
    c.photo_started = [this](int i, const QString&) { started.push_back(i); };
    c.progress = [this](const LabelingProgress& p) { progress.push_back(p); };
    c.exception = [this](const QString&, const QString& reason) { reasons << reason; };
    return c;
  }
};

TEST_F(LabelingRunTest, LabelsThePhotosOfThePreviewOrientation) {
  const QStringList paths = {
      WriteJpeg("wide.jpg", {600, 400}),
      WriteJpeg("tall.jpg", {400, 600}),
      test::WriteFile(photos_ + "/broken.jpg", "not a picture at all"),
      WriteJpeg("square.jpg", {500, 500}),
  };
  LabelingOptions options = Options(paths);
  options.photos[1].recorded_size = QSize(400, 600);  // known beforehand: skipped unseen

  // The dry run's plan, from the headers.
  const std::vector<PlannedPhoto> plan = PlanLabelingRun(options, false);
  ASSERT_EQ(plan.size(), 4u);
  EXPECT_EQ(plan[0].step, PlannedStep::kWrite);
  EXPECT_EQ(plan[0].output, out_ + "/wide_Framed.jpg");
  EXPECT_EQ(plan[0].cover, QSize(300, 200));
  EXPECT_EQ(plan[0].crop, QRect(0, 10, 300, 180));
  EXPECT_EQ(plan[1].step, PlannedStep::kOtherOrientation);
  EXPECT_EQ(plan[2].step, PlannedStep::kUnreadable);
  EXPECT_TRUE(plan[2].reason.contains("broken.jpg"));
  EXPECT_EQ(plan[3].step, PlannedStep::kOtherOrientation);
  EXPECT_TRUE(QDir(out_).entryList(QDir::Files).isEmpty());

  OverwriteAllRule rule(false);
  Recorder recorder;
  LabelingRun run(options, rule, recorder.Callbacks());
  const LabelingSummary summary = run.Run();

  EXPECT_EQ(summary.written, 1);
  EXPECT_EQ(summary.Failed(), 1);
  // The tall photo (skipped unseen) and the square one (found after loading) alike.
  EXPECT_EQ(summary.Skipped(SkipReason::kOtherOrientation), 2);
  EXPECT_FALSE(summary.stopped);
  EXPECT_EQ(summary.log, QStringList{"Exception: 2 = broken.jpg"});
  ASSERT_EQ(recorder.reasons.size(), 1);
  EXPECT_TRUE(recorder.reasons[0].contains("broken.jpg")) << recorder.reasons[0].toStdString();

  ASSERT_EQ(recorder.progress.size(), 3u);  // the tall photo moves no progress
  EXPECT_EQ(recorder.progress[0].index, 0);
  EXPECT_EQ(recorder.progress[0].counter_text, "0/3");
  EXPECT_EQ(recorder.progress[1].index, 2);
  EXPECT_EQ(recorder.progress[1].outcome, PhotoOutcome::kFailed);
  EXPECT_EQ(recorder.progress[2].outcome, PhotoOutcome::kOtherOrientation);
  EXPECT_TRUE(recorder.progress[2].counter_text.isEmpty());

  const QString output = out_ + "/wide_Framed.jpg";
  EXPECT_EQ(recorder.progress[0].output_path, output);
  EXPECT_EQ(QDir(out_).entryList(QDir::Files), QStringList{"wide_Framed.jpg"});
  const QImage labeled(output);
  ASSERT_EQ(labeled.size(), QSize(300, 180));
  // Label at (300 x 30 / 300, 180 x 30 / 180) = (30, 30), 18 points (180 x 18 / 180):
  // white letters in its cell, none elsewhere.
  const QFont font = LabelFont(options.look.style, 18);
  const QRect cell(29, 29, LabelTextWidth(font, "1 August 2009") + 3,
                   QFontMetrics(font).height() + 2);
  int white_near = 0, white_far = 0;
  for (int y = 0; y < 180; ++y) {
    for (int x = 0; x < 300; ++x) {
      const QRgb c = labeled.pixel(x, y);
      if (qRed(c) < 230 || qGreen(c) < 230 || qBlue(c) < 230) continue;
      (cell.contains(x, y) ? white_near : white_far) += 1;
    }
  }
  EXPECT_GT(white_near, 20);
  EXPECT_EQ(white_far, 0);

  // EXIF comes along, upright, with a thumbnail of the labeled picture.
  const MetadataResult meta = ReadMetadata(output);
  ASSERT_TRUE(meta.ok());
  EXPECT_EQ(meta.metadata.date_time_original, "2009:08:01 10:00:00");
  EXPECT_TRUE(meta.metadata.has_thumbnail);
  EXPECT_EQ(ReadExifThumbnail(output).width(), 160);
  // Sources stay as they were.
  EXPECT_EQ(QDir(photos_).entryList(QDir::Files).size(), 4);
}

TEST_F(LabelingRunTest, ASidewaysStoredPhotoComesOutUprightWithItsCameraData) {
  // Pixels stored 300 wide and 400 high with Orientation 6 show as a 400 x 300 landscape.
  const QString path = WriteJpeg("phone.jpg", QSize(300, 400));
  ASSERT_TRUE(test::SetExif(path, {{"Exif.Image.Orientation", "6"},
                                   {"Exif.Image.Make", "Apple"},
                                   {"Exif.Image.Model", "iPhone 15"}}));
  OverwriteAllRule decider(false);
  LabelingRun run(Options({path}), decider);
  ASSERT_EQ(run.Run().written, 1);
  const QString output = out_ + "/phone_Framed.jpg";
  EXPECT_EQ(ReadImageSize(output, nullptr, false), QSize(300, 180));  // stored upright
  const PhotoMetadata meta = ReadMetadata(output).metadata;
  EXPECT_EQ(meta.orientation, 1);
  EXPECT_EQ(meta.make, "Apple");
  EXPECT_EQ(meta.model, "iPhone 15");
  EXPECT_EQ(meta.date_time_original, "2009:08:01 10:00:00");
  EXPECT_EQ(ReadExifThumbnail(output, false).size(), QSize(160, 96));
}

TEST_F(LabelingRunTest, AWidePhotoKeepsItsMiddle) {
  // Three column bands: red, green, blue.
  QImage image(1200, 300, QImage::Format_RGB32);
  for (int x = 0; x < 1200; ++x) {
    const QRgb c = x < 400 ? qRgb(200, 0, 0) : x < 800 ? qRgb(0, 200, 0) : qRgb(0, 0, 200);
    for (int y = 0; y < 300; ++y) image.setPixel(x, y, c);
  }
  const QString path = test::WriteFile(photos_ + "/wide.jpg", EncodeJpeg(image, 95));
  LabelingOptions options = Options({path});
  options.look.style.show_date = false;  // no label to get in the way
  OverwriteAllRule rule(false);
  LabelingRun run(options, rule);
  ASSERT_EQ(run.Run().written, 1);
  // Covered at 720 x 180; columns 210..509 kept: 30 red, 240 green, 30 blue.
  const QImage out(out_ + "/wide_Framed.jpg");
  ASSERT_EQ(out.size(), QSize(300, 180));
  auto dominant = [&](int x) {
    const QRgb c = out.pixel(x, 90);
    return qRed(c) > 150 ? 'r' : qGreen(c) > 150 ? 'g' : qBlue(c) > 150 ? 'b' : '?';
  };
  EXPECT_EQ(dominant(10), 'r');
  EXPECT_EQ(dominant(40), 'g');
  EXPECT_EQ(dominant(260), 'g');
  EXPECT_EQ(dominant(290), 'b');
}

// Decoding only the rows and columns the crop keeps must not change one pixel of what the run
// keeps: the resampling kernel near the window's edges still finds real pixels around it.
TEST_F(LabelingRunTest, DecodingOnlyTheCroppedPartChangesNoKeptPixel) {
  struct Case {
    const char* name;
    QSize photo, frame;
  } cases[] = {
      {"rows cut, shrunk by 2 on load", {3000, 2000}, {800, 480}},
      {"columns cut", {2400, 1350}, {800, 600}},
      {"panorama, most columns cut", {4000, 1500}, {800, 480}},
      {"odd sizes, shrunk by 4", {3999, 2667}, {1024, 600}},
      {"portrait, rows cut, shrunk by 8", {1001, 4003}, {96, 64}},
      {"enlarged, nothing to leave out", {333, 250}, {800, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fine detail in both chroma and luma, so that any change at a decoded edge shows.
    QImage picture(c.photo, QImage::Format_RGB32);
    quint32 noise = 12345;
    for (int y = 0; y < c.photo.height(); ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < c.photo.width(); ++x) {
        noise = noise * 1664525u + 1013904223u;
        row[x] =
            qRgb((x / 3 + (noise >> 28)) & 255, (y / 2 + (noise >> 26)) & 255, ((x + y) / 5) & 255);
      }
    }
    const QString path = photos_ + "/detail.jpg";
    test::WriteFile(path, EncodeJpeg(picture, 90));

    const QSize cover = CoverSize(c.photo, c.frame);
    const QRect window = CropWindow(cover, c.frame);
    DecodeOptions whole;
    whole.target = cover;
    DecodeOptions part = whole;
    part.needed = CroppedPart(c.photo, c.frame);
    const DecodeResult a = DecodeImage(path, part);
    const DecodeResult b = DecodeImage(path, whole);
    ASSERT_TRUE(a.ok() && b.ok()) << a.error.toStdString() << b.error.toStdString();
    ASSERT_EQ(a.image.size(), b.image.size());
    const QImage kept_a = Crop(Resample(a.image, cover, ResampleFilter::kLanczos3), window);
    const QImage kept_b = Crop(Resample(b.image, cover, ResampleFilter::kLanczos3), window);
    EXPECT_TRUE(kept_a == kept_b);
  }
  // The decode did leave rows out: the top rows of a 3:2 photo cut to 5:3 are black.
  const QString path = photos_ + "/plain.jpg";
  QImage grey(QSize(3000, 2000), QImage::Format_RGB32);
  grey.fill(qRgb(128, 128, 128));
  test::WriteFile(path, EncodeJpeg(grey, 90));
  DecodeOptions part;
  part.target = CoverSize(grey.size(), {800, 480});
  part.needed = CroppedPart(grey.size(), {800, 480});
  const DecodeResult decoded = DecodeImage(path, part);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.image.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(decoded.image.pixel(0, decoded.image.height() / 2), qRgb(128, 128, 128));
  EXPECT_EQ(decoded.image.pixel(0, decoded.image.height() - 1), qRgb(0, 0, 0));
}

// A subject at the left edge of a wide photo: the centred crop cuts it off, the attention crop
// keeps it.
TEST_F(LabelingRunTest, AnAttentionCropKeepsASubjectTheCentreCutsOff) {
  const QString path = photos_ + "/edge.jpg";
  test::WriteFile(path,
                  EncodeJpeg(test::MakeSubjectPicture({2400, 600}, QRect(60, 150, 240, 300)), 92));
  LabelingOptions options = Options({path});  // a 300 x 180 frame: 720 x 180 cut to 300 wide
  options.look.style.show_date = false;
  const LabeledPhoto centred = LabelOnePhoto(options.photos[0], options.look);
  options.look.anchor = CropAnchor::kAttention;
  const LabeledPhoto attention = LabelOnePhoto(options.photos[0], options.look);
  ASSERT_EQ(centred.outcome, PhotoOutcome::kWritten) << centred.error.toStdString();
  ASSERT_EQ(attention.outcome, PhotoOutcome::kWritten) << attention.error.toStdString();
  EXPECT_EQ(attention.image.size(), QSize(300, 180));
  EXPECT_EQ(test::SubjectPixels(centred.image), 0);
  EXPECT_GT(test::SubjectPixels(attention.image), 300 * 180 / 20);
}

// Automatic colours: black letters on a bright sky, white ones at night, and never less than
// WCAG's 4.5:1 between the letters and an even background of any grey.
TEST(LabelColorsTest, AutomaticColoursStandOutFromWhatLiesUnderTheLabel) {
  LabelStyle style;
  style.auto_colors = true;
  for (int grey = 0; grey < 256; ++grey) {
    QImage background(40, 20, QImage::Format_RGB32);
    background.fill(qRgb(grey, grey, grey));
    const LabelStyle chosen = WithAutoColors(style, background, background.rect());
    const double under = RelativeLuminance(qRgb(grey, grey, grey));
    EXPECT_GE(ContrastRatio(RelativeLuminance(chosen.text_color.rgb()), under), 4.5) << grey;
    EXPECT_NE(chosen.text_color, chosen.effect_color);
  }
  QImage sky(200, 100, QImage::Format_RGB32);
  sky.fill(qRgb(170, 205, 245));
  QImage night(200, 100, QImage::Format_RGB32);
  night.fill(qRgb(15, 20, 40));
  EXPECT_EQ(WithAutoColors(style, sky, sky.rect()).text_color, QColor(Qt::black));
  EXPECT_EQ(WithAutoColors(style, night, night.rect()).text_color, QColor(Qt::white));
  style.auto_colors = false;
  style.text_color = Qt::red;
  EXPECT_EQ(WithAutoColors(style, sky, sky.rect()).text_color, QColor(Qt::red));

  // Drawn: the letters on the sky are dark, those at night light.
  LabelStyle drawn;
  drawn.font_name = "DejaVu Sans";
  drawn.auto_colors = true;
  drawn.outline = false;
  LabelFractions fractions;
  fractions.landscape_x = 0.1;
  fractions.landscape_y = 0.2;
  for (QImage* picture : {&sky, &night}) {
    const QImage before = *picture;
    RenderLabel(*picture, "12 May 2024", drawn, fractions, 0.3f, 200, {});
    int darkest = 255, lightest = 0;
    for (int y = 0; y < picture->height(); ++y) {
      for (int x = 0; x < picture->width(); ++x) {
        if (picture->pixel(x, y) == before.pixel(x, y)) continue;
        darkest = std::min(darkest, qGray(picture->pixel(x, y)));
        lightest = std::max(lightest, qGray(picture->pixel(x, y)));
      }
    }
    if (picture == &sky) {
      EXPECT_LT(darkest, 30);
    } else {
      EXPECT_GT(lightest, 225);
    }
  }
}

TEST_F(LabelingRunTest, ParallelRunWritesWhatOneAtATimeWrites) {
  QStringList paths;
  for (int i = 0; i < 8; ++i) {
    paths << WriteJpeg(QString("p%1.jpg").arg(i), i % 3 == 2 ? QSize(300, 500) : QSize(640, 400),
                       i);
  }
  OverwriteAllRule rule(false);
  LabelingOptions one = Options(paths);
  LabelingRun sequential(one, rule);
  const LabelingSummary a = sequential.Run();

  LabelingOptions many = Options(paths);
  many.save_folder = dir_.path() + "/parallel";
  QDir().mkpath(many.save_folder);
  many.threads = 4;
  Recorder recorder;
  LabelingRun parallel(many, rule, recorder.Callbacks());
  const LabelingSummary b = parallel.Run();

  EXPECT_EQ(a.written, 6);
  EXPECT_EQ(b.written, 6);
  EXPECT_EQ(b.Skipped(SkipReason::kOtherOrientation), 2);
  for (int i = 0; i < 8; ++i) {
    if (i % 3 == 2) continue;
    const QString name = QString("/p%1_Framed.jpg").arg(i);
    const QByteArray first = test::ReadFile(out_ + name);
    ASSERT_FALSE(first.isEmpty()) << name.toStdString();
    EXPECT_EQ(first, test::ReadFile(many.save_folder + name)) << name.toStdString();
  }
  // Progress comes in photo order.
  ASSERT_EQ(recorder.progress.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(recorder.progress[i].index, i);
}

// Decides by a table and notes the order and thread of the questions.
class ScriptedDecider : public OverwriteDecider {
 public:
  explicit ScriptedDecider(std::map<int, bool> answers) : answers_(std::move(answers)) {}
  bool MayOverwrite(int index, const QString& output) override {
    asked.push_back(index);
    outputs << QFileInfo(output).fileName();
    on_caller_thread &= QThread::currentThread() == caller_;
    return answers_[index];
  }
  std::vector<int> asked;
  QStringList outputs;
  bool on_caller_thread = true;

 private:
  std::map<int, bool> answers_;
  QThread* caller_ = QThread::currentThread();
};

TEST_F(LabelingRunTest, ExistingOutputsAskInPhotoOrder) {
  const QStringList paths = {WriteJpeg("a.jpg", {600, 400}, 1), WriteJpeg("b.jpg", {600, 400}, 2),
                             WriteJpeg("c.jpg", {600, 400}, 3)};
  test::WriteFile(out_ + "/a_Framed.jpg", "old a");
  test::WriteFile(out_ + "/b_Framed.jpg", "old b");
  ScriptedDecider decider({{0, false}, {1, true}});
  LabelingOptions options = Options(paths);
  std::vector<PlannedStep> steps;
  for (const PlannedPhoto& p : PlanLabelingRun(options, false)) steps.push_back(p.step);
  EXPECT_EQ(steps, (std::vector<PlannedStep>{PlannedStep::kExisting, PlannedStep::kExisting,
                                             PlannedStep::kWrite}));
  options.threads = 3;
  LabelingRun run(options, decider);
  const LabelingSummary summary = run.Run();

  EXPECT_EQ(decider.asked, (std::vector<int>{0, 1}));
  EXPECT_EQ(decider.outputs, (QStringList{"a_Framed.jpg", "b_Framed.jpg"}));
  EXPECT_TRUE(decider.on_caller_thread);
  EXPECT_EQ(summary.Skipped(SkipReason::kExisting), 1);
  EXPECT_EQ(summary.written, 2);
  EXPECT_TRUE(summary.renamed.empty());
  EXPECT_EQ(test::ReadFile(out_ + "/a_Framed.jpg"), "old a");
  EXPECT_NE(test::ReadFile(out_ + "/b_Framed.jpg"), "old b");

  EXPECT_TRUE(AnyLabelingOutputExists(options));
  LabelingOptions elsewhere = Options(paths);
  elsewhere.save_folder = dir_.path() + "/empty";
  EXPECT_FALSE(AnyLabelingOutputExists(elsewhere));
}

TEST_F(LabelingRunTest, NoPhotoIsLostToANameAnotherPhotoOfTheRunHas) {
  // Two folders with the same file name, a photo.jpeg beside a photo.jpg, and a name differing
  // only in case (one name on a picture frame's memory card).
  const QStringList paths = {
      WriteJpeg("2023/IMG_1.jpg", {600, 400}, 1), WriteJpeg("2023/c.jpg", {600, 400}, 2),
      WriteJpeg("2023/c.jpeg", {600, 400}, 3),    WriteJpeg("2024/IMG_1.jpg", {600, 400}, 4),
      WriteJpeg("2024/img_1.JPG", {600, 400}, 5),
  };
  const QStringList expected = {"IMG_1_Framed.jpg", "c_Framed.jpg", "c (2)_Framed.jpg",
                                "IMG_1 (2)_Framed.jpg", "img_1 (3)_Framed.jpg"};
  LabelingOptions options = Options(paths);
  options.threads = 2;
  const std::vector<PlannedPhoto> plan = PlanLabelingRun(options, false);
  for (int i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(plan[i].step, PlannedStep::kWrite);
    EXPECT_EQ(plan[i].output, out_ + "/" + expected[i]);
  }
  ASSERT_TRUE(plan[3].renamed);
  EXPECT_EQ(plan[3].renamed->wanted, out_ + "/IMG_1_Framed.jpg");
  EXPECT_EQ(plan[3].renamed->other, paths[0]);

  OverwriteAllRule keep(false);
  LabelingRun run(options, keep);
  const LabelingSummary summary = run.Run();
  EXPECT_EQ(summary.written, 5);
  EXPECT_EQ(summary.Skipped(), 0);
  ASSERT_EQ(summary.renamed.size(), 3u);
  EXPECT_EQ(summary.renamed[0].source, paths[2]);
  EXPECT_EQ(summary.renamed[0].given, out_ + "/c (2)_Framed.jpg");
  EXPECT_EQ(summary.renamed[0].wanted, out_ + "/c_Framed.jpg");
  EXPECT_EQ(summary.renamed[0].other, paths[1]);
  // Each output is its own photo's: the same as that photo labeled alone.
  for (int i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(i);
    LabelingOptions alone = Options({paths[i]});
    alone.save_folder = dir_.path() + QStringLiteral("/alone%1").arg(i);
    QDir().mkpath(alone.save_folder);
    LabelingRun single(alone, keep);
    ASSERT_EQ(single.Run().written, 1);
    EXPECT_EQ(test::ReadFile(out_ + "/" + expected[i]),
              test::ReadFile(alone.save_folder + "/" + QFileInfo(paths[i]).completeBaseName() +
                             "_Framed.jpg"));
  }

  // The names depend on the list alone: the same run again finds every output existing, and
  // "This picture only" names the photo as the whole run did.
  std::vector<PlannedStep> again;
  for (const PlannedPhoto& p : PlanLabelingRun(options, false)) again.push_back(p.step);
  EXPECT_EQ(again, std::vector<PlannedStep>(paths.size(), PlannedStep::kExisting));
  LabelingOptions only = options;
  only.this_picture_only = true;
  only.current_photo = 3;
  only.save_folder = dir_.path() + "/only";
  QDir().mkpath(only.save_folder);
  LabelingRun one(only, keep);
  EXPECT_EQ(one.Run().written, 1);
  EXPECT_TRUE(QFileInfo::exists(only.save_folder + "/IMG_1 (2)_Framed.jpg"));
}

TEST_F(LabelingRunTest, ThisPictureOnlyAndStop) {
  QStringList paths;
  for (int i = 0; i < 6; ++i) paths << WriteJpeg(QString("s%1.jpg").arg(i), {600, 400}, i);

  LabelingOptions only = Options(paths);
  only.this_picture_only = true;
  only.current_photo = 4;
  OverwriteAllRule rule(false);
  Recorder recorder;
  LabelingRun run(only, rule, recorder.Callbacks());
  EXPECT_EQ(run.Run().written, 1);
  ASSERT_EQ(recorder.progress.size(), 1u);
  EXPECT_EQ(recorder.progress[0].counter_text, "4/5");
  EXPECT_EQ(QDir(out_).entryList(QDir::Files), QStringList{"s4_Framed.jpg"});

  // Stop pressed while photo 1 starts: what is under way is finished, the rest skipped.
  LabelingOptions all = Options(paths);
  all.save_folder = dir_.path() + "/stopped";
  QDir().mkpath(all.save_folder);
  LabelingCallbacks callbacks;
  LabelingRun* stopping = nullptr;
  callbacks.photo_started = [&](int i, const QString&) {
    if (i == 1) stopping->keep_running() = false;
  };
  LabelingRun stopped(all, rule, callbacks);
  stopping = &stopped;
  const LabelingSummary summary = stopped.Run();
  EXPECT_TRUE(summary.stopped);
  EXPECT_EQ(summary.written, 2);
  EXPECT_EQ(QDir(all.save_folder).entryList(QDir::Files).size(), 2);
}

TEST_F(LabelingRunTest, BadOptionsAndUnwritableOutputs) {
  const QStringList paths = {WriteJpeg("a.jpg", {600, 400})};
  OverwriteAllRule rule(true);
  LabelingOptions bad = Options(paths);
  bad.look.frame_size = QSize(0, 480);
  EXPECT_FALSE(LabelingRun(bad, rule).Run().error.isEmpty());

  // A suffix that is not a file name: logged like any failed photo, the run goes on.
  LabelingOptions slash = Options(paths);
  slash.suffix = "/../x";
  LabelingRun run(slash, rule);
  const LabelingSummary summary = run.Run();
  EXPECT_EQ(summary.Failed(), 1);
  EXPECT_EQ(summary.log, QStringList{"Exception: 0 = a.jpg"});
  EXPECT_TRUE(QDir(out_).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace velmora
