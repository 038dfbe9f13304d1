/*
 * Checks that PlaceLabelAsPreview, which needs no window, gives the same preview size, frame area,
 * orientation, label position and fractions the preview would. It does this by redoing the
 * default-position and fraction steps by hand. It also covers turning the frame size to a photo
 * and the buttons an alignment shows.
 */
#include "labeler/preview_placement.h"

#include <gtest/gtest.h>

#include "labeler/label_layer.h"
#include "test_util.h"

namespace velmora {
namespace {

// In "no enlargement" the 640 x 480 preview keeps its size. The 480 x 800 frame is turned to 800 x
// 480, giving an area of 640 * 480 / 800 = 384 rows at (480 - 384) / 2 = 48.
TEST(PreviewPlacementTest, PlacesTheLabelAsThePreviewWould) {
  LabelStyle style;
  style.font_name = "DejaVu Sans";
  struct Case {
    const char* name;
    QSize photo;
    bool auto_enlarge;
    QSize frame;
    AlignButton h, v;
    QSize preview;
    FrameArea area;
    LabelOrientation orientation;
  } cases[] = {
      {"4:3 photo, wide frame",
       {1600, 1200},
       true,
       {800, 480},
       AlignButton::kLeft,
       AlignButton::kBottom,
       {800, 600},
       {{800, 480}, {0, 60}},
       LabelOrientation::kLandscape},
      {"tall photo padded",
       {1080, 1920},
       true,
       {800, 600},
       AlignButton::kRight,
       AlignButton::kTop,
       {600, 800},
       {{600, 800}, {0, 0}},
       LabelOrientation::kPortrait},
      {"no enlargement",
       {640, 480},
       false,
       {480, 800},
       AlignButton::kCenter,
       AlignButton::kBottom,
       {640, 480},
       {{640, 384}, {0, 48}},
       LabelOrientation::kLandscape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewPlacementInput input;
    input.photo_size = c.photo;
    input.auto_enlarge = c.auto_enlarge;
    input.frame_size = c.frame;
    input.style = style;
    input.label_text = "1 August 2009";
    SetAlignment(input.alignment, c.h);
    SetAlignment(input.alignment, c.v);
    const PreviewPlacement placement = PlaceLabelAsPreview(input);
    EXPECT_EQ(placement.preview_size, c.preview);
    EXPECT_EQ(placement.area, c.area);
    EXPECT_EQ(placement.orientation, c.orientation);

    // The same steps by hand: default position, then the fractions from it.
    const QFont font = LabelFont(style, style.font_size);
    // The position is worked out from the text width with a trailing space, while the fractions
    // use the width of the text alone.
    const QPointF expected = DefaultLabelPosition(
        {0, 0}, c.area, LabelTextWidth(font, "1 August 2009 "), placement.panel.scale,
        placement.panel.panel.size(), input.alignment.h_align, input.alignment.v_align);
    EXPECT_EQ(placement.position, expected);
    LabelFractions f;
    StoreLabelFractions(f, c.area, expected, LabelTextWidth(font, "1 August 2009"));
    // Only the fractions of the photo's own orientation are compared.
    const bool portrait = c.orientation == LabelOrientation::kPortrait;
    EXPECT_EQ(portrait ? placement.fractions.portrait_x : placement.fractions.landscape_x,
              portrait ? f.portrait_x : f.landscape_x);
    EXPECT_EQ(portrait ? placement.fractions.portrait_y : placement.fractions.landscape_y,
              portrait ? f.portrait_y : f.landscape_y);
  }
  // The frame is turned to the photo's shape. A square 500 x 500 photo gets the portrait 480 x
  // 800.
  EXPECT_EQ(OrientFrameSize({480, 800}, {640, 480}), QSize(800, 480));
  EXPECT_EQ(OrientFrameSize({800, 480}, {500, 500}), QSize(480, 800));
}

// A default alignment shows left, and choosing right clears both left and centre.
TEST(PreviewPlacementTest, ButtonsFollowTheAlignment) {
  LabelAlignment a;
  HorizontalButtons b = ButtonsOf(a);
  EXPECT_TRUE(b.left);
  SetAlignment(a, AlignButton::kRight);
  b = ButtonsOf(a);
  EXPECT_FALSE(b.left);
  EXPECT_FALSE(b.center);
  EXPECT_TRUE(b.right);
}

}  // namespace
}  // namespace velmora
