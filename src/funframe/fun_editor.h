#pragma once

// The fun frame editor's effect state: the FX tab's controls and the handlers they run, over
// one FunCanvas. Setting a control here behaves as the window's control does when code sets
// it: a slider clamps and runs its handler when its position changes; of the lists only the
// colour filter list runs its handler (SelectColorFilter), the others just hold the index.

#include <QString>

#include "funframe/fun_canvas.h"
#include "funframe/tone.h"

namespace velmora {

struct EffectControls {
  int color_filter = 0;      // PhotoColorBox, -1 when nothing is selected
  int filter_strength = 64;  // FilterBar 0..255
  int photo_fx = 0;          // PhotoFXBox 0..22, -1 when nothing is selected
  int amount = 30;           // BlurBar 0..100
  bool amount_enabled = true;
  int layer_effect = 0;  // EffectBox 0..37, -1 when nothing is selected
  ToneSettings tone;
  int transparency = 0;  // TransBar 0..255; FX layer opacity = 255 - transparency
  bool autoselect = true;
};

class FunEditor {
 public:
  FunCanvas& canvas() { return canvas_; }
  const FunCanvas& canvas() const { return canvas_; }
  const EffectControls& controls() const { return controls_; }
  bool loaded() const { return canvas_.loaded(); }

  // Loads a photo with the filter layer at the current strength.
  LoadResult LoadInFun(LoadRequest request);
  LoadResult LoadPicture(const QImage& picture, const QString& source_path, LoadRequest request);
  // A later snapshot replaces the photo (FunCanvas::ReplacePhoto) and gets the current photo FX.
  bool ReplacePhoto(const QImage& picture);

  // Sliders set from code (or by the user): clamp, and run the handler on a change.
  void SetFilterBar(int value);
  void SetBlurBar(int value);
  void SetSaturateBar(int value);
  void SetGammaBar(int value);
  void SetContrastBar(int value);
  void SetBrightnessBar(int value);
  void SetTransBar(int value);
  void SetAutoselect(bool on) { controls_.autoselect = on; }

  // A click on the colour filter list (also from code): selects and runs SetFilterAlpha.
  void SelectColorFilter(int index);
  // The user's choice in the photo FX or layer effect list (runs the handler); code that
  // only sets the index uses SetPhotoFxIndex / SetLayerEffectIndex.
  void ChoosePhotoFx(int code);
  void ChooseLayerEffect(int code);
  void SetPhotoFxIndex(int code);
  void SetLayerEffectIndex(int code);

  // The handlers.
  void SetFilterAlpha();
  void PhotoFX();
  void LayerEffect();
  void SaturateGamma();
  void SetLayerTransparency();
  void ResetFXLayer(bool from_reset_button);
  void ResetFX();

  bool adjust_suppressed() const { return adjust_suppressed_; }
  void set_adjust_suppressed(bool on) { adjust_suppressed_ = on; }

  // The value labels as the FX tab shows them (English captions unless given).
  ToneLabels Labels() const;
  void SetLabelCaptions(QString saturation, QString contrast, QString brightness, QString gamma);

 private:
  FunCanvas canvas_;
  EffectControls controls_;
  bool adjust_suppressed_ = false;
  QString captions_[4] = {QStringLiteral("Saturation"), QStringLiteral("Contrast"),
                          QStringLiteral("Brightness"), QStringLiteral("Gamma")};
};

}  // namespace velmora
