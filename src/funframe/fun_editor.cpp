/*
 * FunEditor keeps the editor's slider and choice settings in controls_ and turns each change into
 * work on its FunCanvas. Loads pass the current filter slider into the canvas load, and
 * ReplacePhoto runs the photo FX on the new picture. Slider setters clamp their value and run
 * their effect only when the position really moved. PhotoFX rebuilds the FX layer from the photo
 * and then reapplies blend mode and opacity. SaturateGamma always works from the stored FX image,
 * and adjust_suppressed_ stops it while several tone sliders are reset together.
 */
#include "funframe/fun_editor.h"

#include <algorithm>

#include "funframe/effect_tables.h"
#include "funframe/photo_fx.h"

namespace velmora {

LoadResult FunEditor::LoadInFun(LoadRequest request) {
  // The filter slider replaces whatever strength the request carried, so the rebuilt filter layer
  // matches the slider.
  request.filter_strength = controls_.filter_strength;
  return canvas_.LoadInFun(request);
}

LoadResult FunEditor::LoadPicture(const QImage& picture, const QString& source_path,
                                  LoadRequest request) {
  request.filter_strength = controls_.filter_strength;
  return canvas_.LoadPicture(picture, source_path, request);
}

bool FunEditor::ReplacePhoto(const QImage& picture) {
  // False when nothing is loaded or the picture is empty; then no FX runs.
  if (!canvas_.ReplacePhoto(picture)) return false;
  PhotoFX();
  return true;
}

namespace {
// A slider's position after a set from code: clamped; true when it moved.
bool Move(int* position, int value, int lo, int hi) {
  // Clamping comes before the comparison: setting 300 on a 0..255 bar already at 255 returns false
  // and triggers nothing.
  value = std::clamp(value, lo, hi);
  if (*position == value) return false;
  *position = value;
  return true;
}
}  // namespace

void FunEditor::SetFilterBar(int v) {
  if (Move(&controls_.filter_strength, v, 0, 255)) SetFilterAlpha();
}
void FunEditor::SetBlurBar(int v) {
  if (Move(&controls_.amount, v, 0, 100)) PhotoFX();
}
void FunEditor::SetSaturateBar(int v) {
  if (Move(&controls_.tone.saturation, v, 0, 512)) SaturateGamma();
}
void FunEditor::SetGammaBar(int v) {
  if (Move(&controls_.tone.gamma, v, 50, 300)) SaturateGamma();
}
void FunEditor::SetContrastBar(int v) {
  if (Move(&controls_.tone.contrast, v, -224, 255)) SaturateGamma();
}
void FunEditor::SetBrightnessBar(int v) {
  if (Move(&controls_.tone.brightness, v, -200, 200)) SaturateGamma();
}
void FunEditor::SetTransBar(int v) {
  if (Move(&controls_.transparency, v, 0, 255)) SetLayerTransparency();
}

void FunEditor::SelectColorFilter(int index) {
  // An index outside the table becomes -1, which SetFilterAlpha shows as no filter.
  controls_.color_filter = index >= 0 && index < kColorFilterCount ? index : -1;
  SetFilterAlpha();
}

void FunEditor::ChoosePhotoFx(int code) {
  SetPhotoFxIndex(code);
  PhotoFX();
}

void FunEditor::ChooseLayerEffect(int code) {
  SetLayerEffectIndex(code);
  LayerEffect();
}

void FunEditor::SetPhotoFxIndex(int code) {
  controls_.photo_fx = code >= 0 && code < kPhotoFxCount ? code : -1;
}

void FunEditor::SetLayerEffectIndex(int code) {
  controls_.layer_effect = code >= 0 && code < kLayerEffectCount ? code : -1;
}

void FunEditor::SetFilterAlpha() {
  if (!canvas_.loaded()) return;
  CanvasLayer& filter = canvas_.layer(kFilterLayer);
  // No colour selected (a preset naming an entry the list lacks) shows no filter.
  if (controls_.filter_strength >= 1 && controls_.color_filter >= 0) {
    const ColorFilter& c = kColorFilterTable[size_t(controls_.color_filter)];
    QImage fill(canvas_.canvas_size(), QImage::Format_ARGB32);
    // The fill's alpha is the filter strength, so the default 64 gives a tint about a quarter
    // opaque.
    fill.fill(qRgba(c.red, c.green, c.blue, controls_.filter_strength));
    filter.bitmap = fill;
    filter.has_alpha = true;
    filter.display_size = fill.size();
    filter.visible = true;
  } else {
    filter.visible = false;
  }
}

void FunEditor::PhotoFX() {
  if (!canvas_.loaded()) return;
  const int code = controls_.photo_fx;
  const int amount = controls_.amount;
  // Only a real effect code records an undo step; 0 or -1 just clears the FX layer.
  if (code >= 1) canvas_.SaveUndoStep();
  // The FX layer first gets the plain photo, so for a code below 1 it ends hidden but holding the
  // photo.
  canvas_.SetFxPicture(canvas_.photo_image());
  if (controls_.autoselect && code >= 0 && code < kPhotoFxCount) {
    SetLayerEffectIndex(kPhotoFxTable[size_t(code)].default_layer_effect);
  }
  // This reaches SetLayerTransparency only when the bar moved off another value, leaving opacity
  // at 255.
  SetTransBar(0);
  if (code < 1) {
    canvas_.layer(kFxLayer).visible = false;
    return;
  }
  const QImage result = ApplyPhotoFx(canvas_.photo_image(), code, amount, canvas_.canvas_width());
  canvas_.SetFxPicture(result);
  switch (kPhotoFxTable[size_t(code)].amount) {
    case AmountSlider::kOn:
      controls_.amount_enabled = true;
      break;
    case AmountSlider::kOff:
      controls_.amount_enabled = false;
      break;
    case AmountSlider::kUnchanged:
      break;
  }
  // For these two codes the bar starts at 128, giving an opacity of 127 once SetLayerTransparency
  // runs below.
  if (code == 16 || code == 17) SetTransBar(128);
  canvas_.set_selected_layer(kFxLayer);
  // This sets opacity to 255, so SetLayerTransparency must follow it to bring back the slider's
  // opacity.
  ResetFXLayer(false);
  LayerEffect();
  SetLayerTransparency();
  canvas_.layer(kFxLayer).visible = true;
  // The layer's bitmap becomes the stored FX image, the base that every later SaturateGamma starts
  // from.
  canvas_.set_fx_image(canvas_.layer(kFxLayer).bitmap);
}

void FunEditor::LayerEffect() {
  if (!canvas_.loaded()) return;
  // A layer effect of -1 (none) becomes blend mode 0.
  canvas_.layer(kFxLayer).blend_mode = std::max(0, controls_.layer_effect);
}

void FunEditor::SetLayerTransparency() {
  if (!canvas_.loaded()) return;
  // Transparency inverts into opacity: 0 gives 255, 128 gives 127.
  canvas_.layer(kFxLayer).opacity = 255 - controls_.transparency;
}

void FunEditor::SaturateGamma() {
  if (adjust_suppressed_ || !canvas_.loaded()) return;
  // Always from the FX picture, never from the previous adjustment's result.
  canvas_.SetFxPicture(ApplyAdjustments(canvas_.fx_image(), controls_.tone));
}

void FunEditor::ResetFXLayer(bool from_reset_button) {
  // This keeps the four setters below from each running SaturateGamma.
  adjust_suppressed_ = true;
  SetGammaBar(100);
  SetSaturateBar(255);
  SetContrastBar(0);
  SetBrightnessBar(0);
  adjust_suppressed_ = false;
  // Only the reset button also picks colour filter 0 and photo FX 0, then runs one adjustment with
  // the neutral tone values.
  if (from_reset_button) {
    SelectColorFilter(0);
    SetPhotoFxIndex(0);
    SaturateGamma();
  }
  if (canvas_.loaded()) canvas_.layer(kFxLayer).opacity = 255;
}

void FunEditor::ResetFX() {
  if (!canvas_.loaded()) return;
  // The layers are rebuilt from the photo before suppression ends, so no adjustment runs on layers
  // that are about to be replaced.
  adjust_suppressed_ = true;
  SetBrightnessBar(0);
  SetContrastBar(0);
  SetSaturateBar(255);
  SetGammaBar(100);
  SetLayerEffectIndex(0);
  SetPhotoFxIndex(0);
  SelectColorFilter(0);
  canvas_.RebuildLayers(controls_.filter_strength);
  adjust_suppressed_ = false;
}

ToneLabels FunEditor::Labels() const {
  // captions_ keeps the order saturation, contrast, brightness, gamma, matching SetLabelCaptions.
  return AdjustmentLabels(controls_.tone, captions_[0], captions_[1], captions_[2], captions_[3]);
}

void FunEditor::SetLabelCaptions(QString saturation, QString contrast, QString brightness,
                                 QString gamma) {
  captions_[0] = std::move(saturation);
  captions_[1] = std::move(contrast);
  captions_[2] = std::move(brightness);
  captions_[3] = std::move(gamma);
}

}  // namespace velmora
