#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QScrollArea;
class QSlider;
class QToolButton;

namespace velmora {

struct AppState;

// The decoded photo with its halvings, so that a reduced view is drawn from a level close to
// its size (smooth below 100 %, pixels as they are from 100 % on).
struct ViewerPicture {
  std::vector<QImage> levels;  // levels[0] is the photo itself
  QString error;
};

// The photo area Viewer32: the picture at a zoom factor, scrolled by its scroll area.
class ImageCanvas : public QWidget {
 public:
  explicit ImageCanvas(QWidget* parent = nullptr);
  void SetPicture(ViewerPicture picture, QSize photo_size);
  void SetScale(float scale);
  float scale() const { return scale_; }
  bool has_picture() const { return !picture_.levels.empty(); }
  const QImage& picture() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ViewerPicture picture_;
  QSize photo_size_;
  float scale_ = 1.0f;
};

// The stepper UpDown1: two arrows over a position; a click moves the position within the
// range and reports it. Setting the position from code reports nothing.
class UpDown : public QWidget {
  Q_OBJECT

 public:
  UpDown(int min, int max, QWidget* parent = nullptr);
  int position() const { return position_; }
  void SetPosition(int position);
  QToolButton* up_button = nullptr;
  QToolButton* down_button = nullptr;

 Q_SIGNALS:
  void clicked(int position);

 private:
  int min_, max_, position_ = 0;
};

// The photo viewer (object name TForm2): one photo large with its zoom controls, the stepper
// through the photo list, and the photo's EXIF fields. It only shows; it changes no file.
class Viewer : public QWidget {
  Q_OBJECT

 public:
  // `photo_at(i)` is the file of photo i of the thumbnail view.
  Viewer(AppState& state, std::function<QString(int)> photo_at, QWidget* parent = nullptr);
  ~Viewer() override;

  enum class ZoomSource { kBar, kFit, kActualSize, kMax };

  // Shows file F: caption, picture, EXIF list, the fit scale and the zoom bar.
  void Open(const QString& file);
  void ViewerBarChange(ZoomSource source);
  // The stepper was clicked: the photo at its position, wrapping around the list.
  void SnowNextPhoto();
  // Escape hides; arrows step; any other key shows the current photo again.
  void FormKeyDown(int key);
  // Texts 172 (Zoom), 173 (Fit) and 174 (caption until a photo is opened).
  void SetTexts(const QString& zoom, const QString& fit, const QString& caption);
  // The window opens maximised from now on (set at every activation of the main window).
  void SetOpenMaximised() { open_maximised_ = true; }

  const QString& file() const { return file_; }
  float fit_scale() const { return fit_scale_; }
  float scale() const;
  bool picture_ready() const;

  QLabel* zoom_label = nullptr;
  QSlider* viewer_bar = nullptr;
  QToolButton* fit_button = nullptr;
  QToolButton* actual_button = nullptr;
  QToolButton* max_button = nullptr;
  UpDown* up_down = nullptr;
  QScrollArea* viewer32 = nullptr;
  QListWidget* exif_list = nullptr;
  // The line under the EXIF fields that gives the shooting date with its source ("Shooting
  // date (file name): ..."); none when unset or empty.
  std::function<QString(const QString& file)> shooting_date_line;

 Q_SIGNALS:
  // The decoded picture is on show (or could not be decoded).
  void pictureShown();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ApplyFitScale();
  void SetBar(int minimum, int position);
  void StepTo(int index);

  AppState& state_;
  std::function<QString(int)> photo_at_;
  ImageCanvas* canvas_ = nullptr;
  QFutureWatcher<ViewerPicture>* decoding_ = nullptr;
  QThreadPool decode_pool_;  // not Qt's global pool, which the paint engine waits for
  QString file_;
  QSize photo_size_;
  float fit_scale_ = 1.0f;
  bool at_fit_ = true;  // the user has not zoomed since the photo was opened
  bool setting_bar_ = false;
  bool open_maximised_ = false;
  // Counts the photos opened; a decode that is no longer wanted stops early.
  std::shared_ptr<std::atomic<int>> generation_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace velmora
