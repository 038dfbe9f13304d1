// Draws the pictures of the four fun frame libraries into a Resources folder:
//   make_resources DIR   (writes DIR/Frame, DIR/Mask, DIR/Artwork, DIR/Callout)
// Run by hand after changing a drawing; the PNGs it writes are committed in data/Resources.
// Frames are drawn at 1920 x 1280 (they are stretched to the canvas, so a 3:2 drawing keeps
// its borders even on 4:3 and 16:9 canvases); masks at 1200 x 800; artwork and callouts at
// their own sizes, since they keep them on the canvas.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cmath>
#include <functional>

#include "imaging/filters.h"

namespace {

// Frames are drawn at one fixed 3:2 size; every window and band inset below is measured in these
// pixels, so changing either value moves every border.
constexpr int kFrameW = 1920, kFrameH = 1280;
// Output folder read by Save; main must set it before any drawing function runs.
QString g_out;

// Writes to g_out/kind/name.png, so the kind subfolder must already exist. qFatal stops the whole
// run on the first failed write, rather than leaving a partial set of resources.
void Save(const QImage& image, const QString& kind, const QString& name) {
  const QString path = g_out + "/" + kind + "/" + name + ".png";
  if (!image.save(path)) qFatal("cannot write %s", qPrintable(path));
}

// Starts from fully transparent pixels, so any area the drawing does not touch stays see-through
// in the saved PNG.
QImage Canvas(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// Shapes that overlap (a cloud's puffs) merged into one outline.
QPainterPath Ellipse(QRectF r) {
  QPainterPath p;
  p.addEllipse(r);
  return p;
}
// Folds the parts into one outline by uniting each in turn with the running result, which starts
// empty. When outlined, the shape then gets a single outer edge with no seams where parts overlap.
// An empty list yields an empty path.
QPainterPath Union(std::initializer_list<QPainterPath> parts) {
  QPainterPath acc;
  for (const QPainterPath& part : parts) acc = acc.united(part);
  return acc;
}

// Symmetric about the vertical centre line: starts at the notch (w/2, 0.28h), runs round the left
// lobe down to the tip (w/2, h), then mirrors up the right lobe back to the notch. It fills the
// whole rect, so a square rect gives a heart as tall as it is wide.
QPainterPath Heart(QRectF r) {
  QPainterPath p;
  const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
  p.moveTo(x + w / 2, y + h * 0.28);
  p.cubicTo(x + w * 0.5, y, x, y, x, y + h * 0.32);
  p.cubicTo(x, y + h * 0.6, x + w * 0.35, y + h * 0.75, x + w / 2, y + h);
  p.cubicTo(x + w * 0.65, y + h * 0.75, x + w, y + h * 0.6, x + w, y + h * 0.32);
  p.cubicTo(x + w, y, x + w * 0.5, y, x + w / 2, y + h * 0.28);
  return p;
}

// Alternates outer and inner radius over 2*points vertices, each step turning 180/points degrees.
// For points = 5 the step is 36 degrees, and the default turn of -90 puts the first outer tip
// straight up, since Qt's y axis points down.
QPainterPath Star(QPointF c, double outer, double inner, int points, double turn = -90) {
  QPainterPath p;
  for (int i = 0; i < points * 2; ++i) {
    const double a = (turn + i * 180.0 / points) * M_PI / 180;
    const double r = i % 2 ? inner : outer;
    const QPointF q(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    i == 0 ? p.moveTo(q) : p.lineTo(q);
  }
  p.closeSubpath();
  return p;
}

// Places sides vertices evenly on a circle of radius r, starting at angle turn. With sides = 4 and
// turn = 0 the corners lie right, below, left and above, which gives a diamond.
QPainterPath Polygon(QPointF c, double r, int sides, double turn) {
  QPainterPath p;
  for (int i = 0; i < sides; ++i) {
    const double a = (turn + i * 360.0 / sides) * M_PI / 180;
    const QPointF q(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    i == 0 ? p.moveTo(q) : p.lineTo(q);
  }
  p.closeSubpath();
  return p;
}

// A frame: `paint_border` fills the whole picture, then `window` is cut out transparent.
void Frame(const QString& name, const std::function<void(QPainter&)>& paint_border,
           const QPainterPath& window, const std::function<void(QPainter&)>& over = {}) {
  // Each frame fills the border first, then cuts the window. The Clear mode makes the window
  // pixels transparent whatever the border painted there. SourceOver is restored before `over`
  // runs; otherwise its strokes would erase instead of paint.
  QImage image = Canvas(kFrameW, kFrameH);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  paint_border(p);
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.fillPath(window, Qt::transparent);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (over) over(p);
  p.end();
  Save(image, "Frame", name);
}

// Window rect with the same inset on all four sides, so a border of `inset` pixels surrounds it.
QPainterPath RectWindow(double inset) {
  QPainterPath w;
  w.addRect(QRectF(inset, inset, kFrameW - 2 * inset, kFrameH - 2 * inset));
  return w;
}

// Each band is painted over the previous ones and must have a larger inset, so only a ring of each
// band stays visible. Its width is the gap to the next inset, or to the window inset for the last
// band.
void Bands(QPainter& p, std::initializer_list<std::pair<double, QColor>> bands) {
  for (const auto& [inset, colour] : bands) {
    p.fillRect(QRectF(inset, inset, kFrameW - 2 * inset, kFrameH - 2 * inset), colour);
  }
}

void Frames() {
  Frame(
      "Gilded frame",
      [](QPainter& p) {
        // Visible rings are 18, 22, 30 and 14 pixels wide. The last band starts at 84 and the
        // window at 100, so 16 pixels of it remain.
        Bands(p, {{0, QColor("#6b3f12")},
                  {18, QColor("#c8952e")},
                  {40, QColor("#f1d27a")},
                  {70, QColor("#8a5a1c")},
                  {84, QColor("#d9ad4f")}});
      },
      RectWindow(100));
  Frame(
      "Classic wood",
      [](QPainter& p) {
        p.fillRect(QRect(0, 0, kFrameW, kFrameH), QColor("#7a4a24"));
        // A fixed seed gives the same grain on every run, so the committed PNGs only change when
        // the drawing changes.
        QRandomGenerator rng(7);
        p.setPen(QPen(QColor(60, 32, 14, 90), 3));
        // Each of the 160 grain lines spans the full width as a cubic. Its control points are
        // jittered by up to 20 pixels and its right end by up to 10, so the lines wave without
        // crossing far.
        for (int i = 0; i < 160; ++i) {
          const double y = rng.bounded(kFrameH);
          QPainterPath grain;
          grain.moveTo(0, y);
          grain.cubicTo(kFrameW / 3.0, y + rng.bounded(40) - 20, 2 * kFrameW / 3.0,
                        y + rng.bounded(40) - 20, kFrameW, y + rng.bounded(20) - 10);
          p.drawPath(grain);
        }
        QLinearGradient bevel(0, 0, 0, 130);
        bevel.setColorAt(0, QColor(255, 255, 255, 60));
        bevel.setColorAt(1, QColor(0, 0, 0, 60));
        // A dark inner lip at inset 120; the window at 134 leaves 14 pixels of it visible.
        p.fillRect(QRectF(120, 120, kFrameW - 240, kFrameH - 240), QColor("#3b220f"));
      },
      RectWindow(134));
  Frame(
      "White mat",
      [](QPainter& p) {
        // Gives a 30-pixel dark outer edge, a wide mat from 30 to 186, a 6-pixel shadow line and a
        // 6-pixel light edge, ending at the window inset of 198.
        Bands(p, {{0, QColor("#202020")},
                  {30, QColor("#f7f4ee")},
                  {186, QColor("#b8b2a6")},
                  {192, QColor("#fbfaf7")}});
      },
      RectWindow(198));
  Frame(
      "Black gallery",
      [](QPainter& p) {
        Bands(p, {{0, QColor("#0d0d0d")},
                  {60, QColor("#262626")},
                  {70, QColor("#ffffff")},
                  {226, QColor("#dcdcdc")}});
      },
      RectWindow(230));
  {
    QPainterPath window;
    // The window is 80 pixels in from the top and sides. Its height of kFrameH - 330 leaves 1280 -
    // 80 - 950 = 250 pixels below, which makes the wide bottom strip.
    window.addRect(QRectF(80, 80, kFrameW - 160, kFrameH - 330));
    Frame(
        "Instant photo",
        [](QPainter& p) {
          p.fillRect(QRect(0, 0, kFrameW, kFrameH), QColor("#fdfdf8"));
          p.setPen(QPen(QColor("#d8d4c8"), 4));
          p.drawRect(QRect(2, 2, kFrameW - 4, kFrameH - 4));
        },
        window);
  }
  Frame(
      "Film strip",
      [](QPainter& p) {
        p.fillRect(QRect(0, 0, kFrameW, kFrameH), QColor("#141414"));
        p.setBrush(QColor("#f2efe6"));
        p.setPen(Qt::NoPen);
        // Holes start at x = 30 and repeat every 90 while x < 1880, so x runs 30 to 1830: 21 holes
        // per row, the last ending at 1880. The rows sit at y 40-110 and 1170-1240, outside the
        // window.
        for (int x = 30; x < kFrameW - 40; x += 90) {
          p.drawRoundedRect(QRectF(x, 40, 50, 70), 10, 10);
          p.drawRoundedRect(QRectF(x, kFrameH - 110, 50, 70), 10, 10);
        }
      },
      [] {
        QPainterPath w;
        // The window spans y 150 to 1130, leaving a 40-pixel dark gap between it and each row of
        // holes.
        w.addRoundedRect(QRectF(40, 150, kFrameW - 80, kFrameH - 300), 18, 18);
        return w;
      }());
  Frame(
      "Pastel rounded",
      [](QPainter& p) {
        QLinearGradient g(0, 0, kFrameW, kFrameH);
        g.setColorAt(0, QColor("#f9c5d5"));
        g.setColorAt(0.5, QColor("#fde2b8"));
        g.setColorAt(1, QColor("#c9e4f6"));
        p.fillRect(QRect(0, 0, kFrameW, kFrameH), g);
        p.setPen(QPen(Qt::white, 10));
        p.setBrush(Qt::NoBrush);
        // The 10-pixel white stroke centred at inset 70 covers 65 to 75, so it stays within the
        // border and is not cut by the window at inset 100.
        p.drawRoundedRect(QRectF(70, 70, kFrameW - 140, kFrameH - 140), 120, 120);
      },
      [] {
        QPainterPath w;
        w.addRoundedRect(QRectF(100, 100, kFrameW - 200, kFrameH - 200), 100, 100);
        return w;
      }());
  Frame(
      "Oval cameo",
      [](QPainter& p) {
        QRadialGradient g(kFrameW / 2.0, kFrameH / 2.0, kFrameW * 0.7);
        g.setColorAt(0, QColor("#8c1c2c"));
        g.setColorAt(1, QColor("#3d0710"));
        p.fillRect(QRect(0, 0, kFrameW, kFrameH), g);
        p.setPen(QPen(QColor("#e6c15a"), 22));
        p.setBrush(Qt::NoBrush);
        // The 22-pixel gold ring is centred on an ellipse inset 150 by 90. Its inner edge reaches
        // 161 on the horizontal axis, and the window starts at 165, so a thin strip of dark red
        // separates the ring from the photo.
        p.drawEllipse(QRectF(150, 90, kFrameW - 300, kFrameH - 180));
        p.setPen(QPen(QColor("#e6c15a"), 6));
        p.drawRect(QRectF(40, 40, kFrameW - 80, kFrameH - 80));
      },
      [] {
        QPainterPath w;
        w.addEllipse(QRectF(165, 105, kFrameW - 330, kFrameH - 210));
        return w;
      }());
  Frame(
      "Brushed silver",
      [](QPainter& p) {
        QLinearGradient g(0, 0, kFrameW, kFrameH);
        // Nine stops at steps of 1/8 along the diagonal. Odd stops are light and even stops dark,
        // so the metal begins and ends dark with four light streaks.
        for (int i = 0; i <= 8; ++i)
          g.setColorAt(i / 8.0, i % 2 ? QColor("#f4f6f8") : QColor("#9aa3ad"));
        p.fillRect(QRect(0, 0, kFrameW, kFrameH), g);
        // A grey lip at inset 100; the window at 110 leaves 10 pixels of it.
        p.fillRect(QRectF(100, 100, kFrameW - 200, kFrameH - 200), QColor("#5b6470"));
      },
      RectWindow(110));
  Frame(
      "Candy stripes",
      [](QPainter& p) {
        p.fillRect(QRect(0, 0, kFrameW, kFrameH), Qt::white);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#e83a5b"));
        // Each stripe is a parallelogram 40 pixels wide that shifts by kFrameH over kFrameH of
        // height, giving a 45-degree slant. Starting at x = -kFrameH lets the early stripes still
        // reach the top-left corner. A period of 80 makes red and white equally wide.
        for (int x = -kFrameH; x < kFrameW; x += 80) {
          QPainterPath s;
          s.moveTo(x, kFrameH);
          s.lineTo(x + 40, kFrameH);
          s.lineTo(x + 40 + kFrameH, 0);
          s.lineTo(x + kFrameH, 0);
          p.drawPath(s);
        }
        // A white inner margin at inset 110; the window at 124 leaves 14 pixels of it.
        p.fillRect(QRectF(110, 110, kFrameW - 220, kFrameH - 220), QColor("#ffffff"));
      },
      RectWindow(124));
  Frame(
      "Hearts",
      [](QPainter& p) {
        p.fillRect(QRect(0, 0, kFrameW, kFrameH), QColor("#fbd3e0"));
        QRandomGenerator rng(3);
        // 140 hearts of 40 to 89 pixels at fixed-seed positions; every third one (i divisible by
        // 3) is white. Hearts that reach into the window are cut by it, and the white outline
        // drawn afterwards hides their clipped edges.
        for (int i = 0; i < 140; ++i) {
          const double s = 40 + rng.bounded(50);
          const double x = rng.bounded(kFrameW), y = rng.bounded(kFrameH);
          p.fillPath(Heart(QRectF(x - s / 2, y - s / 2, s, s)),
                     i % 3 ? QColor("#e0406e") : QColor("#ffffff"));
        }
      },
      [] {
        QPainterPath w;
        w.addRoundedRect(QRectF(150, 150, kFrameW - 300, kFrameH - 300), 40, 40);
        return w;
      }(),
      [](QPainter& p) {
        p.setPen(QPen(Qt::white, 12));
        // Drawn in the `over` step, after the cut, so the full 12-pixel line shows; half of it
        // lies over the window edge.
        p.drawRoundedRect(QRectF(150, 150, kFrameW - 300, kFrameH - 300), 40, 40);
      });
  Frame(
      "Starry night",
      [](QPainter& p) {
        QLinearGradient g(0, 0, 0, kFrameH);
        g.setColorAt(0, QColor("#0b1a4a"));
        g.setColorAt(1, QColor("#1d0b3a"));
        p.fillRect(QRect(0, 0, kFrameW, kFrameH), g);
        QRandomGenerator rng(11);
        // Every fourth star (i divisible by 4) is white, the others yellow. Radii run from 8 to
        // 29, and each inner radius is 0.45 of its outer one.
        for (int i = 0; i < 120; ++i) {
          const double r = 8 + rng.bounded(22);
          p.fillPath(Star(QPointF(rng.bounded(kFrameW), rng.bounded(kFrameH)), r, r * 0.45, 5),
                     i % 4 ? QColor("#ffe27a") : QColor("#ffffff"));
        }
      },
      RectWindow(150),
      [](QPainter& p) {
        p.setPen(QPen(QColor("#ffe27a"), 6));
        p.drawRect(QRectF(150, 150, kFrameW - 300, kFrameH - 300));
      });
  Frame(
      "Winter frost",
      [](QPainter& p) {
        QLinearGradient g(0, 0, kFrameW, kFrameH);
        g.setColorAt(0, QColor("#d7ecfb"));
        g.setColorAt(1, QColor("#7fb2dd"));
        p.fillRect(QRect(0, 0, kFrameW, kFrameH), g);
        QRandomGenerator rng(5);
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 70; ++i) {
          const QPointF c(rng.bounded(kFrameW), rng.bounded(kFrameH));
          const double r = 14 + rng.bounded(26);
          // Three lines through the centre at 0, 60 and 120 degrees. Each runs from +r to -r, so
          // together they make a six-armed flake.
          for (int k = 0; k < 3; ++k) {
            const double a = k * M_PI / 3;
            p.drawLine(c + QPointF(r * std::cos(a), r * std::sin(a)),
                       c - QPointF(r * std::cos(a), r * std::sin(a)));
          }
        }
      },
      [] {
        QPainterPath w;
        w.addRoundedRect(QRectF(140, 140, kFrameW - 280, kFrameH - 280), 60, 60);
        return w;
      }());
  Frame(
      "Leafy green",
      [](QPainter& p) {
        p.fillRect(QRect(0, 0, kFrameW, kFrameH), QColor("#2f6b2a"));
        QRandomGenerator rng(9);
        for (int i = 0; i < 260; ++i) {
          // save/restore around each leaf stops the random translate and rotate from adding up
          // from one leaf to the next.
          p.save();
          p.translate(rng.bounded(kFrameW), rng.bounded(kFrameH));
          p.rotate(rng.bounded(360));
          // Hue 80 to 129 stays in the greens, and saturation and value stay below 240, within
          // QColor's HSV ranges.
          const QColor c =
              QColor::fromHsv(80 + rng.bounded(50), 160 + rng.bounded(80), 140 + rng.bounded(100));
          p.setBrush(c);
          p.setPen(QPen(c.darker(140), 3));
          p.drawEllipse(QRectF(-40, -16, 80, 32));
          p.restore();
        }
      },
      RectWindow(160),
      [](QPainter& p) {
        p.setPen(QPen(QColor("#f3e9c6"), 8));
        p.drawRect(QRectF(160, 160, kFrameW - 320, kFrameH - 320));
      });
}

// A mask: white keeps the photo, black hides it; the shape is softened by a blur.
void Mask(const QString& name, const std::function<void(QPainter&)>& shape, double blur = 14) {
  // The mask is opaque black everywhere the shape does not paint white. The brush and pen are set
  // here, so each shape function only has to draw geometry.
  QImage image(1200, 800, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  shape(p);
  p.end();
  // The blur radius comes from the caller: large values, such as 36 or 40 for the soft shapes,
  // fade the edge widely, while 2 or 3 keep torn and scalloped edges crisp. The result is stored
  // as one grey channel.
  QImage soft = velmora::GaussianBlur(image, blur);
  Save(soft.convertToFormat(QImage::Format_Grayscale8), "Mask", name);
}

void Masks() {
  Mask(
      "Soft oval", [](QPainter& p) { p.drawEllipse(QRectF(110, 80, 980, 640)); }, 36);
  Mask(
      "Soft rectangle", [](QPainter& p) { p.drawRoundedRect(QRectF(90, 70, 1020, 660), 40, 40); },
      40);
  Mask(
      "Circle", [](QPainter& p) { p.drawEllipse(QRectF(260, 60, 680, 680)); }, 6);
  Mask(
      "Heart", [](QPainter& p) { p.drawPath(Heart(QRectF(280, 50, 640, 700))); }, 8);
  Mask(
      "Star", [](QPainter& p) { p.drawPath(Star(QPointF(600, 420), 400, 170, 5)); }, 6);
  Mask(
      "Diamond", [](QPainter& p) { p.drawPath(Polygon(QPointF(600, 400), 390, 4, 0)); }, 6);
  Mask(
      "Hexagon", [](QPainter& p) { p.drawPath(Polygon(QPointF(600, 400), 380, 6, 0)); }, 5);
  Mask(
      "Torn edges",
      [](QPainter& p) {
        QRandomGenerator rng(21);
        QPainterPath path;
        // 160 points, 40 on each side, go clockwise round the rectangle from (60, 50) to (1140,
        // 750). Each point is pushed up to 36 pixels inward, which makes the ragged edge. For
        // example, t = 0.25 starts the right edge at (1140 - j, 50).
        const int n = 160;
        for (int i = 0; i < n; ++i) {
          const double t = double(i) / n;
          QPointF q;
          const double j = rng.bounded(36.0);
          if (t < 0.25)
            q = QPointF(60 + t * 4 * 1080, 50 + j);
          else if (t < 0.5)
            q = QPointF(1140 - j, 50 + (t - 0.25) * 4 * 700);
          else if (t < 0.75)
            q = QPointF(1140 - (t - 0.5) * 4 * 1080, 750 - j);
          else
            q = QPointF(60 + j, 750 - (t - 0.75) * 4 * 700);
          i == 0 ? path.moveTo(q) : path.lineTo(q);
        }
        path.closeSubpath();
        p.drawPath(path);
      },
      2);
  Mask(
      "Cloud",
      [](QPainter& p) {
        // The ellipses are drawn one by one; overlaps just stay white, so no union is needed for a
        // filled mask.
        const QRectF blobs[] = {{150, 250, 420, 380}, {380, 120, 480, 460}, {650, 200, 440, 420},
                                {250, 420, 700, 300}, {820, 360, 300, 300}, {120, 420, 300, 260}};
        for (const QRectF& b : blobs) p.drawEllipse(b);
      },
      10);
  Mask(
      "Arch window",
      [](QPainter& p) {
        QPainterPath path;
        path.moveTo(250, 760);
        path.lineTo(250, 380);
        // The arc's rect has its left midpoint at (250, 380), which joins the straight side.
        // Starting at 180 degrees and sweeping -180 passes over the top (90 degrees) to the right
        // midpoint (950, 380), where the right side drops back down.
        path.arcTo(QRectF(250, 40, 700, 680), 180, -180);
        path.lineTo(950, 760);
        path.closeSubpath();
        p.drawPath(path);
      },
      6);
  Mask(
      "Brush stroke",
      [](QPainter& p) {
        QRandomGenerator rng(4);
        // 26 rounded strips are spaced about 21 pixels apart but are 40 to 59 pixels tall, so
        // neighbours overlap into one solid band. Their left and right ends vary by up to 90
        // pixels, which gives ragged brush ends.
        for (int i = 0; i < 26; ++i) {
          const double y = 130 + i * 21 + rng.bounded(10);
          const double x0 = 60 + rng.bounded(90), x1 = 1140 - rng.bounded(90);
          p.drawRoundedRect(QRectF(x0, y, x1 - x0, 40 + rng.bounded(20)), 20, 20);
        }
      },
      3);
  Mask(
      "Scalloped",
      [](QPainter& p) {
        p.drawRect(QRectF(140, 110, 920, 580));
        // The x loop steps 92 over the 920-pixel width: 11 circles per edge, from 140 to exactly
        // 1060. These include the four corners.
        for (double x = 140; x <= 1060; x += 92) {
          p.drawEllipse(QPointF(x, 110), 46, 46);
          p.drawEllipse(QPointF(x, 690), 46, 46);
        }
        // 580 / 6 is about 96.67, so a step of 96.7 takes the sixth step to 690.2 and stops at
        // 593.5. The bottom corner circles therefore come only from the x loop above.
        for (double y = 110; y <= 690; y += 96.7) {
          p.drawEllipse(QPointF(140, y), 46, 46);
          p.drawEllipse(QPointF(1060, y), 46, 46);
        }
      },
      2);
}

void Artwork(const QString& name, int w, int h, const std::function<void(QPainter&)>& draw) {
  QImage image = Canvas(w, h);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  p.end();
  Save(image, "Artwork", name);
}

// Sets the pen and brush and leaves them set, so any later plain draw call in the same artwork
// uses them unless it changes them first.
void Outline(QPainter& p, const QPainterPath& path, const QBrush& fill, const QColor& line,
             double width) {
  p.setPen(QPen(line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPath(path);
}

void Artworks() {
  Artwork("Star", 300, 300, [](QPainter& p) {
    Outline(p, Star({150, 160}, 135, 58, 5), QColor("#ffd21f"), QColor("#d26a00"), 8);
  });
  Artwork("Heart", 300, 280, [](QPainter& p) {
    QRadialGradient g(110, 90, 200);
    g.setColorAt(0, QColor("#ff7a9c"));
    g.setColorAt(1, QColor("#c4123f"));
    Outline(p, Heart(QRectF(15, 15, 270, 250)), g, QColor("#7d0a26"), 6);
  });
  Artwork("Sun", 340, 340, [](QPainter& p) {
    // The origin moves to the centre, and each ray adds another 30 degrees; 12 rays make a full
    // turn. Each ray spans radius 100 to 160, so the disc of radius 100 drawn afterwards covers
    // the ray bases.
    p.translate(170, 170);
    for (int i = 0; i < 12; ++i) {
      p.rotate(30);
      QPainterPath ray;
      ray.moveTo(-18, -100);
      ray.lineTo(0, -160);
      ray.lineTo(18, -100);
      Outline(p, ray, QColor("#ffb300"), QColor("#e66a00"), 4);
    }
    QRadialGradient g(-30, -30, 130);
    g.setColorAt(0, QColor("#fff59d"));
    g.setColorAt(1, QColor("#ffc107"));
    QPainterPath disc;
    disc.addEllipse(QPointF(0, 0), 100, 100);
    Outline(p, disc, g, QColor("#e66a00"), 6);
  });
  Artwork("Flower", 320, 320, [](QPainter& p) {
    p.translate(160, 160);
    // Eight petals at 45 degrees each make a full turn. Each petal runs from radius 35 to 145, and
    // the centre disc of radius 45 hides the inner ends.
    for (int i = 0; i < 8; ++i) {
      p.rotate(45);
      QPainterPath petal;
      petal.addEllipse(QRectF(-32, -145, 64, 110));
      Outline(p, petal, QColor("#f48fb1"), QColor("#ad1457"), 4);
    }
    QPainterPath heart;
    heart.addEllipse(QPointF(0, 0), 45, 45);
    Outline(p, heart, QColor("#ffca28"), QColor("#e65100"), 5);
  });
  Artwork("Balloon", 220, 400, [](QPainter& p) {
    // The string is drawn before the body, so the body covers its top end. The knot at 248 to 266
    // then overlaps the body's lower edge at 250.
    p.setPen(QPen(QColor("#555555"), 3));
    QPainterPath string;
    string.moveTo(110, 262);
    string.cubicTo(80, 310, 140, 340, 105, 395);
    p.drawPath(string);
    QRadialGradient g(80, 80, 160);
    g.setColorAt(0, QColor("#ff8a80"));
    g.setColorAt(1, QColor("#d50000"));
    QPainterPath body;
    body.addEllipse(QRectF(15, 10, 190, 240));
    Outline(p, body, g, QColor("#8e0000"), 4);
    QPainterPath knot;
    knot.moveTo(100, 248);
    knot.lineTo(120, 248);
    knot.lineTo(110, 266);
    knot.closeSubpath();
    Outline(p, knot, QColor("#d50000"), QColor("#8e0000"), 3);
    p.setBrush(QColor(255, 255, 255, 120));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(55, 45, 40, 60));
  });
  Artwork("Crown", 360, 260, [](QPainter& p) {
    QPainterPath c;
    c.moveTo(30, 220);
    c.lineTo(20, 70);
    c.lineTo(100, 140);
    c.lineTo(180, 30);
    c.lineTo(260, 140);
    c.lineTo(340, 70);
    c.lineTo(330, 220);
    c.closeSubpath();
    QLinearGradient g(0, 30, 0, 220);
    g.setColorAt(0, QColor("#fff176"));
    g.setColorAt(1, QColor("#f9a825"));
    Outline(p, c, g, QColor("#8d6e00"), 7);
    p.setPen(Qt::NoPen);
    const QColor gems[] = {QColor("#e53935"), QColor("#1e88e5"), QColor("#43a047")};
    for (int i = 0; i < 3; ++i) {
      p.setBrush(gems[i]);
      p.drawEllipse(QPointF(100 + i * 80, 185), 17, 17);
    }
  });
  Artwork("Gift", 300, 320, [](QPainter& p) {
    QPainterPath box;
    box.addRect(QRectF(30, 130, 240, 170));
    Outline(p, box, QColor("#42a5f5"), QColor("#0d47a1"), 6);
    QPainterPath lid;
    lid.addRect(QRectF(18, 95, 264, 45));
    Outline(p, lid, QColor("#64b5f6"), QColor("#0d47a1"), 6);
    // The ribbon strip is filled after the box and lid, so it lies over both.
    p.fillRect(QRectF(132, 95, 36, 205), QColor("#ffeb3b"));
    QPainterPath bow;
    bow.addEllipse(QRectF(70, 35, 85, 60));
    bow.addEllipse(QRectF(145, 35, 85, 60));
    Outline(p, bow, QColor("#ffeb3b"), QColor("#f57f17"), 5);
  });
  Artwork("Music notes", 300, 300, [](QPainter& p) {
    p.setPen(QPen(QColor("#311b92"), 14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(110, 220), QPointF(110, 50));
    p.drawLine(QPointF(250, 190), QPointF(250, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#311b92"));
    QPainterPath beam;
    beam.moveTo(104, 50);
    beam.lineTo(256, 18);
    beam.lineTo(256, 62);
    beam.lineTo(104, 94);
    beam.closeSubpath();
    p.drawPath(beam);
    p.setBrush(QColor("#7c4dff"));
    p.drawEllipse(QRectF(50, 195, 68, 50));
    p.drawEllipse(QRectF(190, 165, 68, 50));
  });
  Artwork("Smiley", 300, 300, [](QPainter& p) {
    QRadialGradient g(120, 110, 170);
    g.setColorAt(0, QColor("#fff59d"));
    g.setColorAt(1, QColor("#fbc02d"));
    QPainterPath face;
    face.addEllipse(QRectF(15, 15, 270, 270));
    Outline(p, face, g, QColor("#a66b00"), 7);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#3e2723"));
    p.drawEllipse(QRectF(95, 90, 30, 48));
    p.drawEllipse(QRectF(175, 90, 30, 48));
    p.setPen(QPen(QColor("#3e2723"), 12, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: the arc runs from 200 to 340 degrees, the lower part
    // of the ellipse, which makes a smile.
    p.drawArc(QRectF(80, 110, 140, 110), 200 * 16, 140 * 16);
  });
  Artwork("Snowflake", 300, 300, [](QPainter& p) {
    p.translate(150, 150);
    p.setPen(QPen(QColor("#4fc3f7"), 12, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 6; ++i) {
      p.drawLine(QPointF(0, 0), QPointF(0, -130));
      p.drawLine(QPointF(0, -80), QPointF(-35, -115));
      p.drawLine(QPointF(0, -80), QPointF(35, -115));
      p.drawLine(QPointF(0, -40), QPointF(-25, -65));
      p.drawLine(QPointF(0, -40), QPointF(25, -65));
      // Rotating after each arm, six times 60 degrees, brings the painter back to its start angle.
      p.rotate(60);
    }
  });
  Artwork("Moon", 280, 300, [](QPainter& p) {
    QPainterPath moon;
    moon.addEllipse(QRectF(20, 20, 260, 260));
    QPainterPath bite;
    bite.addEllipse(QRectF(95, -10, 240, 240));
    QLinearGradient g(0, 0, 280, 280);
    g.setColorAt(0, QColor("#fff9c4"));
    g.setColorAt(1, QColor("#ffd54f"));
    // Subtracting the offset circle leaves a crescent. The bite rect reaches above the canvas at y
    // = -10, which only trims empty space.
    Outline(p, moon.subtracted(bite), g, QColor("#c79100"), 6);
  });
  Artwork("Cloud", 380, 240, [](QPainter& p) {
    QPainterPath base;
    base.addRect(QRectF(90, 150, 200, 70));
    // Uniting the puffs and base gives one outer outline; drawing them separately would leave
    // outlines across the overlaps.
    Outline(p,
            Union({Ellipse({20, 90, 150, 130}), Ellipse({90, 30, 170, 170}),
                   Ellipse({200, 70, 160, 150}), base}),
            QColor("#ffffff"), QColor("#78909c"), 7);
  });
  Artwork("Rainbow", 420, 240, [](QPainter& p) {
    const QColor colours[] = {"#e53935", "#fb8c00", "#fdd835", "#43a047", "#1e88e5", "#8e24aa"};
    for (int i = 0; i < 6; ++i) {
      p.setPen(QPen(colours[i], 24, Qt::SolidLine, Qt::FlatCap));
      // Radii step down by 24, which equals the pen width, so the bands touch without gaps. The
      // outer band reaches radius 202, so its top is at y = 26 and its sides at x = 8 and 412,
      // inside the 420-pixel width.
      const double r = 190 - i * 24;
      p.drawArc(QRectF(210 - r, 228 - r, 2 * r, 2 * r), 0, 180 * 16);
    }
  });
  Artwork("Sparkles", 300, 300, [](QPainter& p) {
    // Four points with turn 0 and a small inner radius give thin cross-shaped sparkles, with tips
    // left, right, up and down.
    Outline(p, Star({130, 140}, 110, 22, 4, 0), QColor("#fff176"), QColor("#f9a825"), 4);
    Outline(p, Star({240, 60}, 45, 10, 4, 0), QColor("#ffffff"), QColor("#f9a825"), 3);
    Outline(p, Star({245, 240}, 35, 8, 4, 0), QColor("#fff176"), QColor("#f9a825"), 3);
  });
  Artwork("Paw print", 300, 300, [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#6d4c41"));
    p.drawEllipse(QRectF(85, 140, 130, 120));
    p.drawEllipse(QRectF(40, 80, 55, 75));
    p.drawEllipse(QRectF(95, 35, 55, 75));
    p.drawEllipse(QRectF(155, 35, 55, 75));
    p.drawEllipse(QRectF(205, 80, 55, 75));
  });
  Artwork("Leaf", 260, 320, [](QPainter& p) {
    QPainterPath leaf;
    leaf.moveTo(130, 300);
    leaf.cubicTo(-20, 220, 20, 60, 130, 15);
    leaf.cubicTo(240, 60, 280, 220, 130, 300);
    QLinearGradient g(0, 0, 260, 320);
    g.setColorAt(0, QColor("#9ccc65"));
    g.setColorAt(1, QColor("#33691e"));
    Outline(p, leaf, g, QColor("#1b5e20"), 5);
    p.setPen(QPen(QColor("#dcedc8"), 5));
    p.drawLine(QPointF(130, 290), QPointF(130, 40));
    for (int i = 0; i < 4; ++i) {
      p.drawLine(QPointF(130, 250 - i * 50), QPointF(70, 200 - i * 50));
      p.drawLine(QPointF(130, 250 - i * 50), QPointF(190, 200 - i * 50));
    }
  });
  Artwork("Butterfly", 360, 300, [](QPainter& p) {
    p.translate(180, 150);
    for (int side : {-1, 1}) {
      p.save();
      // A scale of -1 mirrors the wing drawing across the body's centre line; restore undoes it
      // before the other side is drawn.
      p.scale(side, 1);
      QPainterPath upper;
      upper.addEllipse(QRectF(10, -130, 150, 140));
      QPainterPath lower;
      lower.addEllipse(QRectF(15, 0, 110, 120));
      Outline(p, upper, QColor("#ff7043"), QColor("#4e342e"), 6);
      Outline(p, lower, QColor("#ffca28"), QColor("#4e342e"), 6);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor("#4e342e"));
      p.drawEllipse(QPointF(95, -60), 18, 18);
      p.restore();
    }
    p.setBrush(QColor("#4e342e"));
    p.drawRoundedRect(QRectF(-12, -100, 24, 210), 12, 12);
    p.setPen(QPen(QColor("#4e342e"), 5));
    p.drawLine(QPointF(0, -95), QPointF(-35, -145));
    p.drawLine(QPointF(0, -95), QPointF(35, -145));
  });
  Artwork("Lightning", 220, 340, [](QPainter& p) {
    QPainterPath bolt;
    bolt.moveTo(140, 10);
    bolt.lineTo(30, 190);
    bolt.lineTo(105, 190);
    bolt.lineTo(70, 330);
    bolt.lineTo(195, 130);
    bolt.lineTo(120, 130);
    bolt.lineTo(170, 10);
    bolt.closeSubpath();
    Outline(p, bolt, QColor("#ffeb3b"), QColor("#f57f17"), 7);
  });
  Artwork("Party hat", 260, 340, [](QPainter& p) {
    QPainterPath cone;
    cone.moveTo(130, 40);
    cone.lineTo(230, 310);
    cone.lineTo(30, 310);
    cone.closeSubpath();
    Outline(p, cone, QColor("#ab47bc"), QColor("#4a148c"), 6);
    p.setPen(QPen(QColor("#fff176"), 12));
    p.drawLine(QPointF(75, 190), QPointF(175, 160));
    p.drawLine(QPointF(52, 260), QPointF(205, 225));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#ff7043"));
    p.drawEllipse(QPointF(130, 35), 28, 28);
  });
  Artwork("Ribbon badge", 260, 360, [](QPainter& p) {
    // Two open subpaths, one per tail; filling closes each one implicitly. The tails are drawn
    // first so the rosette covers their tops.
    QPainterPath tails;
    tails.moveTo(80, 170);
    tails.lineTo(40, 340);
    tails.lineTo(90, 310);
    tails.lineTo(120, 350);
    tails.lineTo(135, 190);
    tails.moveTo(180, 170);
    tails.lineTo(220, 340);
    tails.lineTo(170, 310);
    tails.lineTo(140, 350);
    tails.lineTo(125, 190);
    Outline(p, tails, QColor("#1e88e5"), QColor("#0d47a1"), 5);
    // Sixteen points with the inner radius close to the outer give a serrated rosette rather than
    // a spiky star.
    Outline(p, Star({130, 120}, 110, 92, 16), QColor("#ffca28"), QColor("#ff8f00"), 5);
    QPainterPath inner;
    inner.addEllipse(QPointF(130, 120), 68, 68);
    Outline(p, inner, QColor("#fff8e1"), QColor("#ff8f00"), 4);
  });
}

void Callout(const QString& name, int w, int h, const QPainterPath& shape,
             const QColor& fill = Qt::white, const QColor& line = QColor("#202020"),
             Qt::PenStyle style = Qt::SolidLine) {
  QImage image = Canvas(w, h);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // All callouts share a 9-pixel round-joined pen. Only the fill, the line colour and the dash
  // style vary between them.
  p.setPen(QPen(line, 9, style, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPath(shape);
  p.end();
  Save(image, "Callout", name);
}

// Uniting the triangle with the body gives one continuous outline. Callers place both tail base
// points inside the body, for example y 230 and 240 against a body bottom of 262, so no seam
// shows.
QPainterPath Bubble(QRectF body, double radius, QPointF tail_a, QPointF tip, QPointF tail_b) {
  QPainterPath p;
  p.addRoundedRect(body, radius, radius);
  QPainterPath tail;
  tail.moveTo(tail_a);
  tail.lineTo(tip);
  tail.lineTo(tail_b);
  tail.closeSubpath();
  return p.united(tail);
}

QPainterPath Thought(QRectF body, QPointF toward, bool left) {
  // The seed depends on the side, so the left and right bubbles get different puffs, but each is
  // the same on every run.
  QRandomGenerator rng(left ? 2 : 8);
  const QPointF c = body.center();
  QPainterPath p;
  p.addEllipse(c, body.width() * 0.42, body.height() * 0.38);
  // Eleven puffs sit round an ellipse slightly inside the core ellipse. Each has a height of 0.2
  // to 0.26 of the body height and is 1.25 times as wide. Every puff is united into the cloud so
  // the outline stays single.
  for (int i = 0; i < 11; ++i) {
    const double a = i * 2 * M_PI / 11;
    const QPointF q(c.x() + body.width() * 0.4 * std::cos(a),
                    c.y() + body.height() * 0.36 * std::sin(a));
    const double r = body.height() * (0.2 + rng.bounded(0.06));
    QPainterPath puff;
    puff.addEllipse(q, r * 1.25, r);
    p = p.united(puff);
  }
  // The trail starts 62% of the way from the centre toward the target in x, and 0.48 of the body
  // height below the centre, just below the core's 0.38. For body (40, 70, 480, 250) and target
  // (80, 435): centre (280, 195), start (156, 315).
  const QPointF start(c.x() + (toward.x() - c.x()) * 0.62, c.y() + body.height() * 0.48);
  for (int i = 0; i < 3; ++i) {
    // Dots sit at t = 0.25, 0.58 and 0.91 along the trail, with radii 22, 16 and 10. In the
    // example the first is centred at (137, 345).
    const double t = 0.25 + i * 0.33;
    const QPointF q = start + (toward - start) * t;
    const double r = 22 - i * 6;
    QPainterPath dot;
    dot.addEllipse(q, r, r);
    p.addPath(dot);  // apart from the cloud: each dot keeps its own outline
  }
  return p;
}

void Callouts() {
  Callout(
      "Speech bubble", 520, 360,
      Bubble(QRectF(12, 12, 496, 250), 60, QPointF(110, 230), QPointF(70, 345), QPointF(200, 240)));
  Callout("Speech bubble right", 520, 360,
          Bubble(QRectF(12, 12, 496, 250), 60, QPointF(320, 240), QPointF(450, 345),
                 QPointF(410, 230)));
  {
    QPainterPath oval;
    oval.addEllipse(QRectF(12, 12, 496, 280));
    QPainterPath tail;
    // The open tail is closed by the union. Its points (160, 260) and (250, 285) lie inside the
    // oval, whose bottom is at y = 292, so only the tip sticks out.
    tail.moveTo(160, 260);
    tail.lineTo(90, 390);
    tail.lineTo(250, 285);
    Callout("Round speech", 520, 400, oval.united(tail));
  }
  Callout("Thought bubble", 560, 450, Thought(QRectF(40, 70, 480, 250), QPointF(80, 435), true));
  Callout("Thought bubble right", 560, 450,
          Thought(QRectF(40, 70, 480, 250), QPointF(480, 435), false));
  // A 14-point star with inner radius 135 of 200 gives short jagged spikes. A turn of -80 rotates
  // it off the vertical.
  Callout("Shout", 560, 420, Star(QPointF(280, 210), 200, 135, 14, -80), QColor("#fff176"),
          QColor("#d84315"));
  {
    QPainterPath box;
    box.addRect(QRectF(10, 10, 500, 160));
    Callout("Caption box", 520, 180, box, QColor("#fffde7"), QColor("#5d4037"));
  }
  Callout(
      "Whisper", 520, 360,
      Bubble(QRectF(12, 12, 496, 250), 110, QPointF(120, 240), QPointF(60, 345), QPointF(210, 255)),
      Qt::white, QColor("#607d8b"), Qt::DashLine);
  {
    QPainterPath heart = Heart(QRectF(20, 10, 480, 420));
    Callout("Heart bubble", 520, 440, heart, QColor("#ffe4ec"), QColor("#c2185b"));
  }
  {
    QPainterPath base;
    base.addRect(QRectF(100, 180, 320, 90));
    QPainterPath c = Union({Ellipse({20, 100, 200, 170}), Ellipse({120, 20, 260, 240}),
                            Ellipse({300, 80, 200, 190}), base});
    QPainterPath tail;
    tail.moveTo(330, 250);
    tail.lineTo(420, 350);
    tail.lineTo(250, 262);
    Callout("Cloud speech", 520, 360, c.united(tail), QColor("#e3f2fd"), QColor("#1565c0"));
  }
  {
    QPainterPath banner;
    // A strip with a V notch cut into each end: the notch points are at x = 50 on the left and x =
    // 520 on the right, halfway down.
    banner.moveTo(10, 40);
    banner.lineTo(560, 40);
    banner.lineTo(520, 110);
    banner.lineTo(560, 180);
    banner.lineTo(10, 180);
    banner.lineTo(50, 110);
    banner.closeSubpath();
    Callout("Banner", 570, 220, banner, QColor("#ffcdd2"), QColor("#b71c1c"));
  }
  {
    QPainterPath note;
    // A square note with its bottom-right corner cut diagonally from (400, 330) to (330, 400).
    note.moveTo(15, 15);
    note.lineTo(400, 15);
    note.lineTo(400, 330);
    note.lineTo(330, 400);
    note.lineTo(15, 400);
    note.closeSubpath();
    Callout("Sticky note", 420, 420, note, QColor("#fff59d"), QColor("#f9a825"));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The Qt GUI application is created before any QImage or QPainter work.
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    qWarning("usage: make_resources DIR");
    return 2;
  }
  // Set before any drawing runs, because Save builds every output path from it.
  g_out = QString::fromLocal8Bit(argv[1]);
  // All four kind folders are created up front, because Save only writes files and stops the run
  // if a folder is missing.
  for (const char* kind : {"Frame", "Mask", "Artwork", "Callout"})
    QDir().mkpath(g_out + "/" + kind);
  // The four libraries are written one after another, each into its own folder under DIR.
  Frames();
  Masks();
  Artworks();
  Callouts();
  return 0;
}
