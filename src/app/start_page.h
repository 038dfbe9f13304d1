#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "app/start_pictures.h"
#include "core/app_state.h"

class QLabel;

namespace velmora {

// The " Start" tab: what the program does, and three strips of examples; moving the mouse along
// a strip shows the matching example in the picture frame Wissel32. Laid out at the design's
// 800 x 520; a larger page shows it all larger, centred.
class StartPage : public QWidget {
  Q_OBJECT

 public:
  StartPage(AppState& state, QWidget* parent = nullptr);

  // Where the examples come from; they are made the first time the page is shown.
  void SetPictureSources(const StartPictureSources& sources) { sources_ = sources; }
  // Start-up step 4: Wissel32 at left 155, top 168 (at the design size).
  void PlaceFrontPicture();
  // How much larger than the design the page is shown (1 at the design size and below).
  double scale() const { return scale_; }
  // Handler of mouse moves over TextPNG, ExamplePNG and FunPNG.
  void PNGMouseMove(StartStrip strip, int x);
  // Shows example FrontPageImage in Wissel32.
  void LoadFrontPage();

  // The examples, made now if they were not yet.
  const std::array<QImage, kFrontPictureCount>& pictures();
  // Number of times an example was loaded into Wissel32 (to see that hovering the same zone
  // again loads nothing).
  int loads() const { return loads_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void EnsurePictures();
  void LayOutPage();

  AppState& state_;
  StartPictureSources sources_;
  std::array<QImage, kFrontPictureCount> pictures_;
  bool made_ = false;
  int loads_ = 0;
  QLabel* frame_picture_;
  QLabel* wissel_;
  QLabel* strips_[3];
  // Each control's place and font size at the design size.
  struct DesignPlace {
    QWidget* widget;
    QRect rect;
    qreal points;
  };
  std::vector<DesignPlace> design_;
  double scale_ = 1;
};

}  // namespace velmora
