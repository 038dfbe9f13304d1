/*
 * Tests FunEditor's handlers: how choosing a photo FX, a layer effect, a colour filter and the
 * tone sliders sets the controls and the FX and filter layers of its canvas. The fixture loads an
 * 80 x 60 gradient at full size, while the first test shows that before any load every handler
 * leaves the empty canvas alone. The last test checks that Flatten's kept composite never goes
 * stale after a change.
 */
#include "funframe/fun_editor.h"

#include <gtest/gtest.h>

#include <functional>

#include "funframe/effect_tables.h"

namespace velmora {
namespace {

// A gradient, so blur, tone and filter changes all alter pixel values.
QImage Photo() {
  QImage image(80, 60, QImage::Format_RGB32);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 80; ++x) image.setPixel(x, y, qRgb(x * 3, 200 - y * 2, 90));
  }
  return image;
}

class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadRequest r;
    r.mode = LoadMode::kFull;
    ASSERT_TRUE(editor.LoadPicture(Photo(), "photo.jpg", r).ok);
  }
  FunEditor editor;
};

TEST(EditorBeforeLoad, HandlersDoNothing) {
  FunEditor editor;
  editor.ChoosePhotoFx(1);
  editor.SetFilterBar(100);
  editor.ResetFX();
  EXPECT_FALSE(editor.loaded());
  EXPECT_EQ(editor.canvas().layer_count(), 0);
}

TEST_F(Editor, GaussianBlurSelectsMultiplyAndResetsTheAdjustments) {
  editor.SetBrightnessBar(50);
  editor.SetSaturateBar(100);
  // With auto-select on, FX 1 chooses layer effect 4 and sets brightness and saturation back to
  // their neutral 0 and 255, undoing the two slider moves above.
  editor.ChoosePhotoFx(1);
  const EffectControls& c = editor.controls();
  EXPECT_EQ(c.layer_effect, 4);
  EXPECT_EQ(c.tone.brightness, 0);
  EXPECT_EQ(c.tone.saturation, 255);
  EXPECT_TRUE(c.amount_enabled);
  const CanvasLayer& fx = editor.canvas().layer(kFxLayer);
  EXPECT_TRUE(fx.visible);
  EXPECT_EQ(fx.blend_mode, 4);
  EXPECT_EQ(fx.opacity, 255);
  EXPECT_NE(fx.bitmap, editor.canvas().photo_image());

  // Auto-select off keeps the chosen layer effect.
  editor.SetAutoselect(false);
  editor.ChooseLayerEffect(11);
  // FX 2 disables the amount slider, yet the blend mode stays 11 because auto-select is off.
  editor.ChoosePhotoFx(2);
  EXPECT_EQ(editor.canvas().layer(kFxLayer).blend_mode, 11);
  EXPECT_FALSE(editor.controls().amount_enabled);
}

TEST_F(Editor, BlackAndWhiteShowsAtTransparency128) {
  editor.ChoosePhotoFx(17);
  EXPECT_EQ(editor.controls().transparency, 128);
  // Opacity is 255 minus the transparency: 255 - 128 = 127.
  EXPECT_EQ(editor.canvas().layer(kFxLayer).opacity, 127);
  editor.ChoosePhotoFx(0);
  EXPECT_EQ(editor.controls().transparency, 0);
  EXPECT_FALSE(editor.canvas().layer(kFxLayer).visible);
}

TEST_F(Editor, AdjustmentsAlwaysStartFromTheFxPicture) {
  editor.ChoosePhotoFx(13);
  const QImage fx = editor.canvas().fx_image();
  editor.SetSaturateBar(0);
  const QImage gray = editor.canvas().layer(kFxLayer).bitmap;
  EXPECT_EQ(qRed(gray.pixel(40, 30)), qGreen(gray.pixel(40, 30)));
  EXPECT_EQ(editor.Labels().saturation, "Saturation: -50");
  // 255 is neutral saturation, so an exact match with fx_image proves each adjustment is computed
  // afresh from the FX picture, not from the previous result.
  editor.SetSaturateBar(255);
  EXPECT_EQ(editor.canvas().layer(kFxLayer).bitmap, fx);  // back exactly, not a gray copy
}

TEST_F(Editor, FilterStrengthZeroHidesAndDeepRedColoursFully) {
  editor.SelectColorFilter(16);
  // Strength 0 hides the filter layer, so the composite is the photo alone.
  editor.SetFilterBar(0);
  EXPECT_FALSE(editor.canvas().layer(kFilterLayer).visible);
  EXPECT_EQ(editor.canvas().Flatten(), editor.canvas().photo_image());
  editor.SetFilterBar(255);
  const CanvasLayer& filter = editor.canvas().layer(kFilterLayer);
  EXPECT_TRUE(filter.visible);
  EXPECT_EQ(filter.blend_mode, 36);
  const QRgb out = editor.canvas().Flatten().pixel(40, 30);
  EXPECT_GT(qRed(out), qGreen(out));
  EXPECT_EQ(qGreen(out), qBlue(out));  // pure red hue
}

TEST_F(Editor, ResetLayerButtonWhitensTheFilterButKeepsTheFxPicture) {
  editor.ChoosePhotoFx(21);
  editor.SelectColorFilter(5);
  editor.SetFilterBar(100);
  editor.SetContrastBar(80);
  // The filter, FX and contrast go back to 0, while the white filter bitmap keeps the earlier
  // strength of 100 as its alpha.
  editor.ResetFXLayer(true);
  EXPECT_EQ(editor.controls().color_filter, 0);
  EXPECT_EQ(editor.controls().photo_fx, 0);
  EXPECT_EQ(editor.controls().tone.contrast, 0);
  EXPECT_TRUE(editor.canvas().layer(kFxLayer).visible);
  EXPECT_EQ(editor.canvas().layer(kFilterLayer).bitmap.pixel(0, 0), qRgba(255, 255, 255, 100));
}

TEST_F(Editor, ResetRebuildsTheLayersAndKeepsTheStrengthAndAmount) {
  editor.SetBlurBar(50);
  editor.ChoosePhotoFx(1);
  editor.SetFilterBar(99);
  // ResetFX rebuilds the three fixed layers with FX and filter hidden, but keeps the filter
  // strength and the amount set by the blur bar.
  editor.ResetFX();
  EXPECT_EQ(editor.canvas().layer_count(), 3);
  EXPECT_FALSE(editor.canvas().layer(kFxLayer).visible);
  EXPECT_FALSE(editor.canvas().layer(kFilterLayer).visible);
  EXPECT_EQ(editor.controls().filter_strength, 99);
  EXPECT_EQ(editor.controls().amount, 50);
  EXPECT_EQ(editor.controls().photo_fx, 0);
}

TEST_F(Editor, FxLayerCarriesTheMaskThroughToneChanges) {
  // The photo's mask cuts the FX layer too, also after an adjustment rebuilt its picture.
  FunCanvas& canvas = editor.canvas();
  CanvasLayer& photo = canvas.layer(kPhotoLayer);
  // A fully transparent photo with has_alpha set. The FX layer must take over that alpha, so the
  // composite at (10, 10) shows the white background.
  photo.bitmap = photo.bitmap.convertToFormat(QImage::Format_ARGB32);
  photo.bitmap.fill(qRgba(0, 0, 0, 0));
  photo.has_alpha = true;
  editor.ChoosePhotoFx(2);
  editor.SetBrightnessBar(40);
  EXPECT_TRUE(canvas.layer(kFxLayer).has_alpha);
  EXPECT_EQ(qAlpha(canvas.layer(kFxLayer).bitmap.pixel(10, 10)), 0);
  EXPECT_EQ(canvas.Flatten().pixel(10, 10), qRgb(255, 255, 255));
}

TEST_F(Editor, UndoTakesBackAnFx) {
  editor.ChoosePhotoFx(10);
  ASSERT_TRUE(editor.canvas().layer(kFxLayer).visible);
  ASSERT_TRUE(editor.canvas().Undo());
  EXPECT_FALSE(editor.canvas().layer(kFxLayer).visible);
}

// Flatten keeps the layers below the last changed one between calls. Whatever changes next,
// above or below that point, in place or by a handler, the picture must be the one a canvas
// without that memory draws.
TEST_F(Editor, FlattenAfterEachChangeEqualsAFreshComposite) {
  editor.ChoosePhotoFx(13);
  editor.SelectColorFilter(14);
  FunCanvas& canvas = editor.canvas();
  QImage art(20, 10, QImage::Format_ARGB32);
  art.fill(qRgba(250, 30, 30, 180));
  // Adds a fourth, semi-transparent layer above the filter by copying the FX layer's settings and
  // giving it a small red bitmap, so changes both below and above it are covered.
  canvas.layers().push_back(canvas.layer(kFxLayer));
  canvas.layers().back().bitmap = art;
  canvas.layers().back().has_alpha = true;
  canvas.layers().back().display_size = art.size();
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"filter strength", [&] { editor.SetFilterBar(120); }},
      {"filter strength again", [&] { editor.SetFilterBar(40); }},
      {"nothing", [] {}},
      {"transparency", [&] { editor.SetTransBar(70); }},
      {"brightness", [&] { editor.SetBrightnessBar(-60); }},
      {"photo pixels written in place", [&] { canvas.layer(kPhotoLayer).bitmap.fill(Qt::blue); }},
      {"filter strength after the photo", [&] { editor.SetFilterBar(200); }},
      {"FX layer hidden", [&] { canvas.layer(kFxLayer).visible = false; }},
      {"artwork moved", [&] { canvas.layer(3).pos_x = 30; }},
      {"layer effect", [&] { editor.ChooseLayerEffect(2); }},
      {"filter strength after the effect", [&] { editor.SetFilterBar(90); }},
      {"artwork removed", [&] { ASSERT_TRUE(canvas.DeleteLayer(3)); }},
  };
  // Each step is checked against a copy that flattens from scratch; a stale kept composite shows
  // as a mismatch naming the step.
  for (const auto& [name, change] : steps) {
    change();
    const FunCanvas fresh = canvas;  // a copy starts without the kept composite
    EXPECT_EQ(canvas.Flatten(), fresh.Flatten()) << "after: " << name;
  }
}

}  // namespace
}  // namespace velmora
