/*
 * Builds the start tab as a fixed 800 x 520 design of labels, a drawn picture frame and three
 * example strips, and records where each child sits so it can be scaled whenever the page resizes.
 * The ten examples are made lazily, on the first show, pictures() or LoadFrontPage call, from the
 * sources set before that. Mouse moves over a strip pass through the event filter, which converts
 * them to design pixels and picks an example number. That example is loaded into Wissel32 only
 * when it differs from the one AppState says is shown.
 */
#include "app/start_page.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <algorithm>

#include "app/app_icon.h"
#include "core/ui/named.h"

namespace velmora {
namespace {

constexpr QPoint kWisselPlace(155, 168);
constexpr QSize kDesignPage(800, 520);
// The screen (155,168)-(355,304) grows by 30 and 28 into a body ending at y 332, and the stand
// reaches y 358, so the whole device fits in 420 x 400.
constexpr QSize kFramePictureSize(420, 400);

// A digital picture frame on its stand, drawn around the place of Wissel32 (design pixels),
// `scale` times the design's size.
QPixmap FrameDevice(QSize size, QRect screen, double scale) {
  // The painter is scaled by the same factor as the pixmap, so the coordinates below stay in
  // design pixels and the drawing stays sharp at any page size.
  QPixmap pixmap(size * scale);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(scale, scale);
  const QRectF body = QRectF(screen).adjusted(-30, -28, 30, 28);
  // Stand behind the frame.
  QPainterPath stand;
  stand.moveTo(body.center().x() - 18, body.bottom() - 6);
  stand.lineTo(body.center().x() + 18, body.bottom() - 6);
  stand.lineTo(body.center().x() + 52, body.bottom() + 26);
  stand.lineTo(body.center().x() - 52, body.bottom() + 26);
  stand.closeSubpath();
  // The pen is never set again, so every shape below is filled without an outline.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 60, 66));
  p.drawPath(stand);
  // Shadow, body and bezel.
  p.setBrush(QColor(0, 0, 0, 60));
  // The shadow is the body shifted 4 right and 5 down, drawn first so the body covers all of it
  // except the lower-right edge.
  p.drawRoundedRect(body.translated(4, 5), 14, 14);
  QLinearGradient shell(body.topLeft(), body.bottomLeft());
  shell.setColorAt(0, QColor(74, 76, 84));
  shell.setColorAt(1, QColor(28, 29, 33));
  p.setBrush(shell);
  p.drawRoundedRect(body, 14, 14);
  p.setBrush(QColor(10, 10, 12));
  p.drawRect(QRectF(screen).adjusted(-4, -4, 4, 4));
  // A power light.
  p.setBrush(QColor(80, 220, 120));
  p.drawEllipse(QPointF(body.right() - 16, body.bottom() - 12), 2.5, 2.5);
  return pixmap;
}

// The font is the default plus `point_delta` points, and the height comes from sizeHint after
// setFont so one line of that font fits.
QLabel* Text(QWidget* parent, const char* name, const char* text, QPoint place, int width,
             int point_delta = 0, bool bold = false) {
  auto* label = Named(new QLabel(QString::fromUtf8(text), parent), name);
  QFont f = label->font();
  if (point_delta) f.setPointSizeF(f.pointSizeF() + point_delta);
  f.setBold(bold);
  label->setFont(f);
  label->setGeometry(place.x(), place.y(), width, label->sizeHint().height());
  return label;
}

}  // namespace

StartPage::StartPage(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("StartPage"));

  auto* icon = Named(new QLabel(this), "AboutImg");
  icon->setPixmap(AppIconPixmap(64));
  icon->setGeometry(40, 28, 64, 64);
  auto* product = Text(this, "StartTitle", "Velmora", QPoint(116, 36), 260, 14, true);
  product->setObjectName(QStringLiteral("StartTitle"));
  Text(this, "StartVersion", "2.0", QPoint(118, 72), 200, -1);

  // The screen rect has the examples' own size, so they show at 1:1 at the design size.
  const QRect screen(kWisselPlace, kFrontPictureSize);
  frame_picture_ = Named(new QLabel(this), "FramePicture");
  frame_picture_->setGeometry(QRect(QPoint(0, 0), kFramePictureSize));
  frame_picture_->setPixmap(FrameDevice(kFramePictureSize, screen, 1));
  wissel_ = Named(new QLabel(this), "Wissel32");
  wissel_->setGeometry(screen);
  wissel_->setScaledContents(true);  // the examples fill the frame's screen at any scale

  const int x = 430, w = 340;
  Text(this, "Label36", "Get the most from your picture frame", QPoint(x, 22), w, 3, true);
  Text(this, "Label42", "- Automatic date labeling", QPoint(x + 8, 52), w);
  Text(this, "Label43", "- Presets for 150 popular picture frames", QPoint(x + 8, 70), w);
  // strips_ is indexed by StartStrip (0 TextPNG, 1 ExamplePNG, 2 FunPNG), the same k used in
  // EnsurePictures and eventFilter.
  strips_[1] = Named(new QLabel(this), "ExamplePNG");
  strips_[1]->setGeometry(x + 8, 94, kStripWidth[1], kStripHeight);
  Text(this, "Label23", "Add the shooting date", QPoint(x, 156), w, 1, true);
  strips_[0] = Named(new QLabel(this), "TextPNG");
  strips_[0]->setGeometry(x + 8, 180, kStripWidth[0], kStripHeight);
  Text(this, "Label37", "Make a fun picture", QPoint(x, 248), w, 3, true);
  const char* const bullets[4][2] = {{"Label38", "- Over 20 photo filters"},
                                     {"Label39", "- Over 35 color effects"},
                                     {"Label40", "- Limitless amount of frames"},
                                     {"Label41", "- Color correction and enhancement"}};
  for (int i = 0; i < 4; ++i)
    Text(this, bullets[i][0], bullets[i][1], QPoint(x + 8, 278 + 18 * i), w);
  Text(this, "Label26", "Apply a fancy frame", QPoint(x, 362), w, 1, true);
  strips_[2] = Named(new QLabel(this), "FunPNG");
  strips_[2]->setGeometry(x + 8, 386, kStripWidth[2], kStripHeight);
  // Mouse tracking delivers moves without a pressed button, and the filter turns them into example
  // choices.
  for (QLabel* strip : strips_) {
    strip->setCursor(Qt::PointingHandCursor);
    strip->setMouseTracking(true);
    strip->setScaledContents(true);
    strip->installEventFilter(this);
  }
  icon->setScaledContents(true);
  // This must come last, once every child has its final place and font, because LayOutPage always
  // scales from these design values.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    design_.push_back({child, child->geometry(), child->font().pointSizeF()});
  }
}

void StartPage::PlaceFrontPicture() { LayOutPage(); }

void StartPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutPage();
}

void StartPage::LayOutPage() {
  // The scale is the smaller of the two page/design ratios and never below 1. A 1600 x 780 page
  // gives min(2, 1.5) = 1.5, so the design is drawn 1200 x 780 and shifted 200 to the right.
  const double scale = std::max(1.0, std::min(double(width()) / kDesignPage.width(),
                                              double(height()) / kDesignPage.height()));
  const QPoint offset((width() - qRound(kDesignPage.width() * scale)) / 2,
                      (height() - qRound(kDesignPage.height() * scale)) / 2);
  // At scale 1 the layout stays at the top-left even on a wider page; only a real enlargement is
  // centred.
  const QPoint origin = scale > 1 ? offset : QPoint(0, 0);
  for (const DesignPlace& place : design_) {
    const QRect& r = place.rect;
    place.widget->setGeometry(QRect(origin + QPoint(qRound(r.x() * scale), qRound(r.y() * scale)),
                                    QSize(qRound(r.width() * scale), qRound(r.height() * scale))));
    // Fonts are recomputed only when the scale changes, always from the design size, so repeated
    // resizes never compound.
    if (place.points > 0 && scale != scale_) {
      QFont f = place.widget->font();
      f.setPointSizeF(place.points * scale);
      place.widget->setFont(f);
    }
  }
  // The frame device is redrawn to match its label's new size.
  if (scale != scale_) {
    frame_picture_->setPixmap(
        FrameDevice(kFramePictureSize, QRect(kWisselPlace, kFrontPictureSize), scale));
  }
  scale_ = scale;
}

void StartPage::EnsurePictures() {
  // Examples are built only once, so sources set after this are never used.
  if (made_) return;
  made_ = true;
  pictures_ = MakeFrontPictures(sources_);
  for (int k = 0; k < 3; ++k) {
    strips_[k]->setPixmap(
        QPixmap::fromImage(MakeStripPicture(static_cast<StartStrip>(k), pictures_)));
  }
  wissel_->setPixmap(QPixmap::fromImage(pictures_[state_.front_page_shown]));
}

const std::array<QImage, kFrontPictureCount>& StartPage::pictures() {
  EnsurePictures();
  return pictures_;
}

void StartPage::showEvent(QShowEvent* event) {
  EnsurePictures();
  QWidget::showEvent(event);
}

void StartPage::PNGMouseMove(StartStrip strip, int x) {
  // The wanted example is always recorded, but only a change loads a picture, so moving within one
  // zone adds nothing to loads().
  state_.front_page_image = FrontPictureAt(strip, x);
  if (state_.front_page_image != state_.front_page_shown) LoadFrontPage();
}

void StartPage::LoadFrontPage() {
  EnsurePictures();
  const int n = state_.front_page_image;
  // Out-of-range numbers leave Wissel32 and front_page_shown unchanged.
  if (n < 0 || n >= kFrontPictureCount) return;
  wissel_->setPixmap(QPixmap::fromImage(pictures_[n]));
  state_.front_page_shown = n;
  ++loads_;
}

bool StartPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    for (int k = 0; k < 3; ++k) {
      if (watched == strips_[k]) {
        // The zones are in the strip's design pixels.
        const double x = static_cast<QMouseEvent*>(event)->position().x();
        // The position is mapped back to design pixels. At scale 1.5, ExamplePNG is 210 wide, so x
        // 105 becomes 105 * 140 / 210 = 70, which picks example 2.
        PNGMouseMove(static_cast<StartStrip>(k),
                     static_cast<int>(x * kStripWidth[k] / std::max(1, strips_[k]->width())));
        // The move is consumed here.
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace velmora
