#pragma once

// Controls carry the names the language files and skins address them by.

#include <QObject>
#include <QString>

namespace velmora {

// `widget` with its object name set to `name`; for building a control in one expression.
template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace velmora
