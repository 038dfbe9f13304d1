#pragma once

#include <cmath>

namespace velmora {

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline long long RoundHalfEven(double value) {
  return static_cast<long long>(std::nearbyint(value));  // default FE_TONEAREST is half-even
}

}  // namespace velmora
