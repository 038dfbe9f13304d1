#include "imaging/attention.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "imaging/imaging_init.h"
#include "imaging/vips_module.h"

namespace velmora {
namespace {

// A grey scene with a subject: a red and yellow checker (edges and strong colour) or a plain
// skin-coloured patch.
QImage Scene(QSize size, const QRect& subject, bool skin) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(qRgb(110, 120, 135));
  QPainter painter(&picture);
  if (skin) {
    painter.fillRect(subject, QColor(224, 172, 140));
  } else {
    for (int y = subject.top(); y <= subject.bottom(); y += 12) {
      for (int x = subject.left(); x <= subject.right(); x += 12) {
        const bool odd = ((x - subject.left()) / 12 + (y - subject.top()) / 12) % 2 != 0;
        painter.fillRect(QRect(x, y, 12, 12) & subject,
                         odd ? QColor(230, 30, 20) : QColor(250, 220, 30));
      }
    }
  }
  return picture;
}

// The attention centre is our own scoring of what libvips' attention scores; it must land on
// the subject, where libvips' smartcrop does, for subjects at edges, in corners and in the
// middle.
TEST(AttentionTest, FindsTheSubjectWhereLibvipsDoes) {
  ASSERT_TRUE(InitImaging());
  const internal::VipsModule* vips = internal::Vips();
  ASSERT_NE(vips, nullptr);
  struct Case {
    const char* what;
    QSize size;
    QRect subject;
    bool skin;
  };
  const Case cases[] = {
      {"checker at the left edge", {600, 400}, {0, 150, 90, 100}, false},
      {"checker in the top right corner", {600, 400}, {500, 0, 100, 80}, false},
      {"checker low in a portrait", {300, 500}, {100, 400, 90, 90}, false},
      {"skin patch right of the middle", {640, 360}, {420, 130, 80, 100}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QImage picture = Scene(c.size, c.subject, c.skin);
    const QPointF ours = AttentionCentre(picture);
    const QPointF at(ours.x() * c.size.width(), ours.y() * c.size.height());
    EXPECT_TRUE(c.subject.adjusted(-20, -20, 20, 20).contains(at.toPoint()))
        << at.x() << "," << at.y();
    const std::optional<QPointF> theirs = vips->attention(picture);
    ASSERT_TRUE(theirs.has_value());
    EXPECT_NEAR(ours.x(), (theirs->x() + 0.5) / c.size.width(), 0.12);
    EXPECT_NEAR(ours.y(), (theirs->y() + 0.5) / c.size.height(), 0.12);
  }
  // Nothing of interest: a flat picture gives some point, never a failure.
  QImage flat(200, 100, QImage::Format_RGB32);
  flat.fill(Qt::darkGray);
  const QPointF centre = AttentionCentre(flat);
  EXPECT_TRUE(QRectF(0, 0, 1, 1).contains(centre));
}

}  // namespace
}  // namespace velmora
