#include "labeler/label_placement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "labeler/label_render.h"
#include "test_util.h"

namespace velmora {
namespace {

// A 4:3 preview with a wide frame: area 800 x 480 at (0, 60), panel 570 x 428, scale 0.7125.
struct LandscapeView {
  FrameArea area{{800, 480}, {0, 60}};
  QSize panel{570, 428};
  float scale = 0.7125f;
};
// A 3:4 preview with a tall frame: area 480 x 800 at (60, 0), panel 330 x 440, scale 0.55.
struct PortraitView {
  FrameArea area{{480, 800}, {60, 0}};
  QSize panel{330, 440};
  float scale = 0.55f;
};

TEST(LabelPlacementTest, DefaultPositionFollowsTheAlignment) {
  const LandscapeView l;
  const PortraitView p;
  const QPointF kept(123, 456);
  struct Case {
    const char* name;
    FrameArea area;
    QSize panel;
    float scale;
    int text_width, h_align, v_align;
    QPointF expected;
  } cases[] = {
      // Landscape guide: 570 x 342.
      {"left bottom", l.area, l.panel, l.scale, 200, 1, 2, {35, 60 + 480.0 * 307 / 342}},
      {"left top", l.area, l.panel, l.scale, 200, 1, 1, {35, 60 + 480.0 * 5 / 342}},
      {"centre keeps Y", l.area, l.panel, l.scale, 200, 2, 3, {300, 456}},
      {"right", l.area, l.panel, l.scale, 200, 3, 2, {565, 60 + 480.0 * 307 / 342}},
      {"centre, text wider than the area", l.area, l.panel, l.scale, 1000, 2, 3, {-100, 456}},
      // Portrait guide: 264 x 440.
      {"portrait left bottom", p.area, p.panel, p.scale, 100, 1, 2, {95, 800.0 * 405 / 440}},
      {"portrait right top",
       p.area,
       p.panel,
       p.scale,
       100,
       3,
       1,
       {60 + 480.0 * 345 / 264 * 0.55, 800.0 * 5 / 440}},
      {"empty area", {{0, 480}, {0, 60}}, l.panel, l.scale, 200, 1, 2, kept},
      {"panel narrower than the offsets",
       {{800, 480}, {300, 60}},
       l.panel,
       l.scale,
       200,
       1,
       2,
       kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QPointF pos =
        DefaultLabelPosition(kept, c.area, c.text_width, c.scale, c.panel, c.h_align, c.v_align);
    EXPECT_NEAR(pos.x(), c.expected.x(), 1e-3);
    EXPECT_NEAR(pos.y(), c.expected.y(), 1e-3);
  }
}

TEST(LabelPlacementTest, AlignmentButtons) {
  LabelAlignment a;
  SetAlignment(a, AlignButton::kCenter);
  EXPECT_EQ(a.h_align, 2);
  EXPECT_EQ(a.v_align, 3);  // a horizontal button keeps the label's height
  EXPECT_TRUE(a.center_down);
  EXPECT_FALSE(a.left_down);
  EXPECT_FALSE(a.right_down);
  EXPECT_TRUE(a.bottom_down);
  SetAlignment(a, AlignButton::kTop);
  EXPECT_EQ(a.v_align, 1);
  EXPECT_TRUE(a.top_down);
  EXPECT_FALSE(a.bottom_down);
  EXPECT_EQ(a.h_align, 2);
  SetAlignment(a, AlignButton::kRight);
  EXPECT_EQ(a.h_align, 3);
  EXPECT_EQ(a.v_align, 3);
  EXPECT_FALSE(a.center_down);
  SetAlignment(a, AlignButton::kBottom);
  EXPECT_EQ(a.v_align, 2);
  SetAlignment(a, AlignButton::kLeft);
  EXPECT_EQ(a.h_align, 1);
  EXPECT_TRUE(a.left_down);
  EXPECT_FALSE(a.right_down);
}

TEST(LabelPlacementTest, DraggingThenLeftButtonKeepsTheDraggedHeight) {
  const LandscapeView l;
  LabelAlignment alignment;
  LabelDrag drag;
  QPointF pos(35, 490);
  BeginLabelDrag(drag, alignment, QPoint(50, 356), l.scale, pos);  // 70.18, 499.65 on the photo
  EXPECT_TRUE(drag.dragging);
  EXPECT_EQ(alignment.v_align, 3);
  EXPECT_EQ(drag.grab_offset, QPoint(35, 10));
  pos = DragLabel(drag, QPoint(285, 214), l.scale, pos);  // 400, 300.35 on the photo
  EXPECT_NEAR(pos.x(), 365, 1e-4);
  EXPECT_NEAR(pos.y(), 300.350877 - 10, 1e-4);
  EndLabelDrag(drag);
  EXPECT_EQ(DragLabel(drag, QPoint(0, 0), l.scale, pos), pos);

  SetAlignment(alignment, AlignButton::kLeft);
  const QPointF snapped = DefaultLabelPosition(pos, l.area, 200, l.scale, l.panel,
                                               alignment.h_align, alignment.v_align);
  EXPECT_NEAR(snapped.x(), 35, 1e-4);
  EXPECT_EQ(snapped.y(), pos.y());
}

TEST(LabelPlacementTest, FractionsKeepOneOrientation) {
  LabelFractions f;
  f.portrait_right = 0.7f;
  const LandscapeView l;
  EXPECT_EQ(StoreLabelFractions(f, l.area, QPointF(200, 300), 100), LabelOrientation::kLandscape);
  EXPECT_FLOAT_EQ(f.landscape_x, 0.25f);
  EXPECT_FLOAT_EQ(f.landscape_y, 0.5f);
  EXPECT_FLOAT_EQ(f.landscape_right, 0.375f);
  EXPECT_EQ(f.portrait_x, 0);
  EXPECT_EQ(f.portrait_y, 0);
  EXPECT_FLOAT_EQ(f.portrait_right, 0.7f);  // the other orientation's right end stays

  const PortraitView p;
  EXPECT_EQ(StoreLabelFractions(f, p.area, QPointF(180, 600), 48), LabelOrientation::kPortrait);
  EXPECT_FLOAT_EQ(f.portrait_x, 0.25f);
  EXPECT_FLOAT_EQ(f.portrait_y, 0.75f);
  EXPECT_FLOAT_EQ(f.portrait_right, 0.35f);
  EXPECT_EQ(f.landscape_x, 0);
  EXPECT_EQ(f.landscape_y, 0);
  EXPECT_FLOAT_EQ(f.landscape_right, 0.375f);

  // A square frame area (a square frame) holds for both orientations alike: one place for both,
  // and the run labels photos of either kind.
  EXPECT_EQ(StoreLabelFractions(f, FrameArea{{600, 600}, {100, 0}}, QPointF(250, 300), 60),
            LabelOrientation::kSquare);
  EXPECT_FLOAT_EQ(f.portrait_x, 0.25f);
  EXPECT_FLOAT_EQ(f.landscape_x, 0.25f);
  EXPECT_FLOAT_EQ(f.portrait_y, 0.5f);
  EXPECT_FLOAT_EQ(f.landscape_y, 0.5f);
  EXPECT_FLOAT_EQ(f.landscape_right, 0.35f);
  EXPECT_FLOAT_EQ(f.portrait_right, 0.35f);
  for (QSize photo : {QSize(3000, 2000), QSize(2000, 3000), QSize(2000, 2000)}) {
    EXPECT_TRUE(RunLabelsPhoto(f, LabelOrientation::kSquare, photo));
    EXPECT_FALSE(RunSkipsRecordedSize(f, LabelOrientation::kSquare, photo));
  }
}

// The label placed on the preview lands at the same place of the frame area in the output,
// scaled by output width over area width.
TEST(LabelPlacementTest, PreviewPlaceRoundTripsToTheOutput) {
  LabelStyle style;
  style.font_name = "DejaVu Sans";
  struct Case {
    const char* name;
    FrameArea area;
    QSize panel;
    float scale;
    QSize output;
  } cases[] = {
      {"landscape, same size", {{800, 480}, {0, 60}}, {570, 428}, 0.7125f, {800, 480}},
      {"landscape, twice", {{800, 480}, {0, 60}}, {570, 428}, 0.7125f, {1600, 960}},
      {"portrait, 1.5 times", {{480, 800}, {60, 0}}, {330, 440}, 0.55f, {720, 1200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QPointF pos = DefaultLabelPosition({0, 0}, c.area, 200, c.scale, c.panel, 1, 2);
    LabelFractions f;
    const LabelOrientation stored = StoreLabelFractions(f, c.area, pos, 180);
    EXPECT_EQ(stored, c.output.height() > c.output.width() ? LabelOrientation::kPortrait
                                                           : LabelOrientation::kLandscape);
    const double k = static_cast<double>(c.output.width()) / c.area.size.width();
    const RenderedLabelPlace place =
        PlaceOutputLabel(c.output, "Label", style, f, ComputeFontRatio(18, c.area.size),
                         c.area.size.width(), HorizontalButtons{});
    EXPECT_NEAR(place.origin.x(), (pos.x() - c.area.offset.x()) * k, 0.5 + 1e-6);
    EXPECT_NEAR(place.origin.y(), (pos.y() - c.area.offset.y()) * k, 0.5 + 1e-6);
    EXPECT_EQ(place.points, static_cast<int>(std::lround(18 * k)));
  }
}

TEST(LabelPlacementTest, RunOrientationComesFromTheStoredArea) {
  LabelFractions f;
  // A label put exactly on the left edge of a landscape area stores a left fraction of 0.
  EXPECT_EQ(StoreLabelFractions(f, FrameArea{{800, 480}, {0, 60}}, QPointF(0, 400), 100),
            LabelOrientation::kLandscape);
  EXPECT_EQ(f.landscape_x, 0);
  EXPECT_TRUE(RunLabelsPhoto(f, LabelOrientation::kLandscape, {3000, 2000}));
  EXPECT_FALSE(RunLabelsPhoto(f, LabelOrientation::kLandscape, {2000, 3000}));
  EXPECT_FALSE(RunLabelsPhoto(f, LabelOrientation::kLandscape, {2000, 2000}));
  EXPECT_TRUE(RunSkipsRecordedSize(f, LabelOrientation::kLandscape, {2000, 3000}));
  EXPECT_FALSE(RunSkipsRecordedSize(f, LabelOrientation::kLandscape, {3000, 2000}));
  EXPECT_FALSE(RunSkipsRecordedSize(f, LabelOrientation::kLandscape, {0, 0}));
  // The check before loading follows the same rule as the one after it: a square photo is not
  // a landscape one.
  EXPECT_TRUE(RunSkipsRecordedSize(f, LabelOrientation::kLandscape, {2000, 2000}));

  // Without a stored orientation the zero left fractions decide.
  LabelFractions portrait;
  portrait.portrait_x = 0.1f;
  EXPECT_TRUE(RunLabelsPhoto(portrait, LabelOrientation::kUnknown, {2000, 3000}));
  EXPECT_FALSE(RunLabelsPhoto(portrait, LabelOrientation::kUnknown, {3000, 2000}));
  EXPECT_TRUE(RunSkipsRecordedSize(portrait, LabelOrientation::kUnknown, {3000, 2000}));
  EXPECT_TRUE(RunLabelsPhoto(portrait, LabelOrientation::kPortrait, {2000, 3000}));
}

}  // namespace
}  // namespace velmora
