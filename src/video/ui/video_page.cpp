/*
 * Builds the Video tab's widgets at fixed coordinates and routes their signals into a VideoSession
 * that it owns. The combo boxes and buttons call the session; the session's pictureChanged and
 * videoLost come back to redraw the view or reset the controls. Whenever code sets the show
 * button's checked state, it does so under a QSignalBlocker so the toggled handler does not run
 * again, and it keeps that state equal to whether the session's video is on. filling_ marks list
 * refills so the combo boxes' index changes are not taken as the user's choices.
 */
#include "video/ui/video_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/language_texts.h"
#include "core/text_ids.h"
#include "core/ui/named.h"

namespace velmora {
VideoPage::VideoPage(CaptureService* service, const LanguageTexts& texts,
                     VideoPageServices services, QWidget* parent)
    : QWidget(parent), session_(service), texts_(texts), services_(std::move(services)) {
  // qFatal ends the program if the panel or the tell callback is missing, because SetPanel and the
  // error paths use both without checks.
  if (!services_.Complete()) qFatal("VideoPage: a service is missing");
  setObjectName(QStringLiteral("VideoPage"));
  view_ = Named(new QLabel(this), "VideoView");
  view_->setAlignment(Qt::AlignCenter);
  view_->setStyleSheet(QStringLiteral("background: black;"));
  source_label_ = Named(new QLabel(QStringLiteral("Video source"), this), "Label1");
  size_label_ = Named(new QLabel(QStringLiteral("Video size"), this), "Label9");
  cam_box_ = Named(new QComboBox(this), "CamBox");
  cam_box_->addItem(QStringLiteral("Camera"));
  format_box_ = Named(new QComboBox(this), "FormatBox");
  format_box_->addItem(QStringLiteral("Video formats"));
  flip_box_ = Named(new QCheckBox(QStringLiteral(" Mirror mode "), this), "FlipBox");
  show_button_ = Named(new QPushButton(QStringLiteral("Show Video"), this), "ShowVideoBtn");
  show_button_->setCheckable(true);
  activate_button_ =
      Named(new QPushButton(QStringLiteral("Activate video"), this), "ActivateVideoBtn");
  snapshot_button_ = Named(new QPushButton(QStringLiteral("Take snapshot"), this), "SnapshotBtn");
  note_ = Named(new QLabel(this), "VideoNote");
  note_->setWordWrap(true);
  note_->hide();

  connect(activate_button_, &QPushButton::clicked, this, &VideoPage::ActivateVideo);
  connect(show_button_, &QPushButton::toggled, this, &VideoPage::ShowVideoBtnClick);
  // currentIndexChanged also fires during clear and addItems in FillLists; filling_ filters those
  // calls out.
  connect(cam_box_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!filling_) CamBoxChange(i);
  });
  connect(format_box_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!filling_) FormatBoxChange(i);
  });
  connect(flip_box_, &QCheckBox::toggled, this, [this](bool on) { session_.SetMirror(on); });
  connect(snapshot_button_, &QPushButton::clicked, this, &VideoPage::SnapshotBtnClick);
  connect(&session_, &VideoSession::pictureChanged, this, &VideoPage::ShowPicture);
  connect(&session_, &VideoSession::videoLost, this, [this](const QString& reason) {
    {
      // Blocked so that unchecking does not run ShowVideoBtnClick; the panel and texts are updated
      // directly instead.
      const QSignalBlocker block(show_button_);
      show_button_->setChecked(false);
    }
    SetPanel(false);
    ApplyTexts();
    services_.tell(
        texts_.TextOr(text::kVideoStopped, QStringLiteral("The video stopped: %1")).arg(reason));
  });
  LayOut();
}

// Switches the video off so the capture service, which stays the caller's, is disconnected when
// the page goes.
VideoPage::~VideoPage() { session_.SetVideoOn(false); }

void VideoPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void VideoPage::ApplyTexts() {
  show_button_->setText(session_.video_on()
                            ? texts_.TextOr(text::kHideVideo, QStringLiteral("Stop Video"))
                            : texts_.TextOr(text::kShowVideo, QStringLiteral("Show Video")));
  note_->setText(texts_.TextOr(text::kNoCamera,
                               QStringLiteral("No camera found. Connect one and press \"Activate "
                                              "video\" again.")));
}

void VideoPage::FillLists() {
  filling_ = true;
  cam_box_->clear();
  cam_box_->addItems(session_.cameras());
  // camera_index can be -1 with an empty list; the placeholder items below are added after the
  // indexes are set.
  cam_box_->setCurrentIndex(session_.camera_index());
  format_box_->clear();
  format_box_->addItems(session_.format_captions());
  format_box_->setCurrentIndex(session_.format_index());
  // Without a camera the lists say what they would hold.
  if (cam_box_->count() == 0) cam_box_->addItem(QStringLiteral("Camera"));
  if (format_box_->count() == 0) format_box_->addItem(QStringLiteral("Video formats"));
  filling_ = false;
}

void VideoPage::ActivateVideo() {
  // Brings the button, view and panel to the off state before Activate lists the cameras again.
  ShowVideoBtnClick(false);
  activated_ = session_.Activate();
  FillLists();
  ApplyTexts();
  note_->setVisible(!activated_);
  LayOut();
}

void VideoPage::ShowVideoBtnClick(bool down) {
  bool on = false;
  // Until Activate has found a camera, the button cannot switch the video on.
  if (down && activated_) {
    on = session_.SetVideoOn(true);
    if (!on && !session_.error().isEmpty()) services_.tell(session_.error());
  } else {
    session_.SetVideoOn(false);
  }
  // Without a camera the button springs back up.
  if (show_button_->isChecked() != on) {
    const QSignalBlocker block(show_button_);
    show_button_->setChecked(on);
  }
  if (!on) view_->clear();
  SetPanel(on);
  ApplyTexts();
  LayOut();
}

void VideoPage::CamBoxChange(int index) {
  {
    // Unchecked under a blocker so the toggle does not enter ShowVideoBtnClick a second time.
    const QSignalBlocker block(show_button_);
    show_button_->setChecked(false);
  }
  ShowVideoBtnClick(false);
  session_.SelectCamera(index);
  FillLists();
}

void VideoPage::FormatBoxChange(int index) {
  // A format is chosen to be seen: the video (re)starts with it, also when it was off.
  session_.SelectFormat(index);
  {
    const QSignalBlocker block(show_button_);
    show_button_->setChecked(true);
  }
  // SelectFormat has already restarted a running video with the new format, or ignored an index
  // outside the list; this call switches the video on if it was off.
  ShowVideoBtnClick(true);
}

void VideoPage::SnapshotBtnClick() {
  const VideoSession::Snapshot snapshot = session_.TakeSnapshot();
  // Nothing is emitted while the video is off or before the first frame arrives.
  if (snapshot.kind == VideoSession::SnapshotKind::kNone) return;
  Q_EMIT snapshotTaken(snapshot);
}

void VideoPage::ShowPicture() {
  const QImage& picture = session_.picture();
  if (picture.isNull()) return;
  view_->setPixmap(QPixmap::fromImage(
      picture.scaled(view_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void VideoPage::SetPanel(bool on) {
  // The panel's picture: a dot, green when the video runs.
  services_.video_panel->setTextFormat(Qt::RichText);
  services_.video_panel->setText(
      on ? QStringLiteral("<span style=\"color:#2e9d32\">\u25CF</span> ON")
         : QStringLiteral("<span style=\"color:#9e9e9e\">\u25CF</span> OFF"));
}

void VideoPage::LayOut() {
  const int width = VideoSession::kViewWidth;
  // Before any video has been switched on, the view uses 4:3: 321 wide gives 240.75, rounded to
  // 241.
  const int height =
      session_.video_size().isEmpty() ? VideoViewHeight(width, {640, 480}) : session_.view_height();
  view_->setGeometry(kMargin, kMargin, width, height);
  const int label_top = kMargin + height + 12;
  // Two columns with an 8-pixel gap: (321 - 8) / 2 = 156 each.
  const int half = (width - 8) / 2;
  source_label_->setGeometry(kMargin, label_top, half, 16);
  size_label_->setGeometry(kMargin + half + 8, label_top, half, 16);
  const int box_top = label_top + 16;
  const int box_height = std::max(cam_box_->sizeHint().height(), 22);
  cam_box_->setGeometry(kMargin, box_top, half, box_height);
  format_box_->setGeometry(kMargin + half + 8, box_top, half, box_height);
  int y = box_top + box_height + 8;
  flip_box_->setGeometry(kMargin, y, width, flip_box_->sizeHint().height());
  y += flip_box_->sizeHint().height() + 8;
  // The buttons as wide as their captions, a second row when a language needs it.
  const int button_height = std::max(show_button_->sizeHint().height(), 25);
  // Buttons wrap at the wider of the view's width and the page's width inside its margins.
  const int right = kMargin + std::max(width, this->width() - 2 * kMargin);
  int x = kMargin;
  for (QPushButton* button : {activate_button_, show_button_, snapshot_button_}) {
    const int w = std::max(button->sizeHint().width() + 8, 90);
    // A button that starts a row never wraps, so a button wider than the row still gets a row of
    // its own.
    if (x > kMargin && x + w > right) {
      x = kMargin;
      y += button_height + 6;
    }
    button->setGeometry(x, y, w, button_height);
    x += w + 8;
  }
  y += button_height + 8;
  note_->setGeometry(kMargin, y, width, note_->heightForWidth(width));
  // The minimum size covers the view column down to the note, so the page cannot shrink below its
  // laid-out controls.
  setMinimumSize(width + 2 * kMargin, y + note_->heightForWidth(width) + kMargin);
}

}  // namespace velmora
