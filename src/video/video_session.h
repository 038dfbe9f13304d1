#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QStringList>

#include "video/capture_service.h"
#include "video/video_formats.h"

namespace velmora {

// What the Video tab shows and does, without its widgets: the camera and format lists, the
// video switched on and off, the live picture (mirrored in mirror mode) and what a snapshot
// does to the fun frame. The tab's buttons and lists call these; the tab draws `picture()`.
class VideoSession : public QObject {
  Q_OBJECT

 public:
  static constexpr int kViewWidth = 321;  // the live picture's width

  explicit VideoSession(CaptureService* service, QObject* parent = nullptr);

  // "Activate video": the cameras, the first chosen and its formats listed (the camera is
  // opened briefly for that and closed again). False when there is no camera.
  bool Activate();
  const QStringList& cameras() const { return cameras_; }
  const QStringList& format_captions() const { return formats_.captions; }
  int camera_index() const { return camera_; }
  int format_index() const { return format_; }

  // Another camera: the video goes off and the camera's formats are listed.
  void SelectCamera(int index);
  // Another format: the video, when on, starts again with it.
  void SelectFormat(int index);
  // "Show Video" down or up; returns whether the video is on afterwards (without a camera, or
  // when the camera cannot be opened, it stays off and `error()` says why).
  bool SetVideoOn(bool on);
  bool video_on() const { return on_; }
  QString error() const { return error_; }

  // The size of the chosen format when the video was last switched on; empty before.
  QSize video_size() const { return video_size_; }
  // The live picture's height at kViewWidth for that size.
  int view_height() const { return VideoViewHeight(kViewWidth, video_size_); }

  void SetMirror(bool mirror) { mirror_ = mirror; }
  bool mirror() const { return mirror_; }
  // The picture shown: the newest frame, turned left to right in mirror mode; null before the
  // first frame.
  const QImage& picture() const { return picture_; }

  enum class SnapshotKind {
    kNone,     // the video is off or nothing has arrived yet
    kLoad,     // the first since switching on: load it as a new fun frame
    kReplace,  // a later one: it replaces the photo, the frames, effects and texts stay
  };
  struct Snapshot {
    SnapshotKind kind = SnapshotKind::kNone;
    QImage picture;
    QSize video_size;
  };
  Snapshot TakeSnapshot() const;
  // The editor now holds a snapshot (its load or replacement completed): the next one replaces.
  void SnapshotPlaced() { snapshot_in_editor_ = true; }
  // Something else was loaded into the editor: the next snapshot loads afresh.
  void OtherPictureLoaded() { snapshot_in_editor_ = false; }
  bool snapshot_in_editor() const { return snapshot_in_editor_; }

 Q_SIGNALS:
  // A new picture to show.
  void pictureChanged();
  // The video went off by itself (the camera went away); `reason` says why.
  void videoLost(const QString& reason);

 private:
  void ListFormats();
  void TakeFrame();

  CaptureService* service_;
  QStringList cameras_;
  FormatChoices formats_;
  int camera_ = -1;
  int format_ = -1;
  bool on_ = false;
  bool mirror_ = false;
  bool snapshot_in_editor_ = false;
  QSize video_size_;
  QImage picture_;
  QString error_;
};

}  // namespace velmora

Q_DECLARE_METATYPE(velmora::VideoSession::Snapshot)
