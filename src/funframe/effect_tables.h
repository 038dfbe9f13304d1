#pragma once

// The fixed lists of the FX tab: colour filters, photo FX and layer effects, in list order (the
// index is the code stored in presets and layer files).

#include <array>
#include <cstdint>

namespace velmora {

struct ColorFilter {
  const char* caption;
  uint8_t red, green, blue;
};

// Entry 0 is white on purpose: at a strength above 0 it turns the photo toward gray.
// "Sepia " keeps its trailing blank: presets and translations match the caption as it is.
inline constexpr std::array<ColorFilter, 24> kColorFilterTable = {{
    {"None", 255, 255, 255},      {"Warm yellow", 234, 213, 17},   {"Warm", 221, 166, 9},
    {"Warmer", 221, 129, 0},      {"Warm orange", 228, 123, 16},   {"Hot", 219, 23, 22},
    {"Icy blue", 41, 190, 215},   {"Sky blue", 0, 169, 255},       {"Cool blue", 0, 101, 255},
    {"Deep sea", 40, 48, 215},    {"Grass green", 126, 232, 84},   {"Leaf green", 25, 188, 16},
    {"Deep emerald", 0, 131, 0},  {"Deep purple", 148, 25, 215},   {"Sepia ", 161, 114, 45},
    {"Old blue", 103, 108, 140},  {"Deep red", 255, 0, 0},         {"Deep blue", 0, 0, 255},
    {"Deep oker", 241, 200, 0},   {"Underwater", 0, 181, 162},     {"HiLight purple", 192, 0, 255},
    {"HiLight green", 0, 255, 0}, {"HiLight yellow", 240, 255, 0}, {"HiLight blue", 0, 255, 240},
}};

// What a photo FX does to the amount slider after it is applied.
enum class AmountSlider { kOn, kOff, kUnchanged };

struct PhotoFxInfo {
  const char* caption;
  AmountSlider amount;
  int default_layer_effect;  // selected in the layer effect list when auto-select is on
};

inline constexpr std::array<PhotoFxInfo, 23> kPhotoFxTable = {{
    {"No photo FX", AmountSlider::kUnchanged, 0},
    {"Gaussian blur", AmountSlider::kOn, 4},
    {"Edge (Sobel)", AmountSlider::kOff, 15},
    {"Edge (Contrast)", AmountSlider::kOff, 21},
    {"Outline", AmountSlider::kUnchanged, 21},
    {"Posterize", AmountSlider::kOn, 9},
    {"Unsharpen", AmountSlider::kOff, 4},
    {"Auto optimize 1", AmountSlider::kOn, 29},
    {"Auto optimize 2", AmountSlider::kOn, 29},
    {"Auto optimize 3", AmountSlider::kOn, 29},
    {"Emboss", AmountSlider::kOff, 37},
    {"High Pass 1", AmountSlider::kOff, 16},
    {"Hig hPass 2", AmountSlider::kOff, 16},
    {"Low Pass 1", AmountSlider::kOff, 16},
    {"Low Pass 2", AmountSlider::kOff, 16},
    {"Closing", AmountSlider::kOn, 37},
    {"Convert to BW (FloydSteinberg)", AmountSlider::kOff, 4},
    {"Convert to BW (Ordered)", AmountSlider::kOff, 4},
    {"Convert To 'x' colors", AmountSlider::kOn, 0},
    {"Motion Blur", AmountSlider::kOn, 11},
    {"Wave", AmountSlider::kOn, 0},
    {"Solarize", AmountSlider::kOff, 34},
    {"Speed", AmountSlider::kOn, 37},
}};

inline constexpr std::array<const char*, 38> kLayerEffectNames = {
    "No layer effect",
    "Add (Additive)",
    "Sub (Difference)",
    "Divide",
    "Multiply",
    "OR",
    "AND",
    "XOR",
    "Lighten",
    "Darken",
    "Average",
    "Screen",
    "Negation",
    "Exclusion",
    "Overlay",
    "Hard Light",
    "Soft Light",
    "Cross-Fader",
    "Color Edge",
    "Color Burn",
    "Inverse Color Dodge",
    "Inverse Color Burn",
    "Soft Dodge",
    "Soft Burn",
    "Reflect",
    "Glow",
    "Freeze",
    "Eat",
    "Subtractive",
    "Interpolation",
    "Stamp",
    "Red",
    "Green",
    "Blue",
    "Hue",
    "Saturation",
    "Color",
    "Luminosity",
};

inline constexpr int kColorFilterCount = 24;
inline constexpr int kPhotoFxCount = 23;
inline constexpr int kLayerEffectCount = 38;
inline constexpr int kColorBlendMode = 36;  // the fixed mode of the filter layer

}  // namespace velmora
