#include "explorer/ui/viewer.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <cmath>
#include <memory>

#include "core/app_state.h"
#include "core/rounding.h"
#include "explorer/photo_info.h"
#include "explorer/ui/viewer_exif.h"
#include "imaging/codec.h"
#include "imaging/jpeg_quality.h"
#include "imaging/metadata.h"

namespace velmora {
namespace {

// Reduced views are drawn from the smallest halving still at least as large as the view; the
// halvings stop at this size.
constexpr int kSmallestLevel = 1024;

ViewerPicture DecodeForViewer(const QString& path, std::shared_ptr<std::atomic<int>> generation,
                              int mine) {
  ViewerPicture picture;
  if (generation->load() != mine) return picture;  // stepped on before this one started
  DecodeOptions options;
  options.fail_on_truncated = false;  // show what a damaged photo still has
  DecodeResult decoded = DecodeImage(path, options);
  if (!decoded.ok()) {
    picture.error = decoded.error;
    return picture;
  }
  picture.levels.push_back(std::move(decoded.image));
  while (generation->load() == mine) {
    const QImage& last = picture.levels.back();
    if (last.width() <= kSmallestLevel && last.height() <= kSmallestLevel) break;
    picture.levels.push_back(last.scaled(std::max(1, last.width() / 2),
                                         std::max(1, last.height() / 2), Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation));
  }
  return picture;
}

QToolButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(QString::fromLatin1(text));
  b->setMinimumWidth(44);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

ImageCanvas::ImageCanvas(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

const QImage& ImageCanvas::picture() const {
  static const QImage kNone;
  return picture_.levels.empty() ? kNone : picture_.levels.front();
}

void ImageCanvas::SetPicture(ViewerPicture picture, QSize photo_size) {
  picture_ = std::move(picture);
  photo_size_ = has_picture() ? picture_.levels.front().size() : photo_size;
  SetScale(scale_);
  update();
}

void ImageCanvas::SetScale(float scale) {
  scale_ = scale;
  const QSize shown(std::max(1, static_cast<int>(RoundHalfEven(photo_size_.width() * scale))),
                    std::max(1, static_cast<int>(RoundHalfEven(photo_size_.height() * scale))));
  resize(photo_size_.isEmpty() ? QSize(1, 1) : shown);
  update();
}

void ImageCanvas::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(event->rect(), QColor(64, 64, 64));
  if (!has_picture()) return;
  size_t k = 0;
  while (k + 1 < picture_.levels.size() && picture_.levels[k + 1].width() >= width()) ++k;
  const QImage& level = picture_.levels[k];
  const double fx = static_cast<double>(level.width()) / width();
  const double fy = static_cast<double>(level.height()) / height();
  const QRectF target = event->rect();
  const QRectF source(target.x() * fx, target.y() * fy, target.width() * fx, target.height() * fy);
  // Below 100 % the picture is smoothed; from 100 % on its pixels show as they are.
  p.setRenderHint(QPainter::SmoothPixmapTransform, scale_ < 1.0f);
  p.drawImage(target, level, source);
}

UpDown::UpDown(int min, int max, QWidget* parent) : QWidget(parent), min_(min), max_(max) {
  setObjectName(QStringLiteral("UpDown1"));
  up_button = new QToolButton(this);
  up_button->setObjectName(QStringLiteral("UpDown1Up"));
  // Glyphs rather than arrow types: a skin's style sheet does not draw arrow types.
  up_button->setText(QStringLiteral("\u25b2"));
  down_button = new QToolButton(this);
  down_button->setObjectName(QStringLiteral("UpDown1Down"));
  down_button->setText(QStringLiteral("\u25bc"));
  for (QToolButton* b : {up_button, down_button}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(26, 14);
    QFont small = b->font();
    small.setPixelSize(8);
    b->setFont(small);
    b->setAutoRepeat(true);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(up_button);
  layout->addWidget(down_button);
  connect(up_button, &QToolButton::clicked, this, [this] {
    SetPosition(position_ + 1);
    Q_EMIT clicked(position_);
  });
  connect(down_button, &QToolButton::clicked, this, [this] {
    SetPosition(position_ - 1);
    Q_EMIT clicked(position_);
  });
}

void UpDown::SetPosition(int position) { position_ = std::clamp(position, min_, max_); }

Viewer::Viewer(AppState& state, std::function<QString(int)> photo_at, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      state_(state),
      photo_at_(std::move(photo_at)) {
  setObjectName(QStringLiteral("TForm2"));
  setAttribute(Qt::WA_QuitOnClose, false);  // the main window's closing ends the program
  setWindowTitle(QStringLiteral("Photo viewer"));
  resize(960, 680);

  zoom_label = new QLabel(QStringLiteral("Zoom"), this);
  zoom_label->setObjectName(QStringLiteral("Label1"));
  viewer_bar = new QSlider(Qt::Horizontal, this);
  viewer_bar->setObjectName(QStringLiteral("ViewerBar"));
  viewer_bar->setRange(1, 200);
  viewer_bar->setValue(100);
  viewer_bar->setFixedWidth(240);
  viewer_bar->setFocusPolicy(Qt::NoFocus);
  fit_button = Button(this, "SpeedButton1", "Fit");
  actual_button = Button(this, "SpeedButton2", "100%");
  max_button = Button(this, "SpeedButton3", "Max");
  up_down = new UpDown(-1, 10000, this);

  auto* tools = new QHBoxLayout;
  tools->setContentsMargins(8, 6, 8, 6);
  tools->addWidget(zoom_label);
  tools->addWidget(viewer_bar);
  tools->addSpacing(6);
  tools->addWidget(fit_button);
  tools->addWidget(actual_button);
  tools->addWidget(max_button);
  tools->addStretch();
  tools->addWidget(up_down);

  viewer32 = new QScrollArea(this);
  viewer32->setObjectName(QStringLiteral("Viewer32"));
  viewer32->setAlignment(Qt::AlignCenter);
  viewer32->setWidgetResizable(false);
  viewer32->setFrameShape(QFrame::NoFrame);
  viewer32->setBackgroundRole(QPalette::Dark);
  QPalette dark = viewer32->palette();
  dark.setColor(QPalette::Dark, QColor(64, 64, 64));
  viewer32->setPalette(dark);
  canvas_ = new ImageCanvas;
  viewer32->setWidget(canvas_);

  exif_list = new QListWidget(this);
  exif_list->setObjectName(QStringLiteral("EXIFlist"));
  exif_list->setFixedWidth(300);
  exif_list->setSelectionMode(QAbstractItemView::NoSelection);
  exif_list->setFocusPolicy(Qt::NoFocus);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  body->addWidget(viewer32, 1);
  body->addWidget(exif_list);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(tools);
  layout->addLayout(body, 1);

  connect(viewer_bar, &QSlider::valueChanged, this, [this] { ViewerBarChange(ZoomSource::kBar); });
  connect(fit_button, &QToolButton::clicked, this, [this] { ViewerBarChange(ZoomSource::kFit); });
  connect(actual_button, &QToolButton::clicked, this,
          [this] { ViewerBarChange(ZoomSource::kActualSize); });
  connect(max_button, &QToolButton::clicked, this, [this] { ViewerBarChange(ZoomSource::kMax); });
  connect(up_down, &UpDown::clicked, this, &Viewer::SnowNextPhoto);

  decode_pool_.setMaxThreadCount(1);
  decoding_ = new QFutureWatcher<ViewerPicture>(this);
  connect(decoding_, &QFutureWatcher<ViewerPicture>::finished, this, [this] {
    canvas_->SetPicture(decoding_->result(), photo_size_);
    if (photo_size_.isEmpty() && canvas_->has_picture()) {
      // The header did not tell the size: fit now that the picture is known.
      photo_size_ = canvas_->picture().size();
      ApplyFitScale();
    }
    Q_EMIT pictureShown();
  });

  // Key preview: the window sees every key before its controls.
  installEventFilter(this);
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

Viewer::~Viewer() {
  ++*generation_;
  decoding_->disconnect(this);
  decode_pool_.clear();
  decode_pool_.waitForDone();
}

float Viewer::scale() const { return canvas_->scale(); }

bool Viewer::picture_ready() const { return canvas_->has_picture() && !decoding_->isRunning(); }

void Viewer::SetTexts(const QString& zoom, const QString& fit, const QString& caption) {
  zoom_label->setText(zoom);
  fit_button->setText(fit);
  if (file_.isEmpty()) setWindowTitle(caption);
}

void Viewer::Open(const QString& file) {
  file_ = file;
  const int mine = ++*generation_;
  // 1.-2.
  const MetadataResult metadata = ReadMetadata(file);
  setWindowTitle(state_.main_caption + QStringLiteral(" Viewer - ") + QFileInfo(file).fileName());
  // 3. Decoded on a worker; the window shows the rest at once.
  photo_size_ = ReadImageSize(file).value_or(QSize());
  canvas_->SetPicture({}, photo_size_);
  decoding_->setFuture(QtConcurrent::run(&decode_pool_, DecodeForViewer, file, generation_, mine));
  // 4.
  const int quality = IsJpegExtension(file) ? EstimateJpegQualityOfFile(file) : -1;
  exif_list->clear();
  exif_list->addItems(
      ViewerExifLines(file, metadata.metadata, quality > 0 ? quality : -1, FileDateText(file)));
  if (shooting_date_line) {
    const QString line = shooting_date_line(file);
    if (!line.isEmpty()) exif_list->addItems({QString(), line});
  }
  // 5.
  if (isHidden()) {
    if (open_maximised_) {
      if (QScreen* screen = this->screen()) setGeometry(screen->availableGeometry());
      showMaximized();
    } else {
      show();
    }
    raise();
    activateWindow();
  }
  // 6.-7.
  ApplyFitScale();
  up_down->SetPosition(state_.selection.current());
}

void Viewer::ApplyFitScale() {
  if (layout()) layout()->activate();
  fit_scale_ = FitScale(viewer32->maximumViewportSize(), photo_size_);
  canvas_->SetScale(fit_scale_);
  SetBar(static_cast<int>(RoundHalfEven(fit_scale_ / 5 * 100)),
         static_cast<int>(RoundHalfEven(fit_scale_ * 100)));
  at_fit_ = true;
}

void Viewer::SetBar(int minimum, int position) {
  setting_bar_ = true;
  viewer_bar->setMinimum(std::max(1, minimum));
  viewer_bar->setMaximum(200);
  viewer_bar->setValue(position);
  setting_bar_ = false;
}

void Viewer::ViewerBarChange(ZoomSource source) {
  float scale = 1.0f;
  switch (source) {
    case ZoomSource::kBar:
      if (!setting_bar_) at_fit_ = false;
      canvas_->SetScale(viewer_bar->value() / 100.0f);
      return;
    case ZoomSource::kFit:
      scale = fit_scale_;
      break;
    case ZoomSource::kActualSize:
      scale = 1.0f;
      break;
    case ZoomSource::kMax:
      scale = 2.0f;
      break;
  }
  canvas_->SetScale(scale);
  // The bar's own change brings the scale to whole percent.
  setting_bar_ = true;
  viewer_bar->setValue(static_cast<int>(RoundHalfEven(scale * 100)));
  setting_bar_ = false;
  at_fit_ = source == ZoomSource::kFit;
}

void Viewer::StepTo(int index) {
  const int last = state_.selection.last_index();
  if (index > last) index = 0;
  if (index == -1) index = last;
  state_.selection.SetCurrent(index);
  if (index < 0) return;  // an empty list
  const QString file = photo_at_ ? photo_at_(index) : QString();
  if (!file.isEmpty()) Open(file);
}

void Viewer::SnowNextPhoto() { StepTo(up_down->position()); }

void Viewer::FormKeyDown(int key) {
  if (key == Qt::Key_Escape) {
    hide();
    return;
  }
  int current = state_.selection.current();
  if (key == Qt::Key_Up || key == Qt::Key_Right) ++current;
  if (key == Qt::Key_Down || key == Qt::Key_Left) --current;
  up_down->SetPosition(current);
  StepTo(current);
}

bool Viewer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && isVisible()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // A modifier pressed on its own is the start of a combination, not a key of its own.
    const bool modifier = key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
                          key == Qt::Key_Meta || key == Qt::Key_AltGr;
    if (!modifier) {
      FormKeyDown(key);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void Viewer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A window manager maximises after the photo was fitted: fit it again unless the user zoomed.
  if (at_fit_ && !file_.isEmpty() && isVisible()) ApplyFitScale();
}

}  // namespace velmora
