/*
 * Builds the start page's ten 200 x 136 examples and the three strips that show them in small.
 * Each example starts from a sample photo, decoded and cropped to cover the frame. When the file
 * is missing or fails to decode, a drawn landscape takes its place, and a fixed day stands in when
 * no shooting date is read. Examples 0-2 and 7-9 get a date label through the labeler's text and
 * render functions. Examples 3-6 get pixel effects and resource images, and each resource is
 * skipped when it fails to load. FrontPictureAt and MakeStripPicture share one left-to-right order
 * of examples per strip.
 */
#include "app/start_pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "core/dates.h"
#include "explorer/photo_info.h"
#include "imaging/codec.h"
#include "imaging/resample.h"
#include "labeler/label_render.h"
#include "labeler/label_style.h"
#include "labeler/label_text.h"

namespace velmora {
namespace {

// The sample photos each example is made from (file, in the samples folder).
constexpr const char* kPhotoOf[kFrontPictureCount] = {
    "IMG_0001.jpg", "IMG_0010.jpg", "IMG_0006.jpg", "IMG_0005.jpg", "IMG_0003.jpg",
    "IMG_0009.jpg", "IMG_0012.jpg", "IMG_0009.jpg", "IMG_0007.jpg", "IMG_0002.jpg"};

// A simple landscape in place of a missing sample photo.
QImage DrawnScene(int seed, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor tops[] = {QColor(0x1d, 0x2b, 0x64), QColor(0x2f, 0x7d, 0xd1),
                         QColor(0x55, 0x3c, 0x9a)};
  const QColor bottoms[] = {QColor(0xf8, 0xa2, 0x6b), QColor(0xbf, 0xe3, 0xf7),
                            QColor(0xf5, 0xb0, 0x8c)};
  QLinearGradient sky(0, 0, 0, size.height());
  // `seed` picks the sky, the sun's x and the hill's shade. Index 5 gives the third sky, the sun
  // at 200 * 0.35 = 70 and green 0x9d - 8.
  sky.setColorAt(0, tops[seed % 3]);
  sky.setColorAt(1, bottoms[seed % 3]);
  p.fillRect(image.rect(), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 240, 200));
  p.drawEllipse(QPointF(size.width() * (0.2 + 0.15 * (seed % 4)), size.height() * 0.35),
                size.height() * 0.09, size.height() * 0.09);
  QPainterPath hill;
  hill.moveTo(0, size.height() * 0.7);
  hill.quadTo(size.width() * 0.4, size.height() * (0.45 + 0.05 * (seed % 3)), size.width(),
              size.height() * 0.68);
  hill.lineTo(size.width(), size.height());
  hill.lineTo(0, size.height());
  p.setBrush(QColor(0x3c, 0x9d - 8 * (seed % 4), 0x3c));
  p.drawPath(hill);
  return image;
}

// The photo cropped to the frame: scaled to cover it, centred, as a labeling run does.
QImage CoverFrame(const QImage& photo, QSize frame) {
  // The larger ratio covers the frame both ways. A 3000 x 2000 photo scales by about 0.068 to
  // roughly 204 x 136, and the centred crop drops about two columns each side.
  const double scale =
      std::max(double(frame.width()) / photo.width(), double(frame.height()) / photo.height());
  // The ceil and max keep the scaled size at least the frame's, so the crop rect stays inside the
  // image despite rounding.
  QSize scaled(std::max(frame.width(), int(std::ceil(photo.width() * scale))),
               std::max(frame.height(), int(std::ceil(photo.height() * scale))));
  QImage resized = Resample(photo, scaled, ResampleFilter::kLanczos3);
  QRect centre((scaled.width() - frame.width()) / 2, (scaled.height() - frame.height()) / 2,
               frame.width(), frame.height());
  // RGB32 lets the pixel loops below read each scanline as QRgb values.
  return Crop(resized, centre).convertToFormat(QImage::Format_RGB32);
}

struct Photo {
  QImage image;
  // A date of 0 means unknown, and LoadPhoto replaces it.
  DayNumber date = 0;
};

Photo LoadPhoto(const StartPictureSources& sources, int index) {
  Photo photo;
  // Examples 5 and 7 name the same sample file, and each loads it separately.
  const QString path = QDir(sources.samples_folder).filePath(QString::fromLatin1(kPhotoOf[index]));
  if (QFileInfo(path).isFile()) {
    DecodeOptions options;
    options.target = kFrontPictureSize;
    DecodeResult decoded = DecodeImage(path, options);
    if (decoded.ok()) {
      photo.image = CoverFrame(decoded.image, kFrontPictureSize);
      if (auto date = ParseExifDateTime(ShootingDateText(path, DateSources::kExifXmpName)))
        photo.date = *date;
    }
  }
  // Every failure path above ends with a null image, so each example still gets a picture.
  if (photo.image.isNull()) photo.image = DrawnScene(index, kFrontPictureSize);
  if (photo.date == 0) photo.date = ToDayNumber(QDate(2026, 7, 14));
  return photo;
}

// One date label as the labeler draws it on an output picture. `x`, `y` are the label's place
// as fractions of the picture, `points` its size on this 200 x 136 picture.
void Label(QImage& image, LabelStyle style, DayNumber date, const QLocale& locale, float x, float y,
           int points, HorizontalButtons buttons) {
  style.font_name = ChooseLabelFontFamily(QStringLiteral("DejaVu Sans"), InstalledFontFamilies());
  const QString text = ComposeLabelText(style, date, LabelTextMode::kPreview, false, locale);
  LabelFractions f;
  // A single picture has one orientation, so landscape and portrait share the fractions, and the
  // right edge equals x for right-anchored labels.
  f.landscape_x = f.portrait_x = x;
  f.landscape_y = f.portrait_y = y;
  f.landscape_right = f.portrait_right = x;
  // The size is passed as a fraction of the shorter side: 11 points on 200 x 136 gives 11 / 136,
  // about 0.081.
  const float ratio = float(points) / float(std::min(image.width(), image.height()));
  RenderLabel(image, text, style, f, ratio, image.width(), buttons);
}

LabelStyle Style(int date_format, QColor text, QColor effect, bool outline, bool shadow,
                 bool bold = false, bool italic = false, QString pre = {}, QString post = {}) {
  LabelStyle s;
  s.date_format = date_format;
  s.text_color = text;
  s.effect_color = effect;
  s.outline = outline;
  s.shadow = shadow;
  s.spread = 2;
  s.bold = bold;
  s.italic = italic;
  s.pre_text = pre;
  s.post_text = post;
  return s;
}

QImage Resource(const StartPictureSources& s, const char* relative) {
  // A missing or unreadable file yields a null QImage, which Overlay and ApplyMask skip.
  QImage image(QDir(s.resources_folder).filePath(QString::fromUtf8(relative)));
  return image;
}

void Sepia(QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
      // The weighted sums can pass 255 and are clamped. Pure white gives 344, 306 and 238, which
      // become 255, 255, 238.
      line[x] = qRgb(std::min(255, int(0.393 * r + 0.769 * g + 0.189 * b)),
                     std::min(255, int(0.349 * r + 0.686 * g + 0.168 * b)),
                     std::min(255, int(0.272 * r + 0.534 * g + 0.131 * b)));
    }
  }
}

void Grayscale(QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int v = qGray(line[x]);
      line[x] = qRgb(v, v, v);
    }
  }
}

// White where the mask is black, the photo where it is white.
void ApplyMask(QImage& image, const QImage& mask_picture) {
  if (mask_picture.isNull()) return;
  // The mask is stretched to the picture without keeping its aspect ratio, so it always covers the
  // whole example.
  QImage mask = mask_picture.convertToFormat(QImage::Format_Grayscale8)
                    .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const uchar* m = mask.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      const int k = m[x];
      // The pixel is blended toward white by mask brightness k: k 255 keeps it, k 0 gives 255, and
      // black under k 128 becomes 127.
      auto mix = [k](int c) { return (c * k + 255 * (255 - k)) / 255; };
      line[x] = qRgb(mix(qRed(line[x])), mix(qGreen(line[x])), mix(qBlue(line[x])));
    }
  }
}

void Overlay(QImage& image, const QImage& picture, const QRect& place) {
  if (picture.isNull()) return;
  QPainter p(&image);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The picture is scaled into `place`, and its transparent parts let the photo show through.
  p.drawImage(place, picture);
}

}  // namespace

std::array<QImage, kFrontPictureCount> MakeFrontPictures(const StartPictureSources& s) {
  std::array<QImage, kFrontPictureCount> out;
  std::array<Photo, kFrontPictureCount> photos;
  for (int i = 0; i < kFrontPictureCount; ++i) photos[i] = LoadPhoto(s, i);
  const HorizontalButtons left{true, false, false}, centre{false, true, false},
      right{false, false, true};

  // Framed and labeled, the way the labeler writes them.
  out[0] = photos[0].image;
  Label(out[0], Style(1, Qt::white, Qt::black, true, false), photos[0].date, s.locale, 0.06f, 0.8f,
        11, left);
  out[1] = photos[1].image;
  Label(out[1], Style(0, QColor(255, 236, 140), Qt::black, false, true, true), photos[1].date,
        s.locale, 0.94f, 0.8f, 11, right);
  out[2] = photos[2].image;
  Label(out[2], Style(3, Qt::white, QColor(20, 40, 90), true, false), photos[2].date, s.locale,
        0.06f, 0.06f, 11, left);

  // Fun frames: effects, frames, masks, artwork and callouts over the photo.
  out[3] = photos[3].image;
  Overlay(out[3], Resource(s, "Frame/Gilded frame.png"), out[3].rect());
  out[4] = photos[4].image;
  Sepia(out[4]);
  ApplyMask(out[4], Resource(s, "Mask/Soft oval.png"));
  out[5] = photos[5].image;
  Grayscale(out[5]);
  Overlay(out[5], Resource(s, "Artwork/Star.png"), QRect(142, 8, 50, 50));
  out[6] = photos[6].image;
  Overlay(out[6], Resource(s, "Callout/Speech bubble.png"), QRect(8, 6, 104, 78));
  {
    // The painter is scoped so it finishes before out[6] is returned.
    QPainter p(&out[6]);
    QFont font(ChooseLabelFontFamily(QStringLiteral("DejaVu Sans"), InstalledFontFamilies()));
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(32, 32, 32));
    // The text box lies 4 pixels inside the bubble's top-left corner, within the bubble's rect.
    p.drawText(QRect(12, 10, 96, 44), Qt::AlignCenter, QStringLiteral("Good night!"));
  }

  // Label styles: free text around the date, other places and colours.
  out[7] = photos[7].image;
  Label(out[7],
        Style(1, QColor(255, 214, 0), Qt::black, false, true, true, false,
              QStringLiteral("Holiday "), QString()),
        photos[7].date, s.locale, 0.06f, 0.78f, 11, left);
  out[8] = photos[8].image;
  Label(out[8],
        Style(10, Qt::white, QColor(90, 30, 60), true, false, false, true, QString(),
              QStringLiteral(" at sea")),
        photos[8].date, s.locale, 0.5f, 0.08f, 11, centre);
  out[9] = photos[9].image;
  Label(out[9],
        Style(6, QColor(30, 30, 30), Qt::white, true, false, true, false, QStringLiteral("Paris, "),
              QString()),
        photos[9].date, s.locale, 0.94f, 0.82f, 10, right);
  return out;
}

int FrontPictureAt(StartStrip strip, int x) {
  switch (strip) {
    case StartStrip::kText:
      // Zones are in strip design pixels: over TextPNG, x 0-24 gives 7, 25-49 gives 8 and the rest
      // 9. Over FunPNG, x 120 gives 4.
      return x < 25 ? 7 : x < 50 ? 8 : 9;
    case StartStrip::kExample:
      return x < 30 ? 0 : x < 70 ? 1 : 2;
    case StartStrip::kFun:
      return x < 50 ? 5 : x < 100 ? 6 : x < 150 ? 4 : 3;
  }
  // Reached only for a value outside the enum's three names.
  return 0;
}

QImage MakeStripPicture(StartStrip strip, const std::array<QImage, kFrontPictureCount>& pictures) {
  static const std::vector<int> kOrder[3] = {{7, 8, 9}, {0, 1, 2}, {5, 6, 4, 3}};
  const auto& order = kOrder[static_cast<int>(strip)];
  const int width = kStripWidth[static_cast<int>(strip)];
  QImage image(width, kStripHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::Antialiasing);
  const int n = int(order.size()), gap = 3;
  // After the 3-pixel gaps, FunPNG's cells are (200 - 9) / 4 = 47.75 wide.
  const double cell = double(width - gap * (n - 1)) / n;
  for (int k = 0; k < n; ++k) {
    const QImage& picture = pictures[order[k]];
    QRectF place(k * (cell + gap), 0, cell, kStripHeight);
    // Keep the example's shape inside its cell.
    const double h =
        std::min<double>(kStripHeight, cell * picture.height() / std::max(1, picture.width()));
    place = QRectF(place.x(), (kStripHeight - h) / 2, cell, h);
    p.drawImage(place, picture);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the 1-pixel border on whole pixels inside the cell.
    p.drawRect(place.adjusted(0.5, 0.5, -0.5, -0.5));
  }
  return image;
}

}  // namespace velmora
