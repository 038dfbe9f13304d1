/*
 * Drives FunTab as a user would, through its widgets, the FunView viewport and keys, and checks
 * the model and canvas behind them. The fixture builds a temporary data folder with one picture
 * per resource kind, three photos of different shapes and an 800x600 frame size. It then creates
 * the tab with stub services, whose dialogs, printer and message answers come from fields the
 * tests set beforehand. Each step that may start background work is followed by
 * model().WaitIdle(), so assertions see the finished state.
 */
#include "funframe/ui/fun_tab.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontComboBox>
#include <QGraphicsItem>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <iostream>

#include "core/ini_file.h"
#include "core/language_texts.h"
#include "core/ui/input_box.h"
#include "core/ui/message_box.h"
#include "fixtures/photo_fixtures.h"
#include "funframe/effect_tables.h"
#include "funframe/resource_library.h"
#include "funframe/tone.h"
#include "funframe/ui/fun_view.h"
#include "imaging/codec.h"
#include "test_util.h"
#include "video/synthetic_capture.h"
#include "video/ui/video_page.h"

namespace velmora {
namespace {

// One-colour ARGB image, used for the resources and for pictures the tests copy in.
QImage Filled(QSize size, QColor color) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

class FunTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    Folders& f = state_.folders;
    f.data_folder = dir_.path();
    f.preset_folder = dir_.filePath("Presets");
    f.mask_folder = dir_.filePath("Resources/Mask");
    f.frame_folder = dir_.filePath("Resources/Frame");
    f.artwork_folder = dir_.filePath("Resources/Artwork");
    f.callout_folder = dir_.filePath("Resources/Callout");
    for (const QString& d :
         {f.preset_folder, f.mask_folder, f.frame_folder, f.artwork_folder, f.callout_folder}) {
      QDir().mkpath(d);
    }
    // Small resources: a mask black on its left half, a frame with a transparent middle, a
    // red artwork and a blue callout.
    QImage mask = Filled({80, 60}, Qt::white);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 40; ++x) mask.setPixel(x, y, qRgb(0, 0, 0));
    mask.save(f.mask_folder + "/half.png");
    QImage frame = Filled({80, 60}, QColor(0, 128, 0));
    for (int y = 10; y < 50; ++y)
      for (int x = 10; x < 70; ++x) frame.setPixel(x, y, qRgba(0, 0, 0, 0));
    frame.save(f.frame_folder + "/green.png");
    Filled({40, 30}, Qt::red).save(f.artwork_folder + "/red.png");
    Filled({30, 20}, Qt::blue).save(f.callout_folder + "/blue.png");
    // A non-picture in the artwork folder, to check that the lists leave it out.
    test::WriteFile(f.artwork_folder + "/notes.txt", "not a picture");

    // A wide, a tiny and a tall photo. Index 1 is small enough against the 800x600 frame size to
    // draw the small-photo question.
    photos_ << test::MakePhoto(dir_.filePath("photos/wide.jpg"), {1000, 500})
            << test::MakePhoto(dir_.filePath("photos/tiny.jpg"), {100, 75})
            << test::MakePhoto(dir_.filePath("photos/tall.jpg"), {600, 900});
    state_.selection.SetFrameSize({800, 600});
    texts_ = LanguageTexts::Load(QStringLiteral(VELMORA_SOURCE_DIR "/data/Languages/English.lan"));

    // Every message box is recorded in asked_ and answered with answer_.
    SetMessageAnswerer([this](const QString& text, MessageType, MessageButtons) {
      asked_ << text;
      return answer_;
    });
    // Each page gets an object name so tests can make it current through findChild, since
    // RemoveResource acts on the current page.
    pages_ = new QTabWidget;
    for (const char* name :
         {"TabFrames", "TabArt", "TabMasks", "TabCalls", "TabText", "TabVideo", "TabFX"}) {
      auto* page = new QWidget;
      page->setObjectName(QString::fromLatin1(name));
      pages_->addTab(page, QString::fromLatin1(name));
    }
    FunTabServices s;
    // photo_path reads from photos_, and the file dialogs return next_open_ and next_save_. The
    // open stub also keeps the offered filters. The printer writes a PDF into the temporary
    // folder, which the print test rasterizes.
    s.photo_path = [this](int i) { return photos_.value(i); };
    s.open_picture = [this](const QString&, const QStringList& filters) {
      open_filters_ = filters;
      return next_open_;
    };
    s.save_picture = [this](const QString&, const QString&, const QStringList&) {
      return next_save_;
    };
    s.choose_printer = [this]() -> std::unique_ptr<QPrinter> {
      auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(dir_.filePath("print.pdf"));
      return printer;
    };
    s.show_preset = [this](const QString& text) { popup_ = text; };
    s.show_tab = [this] { ++shown_; };
    tab_ = std::make_unique<FunTab>(
        state_, [this]() -> const LanguageTexts& { return texts_; }, prefs_, pages_, s);
    tab_->resize(1100, 760);
    tab_->show();
    // Fills the resource lists, sets the photo count for the stepper and assigns the language
    // texts that the label checks compare against.
    tab_->FillResourceLibraries();
    tab_->SetPhotoCount(int(photos_.size()));
    tab_->AssignTexts();
  }
  void TearDown() override {
    // The tab is destroyed first. Then the global answerers, which capture this fixture, are
    // cleared so a later test cannot reach a destroyed one.
    tab_.reset();
    SetMessageAnswerer({});
    SetInputAnswerer({});
  }

  FunTabModel& model() { return tab_->model(); }
  const FunCanvas& canvas() { return tab_->model().canvas(); }
  FunView* view() { return tab_->view(); }
  template <typename T>
  T* Find(const char* name) {
    // A missing name fails the test without aborting it, and the caller then gets nullptr.
    T* w = tab_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Loads the photo at that index in the given mode and waits for the background work.
  void Load(int index = 0, LoadMode mode = LoadMode::kFrame) {
    tab_->LoadInFun(index, mode);
    ASSERT_TRUE(model().WaitIdle());
  }
  void SetZoom(int percent) {
    Find<QSlider>("ZoomBar2")->setValue(percent);
    QApplication::processEvents();
  }
  // A point of the canvas as the viewport shows it now.
  QPoint ViewPoint(QPointF canvas_point) { return view()->mapFromScene(canvas_point); }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* vp = view()->viewport();
    // Move events carry no button of their own. Press and release name the left button, while
    // buttons gives the held state.
    QMouseEvent event(type, QPointF(at), QPointF(vp->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      modifiers);
    QApplication::sendEvent(vp, &event);
  }
  // A drag with the left button between two canvas points, through the view.
  void Drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPoint a = ViewPoint(from), b = ViewPoint(to);
    Mouse(QEvent::MouseButtonPress, a, Qt::LeftButton, modifiers);
    // A midpoint move makes the drag two steps rather than one jump.
    Mouse(QEvent::MouseMove, (a + b) / 2, Qt::LeftButton, modifiers);
    Mouse(QEvent::MouseMove, b, Qt::LeftButton, modifiers);
    Mouse(QEvent::MouseButtonRelease, b, Qt::NoButton, modifiers);
    ASSERT_TRUE(model().WaitIdle());
  }
  void DropAtCanvas(ResourceKind kind, QPointF at) {
    // BeginDrag names the list the drop comes from before the view maps the view point back to the
    // canvas.
    model().BeginDrag(kind);
    view()->DropAt(kind, ViewPoint(at));
    ASSERT_TRUE(model().WaitIdle());
  }
  void Activate(const char* combo, int index) {
    auto* box = Find<QComboBox>(combo);
    box->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, the user-choice signal, so it is emitted by
    // hand.
    Q_EMIT box->activated(index);
    ASSERT_TRUE(model().WaitIdle());
  }
  void Click(const char* button) {
    Find<QAbstractButton>(button)->click();
    ASSERT_TRUE(model().WaitIdle());
  }

  QTemporaryDir dir_;
  AppState state_;
  PreferenceValues prefs_;
  LanguageTexts texts_;
  QTabWidget* pages_ = nullptr;
  QStringList photos_;
  std::unique_ptr<FunTab> tab_;
  QStringList asked_;
  // Yes by default, so questions are agreed to unless a test says otherwise.
  int answer_ = kButtonYes;
  QString next_open_;
  QStringList open_filters_;
  // What the save dialog stub returns. Tests set it before clicking Button1.
  std::optional<FunTabServices::SaveChoice> next_save_;
  QString popup_;
  int shown_ = 0;
};

// --- loading -------------------------------------------------------------------------------

TEST_F(FunTabTest, LoadsAPhotoInEachModeAndShowsTheTab) {
  // The same wide photo is loaded in three modes. Full keeps its 1000x500, kMinimum gives 492x369
  // and kFrame gives the 800x600 frame size.
  const struct {
    LoadMode mode;
    QSize canvas;
  } cases[] = {{LoadMode::kFull, {1000, 500}},
               {LoadMode::kMinimum, {492, 369}},
               {LoadMode::kFrame, {800, 600}}};
  // Each load replaces the canvas and calls show_tab once, so shown_ reaches 3.
  for (const auto& c : cases) {
    Load(0, c.mode);
    EXPECT_EQ(canvas().canvas_size(), c.canvas) << int(c.mode);
    EXPECT_EQ(canvas().layer_count(), 3);
    EXPECT_EQ(canvas().load_mode(), c.mode);
    EXPECT_FALSE(model().base_picture().isNull());
  }
  EXPECT_EQ(shown_, 3);
  EXPECT_TRUE(asked_.isEmpty());
  // The view shows the canvas whole after a load.
  const QRectF shown = view()->mapToScene(view()->viewport()->rect()).boundingRect();
  // The scene area the viewport covers must contain the whole last canvas, 800x600.
  EXPECT_TRUE(shown.contains(QRectF(0, 0, 800, 600)));
}

TEST_F(FunTabTest, NoToTheSmallPhotoQuestionLeavesTheCompositionAsItWas) {
  Load(0);
  // An extra artwork layer makes four, so a refused load can be told apart from a fresh one.
  DropAtCanvas(ResourceKind::kArtwork, {200, 200});
  const QImage photo = canvas().layer(0).bitmap;
  answer_ = kButtonNo;
  tab_->LoadInFun(1, LoadMode::kFrame);  // 100 x 75 against 800 x 600
  ASSERT_TRUE(model().WaitIdle());
  // No keeps the photo path, the four layers and the photo bitmap itself. Yes then loads the small
  // photo with three layers.
  ASSERT_EQ(asked_.size(), 1);
  EXPECT_TRUE(asked_[0].contains("much smaller"));
  EXPECT_EQ(canvas().source_photo_path(), photos_[0]);
  EXPECT_EQ(canvas().layer_count(), 4);
  EXPECT_EQ(canvas().layer(0).bitmap, photo);  // not even whitened
  // Yes loads it.
  answer_ = kButtonYes;
  Load(1);
  EXPECT_EQ(canvas().source_photo_path(), photos_[1]);
  EXPECT_EQ(canvas().layer_count(), 3);
}

TEST_F(FunTabTest, StepperLoadsTheNextPhotoInTheLastModeWithoutAHoveredThumbnail) {
  Load(0, LoadMode::kMinimum);
  // Changing the spin box loads that photo in the last used mode and moves the selection to it.
  Find<QSpinBox>("UpDown2")->setValue(2);
  ASSERT_TRUE(model().WaitIdle());
  EXPECT_EQ(canvas().source_photo_path(), photos_[2]);
  EXPECT_EQ(canvas().load_mode(), LoadMode::kMinimum);
  EXPECT_EQ(state_.selection.current(), 2);
}

// --- resource lists and drops ----------------------------------------------------------------

TEST_F(FunTabTest, ListsShowOnlyPicturesAndAddCopiesWithoutOverwriting) {
  auto* art = Find<QListWidget>("MultiArt");
  EXPECT_EQ(art->count(), 1);  // notes.txt is left out
  const QString source = dir_.filePath("incoming/star.png");
  QDir().mkpath(dir_.filePath("incoming"));
  Filled({20, 20}, Qt::yellow).save(source);
  next_open_ = source;
  // The stub dialog returns star.png, which is copied into the artwork folder. Only the artwork
  // list is refilled.
  tab_->AddNewResources(ResourceKind::kArtwork);
  EXPECT_EQ(art->count(), 2);
  EXPECT_TRUE(QFile::exists(state_.folders.artwork_folder + "/star.png"));
  EXPECT_EQ(Find<QListWidget>("MultiFrame")->count(), 1);  // only the one list refilled
  // The same name again: the collection's file stays, and the message names it.
  Filled({20, 20}, Qt::black).save(source);
  // A black file of the same name is refused. The message names the collection's file, which stays
  // yellow.
  tab_->AddNewResources(ResourceKind::kArtwork);
  ASSERT_EQ(asked_.size(), 1);
  EXPECT_TRUE(asked_[0].contains(state_.folders.artwork_folder + "/star.png"));
  EXPECT_EQ(QImage(state_.folders.artwork_folder + "/star.png").pixelColor(5, 5),
            QColor(Qt::yellow));
  // The dialog offers the metafiles only when they can be read.
  const QString all = open_filters_.join(' ');
  EXPECT_TRUE(all.contains("*.jpg") && all.contains("*.png") && all.contains("*.bmp"));
  EXPECT_EQ(all.contains("*.emf"), AddDialogExtensions().contains("emf"));
  EXPECT_EQ(all.contains("*.wmf"), AddDialogExtensions().contains("wmf"));
}

TEST_F(FunTabTest, RemoveActsOnTheActiveTabClampsTheSelectionAndNamesFailures) {
  next_open_ = dir_.filePath("b.png");
  Filled({10, 10}, Qt::cyan).save(next_open_);
  tab_->AddNewResources(ResourceKind::kArtwork);  // red.png, b.png: sorted b, red
  auto* art = Find<QListWidget>("MultiArt");
  ASSERT_EQ(art->count(), 2);
  // Row 1 is red.png. With the artwork page current, No to the question keeps it and Yes deletes
  // it.
  art->setCurrentRow(1);
  pages_->setCurrentWidget(pages_->findChild<QWidget*>("TabArt"));
  answer_ = kButtonNo;
  tab_->RemoveResource();
  EXPECT_EQ(art->count(), 2);
  answer_ = kButtonYes;
  tab_->RemoveResource();
  EXPECT_EQ(art->count(), 1);
  EXPECT_FALSE(QFile::exists(state_.folders.artwork_folder + "/red.png"));
  EXPECT_EQ(model().list(ResourceKind::kArtwork).selected, 0);  // clamped to the shorter list
  // A picture gone behind the list's back: the message names the file and why.
  const QString gone = model().SelectedResourcePath(ResourceKind::kArtwork);
  // With the file deleted behind the list, the next remove shows the confirmation and then an
  // error naming the path and the system's reason. The list is then refilled empty.
  QFile::remove(gone);
  asked_.clear();
  tab_->RemoveResource();
  ASSERT_EQ(asked_.size(), 2);
  EXPECT_TRUE(asked_[1].contains(gone));
  EXPECT_TRUE(asked_[1].contains("No such file", Qt::CaseInsensitive)) << asked_[1].toStdString();
  EXPECT_EQ(art->count(), 0);
  // Another tab active: nothing happens.
  pages_->setCurrentWidget(pages_->findChild<QWidget*>("TabText"));
  asked_.clear();
  tab_->RemoveResource();
  EXPECT_TRUE(asked_.isEmpty());
}

TEST_F(FunTabTest, DropsLandWhereTheyAreDroppedAtEveryZoom) {
  // Each pass loads afresh, so the first drop is layer 3 again. At 200 % the view is also
  // scrolled, so the drop must map through both zoom and scroll.
  for (int zoom : {100, 200}) {
    Load(0);
    SetZoom(zoom);
    view()->centerOn(QPointF(500, 400));  // scrolled, at 200 %
    const QPointF at(420, 330);
    DropAtCanvas(ResourceKind::kArtwork, at);
    ASSERT_EQ(canvas().layer_count(), 4) << zoom;
    EXPECT_NEAR(canvas().layer(3).pos_x, at.x(), 1.0) << zoom;
    EXPECT_NEAR(canvas().layer(3).pos_y, at.y(), 1.0) << zoom;
    // The callout lands as layer 4 at the same point.
    DropAtCanvas(ResourceKind::kCallout, at);
    EXPECT_NEAR(canvas().layer(4).pos_x, at.x(), 1.0) << zoom;
    // A frame ignores the drop point. It covers the whole canvas from the origin, and its index is
    // kept as frame_layer.
    DropAtCanvas(ResourceKind::kFrame, at);
    EXPECT_EQ(canvas().frame_layer(), 5);
    EXPECT_EQ(canvas().layer(5).pos_x, 0);
    EXPECT_EQ(canvas().layer(5).display_size, QSize(800, 600));
    // half.png is black on its left 40 of 80 pixels, which on the 800-pixel canvas is x below 400.
    // So x 100 turns transparent and x 700 stays opaque.
    DropAtCanvas(ResourceKind::kMask, at);
    EXPECT_TRUE(canvas().layer(0).has_alpha);
    EXPECT_EQ(qAlpha(canvas().layer(0).bitmap.pixel(100, 300)), 0);
    EXPECT_EQ(qAlpha(canvas().layer(0).bitmap.pixel(700, 300)), 255);
    // The view shows the masked-out part white under the frame.
    EXPECT_EQ(model().base_picture().pixel(100, 300), qRgb(255, 255, 255));
  }
  // An empty selection is refused with the message.
  QDir(state_.folders.callout_folder).removeRecursively();
  // With the callout folder gone, refilling leaves the list with nothing to select, so the drop is
  // refused.
  model().RefillList(ResourceKind::kCallout);
  asked_.clear();
  DropAtCanvas(ResourceKind::kCallout, {10, 10});
  ASSERT_EQ(asked_.size(), 1);
  EXPECT_TRUE(asked_[0].startsWith("Please make a valid selection"));
}

// --- gestures and keys ---------------------------------------------------------------------

TEST_F(FunTabTest, ArtworkMovesResizesAndRotatesThroughTheZoomedView) {
  // At 200 %, a 40x30 artwork is dropped at (300, 200), and the view is centred so both drag ends
  // are on screen.
  Load(0);
  SetZoom(200);
  DropAtCanvas(ResourceKind::kArtwork, {300, 200});  // 40 x 30
  view()->centerOn(QPointF(320, 215));
  // Dragging from inside by (50, 30) moves the top-left from (300, 200) to (350, 230).
  Drag({310, 210}, {360, 240});
  EXPECT_NEAR(canvas().layer(3).pos_x, 350, 1.0);
  EXPECT_NEAR(canvas().layer(3).pos_y, 230, 1.0);
  // The handle at the bottom-right corner resizes.
  Drag({389, 259}, {409, 269});
  EXPECT_NEAR(canvas().layer(3).display_size.width(), 60, 1.5);
  EXPECT_NEAR(canvas().layer(3).display_size.height(), 40, 1.5);
  // Ctrl turns the drag into one rotation, added to the angle once.
  const QPointF centre(380, 250);
  Drag(centre + QPointF(25, 0), centre + QPointF(0, 25), Qt::ControlModifier);
  EXPECT_EQ(canvas().layer(3).angle, 270);                // a quarter clockwise on screen
  EXPECT_NEAR(canvas().layer(3).bitmap.height(), 60, 3);  // the 60 x 40 box stood up
  // Releasing Ctrl afterwards must not apply the rotation a second time.
  QTest::keyRelease(view(), Qt::Key_Control);
  EXPECT_EQ(canvas().layer(3).angle, 270);
}

TEST_F(FunTabTest, ThePhotoLayersSnapBackAndAResourceDraggedOutOfSightToo) {
  Load(0);
  DropAtCanvas(ResourceKind::kArtwork, {300, 200});
  // Photo layer 0 cannot be moved, so both the model and the view item return to the origin.
  Drag({100, 100}, {300, 300});  // the photo
  EXPECT_EQ(canvas().layer(0).pos_x, 0);
  EXPECT_EQ(view()->LayerItemAt(0)->pos(), QPointF(0, 0));
  // At 10 % the canvas is small on screen, so (2000, 210) is reachable and lies wholly outside it.
  // The artwork goes back to x 300.
  SetZoom(10);
  Drag({310, 210}, {2000, 210});  // the artwork, wholly off the canvas
  EXPECT_NEAR(canvas().layer(3).pos_x, 300, 1.0);
  EXPECT_NEAR(view()->LayerItemAt(3)->pos().x(), 300, 1.0);
}

TEST_F(FunTabTest, DeleteActsByTheKindOfTheSelectedLayer) {
  Load(0);
  DropAtCanvas(ResourceKind::kMask, {10, 10});
  DropAtCanvas(ResourceKind::kFrame, {10, 10});      // layer 3
  DropAtCanvas(ResourceKind::kArtwork, {300, 200});  // layer 4
  // Selects the layer in the model, presses Delete in the view and waits.
  auto press_delete = [this](int layer) {
    model().SelectLayer(layer);
    QTest::keyClick(view(), Qt::Key_Delete);
    ASSERT_TRUE(model().WaitIdle());
  };
  press_delete(1);  // the FX layer: nothing
  press_delete(2);  // the filter layer: nothing
  EXPECT_EQ(canvas().layer_count(), 5);
  press_delete(3);  // the frame, below the artwork
  EXPECT_EQ(canvas().layer_count(), 4);
  EXPECT_EQ(canvas().frame_layer(), -1);
  // The artwork moves down to index 3 once the frame is gone.
  EXPECT_EQ(canvas().layer(3).source_path, state_.folders.artwork_folder + "/red.png");
  press_delete(3);  // the artwork
  EXPECT_EQ(canvas().layer_count(), 3);
  press_delete(0);  // the photo: its mask goes
  EXPECT_FALSE(canvas().layer(0).has_alpha);
  // Ctrl+Z brings the mask back.
  QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(model().WaitIdle());
  EXPECT_TRUE(canvas().layer(0).has_alpha);
}

// --- effects -------------------------------------------------------------------------------

TEST_F(FunTabTest, PhotoFxAutoSelectsItsLayerEffectAndResetsTheAdjustments) {
  Load(0);
  // Saturation 0 reads -50, so the adjustments are away from neutral before the effect is chosen.
  Find<QSlider>("SaturateBar")->setValue(0);
  ASSERT_TRUE(model().WaitIdle());
  EXPECT_EQ(Find<QLabel>("Label65")->text(), "Saturation: -50");
  // With auto-select on, photo effect 1 sets the layer effect to 4 and resets the adjustment
  // sliders to neutral. It also shows the FX layer with blend mode 4.
  Activate("PhotoFXBox", 1);                                   // Gaussian blur
  EXPECT_EQ(Find<QComboBox>("EffectBox")->currentIndex(), 4);  // Multiply
  EXPECT_EQ(Find<QSlider>("SaturateBar")->value(), 255);
  EXPECT_EQ(Find<QLabel>("Label65")->text(), "Saturation: 0");
  EXPECT_TRUE(canvas().layer(kFxLayer).visible);
  EXPECT_EQ(canvas().layer(kFxLayer).blend_mode, 4);
  // Without auto-select the layer effect stays.
  prefs_.autoselect_ = false;
  Activate("PhotoFXBox", 2);
  EXPECT_EQ(Find<QComboBox>("EffectBox")->currentIndex(), 4);
  // "Convert to BW (Ordered)" shows at transparency 128.
  Activate("PhotoFXBox", 17);
  EXPECT_EQ(Find<QSlider>("TransBar")->value(), 128);
  // Transparency 128 gives opacity 255 - 128 = 127.
  EXPECT_EQ(canvas().layer(kFxLayer).opacity, 127);
}

TEST_F(FunTabTest, SelectingAnotherLayerKeepsTheFxLayersOpacity) {
  Load(0);
  Activate("PhotoFXBox", 1);
  Find<QSlider>("TransBar")->setValue(100);
  ASSERT_TRUE(model().WaitIdle());
  // Transparency 100 gives opacity 255 - 100 = 155.
  EXPECT_EQ(canvas().layer(kFxLayer).opacity, 155);
  DropAtCanvas(ResourceKind::kArtwork, {300, 200});
  // A press and release at one point is a click, which selects the artwork. The FX layer's opacity
  // and the slider still hold 100.
  Drag({310, 210}, {310, 210});  // a click on the artwork (opacity 255)
  EXPECT_EQ(canvas().selected_layer(), 3);
  EXPECT_EQ(canvas().layer(kFxLayer).opacity, 155);
  EXPECT_EQ(Find<QSlider>("TransBar")->value(), 100);
}

TEST_F(FunTabTest, ResetsShowNeutralValueLabels) {
  Load(0);
  Activate("PhotoFXBox", 1);
  // ResetBtn puts the adjustments back to neutral and hides the FX layer. ResetFXBtn also resets
  // the photo colour filter to 0.
  Find<QSlider>("ContrastBar")->setValue(255);
  Find<QSlider>("GammaBar")->setValue(300);
  ASSERT_TRUE(model().WaitIdle());
  EXPECT_EQ(Find<QLabel>("Label64")->text(), "Contrast: 100");
  Click("ResetBtn");
  EXPECT_EQ(Find<QLabel>("Label64")->text(), "Contrast: 0");
  EXPECT_EQ(Find<QLabel>("Label5")->text(), "Gamma: 1.00");
  EXPECT_FALSE(canvas().layer(kFxLayer).visible);
  Find<QSlider>("BrightnessBar")->setValue(-200);
  ASSERT_TRUE(model().WaitIdle());
  Click("ResetFXBtn");
  EXPECT_EQ(Find<QLabel>("Label63")->text(), "Brightness: 0");
  EXPECT_EQ(Find<QComboBox>("PhotoColorBox")->currentIndex(), 0);
}

TEST_F(FunTabTest, SliderDragsKeepOnlyTheNewestPosition) {
  Load(0);
  Activate("PhotoFXBox", 13);
  auto* bar = Find<QSlider>("SaturateBar");
  // Twenty-one setValue calls in a row. Only the last, 400, must show in the controls and in the
  // FX layer, computed fresh from fx_image.
  for (int v = 0; v <= 400; v += 20) bar->setValue(v);
  ASSERT_TRUE(model().WaitIdle());
  EXPECT_EQ(model().editor().controls().tone.saturation, 400);
  ToneSettings tone;
  tone.saturation = 400;
  QImage expected = ApplyAdjustments(canvas().fx_image(), tone);
  EXPECT_EQ(canvas().layer(kFxLayer).bitmap.convertToFormat(QImage::Format_RGB32),
            expected.convertToFormat(QImage::Format_RGB32));
  // 400 is 145 of the 257 steps above neutral 255, which rounds to 28 on the ±50 scale.
  EXPECT_EQ(Find<QLabel>("Label65")->text(), "Saturation: 28");
}

// --- presets -------------------------------------------------------------------------------

TEST_F(FunTabTest, PresetsApplyAndLuckyWritesItsOwn) {
  // A preset file with photo filter 14 and luminance 200. The list numbers presets after the fixed
  // "No effect" entry.
  IniFile sepia(state_.folders.preset_folder + "/Sepia.set");
  sepia.WriteInteger("Filters", "Photo filter", 14);
  sepia.WriteInteger("Filters", "Luminance", 200);
  tab_->ListPresets();
  auto* box = Find<QComboBox>("PresetBox");
  ASSERT_EQ(box->count(), 2);
  EXPECT_EQ(box->itemText(0), "No effect");
  EXPECT_EQ(box->itemText(1), " 1.  Sepia");
  Load(0);
  Activate("PresetBox", 1);
  // Choosing a preset pops up its name padded with spaces. It shows the filter layer at alpha 200,
  // the preset's luminance, and sets FilterBar to match.
  EXPECT_EQ(popup_, " Sepia ");
  EXPECT_TRUE(canvas().layer(kFilterLayer).visible);
  EXPECT_EQ(canvas().layer(kFilterLayer).bitmap.pixel(0, 0), qRgba(161, 114, 45, 200));
  EXPECT_EQ(Find<QSlider>("FilterBar")->value(), 200);

  // Lucky picks settings and saves them as Lucky.set. The checks read that file back against the
  // widgets.
  Find<QPushButton>("LuckyBtn")->click();
  ASSERT_TRUE(model().WaitIdle());
  EXPECT_EQ(popup_, " Lucky ");
  const IniFile lucky(state_.folders.preset_folder + "/Lucky.set");
  EXPECT_EQ(lucky.ReadInteger("Filters", "Transparency", -1), 0);
  EXPECT_GE(lucky.ReadInteger("Filters", "Saturation", 0), 200);
  EXPECT_EQ(Find<QComboBox>("PhotoColorBox")->currentIndex(),
            lucky.ReadInteger("Filters", "Photo filter", -1));

  // Tools > Save preset: asked for a name, listed at the end.
  SetInputAnswerer([](const QString&, const QString&, const QString&) {
    return std::optional<QString>(QStringLiteral("Mine"));
  });
  tab_->SavePresetFromMenu();
  EXPECT_TRUE(QFile::exists(state_.folders.preset_folder + "/Mine.set"));
  EXPECT_EQ(box->itemText(box->count() - 1), " 2.  Mine");
}

// --- text objects --------------------------------------------------------------------------

TEST_F(FunTabTest, TextsAreCreatedDraggedThroughTheZoomAndFormatted) {
  Load(0);
  // The lone \n becomes \r\n in the label, and the checked italic button applies to the new
  // labels.
  Find<QPlainTextEdit>("LabelEdit")->setPlainText("Hello\nsunny world");
  Find<QToolButton>("EditItalicBtn")->setChecked(true);
  Click("NewLabelBtn");
  Click("NewLabelBtn");
  const auto& objects = model().texts().objects();
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[1].name, "TxtLbl_02");
  EXPECT_EQ(objects[0].text, "Hello\r\nsunny world");
  EXPECT_TRUE(objects[0].format.italic);
  // Moves the labels directly and redraws the view, putting label 1 away from the drag path.
  model().texts().SetPosition(0, {100, 100});
  model().texts().SetPosition(1, {600, 500});  // out of the way of the drag
  view()->RefreshTexts();
  SetZoom(200);
  view()->centerOn(QPointF(150, 120));
  const QPointF inside = view()->TextItemAt(0)->sceneBoundingRect().center();
  // A drag of (30, 20) in canvas units at 200 % zoom moves label 0 from (100, 100) to (130, 120)
  // and selects it.
  Drag(inside, inside + QPointF(30, 20));
  EXPECT_NEAR(objects[0].position.x(), 130, 1);
  EXPECT_NEAR(objects[0].position.y(), 120, 1);
  EXPECT_EQ(model().texts().selected(), 0);
  // While the button is still held on a text, formatting waits.
  const QPoint held = ViewPoint(view()->TextItemAt(0)->sceneBoundingRect().center());
  Mouse(QEvent::MouseButtonPress, held, Qt::LeftButton);
  Find<QToolButton>("EditBoldBtn")->setChecked(true);
  EXPECT_FALSE(objects[0].format.bold);
  Mouse(QEvent::MouseButtonRelease, held, Qt::NoButton);
  Find<QToolButton>("EditBoldBtn")->setChecked(false);
  // Bold after the drag goes to the dragged text, and italic comes up.
  Find<QToolButton>("EditBoldBtn")->setChecked(true);
  EXPECT_TRUE(objects[0].format.bold);
  EXPECT_FALSE(objects[0].format.italic);
  EXPECT_FALSE(Find<QToolButton>("EditItalicBtn")->isChecked());
  // Six steps down reach the floor of 8, which the size label shows.
  for (int i = 0; i < 6; ++i) Click("EditDecBtn");
  EXPECT_EQ(Find<QLabel>("EditFontSizeLbl")->text(), "8");
  EXPECT_EQ(objects[0].size, 8);
  // The first click deletes the selected label. The second finds no selection, so one label is
  // left.
  Click("bsSkinSpeedButton2");
  Click("bsSkinSpeedButton2");
  EXPECT_EQ(model().texts().objects().size(), 1u);
}

// --- save and print ------------------------------------------------------------------------

TEST_F(FunTabTest, SavesJpegWithTheCameraDataAndBmpByTheFilter) {
  // Camera fields are written into the first photo before loading, to be found again in the saved
  // JPEG.
  ASSERT_TRUE(test::SetExif(photos_[0], {{"Exif.Image.Make", "Velmora Cam"},
                                         {"Exif.Image.Model", "VC-1"},
                                         {"Exif.Photo.DateTimeOriginal", "2020:05:06 07:08:09"}}));
  Load(0);
  Find<QPlainTextEdit>("LabelEdit")->setPlainText("WWWW");
  Click("NewLabelBtn");
  model().texts().SetPosition(0, {400, 300});
  // Bright green text, a colour the photo's gradient does not have.
  TextObject& object = const_cast<TextObject&>(model().texts().objects()[0]);
  object.format.color = QColor(0, 255, 0);
  // The dialog returns result.bmp with the JPEG filter. The filter wins, giving result.jpg.
  next_save_ = FunTabServices::SaveChoice{dir_.filePath("out/result.bmp"), SaveFilter::kJpeg};
  QDir().mkpath(dir_.filePath("out"));
  Click("Button1");
  const QString jpeg = dir_.filePath("out/result.jpg");
  ASSERT_TRUE(QFile::exists(jpeg));
  EXPECT_EQ(test::ExifField(jpeg, "Exif.Image.Make"), "Velmora Cam");
  EXPECT_EQ(test::ExifField(jpeg, "Exif.Photo.DateTimeOriginal"), "2020:05:06 07:08:09");
  const QImage saved(jpeg);
  EXPECT_EQ(saved.size(), QSize(800, 600));
  // The text is drawn where it stands on the canvas.
  auto greenish = [](const QImage& image, QRect box) {
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        n += c.green() > 180 && c.red() < 90 && c.blue() < 90;
      }
    return n;
  };
  // The label at (400, 300) draws green in the box to its right and below it, and nothing in the
  // top-left corner. The save folder is remembered.
  EXPECT_GT(greenish(saved, QRect(400, 300, 60, 30)), 20);
  EXPECT_EQ(greenish(saved, QRect(0, 0, 300, 200)), 0);
  EXPECT_EQ(state_.save_folder, dir_.filePath("out"));

  // The reverse case: a .jpg name with the bitmap filter writes result.bmp, checked by its format
  // rather than its name.
  next_save_ = FunTabServices::SaveChoice{dir_.filePath("out/result.jpg"), SaveFilter::kBitmap};
  Click("Button1");
  const QString bmp = dir_.filePath("out/result.bmp");
  ASSERT_TRUE(QFile::exists(bmp));
  EXPECT_EQ(QImageReader(bmp).format(), "bmp");
  EXPECT_EQ(QImage(bmp).size(), QSize(800, 600));
  // The canvas stays layered and editable.
  EXPECT_EQ(canvas().layer_count(), 3);
}

// --- video snapshots ---------------------------------------------------------------------

// Two snapshots from the Video page (synthetic camera): the first becomes a fun frame at the
// video's size, the second replaces only the photo (frame, photo FX and text stay), and the
// saved file carries the snapshot's own EXIF fields.
TEST_F(FunTabTest, ASecondSnapshotReplacesOnlyThePhoto) {
  SyntheticCapture camera;
  camera.SetFrameRate(0);
  QLabel panel;
  VideoPageServices services;
  services.video_panel = &panel;
  services.tell = [](const QString&) {};
  VideoPage page(&camera, texts_, services);
  // Passes each snapshot to PlaceSnapshot with whether it replaces the photo, and reports a placed
  // one back to the session. photoLoaded tells the session another picture came in.
  QObject::connect(&page, &VideoPage::snapshotTaken, tab_.get(),
                   [&](const VideoSession::Snapshot& shot) {
                     if (tab_->PlaceSnapshot(shot.picture, shot.video_size,
                                             shot.kind == VideoSession::SnapshotKind::kReplace,
                                             SyntheticCapture::kDeviceName)) {
                       page.session().SnapshotPlaced();
                     }
                   });
  QObject::connect(tab_.get(), &FunTab::photoLoaded, &page,
                   [&] { page.session().OtherPictureLoaded(); });
  page.ActivateVideo();
  page.ShowVideoBtnClick(true);
  camera.DeliverFrame();
  page.SnapshotBtnClick();
  ASSERT_TRUE(model().WaitIdle());
  ASSERT_TRUE(model().fun_frame_loaded());
  EXPECT_EQ(canvas().canvas_size(), QSize(640, 480));
  EXPECT_TRUE(canvas().source_photo_path().isEmpty());
  EXPECT_EQ(shown_, 1);
  // The synthetic pattern is red on its left side, and after the flip it is blue there.
  EXPECT_GT(qRed(canvas().photo_image().pixel(5, 240)), 150);  // the pattern's red left side

  DropAtCanvas(ResourceKind::kFrame, {320, 240});
  Activate("PhotoFXBox", 1);
  Find<QPlainTextEdit>("LabelEdit")->setPlainText("Hi");
  Click("NewLabelBtn");
  // The layer count and top layer bitmap are kept to check that the second snapshot leaves them
  // alone.
  const int layers = canvas().layer_count();
  const QImage frame = canvas().layer(layers - 1).bitmap;

  // The second, mirrored: it replaces the photo under everything else.
  page.findChild<QCheckBox*>("FlipBox")->setChecked(true);
  camera.DeliverFrame();
  page.SnapshotBtnClick();
  ASSERT_TRUE(model().WaitIdle());
  EXPECT_EQ(canvas().canvas_size(), QSize(640, 480));
  EXPECT_EQ(canvas().layer_count(), layers);
  EXPECT_EQ(canvas().layer(layers - 1).bitmap, frame);
  EXPECT_EQ(Find<QComboBox>("PhotoFXBox")->currentIndex(), 1);
  EXPECT_EQ(model().texts().objects().size(), 1u);
  EXPECT_GT(qBlue(canvas().photo_image().pixel(5, 240)), 150) << "the mirrored snapshot";
  // Replacing the photo does not show the tab again.
  EXPECT_EQ(shown_, 1);

  next_save_ = FunTabServices::SaveChoice{dir_.filePath("snap.jpg"), SaveFilter::kJpeg};
  Click("Button1");
  ASSERT_TRUE(QFile::exists(dir_.filePath("snap.jpg")));
  EXPECT_EQ(test::ExifField(dir_.filePath("snap.jpg"), "Exif.Image.ImageDescription"),
            "Snapshot picture");
  EXPECT_EQ(test::ExifField(dir_.filePath("snap.jpg"), "Exif.Image.Make"),
            SyntheticCapture::kDeviceName);

  // A photo from the list in between: the next snapshot is a new fun frame again.
  Load(0);
  EXPECT_EQ(page.session().TakeSnapshot().kind, VideoSession::SnapshotKind::kLoad);
}

TEST_F(FunTabTest, PrintsAllLayersWithoutTextsCentredOnOnePage) {
  Load(0);
  // An artwork hanging over the right edge is printed whole.
  DropAtCanvas(ResourceKind::kArtwork, {700, 300});
  // The artwork is moved to (780, 300) at 40x30, running 20 pixels past the right edge. The print
  // covers the union, 820x600.
  model().FinishGesture(3, {780, 300}, {40, 30}, 0);
  Find<QPlainTextEdit>("LabelEdit")->setPlainText("TEXT");
  Click("NewLabelBtn");
  TextObject& object = const_cast<TextObject&>(model().texts().objects()[0]);
  object.format.color = QColor(0, 255, 0);
  ASSERT_TRUE(tab_->PrintFunFrame());
  const QString pdf = dir_.filePath("print.pdf");
  ASSERT_TRUE(QFile::exists(pdf));
  QProcess p;
  // The PDF is rasterized at 20 dpi with pdftoppm and inspected as a PNG.
  p.start("pdftoppm", {"-r", "20", "-png", pdf, dir_.filePath("page")});
  ASSERT_TRUE(p.waitForFinished(30000)) << "pdftoppm (poppler-utils) is needed";
  const QStringList pages = QDir(dir_.path()).entryList({"page*.png"});
  ASSERT_EQ(pages.size(), 1);
  const QImage page(dir_.filePath(pages[0]));
  // The picture's box on the page: centred both ways, in the union's proportions (820 x 600).
  QRect box;
  int red = 0, green = 0;
  // Builds the box of non-white pixels and counts strong red (the artwork) and strong green (the
  // text, which must not print).
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      if (c != QColor(Qt::white)) box |= QRect(x, y, 1, 1);
      red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
      green += c.green() > 200 && c.red() < 60 && c.blue() < 60;
    }
  EXPECT_NEAR(box.left(), page.width() - 1 - box.right(), 2);
  EXPECT_NEAR(box.top(), page.height() - 1 - box.bottom(), 2);
  EXPECT_NEAR(double(box.width()) / box.height(), 820.0 / 600.0, 0.03);
  EXPECT_TRUE(box.left() <= 1 || box.top() <= 1);  // scaled to fit
  EXPECT_GT(red, 0);
  EXPECT_EQ(green, 0);
}

// How long the window's event loop waits at most while a slider is dragged over a large canvas:
// printed for the record, not a pass mark (timing belongs to the benchmarks).
TEST_F(FunTabTest, SliderDragOnALargeCanvasLeavesTheWindowFree) {
  // Replaces photo 0 with a 1920x1080 one before loading it at full size.
  photos_[0] = test::MakePhoto(dir_.filePath("photos/big.jpg"), {1920, 1080});
  tab_->LoadInFun(0, LoadMode::kFull);
  ASSERT_TRUE(model().WaitIdle());
  Activate("PhotoFXBox", 13);
  auto* bar = Find<QSlider>("GammaBar");
  QElapsedTimer clock;
  qint64 last = 0, longest = 0;
  int step = 0;
  QTimer ticks;
  // Every 5 ms tick records the longest gap since the last one and moves the gamma slider by 4,
  // sixty times, from 60 up to 296.
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    longest = std::max(longest, now - last);
    last = now;
    if (step < 60) bar->setValue(60 + 4 * step++);
  });
  clock.start();
  ticks.start(5);
  QTRY_VERIFY_WITH_TIMEOUT(step == 60, 20000);
  ticks.stop();
  ASSERT_TRUE(model().WaitIdle());
  std::cout << "[ measured ] longest event-loop stall while dragging GammaBar on 1920x1080: "
            << longest << " ms\n";
  // Only the final position, 296, must have reached the controls.
  EXPECT_EQ(model().editor().controls().tone.gamma, 60 + 4 * 59);
}

}  // namespace
}  // namespace velmora
