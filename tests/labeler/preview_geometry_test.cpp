/*
 * Tests the pure geometry behind the labeler preview, with no window involved. The areas covered
 * are fitting the frame's shape inside the preview and centring it, padding a photo with bands
 * before it is resampled, and laying out the label panel with its scale. The rest cover drawing
 * the bound box and deciding when it may be updated. Most tests walk a table of cases under
 * SCOPED_TRACE, so a failure names its case.
 */
#include "labeler/preview_geometry.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace velmora {
namespace {

// In "3:4 photo, portrait frame" the frame is taller than the preview, so the height 640 stays and
// the width is 640 * 480 / 800 = 384, centred at (480 - 384) / 2 = 48. The last two cases show
// halves of the centring offset rounding to even: 0.5 gives 0 and 1.5 gives 2.
TEST(PreviewGeometryTest, FrameAreaFitsTheFrameShapeAndCentresIt) {
  struct Case {
    const char* name;
    QSize preview, frame;
    FrameArea expected;
  } cases[] = {
      {"4:3 photo, wide frame", {800, 600}, {800, 480}, {{800, 480}, {0, 60}}},
      {"same shape", {800, 600}, {800, 600}, {{800, 600}, {0, 0}}},
      {"portrait", {600, 800}, {480, 800}, {{480, 800}, {60, 0}}},
      {"3:4 photo, portrait frame", {480, 640}, {480, 800}, {{384, 640}, {48, 0}}},
      {"wide photo, 4:3 frame", {800, 450}, {800, 600}, {{600, 450}, {100, 0}}},
      {"half offset to even (0.5)", {801, 600}, {800, 600}, {{800, 600}, {0, 0}}},
      {"half offset to even (1.5)", {803, 600}, {800, 600}, {{800, 600}, {2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FrameArea area = ComputeFrameArea(c.preview, c.frame);
    EXPECT_EQ(area.size, c.expected.size);
    EXPECT_EQ(area.offset, c.expected.offset);
  }
}

// Bands appear only where the photo is longer than the frame's shape: 1920 x 1080 against 4:3
// needs 1920 * 3 / 4 = 1440 rows, with the photo at (1440 - 1080) / 2 = 180. A 4:3 photo under a
// 5:3 frame keeps its own canvas. The target scales the canvas so its longer side meets the
// frame's longer side: 1600 x 1200 becomes 800 x 600 and 1000 x 1000 becomes 800 x 800.
TEST(PreviewGeometryTest, AutomaticEnlargementPadsToTheFrameShape) {
  struct Case {
    const char* name;
    QSize photo, frame;
    QSize canvas;
    QPoint offset;
    QSize target;
  } cases[] = {
      {"4:3 photo, taller than the frame",
       {1600, 1200},
       {800, 480},
       {1600, 1200},
       {0, 0},
       {800, 600}},
      {"16:9 photo, bands above and below",
       {1920, 1080},
       {800, 600},
       {1920, 1440},
       {0, 180},
       {800, 600}},
      {"small photo enlarged", {640, 480}, {800, 600}, {640, 480}, {0, 0}, {800, 600}},
      {"tall portrait, bands left and right",
       {1080, 1920},
       {800, 600},
       {1440, 1920},
       {180, 0},
       {600, 800}},
      {"frame given portrait, landscape photo",
       {1920, 1080},
       {600, 800},
       {1920, 1440},
       {0, 180},
       {800, 600}},
      {"square photo", {1000, 1000}, {800, 600}, {1000, 1000}, {0, 0}, {800, 800}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PreviewPadding padding = ComputePreviewPadding(c.photo, c.frame);
    EXPECT_EQ(padding.canvas, c.canvas);
    EXPECT_EQ(padding.photo_offset, c.offset);
    EXPECT_EQ(EnlargedPreviewSize(padding.canvas, c.frame), c.target);
  }
}

TEST(PreviewGeometryTest, PreparedPreviewHasWhiteBandsAndNotesSmallPhotos) {
  QImage photo(1920, 1080, QImage::Format_RGB32);
  photo.fill(Qt::red);
  QSize resampled_to;
  // The resampler sees the padded canvas: 1080 photo rows centred in 1440 fill rows 180..1259, so
  // rows 179 and 1260 are white band. Scaled to 800 x 600, the photo spans 1080 * 600 / 1440 = 450
  // rows from row 75.
  auto resample = [&](const QImage& image, QSize size) {
    EXPECT_EQ(image.size(), QSize(1920, 1440));
    EXPECT_EQ(image.pixel(10, 179), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(10, 180), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(10, 1259), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(10, 1260), qRgb(255, 255, 255));
    resampled_to = size;
    return PreviewResample(image, size);
  };
  PreparedPreview prepared = PreparePreviewImage(photo, true, QSize(800, 600), resample);
  EXPECT_EQ(resampled_to, QSize(800, 600));
  ASSERT_EQ(prepared.image.size(), QSize(800, 600));
  EXPECT_EQ(prepared.image.pixel(400, 10), qRgb(255, 255, 255));
  EXPECT_EQ(prepared.image.pixel(400, 300), qRgb(255, 0, 0));
  EXPECT_FALSE(prepared.smaller_than_frame);
  // The photo lies between the bands; the run keeps a 4:3 part of it, the rest is cut.
  EXPECT_EQ(prepared.photo, QRect(0, 75, 800, 450));
  // With no anchor the kept part is centred: a 4:3 part of an 800 x 450 photo is 600 wide, at x =
  // (800 - 600) / 2 = 100.
  EXPECT_EQ(KeptPart(prepared.photo, QSize(800, 600), std::nullopt), QRect(100, 75, 600, 450));
  // An anchor moves the part toward it but keeps it inside the photo: a centre at 0.05 * 800 = 40
  // clamps the left edge to 0. A portrait frame size still yields the landscape 600 x 450 part.
  EXPECT_EQ(KeptPart(prepared.photo, QSize(600, 800), QPointF(0.05, 0.5)), QRect(0, 75, 600, 450));
  // A centre at 0.9 * 800 = 720 would pass the right edge, so the part ends at 800 and starts at
  // 200.
  EXPECT_EQ(KeptPart(prepared.photo, QSize(800, 600), QPointF(0.9, 0.5)), QRect(200, 75, 600, 450));

  // Without automatic enlargement the photo stays as it is and nothing is noted.
  QImage small(640, 480, QImage::Format_RGB32);
  small.fill(Qt::blue);
  // The small-photo note is set only when enlargement is on and the photo is smaller than the
  // frame.
  prepared = PreparePreviewImage(small, false, QSize(800, 600));
  EXPECT_EQ(prepared.image.size(), QSize(640, 480));
  EXPECT_FALSE(prepared.smaller_than_frame);
  prepared = PreparePreviewImage(small, true, QSize(800, 600));
  EXPECT_EQ(prepared.image.size(), QSize(800, 600));
  EXPECT_TRUE(prepared.smaller_than_frame);
  // The note compares with the frame size still turned like the previous preview photo.
  QImage portrait(600, 800, QImage::Format_RGB32);
  portrait.fill(Qt::blue);
  EXPECT_TRUE(PreparePreviewImage(portrait, true, QSize(800, 600)).smaller_than_frame);
  EXPECT_FALSE(PreparePreviewImage(portrait, true, QSize(600, 800)).smaller_than_frame);
}

// In the first two layouts the scale is the smaller of 570 and 440 over the preview's width and
// height. For landscape that gives 570 / 800 = 0.7125, and for portrait 440 / 800 = 0.55.
TEST(PreviewGeometryTest, PanelLayoutAndScale) {
  LabelPanelLayout landscape = LayoutLabelPanel(QSize(800, 600), QSize(600, 500));
  EXPECT_EQ(landscape.panel, QRect(15, 36, 570, 428));  // 427.5 rounds to even
  EXPECT_EQ(landscape.this_only_box, QPoint(20, 474));
  EXPECT_EQ(landscape.scale, 0.7125f);
  EXPECT_EQ(landscape.guide_panel, QSize(570, 428));
  EXPECT_EQ(landscape.guide_scale, 0.7125f);

  // The odd room size makes the centring offsets halves: (601 - 330) / 2 = 135.5 and (501 - 440) /
  // 2 = 30.5.
  LabelPanelLayout portrait = LayoutLabelPanel(QSize(600, 800), QSize(601, 501));
  EXPECT_EQ(portrait.panel, QRect(135, 30, 330, 440));  // 135.5 and 30.5 truncate
  EXPECT_EQ(portrait.scale, 0.55f);

  // A maximised window: the panel grows with the photo's shape into the room left around it;
  // the guide on which the label is placed stays the least size.
  LabelPanelLayout large = LayoutLabelPanel(QSize(800, 600), QSize(1360, 1000));
  EXPECT_EQ(large.panel, QRect(73, 45, 1213, 910));  // 909.75 rows round to 910
  EXPECT_FLOAT_EQ(large.scale, 1213.0f / 800);
  EXPECT_EQ(large.guide_panel, QSize(570, 428));
  EXPECT_EQ(large.guide_scale, 0.7125f);
  LabelPanelLayout tall = LayoutLabelPanel(QSize(600, 800), QSize(1360, 1000));
  EXPECT_EQ(tall.panel.size(), QSize(682, 910));  // 682.5 rounds to even
  EXPECT_EQ(tall.guide_panel, QSize(330, 440));

  // The result is the number of the language text for the orientation note, and a square preview
  // counts as portrait.
  EXPECT_EQ(OrientationTextNumber(QSize(800, 600)), 141);
  EXPECT_EQ(OrientationTextNumber(QSize(600, 800)), 142);
  EXPECT_EQ(OrientationTextNumber(QSize(600, 600)), 142);
}

// Bands are opaque grey of the clip value.
QRgb Grey(int p) { return qRgba(p, p, p, 255); }
// Fully transparent white marks the pixels DrawBoundBox leaves for the frame to show.
constexpr QRgb kClear = qRgba(255, 255, 255, 0);

// A middle clip value such as 128 fills everything outside the area with grey. The values 0 and
// 255 instead draw a three-pixel line along the area's inner edge and leave all else clear.
TEST(PreviewGeometryTest, BoundBoxOfALandscapeArea) {
  const QSize preview(800, 600);
  const FrameArea area = ComputeFrameArea(preview, QSize(800, 480));  // rows 60..539
  const QImage bands = DrawBoundBox(preview, area, 128);
  ASSERT_EQ(bands.size(), preview);
  for (int y : {0, 30, 59, 540, 599}) EXPECT_EQ(bands.pixel(400, y), Grey(128)) << y;
  for (int y : {60, 300, 539}) EXPECT_EQ(bands.pixel(400, y), kClear) << y;
  EXPECT_EQ(bands.pixel(0, 300), kClear);  // no bands at the sides

  for (int p : {0, 255}) {
    SCOPED_TRACE(p);
    const QImage line = DrawBoundBox(preview, area, p);
    for (int y : {60, 61, 62, 537, 538, 539}) EXPECT_EQ(line.pixel(400, y), Grey(p)) << y;
    for (int y : {30, 59, 63, 536, 540}) EXPECT_EQ(line.pixel(400, y), kClear) << y;
    for (int x : {0, 1, 2, 797, 798, 799}) EXPECT_EQ(line.pixel(x, 300), Grey(p)) << x;
    for (int x : {3, 400, 796}) EXPECT_EQ(line.pixel(x, 300), kClear) << x;
  }
}

TEST(PreviewGeometryTest, BoundBoxOfAPortraitAndASquareArea) {
  const QSize preview(600, 800);
  const FrameArea area = ComputeFrameArea(preview, QSize(480, 800));  // columns 60..539
  const QImage bands = DrawBoundBox(preview, area, 128);
  for (int x : {0, 59, 540, 599}) EXPECT_EQ(bands.pixel(x, 400), Grey(128)) << x;
  for (int x : {60, 539}) EXPECT_EQ(bands.pixel(x, 400), kClear) << x;
  EXPECT_EQ(bands.pixel(300, 0), kClear);

  const QImage line = DrawBoundBox(preview, area, 0);
  for (int x : {60, 61, 62, 537, 538, 539}) EXPECT_EQ(line.pixel(x, 400), Grey(0)) << x;
  for (int x : {59, 63, 536, 540}) EXPECT_EQ(line.pixel(x, 400), kClear) << x;
  for (int y : {0, 2, 797, 799}) EXPECT_EQ(line.pixel(300, y), Grey(0)) << y;
  EXPECT_EQ(line.pixel(300, 3), kClear);

  // A square area counts as portrait: bands left and right.
  const FrameArea square = ComputeFrameArea(QSize(800, 600), QSize(600, 600));
  const QImage square_bands = DrawBoundBox(QSize(800, 600), square, 200);
  EXPECT_EQ(square_bands.pixel(99, 300), Grey(200));
  EXPECT_EQ(square_bands.pixel(100, 300), kClear);
  EXPECT_EQ(square_bands.pixel(700, 300), Grey(200));
}

// An update is returned only when start-up is complete, a photo exists, models are not being
// filled, and both size edits read as numbers. Each case below breaks exactly one of these on an
// otherwise working request.
TEST(PreviewGeometryTest, UpdateBoundBoxWaitsForItsConditions) {
  BoundBoxRequest request;
  request.startup_complete = true;
  request.last_photo_index = 0;
  request.edits = {"800", "480"};
  request.preview_size = QSize(800, 600);
  request.clip = 128;
  std::optional<BoundBoxUpdate> update = UpdateBoundBox(request);
  ASSERT_TRUE(update);
  EXPECT_EQ(update->frame_size, QSize(800, 480));
  EXPECT_EQ(update->area, (FrameArea{{800, 480}, {0, 60}}));
  EXPECT_EQ(update->bound_box.pixel(0, 0), Grey(128));

  struct Case {
    const char* name;
    void (*change)(BoundBoxRequest&);
  } cases[] = {
      {"before start-up ends", [](BoundBoxRequest& r) { r.startup_complete = false; }},
      {"no photos", [](BoundBoxRequest& r) { r.last_photo_index = -1; }},
      {"filling models", [](BoundBoxRequest& r) { r.filling_models = true; }},
      {"width not a number", [](BoundBoxRequest& r) { r.edits.edit1 = "8OO"; }},
      {"height empty", [](BoundBoxRequest& r) { r.edits.edit2 = ""; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case changes a fresh copy, so the failures stay independent.
    BoundBoxRequest changed = request;
    c.change(changed);
    EXPECT_FALSE(UpdateBoundBox(changed));
  }
  // The caption is filled in once: a % in the language text stays as it is.
  EXPECT_EQ(FrameSizeCaption("Match 100%1", QSize(800, 480)), "Match 100%1 (800 x 480)");
}

}  // namespace
}  // namespace velmora
