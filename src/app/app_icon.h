#pragma once

#include <QIcon>
#include <QPixmap>

namespace velmora {

// The program's icon, drawn as data/icons/velmora.svg draws it: a wooden picture frame showing
// a landscape with a date label in its corner.
QPixmap AppIconPixmap(int size);
QIcon AppIcon();

}  // namespace velmora
