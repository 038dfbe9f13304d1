#pragma once

#include <QString>

#include "core/settings.h"

class QWidget;

namespace velmora {

// The twelve looks in Skin menu order.
inline constexpr const char* kSkinNames[kSkinCount] = {
    "Bionix",   "GameStyle", "iMetal dark", "IPX",    "Optima",  "FineVector",
    "VisionEx", "Cooller",   "2010 Black",  "iMetal", "Mercury", "Smart style"};

// The style sheet of skin `index` (0..11) from the program's resources; empty for any other
// index.
QString SkinStyleSheet(int index);

// Gives the whole application the look of skin `index`; dialogs built later get it too.
void ActivateSkin(int index);

}  // namespace velmora
