/*
 * Tests FunCanvas: how a photo is sized, turned and cut onto the canvas at load, how dropped
 * resources become layers, and how delete, rotate, flip, fill out and undo change those layers.
 * Most cases load a uniform picture through the helpers below, then read back canvas_size, layer
 * fields and Flatten pixels. After a load the canvas holds three fixed layers (photo, FX, filter),
 * so the first dropped resource lands at index 3, and a mask adds no layer. The Drops fixture
 * loads an 800 x 600 photo in frame mode and gives drop points in a 492 x 369 view, the panel size
 * PanelAndZoom expects for that canvas.
 */
#include "funframe/fun_canvas.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "fixtures/photo_fixtures.h"

namespace velmora {
namespace {

// Uniform opaque picture, so tests that care only about sizes get the same result whatever the
// content.
QImage Picture(QSize size, QRgb colour = qRgb(90, 140, 200)) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// confirm_small_photo always answers yes, so a small photo never blocks a load unless a test sets
// its own answer.
LoadRequest Request(LoadMode mode, QSize frame = {800, 600}) {
  LoadRequest r;
  r.mode = mode;
  r.frame_size = frame;
  r.confirm_small_photo = [] { return true; };
  return r;
}

TEST(LoadArithmetic, CanvasAndCoverSizes) {
  struct Case {
    QSize photo;
    QSize cover;
    QSize canvas;
  };
  // Worked: 4000 x 3000 on the 800 x 600 frame scales by 0.2 to exactly 800 x 600. 1000 x 500 is
  // limited by its height (600 / 500 = 1.2), so it covers at 1200 x 600 with 400 px to cut. A
  // square 1000 x 1000 gets the portrait canvas 600 x 800 and covers it at 800 x 800.
  const Case cases[] = {
      {{4000, 3000}, {800, 600}, {800, 600}},
      {{3000, 4000}, {600, 800}, {600, 800}},
      {{1000, 500}, {1200, 600}, {800, 600}},
      {{1000, 1000}, {800, 800}, {600, 800}},
  };
  for (const Case& c : cases) {
    const QSize canvas = OrientCanvas(c.photo, {800, 600});
    EXPECT_EQ(canvas, c.canvas) << c.photo.width() << "x" << c.photo.height();
    EXPECT_EQ(LoadCoverSize(c.photo, canvas), c.cover)
        << c.photo.width() << "x" << c.photo.height();
    // A real load must agree with the free functions: the stored photo has the canvas size, while
    // loaded_size keeps the photo's own pixel size.
    FunCanvas fun;
    ASSERT_TRUE(fun.LoadPicture(Picture(c.photo), "p.jpg", Request(LoadMode::kFrame)).ok);
    EXPECT_EQ(fun.canvas_size(), c.canvas);
    EXPECT_EQ(fun.photo_image().size(), c.canvas);
    EXPECT_EQ(fun.loaded_size(), c.photo);
  }
}

TEST(LoadArithmetic, MinimumSizeFollowsThePhotoNotTheFramesTurn) {
  // The expected sizes do not change with the frame's turn: a landscape photo always gives 492 x
  // 369 and a portrait one 440 x 587.
  for (QSize frame : {QSize(800, 600), QSize(600, 800)}) {
    FunCanvas fun;
    ASSERT_TRUE(
        fun.LoadPicture(Picture({2000, 1500}), "l.jpg", Request(LoadMode::kMinimum, frame)).ok);
    EXPECT_EQ(fun.canvas_size(), QSize(492, 369));
    ASSERT_TRUE(
        fun.LoadPicture(Picture({1500, 2000}), "p.jpg", Request(LoadMode::kMinimum, frame)).ok);
    EXPECT_EQ(fun.canvas_size(), QSize(440, 587));
  }
  // Full mode keeps the photo's own size, even one this small.
  FunCanvas full;
  ASSERT_TRUE(full.LoadPicture(Picture({123, 45}), "f.jpg", Request(LoadMode::kFull)).ok);
  EXPECT_EQ(full.canvas_size(), QSize(123, 45));
}

TEST(LoadArithmetic, CentredCutTakesEqualParts) {
  // 1000 x 500: left and right quarters of the 1200-wide resample are cut, 200 px each.
  QImage photo(1000, 500, QImage::Format_RGB32);
  photo.fill(qRgb(255, 0, 0));
  for (int y = 0; y < 500; ++y) {
    for (int x = 167; x < 833; ++x) photo.setPixel(x, y, qRgb(0, 0, 255));
  }
  FunCanvas fun;
  ASSERT_TRUE(fun.LoadPicture(photo, "p.jpg", Request(LoadMode::kFrame)).ok);
  // 167 px of red became ~200 px in the resample, all of it cut away.
  EXPECT_EQ(qBlue(fun.photo_image().pixel(2, 300)), 255);
  EXPECT_EQ(qBlue(fun.photo_image().pixel(797, 300)), 255);
}

TEST(LoadArithmetic, AnAttentionCutKeepsTheSubjectAtTheEdge) {
  // The subject sits near the left end of a 2400 x 600 photo. Covering 800 x 600 keeps the full
  // 2400 px width, so a centred cut keeps x 800 to 1600 and loses the subject at x 60 to 300. The
  // attention cut must keep more than a twentieth of the canvas as subject.
  const QImage photo = test::MakeSubjectPicture({2400, 600}, QRect(60, 150, 240, 300));
  for (CropAnchor anchor : {CropAnchor::kCentre, CropAnchor::kAttention}) {
    FunCanvas fun;
    LoadRequest request = Request(LoadMode::kFrame);
    request.anchor = anchor;
    ASSERT_TRUE(fun.LoadPicture(photo, "p.jpg", request).ok);
    const int subject = test::SubjectPixels(fun.photo_image());
    if (anchor == CropAnchor::kCentre) {
      EXPECT_EQ(subject, 0);
    } else {
      EXPECT_GT(subject, fun.photo_image().width() * fun.photo_image().height() / 20);
    }
  }
}

TEST(LoadArithmetic, PanelAndZoom) {
  EXPECT_EQ(FunPanelSize({800, 600}), QSize(492, 369));
  EXPECT_EQ(FunPanelSize({600, 800}), QSize(330, 440));
  EXPECT_EQ(FitZoom({800, 600}), 60);  // 98 * 0.615
  EXPECT_EQ(FitZoom({100, 50}), 200);  // clamped
  // Worked: 100 * 800 / 492 = 162.6 rounds to 163, and 50 * 600 / 369 = 81.3 rounds to 81. Each
  // axis scales by canvas size over view size and is then rounded.
  EXPECT_EQ(ViewToCanvas({100, 50}, {492, 369}, {800, 600}), QPoint(163, 81));
}

TEST(LoadInFun, NoToTheSizeQuestionKeepsTheCompositionWhole) {
  FunCanvas fun;
  ASSERT_TRUE(fun.LoadPicture(Picture({1600, 1200}, qRgb(10, 200, 10)), "first.jpg",
                              Request(LoadMode::kFrame))
                  .ok);
  // Snapshot of the composite, to prove that a refused load leaves every pixel as it was.
  const QImage before = fun.Flatten();
  LoadRequest r = Request(LoadMode::kFrame);
  int asked = 0;
  r.confirm_small_photo = [&] {
    ++asked;
    return false;
  };
  // 300 x 200 is smaller than the 800 x 600 frame, so frame mode asks once. A no gives cancelled
  // and not ok, rather than a plain failure.
  const LoadResult small = fun.LoadPicture(Picture({300, 200}), "small.jpg", r);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(small.cancelled);
  EXPECT_FALSE(small.ok);
  EXPECT_EQ(fun.source_photo_path(), "first.jpg");
  EXPECT_EQ(fun.Flatten(), before);  // the photo is not whitened

  // Full size never asks; no warnings never asks.
  r.mode = LoadMode::kFull;
  EXPECT_TRUE(fun.LoadPicture(Picture({30, 20}), "tiny.jpg", r).ok);
  r.mode = LoadMode::kFrame;
  r.show_warnings = false;
  EXPECT_TRUE(fun.LoadPicture(Picture({30, 20}), "tiny.jpg", r).ok);
  EXPECT_EQ(asked, 1);
}

TEST(LoadInFun, UnreadablePhotoChangesNothingAndSaysWhy) {
  QTemporaryDir dir;
  const QString good = test::MakePhoto(dir.filePath("good.jpg"), {400, 300});
  QFile bad(dir.filePath("bad.jpg"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a jpeg at all");
  bad.close();
  FunCanvas fun;
  // LoadInFun reads the photo from r.path, while LoadPicture takes the image directly.
  LoadRequest r = Request(LoadMode::kFrame, {400, 300});
  r.path = good;
  ASSERT_TRUE(fun.LoadInFun(r).ok);
  r.path = bad.fileName();
  // The failed read must name the file and keep the earlier photo's path and canvas size.
  const LoadResult failed = fun.LoadInFun(r);
  EXPECT_FALSE(failed.ok);
  EXPECT_TRUE(failed.error.contains("bad.jpg")) << failed.error.toStdString();
  EXPECT_EQ(fun.source_photo_path(), good);
  EXPECT_EQ(fun.canvas_size(), QSize(400, 300));
}

class Drops : public ::testing::Test {
 protected:
  // The canvas then holds only the three fixed layers, so drops start at index 3.
  void SetUp() override {
    ASSERT_TRUE(fun.LoadPicture(Picture({800, 600}), "photo.jpg", Request(LoadMode::kFrame)).ok);
  }
  // Saves into the fixture's temporary directory and returns the path, so DropResource reads each
  // resource from a real file.
  QString Write(const QString& name, const QImage& image) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
  }
  // A frame picture: opaque border, transparent window; portrait or landscape.
  QImage FramePicture(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    for (int y = size.height() / 5; y < size.height() * 4 / 5; ++y) {
      for (int x = size.width() / 5; x < size.width() * 4 / 5; ++x) {
        image.setPixel(x, y, qRgba(0, 0, 0, 0));
      }
    }
    return image;
  }
  QTemporaryDir dir;
  FunCanvas fun;
  // View size for the 800 x 600 canvas; drop points are given in these coordinates.
  QSizeF view{492, 369};
};

TEST_F(Drops, ArtworkLandsAtTheClampedDropPointWithItsOwnSize) {
  const QString star = Write("star.png", Picture({40, 30}, qRgb(255, 200, 0)));
  // A drop at the view's top-left corner is clamped to 10 % of the canvas: 800 * 0.1 = 80 and 600
  // * 0.1 = 60. Artwork keeps its own 40 x 30 size.
  DropResult r = fun.DropResource(ResourceKind::kArtwork, star, {0, 0}, view);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.layer, 3);
  EXPECT_EQ(fun.layer(3).pos_x, 80);
  EXPECT_EQ(fun.layer(3).pos_y, 60);
  EXPECT_EQ(fun.layer(3).bitmap.size(), QSize(40, 30));
  EXPECT_EQ(fun.layer(3).source_path, star);
  // View point (246, 369) maps to canvas (400, 600); x stays, and y is clamped to 90 % of 600.
  r = fun.DropResource(ResourceKind::kCallout, star, {246, 369}, view);
  EXPECT_EQ(fun.layer(4).pos_x, 400);
  EXPECT_EQ(fun.layer(4).pos_y, 540);  // 90 %
  EXPECT_EQ(fun.selected_layer(), 4);
}

TEST_F(Drops, SecondFrameReplacesThePictureOfTheFirst) {
  const QString red = Write("red.png", FramePicture({400, 300}, qRgb(255, 0, 0)));
  const QString blue = Write("blue.png", FramePicture({400, 300}, qRgb(0, 0, 255)));
  // The artwork takes index 3, so the frame lands at 4, stretched over the whole canvas at the
  // origin.
  fun.DropResource(ResourceKind::kArtwork, red, {100, 100}, view);
  ASSERT_TRUE(fun.DropResource(ResourceKind::kFrame, red, {10, 10}, view).ok);
  EXPECT_EQ(fun.frame_layer(), 4);
  EXPECT_EQ(fun.layer(4).bitmap.size(), QSize(800, 600));
  EXPECT_EQ(fun.layer(4).pos_x, 0);
  // A second frame reuses the frame layer instead of adding one: the count stays 5, and pixel (5,
  // 5) in the border now shows the blue frame.
  ASSERT_TRUE(fun.DropResource(ResourceKind::kFrame, blue, {10, 10}, view).ok);
  EXPECT_EQ(fun.layer_count(), 5);
  EXPECT_EQ(fun.frame_layer(), 4);
  EXPECT_EQ(fun.layer(4).source_path, blue);
  EXPECT_EQ(fun.Flatten().pixel(5, 5), qRgb(0, 0, 255));
}

TEST_F(Drops, FrameOrMaskTurnsOnlyWhenItsOrientationDiffers) {
  // A landscape frame with a marker in its top-left on a landscape canvas is not turned; the
  // same frame on a portrait canvas is.
  QImage marked = FramePicture({400, 300}, qRgb(0, 255, 0));
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) marked.setPixel(x, y, qRgba(255, 0, 0, 255));
  }
  const QString path = Write("marked.png", marked);
  ASSERT_TRUE(fun.DropResource(ResourceKind::kFrame, path, {}, view).ok);
  // Pixel (10, 10) is still red, so the landscape frame kept its orientation on the landscape
  // canvas.
  EXPECT_EQ(fun.layer(3).bitmap.pixel(10, 10), qRgba(255, 0, 0, 255));

  FunCanvas portrait;
  ASSERT_TRUE(portrait.LoadPicture(Picture({600, 800}), "p.jpg", Request(LoadMode::kFrame)).ok);
  // The portrait canvas uses the 330 x 440 view that PanelAndZoom gives for 600 x 800.
  ASSERT_TRUE(portrait.DropResource(ResourceKind::kFrame, path, {}, {330, 440}).ok);
  // Turned a quarter counter-clockwise: the top-left marker is now at the bottom-left.
  EXPECT_EQ(portrait.layer(3).bitmap.pixel(10, 790), qRgba(255, 0, 0, 255));
  EXPECT_EQ(portrait.layer(3).bitmap.pixel(10, 10), qRgba(0, 255, 0, 255));
}

TEST_F(Drops, MaskBecomesThePhotosAlphaAndASecondMaskReplacesIt) {
  QImage left_black(400, 300, QImage::Format_RGB32);
  left_black.fill(Qt::white);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 200; ++x) left_black.setPixel(x, y, qRgb(0, 0, 0));
  }
  const QString mask1 = Write("m1.png", left_black);
  const QString mask2 = Write("m2.png", left_black.mirrored(true, false));
  ASSERT_TRUE(fun.DropResource(ResourceKind::kMask, mask1, {}, view).ok);
  EXPECT_TRUE(fun.mask_applied());
  // A mask adds no layer. It becomes the photo layer's alpha: black cuts to 0 and white keeps 255.
  EXPECT_EQ(fun.layer_count(), 3);
  EXPECT_EQ(qAlpha(fun.layer(0).bitmap.pixel(100, 300)), 0);
  EXPECT_EQ(qAlpha(fun.layer(0).bitmap.pixel(700, 300)), 255);
  EXPECT_EQ(fun.Flatten().pixel(100, 300), qRgb(255, 255, 255));  // white shows through
  // The mirrored mask is black on the right. The left turning opaque again shows that the second
  // mask replaced the first rather than being combined with it.
  ASSERT_TRUE(fun.DropResource(ResourceKind::kMask, mask2, {}, view).ok);
  EXPECT_EQ(qAlpha(fun.layer(0).bitmap.pixel(100, 300)), 255);
  EXPECT_EQ(qAlpha(fun.layer(0).bitmap.pixel(700, 300)), 0);
}

// A later video snapshot: a picture of another shape is covered and cut to the canvas, the
// mask is cut into it again, and the frame stays.
TEST_F(Drops, AReplacedPhotoKeepsTheMaskAndTheFrame) {
  QImage left_black(400, 300, QImage::Format_RGB32);
  left_black.fill(Qt::white);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 200; ++x) left_black.setPixel(x, y, qRgb(0, 0, 0));
  }
  ASSERT_TRUE(fun.DropResource(ResourceKind::kMask, Write("m.png", left_black), {}, view).ok);
  ASSERT_TRUE(fun.DropResource(ResourceKind::kFrame,
                               Write("f.png", FramePicture({400, 300}, qRgb(0, 0, 255))), {}, view)
                  .ok);
  const QImage frame = fun.layer(3).bitmap;
  // 1280 x 720 covering 800 x 600 scales by max(800 / 1280, 600 / 720) = 0.833 to about 1067 x
  // 600, then is cut to the canvas.
  ASSERT_TRUE(fun.ReplacePhoto(Picture({1280, 720}, qRgb(0, 200, 0))));
  EXPECT_EQ(fun.canvas_size(), QSize(800, 600));
  EXPECT_EQ(fun.photo_image().size(), QSize(800, 600));
  EXPECT_EQ(qGreen(fun.layer(0).bitmap.pixel(700, 300)), 200);
  EXPECT_EQ(qAlpha(fun.layer(0).bitmap.pixel(100, 300)), 0) << "the mask is cut in again";
  EXPECT_EQ(qAlpha(fun.layer(0).bitmap.pixel(700, 300)), 255);
  EXPECT_EQ(fun.layer_count(), 4);
  EXPECT_EQ(fun.layer(3).bitmap, frame);
  // A replaced photo has no file behind it, so the source path is cleared.
  EXPECT_TRUE(fun.source_photo_path().isEmpty());

  // ReplacePhoto needs a loaded canvas and a non-null image.
  FunCanvas empty;
  EXPECT_FALSE(empty.ReplacePhoto(Picture({64, 48})));
  EXPECT_FALSE(fun.ReplacePhoto(QImage()));
}

TEST_F(Drops, MissingResourceLeavesTheCanvasAlone) {
  const DropResult r =
      fun.DropResource(ResourceKind::kArtwork, dir.filePath("gone.png"), {10, 10}, view);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains("Please make a valid selection"));
  EXPECT_TRUE(r.error.contains("gone.png"));
  EXPECT_EQ(fun.layer_count(), 3);
  // A failed drop records no undo step.
  EXPECT_EQ(fun.UndoDepth(), 0);
}

TEST_F(Drops, DeleteRules) {
  const QString art = Write("a.png", Picture({20, 20}));
  const QString frame = Write("f.png", FramePicture({400, 300}, qRgb(0, 0, 0)));
  const QString mask = Write("m.png", Picture({400, 300}, qRgb(0, 0, 0)));
  fun.DropResource(ResourceKind::kArtwork, art, {}, view);  // 3
  fun.DropResource(ResourceKind::kFrame, frame, {}, view);  // 4
  fun.DropResource(ResourceKind::kArtwork, art, {}, view);  // 5
  // The mask changes only layer 0's alpha, so the count stays at six.
  fun.DropResource(ResourceKind::kMask, mask, {}, view);
  EXPECT_FALSE(fun.DeleteLayer(1));
  EXPECT_FALSE(fun.DeleteLayer(2));  // the filter layer is never removed
  EXPECT_EQ(fun.layer_count(), 6);
  EXPECT_TRUE(fun.DeleteLayer(3));  // below the frame: the frame moves down
  EXPECT_EQ(fun.frame_layer(), 3);
  // Deleting layer 3 also moves the selection down to layer 2.
  EXPECT_EQ(fun.selected_layer(), 2);
  EXPECT_TRUE(fun.DeleteLayer(3));  // the frame itself
  EXPECT_EQ(fun.frame_layer(), -1);
  EXPECT_EQ(fun.layer_count(), 4);
  EXPECT_TRUE(fun.layer(0).has_alpha);
  EXPECT_TRUE(fun.DeleteLayer(0));  // the mask goes, the photo stays
  EXPECT_FALSE(fun.layer(0).has_alpha);
  EXPECT_EQ(fun.layer_count(), 4);
  EXPECT_FALSE(fun.FillOutFrame());  // no frame: nothing
}

TEST_F(Drops, RotateFrameFourTimesComesBackAndReloadsEachTime) {
  QImage marked = FramePicture({400, 400}, qRgb(0, 255, 0));
  marked.setPixel(0, 0, qRgba(255, 0, 0, 255));
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) marked.setPixel(x, y, qRgba(255, 0, 0, 255));
  }
  const QString path = Write("sq.png", marked);
  FunCanvas square;
  // Full mode on a 600 x 600 photo gives a square canvas for the square frame, so every change
  // below comes from RotateFrame alone.
  ASSERT_TRUE(square.LoadPicture(Picture({600, 600}), "s.jpg", Request(LoadMode::kFull)).ok);
  ASSERT_TRUE(square.DropResource(ResourceKind::kFrame, path, {}, {440, 440}).ok);
  const QImage first = square.layer(3).bitmap;
  // Each call lowers the angle by 90, wrapping from 0 to 270. Four calls give back the first
  // bitmap exactly.
  const int angles[] = {270, 180, 90, 0};
  for (int angle : angles) {
    ASSERT_TRUE(square.RotateFrame().ok);
    EXPECT_EQ(square.layer(3).angle, angle);
  }
  EXPECT_EQ(square.layer(3).bitmap, first);
  // The first turn (270 counter-clockwise = a quarter clockwise) moved the marker top-right.
  square.RotateFrame();
  EXPECT_EQ(square.layer(3).bitmap.pixel(590, 10), qRgba(255, 0, 0, 255));
  // Reloaded from the file: a changed file shows at the next turn.
  QImage blue = marked;
  blue.fill(qRgba(0, 0, 255, 255));
  ASSERT_TRUE(blue.save(path));
  // The file now holds a blue picture, and the next turn shows blue at (300, 10). RotateFrame
  // therefore reads the frame file again instead of turning the bitmap it holds.
  square.RotateFrame();
  EXPECT_EQ(square.layer(3).bitmap.pixel(300, 10), qRgba(0, 0, 255, 255));
}

TEST_F(Drops, FlipFillOutAndUndo) {
  QImage art(20, 10, QImage::Format_ARGB32);
  art.fill(qRgba(0, 0, 255, 255));
  art.setPixel(0, 0, qRgba(255, 0, 0, 255));
  const QString path = Write("art.png", art);
  const QString frame = Write("f.png", FramePicture({400, 300}, qRgb(0, 0, 0)));
  fun.DropResource(ResourceKind::kArtwork, path, {}, view);
  // A horizontal flip moves the red corner from (0, 0) to (19, 0); the vertical flip after it
  // moves it to (19, 9).
  ASSERT_TRUE(fun.FlipLayer(3, true));
  EXPECT_EQ(fun.layer(3).bitmap.pixel(19, 0), qRgba(255, 0, 0, 255));
  ASSERT_TRUE(fun.FlipLayer(3, false));
  EXPECT_EQ(fun.layer(3).bitmap.pixel(19, 9), qRgba(255, 0, 0, 255));
  fun.DropResource(ResourceKind::kFrame, frame, {}, view);
  // Moves and resizes the frame to 300 x 200 at (50, 40) with no rotation, so the fill out has a
  // change to undo.
  ASSERT_TRUE(fun.AcceptLayerGesture(4, {50, 40}, {300, 200}, 0));
  ASSERT_TRUE(fun.FillOutFrame());
  EXPECT_EQ(fun.layer(4).display_size, QSize(800, 600));
  EXPECT_EQ(fun.layer(4).pos_x, 0);
  // Undo takes back one step per call, newest first: fill out, gesture, frame drop, then the
  // second flip.
  ASSERT_TRUE(fun.Undo());  // the fill out
  EXPECT_EQ(fun.layer(4).display_size, QSize(300, 200));
  ASSERT_TRUE(fun.Undo());  // the move
  ASSERT_TRUE(fun.Undo());  // the frame drop
  EXPECT_EQ(fun.layer_count(), 4);
  EXPECT_EQ(fun.frame_layer(), -1);
  ASSERT_TRUE(fun.Undo());  // the second flip
  EXPECT_EQ(fun.layer(3).bitmap.pixel(19, 0), qRgba(255, 0, 0, 255));
  // Only ten steps are kept.
  for (int i = 0; i < 15; ++i) fun.FlipLayer(3, true);
  // Fifteen flips are made, but the stack keeps only the last ten.
  EXPECT_EQ(fun.UndoDepth(), 10);
}

TEST_F(Drops, GesturesOnFixedLayersOrOutOfSightAreRefused) {
  const QString path = Write("art.png", Picture({20, 20}));
  fun.DropResource(ResourceKind::kArtwork, path, {}, view);
  // Layer 0 is fixed, and x 900 lies beyond the 800 px canvas. Both gestures are refused and leave
  // the artwork at x 80.
  EXPECT_FALSE(fun.AcceptLayerGesture(0, {10, 10}, {800, 600}, 0));
  EXPECT_FALSE(fun.AcceptLayerGesture(3, {900, 10}, {20, 20}, 0));
  EXPECT_EQ(fun.layer(3).pos_x, 80);
  // A 30 degree rotation is drawn into the bitmap, which grows wider than 20 px. rotation goes
  // back to 0, while last_rotation keeps 30.
  ASSERT_TRUE(fun.AcceptLayerGesture(3, {100, 100}, {20, 20}, 30));
  EXPECT_EQ(fun.last_rotation(), 30);
  EXPECT_EQ(fun.layer(3).rotation, 0);  // baked into the bitmap
  EXPECT_GT(fun.layer(3).bitmap.width(), 20);
  fun.set_selected_layer(3);
  // One rotation counts once, however many keys are released after it.
  fun.EndRotation();
  fun.EndRotation();
  EXPECT_EQ(fun.layer(3).angle, 30);
  // Worked: 30 + 340 = 370, and 370 mod 360 = 10.
  ASSERT_TRUE(fun.AcceptLayerGesture(3, {100, 100}, fun.layer(3).display_size, 340));
  fun.EndRotation();
  EXPECT_EQ(fun.layer(3).angle, 10);  // modulo 360
}

}  // namespace
}  // namespace velmora
