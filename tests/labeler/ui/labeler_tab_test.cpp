#include "labeler/ui/labeler_tab.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/shell_hooks.h"
#include "core/language_texts.h"
#include "core/ui/message_box.h"
#include "core/ui/run_time_dialogs.h"
#include "core/ui/url_opener.h"
#include "explorer/photo_info.h"
#include "explorer/photo_list.h"
#include "fixtures/photo_fixtures.h"
#include "imaging/codec.h"
#include "labeler/label_text.h"
#include "labeler/preview_placement.h"
#include "labeler/ui/text_view.h"
#include "test_util.h"

namespace velmora {
namespace {

constexpr char kTexts[] =
    "[Headers]\n17=Pre-text\n18=Post-text\n101=Ready\n103=Labeling photos\n"
    "141=Landscape pictures only\n142=Portrait pictures only\n160=Select folder\n214=Stop\n"
    "245=This picture is smaller than the picture frame.\n246=It will be enlarged.\n"
    "271=File\n272=From\n273=To\n297=Some exist.\n298=Overwrite them?\n";

struct Message {
  QString text;
  MessageType type;
};

class LabelerTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    photos_ = dir_.filePath("photos");
    out_ = dir_.filePath("out");
    QDir().mkpath(out_);
    texts_ = LanguageTexts::FromContent(kTexts);
    state_.startup_complete = true;
    state_.filling_models = false;
    state_.selection.SetFrameSize(QSize(800, 480));
    state_.photo_folder = photos_;
    state_.folders.my_documents_folder = dir_.path();
    SetMessageAnswerer([this](const QString& text, MessageType type, MessageButtons) {
      messages_.push_back({text, type});
      if (answers_.empty()) return int(kButtonOk);
      const int a = answers_.front();
      answers_.erase(answers_.begin());
      return a;
    });
    SetFolderAnswerer([this](const QString& start) -> std::optional<QString> {
      dialog_starts_ << start;
      return out_;
    });
    SetUrlOpener([this](const QUrl& url) {
      opened_ << url.toLocalFile();
      return true;
    });
  }
  void TearDown() override {
    tab_.reset();
    SetMessageAnswerer({});
    SetFolderAnswerer({});
    SetUrlOpener({});
    SetColorAnswerer({});
  }

  // A photo shot on 1 August 2009, as the explorer lists it with its date.
  QString Photo(const QString& name, QSize size) {
    const QString path = test::MakePhoto(photos_ + "/" + name, size);
    test::SetExif(path, {{"Exif.Photo.DateTimeOriginal", "2009:08:01 10:00:00"}});
    return path;
  }
  void List(const QStringList& paths) {
    list_.Load(paths, false);
    QStringList shooting;
    for (const QString& p : paths) shooting << ShootingDateText(p, DateSources::kExifXmpName);
    list_.SetDates(ComputeSummary(shooting, ToDayNumber(QDateTime::currentDateTime())).dates);
    state_.selection.SetLastIndex(list_.LastPhotoIndex());
    state_.selection.SetCurrent(0);
  }

  // The tab on its own, wired as the main window wires it: the frame panel's size fields show
  // the selection's frame size, which FillModels turns like the preview photo; the bound box
  // update and the tab change go straight to the tab.
  LabelerTab& Tab() {
    LabelerTabServices services;
    services.photo_list = [this] { return &list_; };
    services.recorded_size = [](int) { return QSize(); };
    services.frame_edits = [this] {
      const QSize frame = state_.selection.frame_size();
      return FrameEdits{QString::number(frame.width()), QString::number(frame.height())};
    };
    services.fill_models = [this] {
      state_.selection.SetFrameSize(
          OrientFrameSize(state_.selection.frame_size(), tab_->preview_size()));
      tab_->DrawBoundBoxLayer();
      tab_->MoveLabelToDefault();
    };
    services.update_bound_box = [this] { tab_->DrawBoundBoxLayer(); };
    services.page_change = [this] { tab_->PreparePreview(); };
    services.run_threads = 2;
    services.set_status = [this](const QString& text) { status_ = text; };
    services.add_dump_line = [this](const QString& line) { dump_ << line; };
    dialogs_.SetDialogTexts(texts_.DialogTexts());
    services.dialogs = &dialogs_;
    tab_ = std::make_unique<LabelerTab>(state_, texts_, preferences_, services);
    tab_->resize(800, 530);
    tab_->show();
    ShellHooks hooks;
    tab_->InstallHooks(hooks);
    hooks.fill_font_lists(InstalledFontFamilies());
    hooks.select_label_font(ChooseLabelFontFamily("DejaVu Sans", InstalledFontFamilies()));
    hooks.prepare_label_font(LabelStyle().font_size);
    return *tab_;
  }
  template <typename T>
  T* Find(const char* name) {
    T* widget = tab_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  // Where the preview would put the label, worked out without a window, as the command line does.
  PreviewPlacement Expected(QSize photo) {
    PreviewPlacementInput in;
    in.photo_size = photo;
    in.frame_size = state_.selection.frame_size();
    in.style = tab_->style();
    in.label_text = tab_->label_text();
    in.alignment = tab_->alignment();
    in.alignment.v_align = in.alignment.top_down ? 1 : 2;  // the height the buttons show
    return PlaceLabelAsPreview(in);
  }

  // Near-white pixels of `image` inside and outside `cell`.
  static std::pair<int, int> WhiteInAndOut(const QImage& image, const QRect& cell) {
    int in = 0, out = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb c = image.pixel(x, y);
        if (qRed(c) < 235 || qGreen(c) < 235 || qBlue(c) < 235) continue;
        (cell.contains(x, y) ? in : out) += 1;
      }
    }
    return {in, out};
  }

  QTemporaryDir dir_;
  QString photos_, out_;
  LanguageTexts texts_;
  PreferenceValues preferences_;
  AppState state_;
  PhotoList list_;
  RunTimeDialogs dialogs_{nullptr, state_.keep_running};
  std::unique_ptr<LabelerTab> tab_;
  std::vector<Message> messages_;
  std::vector<int> answers_;
  QStringList opened_;
  QString status_;
  QStringList dump_;
  QStringList dialog_starts_;
};

struct PreviewCase {
  const char* name;
  QSize photo;
  QSize preview;
  FrameArea area;
  QSize frame;
  QSize panel;
  const char* note;
  QPoint grey;   // a clipped pixel of the bound box
  QPoint clear;  // a pixel the frame shows
};

TEST_F(LabelerTabTest, PreviewOfALandscapeAndAPortraitPhoto) {
  const PreviewCase cases[] = {
      {"landscape",
       {1600, 1200},
       {800, 600},
       {{800, 480}, {0, 60}},
       {800, 480},
       {570, 428},
       "Landscape pictures only",
       {10, 10},
       {400, 300}},
      {"portrait",
       {1200, 1600},
       {600, 800},
       {{480, 800}, {60, 0}},
       {480, 800},
       {330, 440},
       "Portrait pictures only",
       {10, 400},
       {300, 400}},
  };
  List({Photo("landscape.jpg", cases[0].photo), Photo("portrait.jpg", cases[1].photo)});
  LabelerTab& tab = Tab();
  Find<QSlider>("ClipBar")->setValue(128);
  for (int i = 0; i < 2; ++i) {
    const PreviewCase& c = cases[i];
    SCOPED_TRACE(c.name);
    state_.selection.SetCurrent(i);
    state_.selection.MarkLabelerStale();
    ASSERT_TRUE(tab.PreparePreview());
    EXPECT_FALSE(state_.selection.labeler_stale());
    EXPECT_EQ(state_.selection.labeler_photo(), i);
    EXPECT_EQ(tab.preview_size(), c.preview);
    EXPECT_EQ(state_.selection.frame_size(), c.frame);
    EXPECT_EQ(tab.frame_area(), c.area);
    EXPECT_EQ(Find<QWidget>("LabelPanel")->size(), c.panel);
    EXPECT_EQ(Find<QLabel>("Label66")->text(), c.note);
    EXPECT_EQ(Find<QSpinBox>("LabelUpDown")->value(), i);
    EXPECT_EQ(tab.label_text(), "Pre-text 1 August 2009 Post-text");

    const QImage& box = tab.text_view()->bound_box();
    ASSERT_EQ(box.size(), c.preview);
    EXPECT_EQ(box.pixel(c.grey), qRgba(128, 128, 128, 255));
    EXPECT_EQ(qAlpha(box.pixel(c.clear)), 0);

    // The label stands where the command line, placing it without a window, puts it.
    const PreviewPlacement expected = Expected(c.photo);
    EXPECT_NEAR(tab.label_position().x(), expected.position.x(), 1e-3);
    EXPECT_NEAR(tab.label_position().y(), expected.position.y(), 1e-3);
    EXPECT_NEAR(tab.view_scale(), expected.panel.scale, 1e-6);

    // And the view shows it there: white letters inside the label's cell on screen.
    const QImage shown = tab.text_view()->grab().toImage();
    const QImage& layer = tab.text_view()->label_layer();
    const QPoint top_left = tab.text_view()->ToControl(tab.label_position());
    const QPoint bottom_right =
        tab.text_view()->ToControl(tab.label_position() + QPointF(layer.width(), layer.height()));
    auto [in, out] = WhiteInAndOut(shown, QRect(top_left, bottom_right).adjusted(-2, -2, 2, 2));
    EXPECT_GT(in, 30);
    EXPECT_EQ(out, 0);
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(LabelerTabTest, SmallPhotoNote) {
  // The preview decodes photos small. After a portrait photo the frame size stands as
  // 600 x 800; a 4000 x 3000 photo is not smaller than that (4000 / 600 and 3000 / 800 are at
  // least 1), however small it is decoded. A 640 x 480 photo is smaller than 800 x 600.
  state_.selection.SetFrameSize(QSize(800, 600));
  List({Photo("tall.jpg", {1200, 1600}), Photo("large.jpg", {4000, 3000}),
        Photo("small.jpg", {640, 480})});
  LabelerTab& tab = Tab();
  for (int i = 0; i < 3; ++i) {
    state_.selection.SetCurrent(i);
    ASSERT_TRUE(tab.PreparePreview());
  }
  EXPECT_EQ(tab.preview_size(), QSize(800, 600));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text,
            "This picture is smaller than the picture frame.\nIt will be enlarged.");
}

TEST_F(LabelerTabTest, DragAlignAndStoreTheLabelPlace) {
  List({Photo("landscape.jpg", {1600, 1200}), Photo("portrait.jpg", {1200, 1600})});
  LabelerTab& tab = Tab();
  ASSERT_TRUE(tab.PreparePreview());
  const QPointF start = tab.label_position();
  const float scale = tab.view_scale();

  // A drag of (60, -40) screen pixels moves the label by that much over the scale.
  TextView* view = tab.text_view();
  const QPoint grab = view->ToControl(start + QPointF(10, 5));
  QTest::mousePress(view, Qt::LeftButton, {}, grab);
  QTest::mouseMove(view, grab + QPoint(30, -20));
  QTest::mouseMove(view, grab + QPoint(60, -40));
  QTest::mouseRelease(view, Qt::LeftButton, {}, grab + QPoint(60, -40));
  const QPointF dragged = tab.label_position();
  EXPECT_NEAR(dragged.x() - start.x(), 60 / scale, 1.5);
  EXPECT_NEAR(dragged.y() - start.y(), -40 / scale, 1.5);
  EXPECT_EQ(tab.alignment().v_align, 3);
  QTest::mouseMove(view, grab + QPoint(90, -40));  // the button is up: nothing follows
  EXPECT_EQ(tab.label_position(), dragged);

  // The run's fractions of the frame area (800 x 480 at (0, 60)).
  EXPECT_EQ(tab.StoreLabelFractions(), LabelOrientation::kLandscape);
  const LabelFractions& f = tab.label_fractions();
  const int text_width =
      LabelTextWidth(LabelFont(tab.style(), tab.style().font_size), tab.label_text());
  EXPECT_FLOAT_EQ(f.landscape_x, float(dragged.x() / 800));
  EXPECT_FLOAT_EQ(f.landscape_y, float((dragged.y() - 60) / 480));
  EXPECT_FLOAT_EQ(f.landscape_right, float((text_width + dragged.x()) / 800));
  EXPECT_EQ(f.portrait_x, 0);

  // Size changes leave the label where it was dragged; text changes snap X back to the
  // alignment and keep the dragged height.
  Find<QToolButton>("FontIncBtn")->click();
  EXPECT_EQ(Find<QLabel>("Label30")->text(), "19");
  EXPECT_EQ(tab.label_position(), dragged);
  Find<QLineEdit>("Edit3")->setText("Holiday ");
  EXPECT_NEAR(tab.label_position().x(), start.x(), 1e-3);
  EXPECT_NEAR(tab.label_position().y(), dragged.y(), 1e-3);
  // A vertical button snaps the height back too; centre puts the text in the middle.
  Find<QToolButton>("BottomBtn")->click();
  Find<QToolButton>("CenterBtn")->click();
  EXPECT_TRUE(Find<QToolButton>("CenterBtn")->isChecked());
  EXPECT_FALSE(Find<QToolButton>("LeftBtn")->isChecked());
  const double width = tab.text_view()->label_layer().width();
  EXPECT_NEAR(tab.label_position().x() + width / 2, 400, 20);
  EXPECT_NEAR(tab.label_position().y(), Expected({1600, 1200}).position.y(), 1e-3);

  // The portrait photo stores the portrait fractions and clears the landscape ones.
  state_.selection.SetCurrent(1);
  ASSERT_TRUE(tab.PreparePreview());
  EXPECT_EQ(tab.StoreLabelFractions(), LabelOrientation::kPortrait);
  EXPECT_EQ(f.landscape_x, 0);
  EXPECT_GT(f.portrait_x, 0);
}

TEST_F(LabelerTabTest, StyleControls) {
  List({Photo("landscape.jpg", {1600, 1200})});
  LabelerTab& tab = Tab();
  ASSERT_TRUE(tab.PreparePreview());

  // The date switch: the label without the date, the caption greyed.
  QLabel* date_switch = Find<QLabel>("Label10");
  QTest::mouseClick(date_switch, Qt::LeftButton);
  EXPECT_EQ(tab.label_text(), "Pre-text  Post-text");
  EXPECT_EQ(date_switch->palette().color(QPalette::WindowText), QColor(192, 192, 192));
  QTest::mouseClick(date_switch, Qt::LeftButton);
  EXPECT_EQ(tab.label_text(), "Pre-text 1 August 2009 Post-text");

  // Smaller down to 8 and no further; the spread follows its bound.
  QSpinBox* spread = Find<QSpinBox>("UpDown1");
  spread->setValue(3);
  for (int i = 0; i < 15; ++i) Find<QToolButton>("FontDecBtn")->click();
  EXPECT_EQ(tab.style().font_size, 8);
  EXPECT_EQ(Find<QLabel>("Label30")->text(), "8");
  EXPECT_EQ(spread->maximum(), 2);
  EXPECT_EQ(tab.style().spread, 2);

  // The colour dialog opens with what it returned last; cancel changes nothing.
  std::vector<QColor> offered;
  std::optional<QColor> answer = QColor(255, 0, 0);
  SetColorAnswerer([&](const QColor& initial) {
    offered.push_back(initial);
    return answer;
  });
  QTest::mouseClick(Find<QWidget>("FrontCol"), Qt::LeftButton);
  EXPECT_EQ(tab.style().text_color, QColor(255, 0, 0));
  answer.reset();
  QTest::mouseClick(Find<QWidget>("BackCol"), Qt::LeftButton);
  EXPECT_EQ(tab.style().effect_color, QColor(Qt::black));
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0], QColor(Qt::black));
  EXPECT_EQ(offered[1], QColor(255, 0, 0));
  // Red letters on the label layer.
  const QImage& layer = tab.text_view()->label_layer();
  bool red = false;
  for (int y = 0; y < layer.height() && !red; ++y) {
    for (int x = 0; x < layer.width() && !red; ++x) red = layer.pixel(x, y) == qRgb(255, 0, 0);
  }
  EXPECT_TRUE(red);
}

TEST_F(LabelerTabTest, LabelingRunFromTheButtonToTheFiles) {
  const QString broken = test::WriteFile(photos_ + "/broken.jpg", "not a picture");
  List({Photo("a.jpg", {1600, 1200}), Photo("tall.jpg", {1200, 1600}), broken,
        Photo("b.jpg", {1500, 1000})});
  LabelerTab& tab = Tab();
  ASSERT_TRUE(tab.PreparePreview());

  QSignalSpy finished(&tab, &LabelerTab::labelingFinished);
  Find<QPushButton>("SaveLPBtn")->click();
  EXPECT_TRUE(tab.running());
  EXPECT_FALSE(Find<QPushButton>("SaveLPBtn")->isEnabled());
  EXPECT_EQ(status_, " Labeling photos...");
  ASSERT_TRUE(finished.wait(20000));
  EXPECT_FALSE(tab.running());
  EXPECT_TRUE(Find<QPushButton>("SaveLPBtn")->isEnabled());
  EXPECT_EQ(status_, " Ready");
  EXPECT_EQ(state_.save_folder, out_);
  EXPECT_EQ(dialog_starts_, QStringList{photos_});  // no save folder yet: the photo folder
  // The photo that cannot be read is logged and named once at the end; the others go on.
  EXPECT_EQ(dump_, QStringList{"Exception: 2 = broken.jpg"});
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].type, MessageType::kError);
  EXPECT_TRUE(messages_[0].text.contains("broken.jpg")) << messages_[0].text.toStdString();
  messages_.clear();

  // The landscape photos, frame-sized, named after their sources; the portrait one is left.
  EXPECT_EQ(QDir(out_).entryList(QDir::Files), (QStringList{"a_Framed.jpg", "b_Framed.jpg"}));
  const LabelFractions& f = tab.label_fractions();
  for (const char* name : {"a_Framed.jpg", "b_Framed.jpg"}) {
    SCOPED_TRACE(name);
    const QString output = out_ + "/" + name;
    EXPECT_EQ(ReadImageSize(output), QSize(800, 480));
    EXPECT_EQ(test::ExifField(output, "Exif.Photo.DateTimeOriginal"), "2009:08:01 10:00:00");
    // The label where the preview placed it: at the stored fractions of the output, at the
    // preview's size relative to the frame area (18 points on 480 rows stays 18).
    const QImage labeled(output);
    const QFont font = LabelFont(tab.style(), 18);
    const QRect cell(qRound(800 * f.landscape_x) - 2, qRound(480 * f.landscape_y) - 2,
                     LabelTextWidth(font, tab.label_text()) + 5, QFontMetrics(font).height() + 4);
    auto [in, out] = WhiteInAndOut(labeled, cell);
    EXPECT_GT(in, 50);
    EXPECT_EQ(out, 0);
  }
  EXPECT_EQ(opened_, QStringList{out_});
  EXPECT_TRUE(state_.keep_running);

  // Again: the outputs exist; No keeps them.
  const QByteArray before = test::ReadFile(out_ + "/a_Framed.jpg");
  answers_ = {kButtonNo};
  Find<QPushButton>("SaveLPBtn")->click();
  ASSERT_TRUE(finished.wait(20000));
  ASSERT_EQ(messages_.size(), 2u);  // the question, then the unreadable photo again
  EXPECT_EQ(messages_[0].text, "Some exist.\nOverwrite them?");
  EXPECT_EQ(tab.last_summary().written, 0);
  EXPECT_EQ(tab.last_summary().Skipped(SkipReason::kExisting), 2);
  messages_.clear();
  EXPECT_EQ(test::ReadFile(out_ + "/a_Framed.jpg"), before);

  // Cancel: no run at all.
  answers_ = {kButtonCancel};
  Find<QPushButton>("SaveLPBtn")->click();
  EXPECT_FALSE(tab.running());
  EXPECT_EQ(finished.count(), 2);
}

// The two choices reach the run from the window: the Settings tab's attention crop (through the
// preferences) keeps a subject at the photo's edge, and "Automatic colours" writes black
// letters on a bright photo where the chosen colour is white.
TEST_F(LabelerTabTest, AttentionCropAndAutomaticColoursFromTheWindow) {
  QImage bright = test::MakeSubjectPicture({2400, 600}, QRect(60, 150, 240, 300));
  for (int y = 0; y < bright.height(); ++y) {
    for (int x = 300; x < bright.width(); ++x) bright.setPixel(x, y, qRgb(225, 235, 250));
  }
  const QString path = photos_ + "/edge.jpg";
  test::WriteFile(path, EncodeJpeg(bright, 92));
  test::SetExif(path, {{"Exif.Photo.DateTimeOriginal", "2009:08:01 10:00:00"}});
  List({path});
  preferences_.crop_anchor_ = CropAnchor::kAttention;
  LabelerTab& tab = Tab();
  ASSERT_TRUE(tab.PreparePreview());
  Find<QToolButton>("OutlineBtn")->setChecked(false);
  Find<QCheckBox>("AutoColorsBox")->setChecked(true);
  EXPECT_TRUE(tab.style().auto_colors);
  // The preview shows what the run keeps: the subject's end of the photo.
  EXPECT_EQ(tab.text_view()->kept().left(), 0);

  QSignalSpy finished(&tab, &LabelerTab::labelingFinished);
  Find<QPushButton>("SaveLPBtn")->click();
  ASSERT_TRUE(finished.wait(20000));
  const QImage out(out_ + "/edge_Framed.jpg");
  ASSERT_EQ(out.size(), QSize(800, 480));
  EXPECT_GT(test::SubjectPixels(out), 800 * 480 / 50);
  int dark = 0;
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 300; x < out.width(); ++x) dark += qGray(out.pixel(x, y)) < 60 ? 1 : 0;
  }
  EXPECT_GT(dark, 20);  // the letters over the bright part are black
}

TEST_F(LabelerTabTest, ALargerWindowShowsThePreviewLargerAndWritesTheSamePhoto) {
  List({Photo("a.jpg", {1600, 1200})});
  LabelerTab& tab = Tab();  // the tab at the window's least size
  QSignalSpy finished(&tab, &LabelerTab::labelingFinished);
  ASSERT_TRUE(tab.PreparePreview());
  EXPECT_EQ(Find<QWidget>("LabelPanel")->size(), QSize(570, 428));
  const QPointF small_place = tab.label_position();
  Find<QPushButton>("SaveLPBtn")->click();
  ASSERT_TRUE(finished.wait(20000));
  const QString small_output = dir_.filePath("small.jpg");
  ASSERT_TRUE(QFile::rename(out_ + "/a_Framed.jpg", small_output));

  // Maximised on a large screen: the panel grows with the window, the label keeps its place
  // on the photo, also when the preview is made again at this size.
  tab.resize(1600, 1000);
  QApplication::processEvents();
  EXPECT_GT(Find<QWidget>("LabelPanel")->width(), 1200);
  EXPECT_GT(tab.view_scale(), 1.4f);
  EXPECT_EQ(tab.label_position(), small_place);
  state_.selection.MarkLabelerStale();
  ASSERT_TRUE(tab.PreparePreview());
  EXPECT_EQ(tab.label_position(), small_place);
  Find<QPushButton>("SaveLPBtn")->click();
  ASSERT_TRUE(finished.wait(20000));

  const DecodeResult small = DecodeImage(small_output, {});
  const DecodeResult large = DecodeImage(out_ + "/a_Framed.jpg", {});
  ASSERT_TRUE(small.ok() && large.ok());
  EXPECT_EQ(large.image, small.image);
}

TEST_F(LabelerTabTest, AutomaticColoursFollowTheLabelToItsNewPlace) {
  // White above, black below: the label starts at the bottom, over black.
  QImage picture(1600, 1200, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter(&picture).fillRect(0, 600, 1600, 600, Qt::black);
  const QString path = photos_ + "/halves.jpg";
  QDir().mkpath(photos_);
  ASSERT_TRUE(picture.save(path, "JPG", 95));
  List({path});
  LabelerTab& tab = Tab();
  Find<QCheckBox>("AutoColorsBox")->setChecked(true);
  ASSERT_TRUE(tab.PreparePreview());
  // Share of light pixels among the letters and their outline (which has more pixels).
  auto light_share = [&] {
    const QImage& layer = tab.text_view()->label_layer();
    int light = 0, drawn = 0;
    for (int y = 0; y < layer.height(); ++y) {
      for (int x = 0; x < layer.width(); ++x) {
        const QRgb c = layer.pixel(x, y);
        if (qAlpha(c) < 255) continue;
        ++drawn;
        if (qGray(c) > 128) ++light;
      }
    }
    return drawn ? double(light) / drawn : 0.0;
  };
  const double over_black = light_share();  // white letters in a black outline

  // Dragged up over the white half: dark letters in a light outline, as the run writes them.
  TextView* view = tab.text_view();
  const QPoint grab = view->ToControl(tab.label_position() + QPointF(5, 5));
  const QPoint drop = view->ToControl(QPointF(tab.label_position().x() + 5, 150));
  QTest::mousePress(view, Qt::LeftButton, {}, grab);
  QTest::mouseMove(view, drop);
  QTest::mouseRelease(view, Qt::LeftButton, {}, drop);
  ASSERT_LT(tab.label_position().y(), 200);
  EXPECT_GT(light_share(), over_black + 0.15);
}

TEST_F(LabelerTabTest, StopEndsTheRunAndLeavesTheFolderClosed) {
  QStringList paths;
  for (int i = 0; i < 16; ++i)
    paths << Photo(QStringLiteral("p%1.jpg").arg(i, 2, 10, QChar('0')), {2400, 1600});
  List(paths);
  LabelerTab& tab = Tab();
  ASSERT_TRUE(tab.PreparePreview());
  QSignalSpy finished(&tab, &LabelerTab::labelingFinished);
  Find<QPushButton>("SaveLPBtn")->click();
  ProgressWindow* progress = dialogs_.progress_window();
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->value_label3->text(), out_);
  // The window answers while the photos are worked on: stop at the first photo reported (the
  // photos already handed to the workers are finished, the rest not reached).
  QObject::connect(progress->progress_gauge, &QProgressBar::valueChanged, progress,
                   [progress](int v) {
                     if (v > 0) progress->stop_button->click();
                   });
  ASSERT_TRUE(finished.wait(20000) || !finished.isEmpty());
  EXPECT_TRUE(tab.last_summary().stopped);
  EXPECT_LT(tab.last_summary().written, 16);
  EXPECT_TRUE(opened_.isEmpty());
  EXPECT_TRUE(state_.keep_running);  // ready for the next run
  EXPECT_FALSE(progress->isVisible());
}

}  // namespace
}  // namespace velmora
