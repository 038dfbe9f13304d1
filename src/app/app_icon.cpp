#include "app/app_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace velmora {

QPixmap AppIconPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 256.0, size / 256.0);  // drawn in the 256-unit space of the SVG

  QLinearGradient wood(12, 28, 244, 228);
  wood.setColorAt(0, QColor(0x8a, 0x5a, 0x2b));
  wood.setColorAt(0.5, QColor(0x5e, 0x3a, 0x18));
  wood.setColorAt(1, QColor(0x3f, 0x26, 0x10));
  p.setPen(Qt::NoPen);
  p.setBrush(wood);
  p.drawRoundedRect(QRectF(12, 28, 232, 200), 22, 22);
  p.setBrush(QColor(0xf4, 0xef, 0xe6));
  p.drawRoundedRect(QRectF(34, 50, 188, 156), 6, 6);

  QLinearGradient sky(0, 58, 0, 198);
  sky.setColorAt(0, QColor(0x2f, 0x7d, 0xd1));
  sky.setColorAt(1, QColor(0xf8, 0xc2, 0x7a));
  p.setBrush(sky);
  p.drawRect(QRectF(42, 58, 172, 140));
  p.setBrush(QColor(0xff, 0xf3, 0xc4));
  p.drawEllipse(QPointF(170, 104), 20, 20);

  QPainterPath hill;
  hill.moveTo(42, 166);
  hill.quadTo(92, 120, 142, 156);
  hill.quadTo(192, 192, 214, 146);
  hill.lineTo(214, 198);
  hill.lineTo(42, 198);
  hill.closeSubpath();
  p.setBrush(QColor(0x3c, 0x9d, 0x3c));
  p.drawPath(hill);
  QPainterPath field;
  field.moveTo(42, 182);
  field.quadTo(112, 160, 214, 178);
  field.lineTo(214, 198);
  field.lineTo(42, 198);
  field.closeSubpath();
  p.setBrush(QColor(0x2e, 0x7d, 0x32));
  p.drawPath(field);

  p.setBrush(QColor(0, 0, 0, 115));
  p.drawRoundedRect(QRectF(50, 172, 74, 18), 3, 3);
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(56, 179, 62, 4), 2, 2);
  return pixmap;
}

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(AppIconPixmap(size));
  return icon;
}

}  // namespace velmora
