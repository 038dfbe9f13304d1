#include "labeler/label_render.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "labeler/label_layer.h"
#include "test_util.h"

namespace velmora {
namespace {

TEST(LabelRenderTest, FontRatioIsSinglePrecision) {
  const float ratio = ComputeFontRatio(18, QSize(800, 480));
  EXPECT_EQ(ratio, 18.0f / 480.0f);
  EXPECT_GT(static_cast<double>(ratio), 0.0375);  // stored as 0.0375000015
  // 600 x 0.0375 is 22.5 in decimals, but just above it in single precision.
  EXPECT_EQ(OutputFontPoints(QSize(800, 600), ratio), 23);
  EXPECT_EQ(OutputFontPoints(QSize(1024, 768), ComputeFontRatio(18, QSize(800, 600))), 23);
  EXPECT_EQ(OutputFontPoints(QSize(480, 800), ratio), 18);  // the short side counts
  EXPECT_EQ(ComputeFontRatio(18, QSize(0, 480)), 0.0f);
}

TEST(LabelRenderTest, ShadowDistanceScalesWithTheOutput) {
  struct Case {
    int spread, output_width, area_width, expected;
  } cases[] = {
      {3, 1024, 800, 4},                     // 3.84
      {1, 800, 800, 1},  {1, 1200, 800, 2},  // 1.5 to even
      {1, 2000, 800, 2},                     // 2.5 to even
      {0, 1024, 800, 0}, {4, 400, 800, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.spread << " " << c.output_width);
    EXPECT_EQ(ShadowDistance(c.spread, c.output_width, c.area_width), c.expected);
  }
}

LabelStyle TestStyle() {
  LabelStyle style;
  style.font_name = "DejaVu Sans";
  style.outline = false;
  style.shadow = false;
  return style;
}

TEST(LabelRenderTest, PlaceFollowsTheButtonsAndFractions) {
  const LabelStyle style = TestStyle();
  LabelFractions f;
  f.landscape_x = 0.25f;
  f.landscape_y = 0.5f;
  f.landscape_right = 1.0f;
  f.portrait_x = 0.1f;
  f.portrait_y = 0.9f;
  f.portrait_right = 0.5f;
  const float ratio = ComputeFontRatio(18, QSize(800, 600));
  const QSize out(800, 600);
  const QString text = "1 August 2009";
  const int tw = LabelTextWidth(LabelFont(style, OutputFontPoints(out, ratio)), text);
  struct Case {
    const char* name;
    QSize output;
    HorizontalButtons buttons;
    QPoint expected;
  } cases[] = {
      {"left", out, {true, false, false}, {200, 300}},
      {"centre", out, {false, true, false}, {(800 - tw) / 2, 300}},
      {"right, Rf 1: right end on the edge", out, {false, false, true}, {800 - tw, 300}},
      {"none down", out, {false, false, false}, {5, 300}},
      {"left and right: right wins", out, {true, false, true}, {800 - tw, 300}},
      {"portrait fractions", {600, 800}, {true, false, false}, {60, 720}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RenderedLabelPlace place =
        PlaceOutputLabel(c.output, text, style, f, ratio, 800, c.buttons);
    if (c.output == out) {
      EXPECT_EQ(place.text_width, tw);
    }
    EXPECT_NEAR(place.origin.x(), c.expected.x(), c.buttons.center ? 1 : 0);
    EXPECT_EQ(place.origin.y(), c.expected.y());
  }
  // Rf 0.5 puts the left end half way the free width.
  const RenderedLabelPlace half =
      PlaceOutputLabel({600, 800}, text, style, f, ratio, 800, {false, false, true});
  EXPECT_NEAR(half.origin.x(), (600 - half.text_width) / 2.0, 0.5);
  // A text wider than the picture, centred: both ends are cut off.
  const RenderedLabelPlace wide =
      PlaceOutputLabel({100, 80}, text, style, f, 0.5f, 800, {false, true, false});
  EXPECT_LT(wide.origin.x(), 0);
  EXPECT_GT(wide.origin.x() + wide.text_width, 100);
}

// Bounding box of the pixels that `pick` accepts.
template <typename Pick>
QRect BoxOf(const QImage& image, Pick pick) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (pick(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

// On grey 128, both mean more than half covered by white or by black letters.
bool IsWhite(QRgb c) { return qRed(c) > 192 && qGreen(c) > 192 && qBlue(c) > 192; }
bool IsDark(QRgb c) { return qRed(c) < 64 && qGreen(c) < 64 && qBlue(c) < 64; }

QImage GreyPicture(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(qRgb(128, 128, 128));
  return image;
}

TEST(LabelRenderTest, LettersLandInTheirCell) {
  LabelStyle style = TestStyle();
  LabelFractions f;
  f.landscape_x = 0.25f;
  f.landscape_y = 0.5f;
  QImage image = GreyPicture({400, 300});
  const float ratio = 24.0f / 300.0f;  // 24 points
  RenderLabel(image, "HIH", style, f, ratio, 400, {});
  const QFont font = LabelFont(style, 24);
  const QFontMetrics metrics(font);
  const QRect letters = BoxOf(image, IsWhite);
  ASSERT_FALSE(letters.isEmpty());
  const QRect cell(100, 150, metrics.horizontalAdvance("HIH"), metrics.height());
  EXPECT_TRUE(cell.contains(letters)) << letters.x() << "," << letters.y();
  // Capitals stand on the baseline, at most a pixel off when anti-aliased.
  EXPECT_NEAR(letters.bottom(), 150 + metrics.ascent() - 1, 1);
  // Only letters: outline and shadow off leave nothing darker than the picture.
  EXPECT_TRUE(BoxOf(image, IsDark).isEmpty());
}

TEST(LabelRenderTest, OutlineIsOnePixelAndShadowScales) {
  const LabelFractions f{0.25f, 0.25f, 0, 0, 0, 0};
  const float ratio = 24.0f / 300.0f;
  const QRgb grey = qRgb(128, 128, 128);
  auto touched = [grey](QRgb c) { return c != grey; };

  LabelStyle plain = TestStyle();
  QImage reference = GreyPicture({400, 300});
  RenderLabel(reference, "l", plain, f, ratio, 400, {});
  const QRect letter = BoxOf(reference, touched);
  ASSERT_FALSE(letter.isEmpty());
  EXPECT_TRUE(BoxOf(reference, IsDark).isEmpty());

  LabelStyle outlined = plain;
  outlined.outline = true;
  QImage image = GreyPicture({400, 300});
  RenderLabel(image, "l", outlined, f, ratio, 400, {});
  EXPECT_EQ(BoxOf(image, touched), letter.adjusted(-1, -1, 1, 1));
  EXPECT_FALSE(BoxOf(image, IsDark).isEmpty());
  EXPECT_FALSE(BoxOf(image, IsWhite).isEmpty());

  // Spread 3 drawn on a frame area 300 wide: 4 pixels on a 400-pixel output.
  LabelStyle shadowed = plain;
  shadowed.shadow = true;
  shadowed.spread = 3;
  image = GreyPicture({400, 300});
  RenderLabel(image, "l", shadowed, f, ratio, 300, {});
  EXPECT_EQ(BoxOf(image, touched), letter.adjusted(0, 0, 4, 4));

  // With both, the outline stays at one pixel and the shadow at its distance.
  shadowed.outline = true;
  image = GreyPicture({400, 300});
  RenderLabel(image, "l", shadowed, f, ratio, 300, {});
  EXPECT_EQ(BoxOf(image, touched), letter.adjusted(-1, -1, 4, 4));
}

TEST(LabelLayerTest, LayerHoldsTheTextPlusABlankWithItsEffects) {
  LabelStyle style = TestStyle();
  style.text_color = Qt::red;
  style.effect_color = Qt::blue;
  const QString text = "l";
  const QFont font = LabelFont(style, style.font_size);
  const QImage plain = DrawLabelLayer(text, style);
  const QFontMetrics metrics(font);
  EXPECT_EQ(plain.size(), QSize(metrics.horizontalAdvance("l "), metrics.height()));
  EXPECT_EQ(plain.pixel(plain.width() - 1, 0), qRgba(0, 0, 0, 0));  // cleared
  auto inked = [](QRgb c) { return qAlpha(c) > 0; };
  auto blue = [](QRgb c) { return qAlpha(c) > 0 && qBlue(c) > qRed(c); };
  const QRect letter = BoxOf(plain, inked);
  ASSERT_FALSE(letter.isEmpty());
  ASSERT_GE(letter.left(), 2);
  ASSERT_GE(letter.top(), 2);
  EXPECT_TRUE(BoxOf(plain, blue).isEmpty());

  // Outline copies at ±2 preview pixels, whatever the spread.
  style.outline = true;
  style.spread = 4;
  QImage layer = DrawLabelLayer(text, style);
  EXPECT_EQ(BoxOf(layer, inked), letter.adjusted(-2, -2, 2, 2));
  EXPECT_FALSE(BoxOf(layer, blue).isEmpty());

  // Shadow alone at the spread.
  style.outline = false;
  style.shadow = true;
  style.spread = 3;
  layer = DrawLabelLayer(text, style);
  EXPECT_EQ(BoxOf(layer, inked), letter.adjusted(0, 0, 3, 3));

  // Black effects are drawn as RGB 1,1,1 on the layer.
  style.outline = true;
  style.effect_color = Qt::black;
  layer = DrawLabelLayer(text, style);
  bool near_black = false, pure_black = false;
  for (int y = 0; y < layer.height(); ++y) {
    for (int x = 0; x < layer.width(); ++x) {
      const QRgb c = layer.pixel(x, y);
      if (qAlpha(c) != 255) continue;
      near_black |= c == qRgba(1, 1, 1, 255);
      pure_black |= c == qRgba(0, 0, 0, 255);
    }
  }
  EXPECT_TRUE(near_black);
  EXPECT_FALSE(pure_black);
}

}  // namespace
}  // namespace velmora
