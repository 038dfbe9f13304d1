#pragma once

// sRGB channel values in linear light, for measures of how light or how coloured a pixel is.

#include <array>
#include <cmath>

namespace velmora {

// Channel values 0..255 in linear light, 0..1 (the sRGB transfer curve undone).
inline const std::array<double, 256>& LinearLight() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const double c = i / 255.0;
      t[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return t;
  }();
  return table;
}

}  // namespace velmora
