#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "video/video_session.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace velmora {

class LanguageTexts;

// What the Video page needs of the window.
struct VideoPageServices {
  // The status bar's video panel (" OFF" at start, "OFF"/"ON" with a dot after that).
  QLabel* video_panel = nullptr;
  // Tells the user something (the camera went away).
  std::function<void(const QString&)> tell;
  bool Complete() const { return video_panel && tell; }
};

// The "Video" page of the fun frame editor's side panel (TabVideo): the live picture of a
// camera, its camera and format lists, mirror mode, and the snapshot that becomes the photo of
// a fun frame. The camera work is `VideoSession`'s; this page shows it and turns clicks into
// its calls.
class VideoPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMargin = 8;

  // `service` stays the caller's; `texts` is read again by ApplyTexts.
  VideoPage(CaptureService* service, const LanguageTexts& texts, VideoPageServices services,
            QWidget* parent = nullptr);
  ~VideoPage() override;

  VideoSession& session() { return session_; }
  // The captions that depend on the state (the video button's, the no-camera note); the
  // window's language pass sets the others by object name.
  void ApplyTexts();

  // The handlers of the page's controls, also for tests. A camera change switches the video
  // off; a format change switches it on with that format.
  void ActivateVideo();
  void ShowVideoBtnClick(bool down);
  void CamBoxChange(int index);
  void FormatBoxChange(int index);
  void SnapshotBtnClick();

 Q_SIGNALS:
  // A snapshot to put on the canvas: loaded as a new fun frame or replacing the photo, as its
  // kind says. The receiver calls session().SnapshotPlaced() once it is on the canvas.
  void snapshotTaken(const VideoSession::Snapshot& snapshot);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowPicture();
  void SetPanel(bool on);
  void LayOut();
  void FillLists();

  VideoSession session_;
  const LanguageTexts& texts_;
  VideoPageServices services_;
  QLabel* view_ = nullptr;  // VideoView
  QLabel* source_label_ = nullptr;
  QLabel* size_label_ = nullptr;
  QComboBox* cam_box_ = nullptr;
  QComboBox* format_box_ = nullptr;
  QCheckBox* flip_box_ = nullptr;
  QPushButton* show_button_ = nullptr;
  QPushButton* activate_button_ = nullptr;
  QPushButton* snapshot_button_ = nullptr;
  QLabel* note_ = nullptr;  // says there is no camera
  bool filling_ = false;    // the lists are being filled: their changes are not the user's
  bool activated_ = false;
};

}  // namespace velmora
