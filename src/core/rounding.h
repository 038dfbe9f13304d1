#pragma once

#include <cmath>
#include <cstdint>

namespace velmora {

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline long long RoundHalfEven(double value) {
  return static_cast<long long>(std::nearbyint(value));  // default FE_TONEAREST is half-even
}

// numerator / denominator rounded to the nearest integer, halves to even, computed exactly
// (a pixel size like 1200 × 800 / 1600 must not land a hair off its half in floating point).
inline long long RoundRatio(long long numerator, long long denominator) {
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  long long quotient = numerator / denominator;
  long long remainder = numerator % denominator;
  if (remainder < 0) {  // floor division
    quotient -= 1;
    remainder += denominator;
  }
  const long long twice = 2 * remainder;
  if (twice > denominator || (twice == denominator && (quotient % 2) != 0)) quotient += 1;
  return quotient;
}

}  // namespace velmora
