// The Labeler tab's preview: the photo as the frame shows it, the bound box, where the label
// goes and the label dragged with the mouse.
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include "core/language_texts.h"
#include "core/text_ids.h"
#include "core/ui/message_box.h"
#include "explorer/photo_list.h"
#include "imaging/attention.h"
#include "imaging/codec.h"
#include "labeler/preview_placement.h"
#include "labeler/ui/labeler_tab.h"
#include "labeler/ui/text_view.h"

namespace velmora {
namespace {

// With automatic enlargement the preview only needs the photo at the frame's size, so it is
// decoded small (a 27-megapixel JPEG in 37 ms instead of 167). Each side is also kept at least
// as large as the frame size as it stands (which may still be turned like the previous photo)
// wherever the photo itself is, so the "smaller than the frame" note is the same as from the
// full-size photo.
QSize PreviewDecodeTarget(QSize photo, QSize frame) {
  const int photo_long = std::max(photo.width(), photo.height());
  const int frame_long = std::max(frame.width(), frame.height());
  if (photo_long <= 0 || frame_long <= 0) return {};
  auto needed = [&](int side, int frame_side) {
    const int scaled =
        static_cast<int>((static_cast<long long>(side) * frame_long + photo_long - 1) / photo_long);
    return std::max(scaled, std::min(side, frame_side));
  };
  return QSize(needed(photo.width(), frame.width()), needed(photo.height(), frame.height()));
}

}  // namespace

bool LabelerTab::PreparePreview() {
  const PhotoList* photos = Photos();
  if (!photos || state_.selection.current() < 0 ||
      state_.selection.current() > photos->LastPhotoIndex()) {
    return false;
  }
  const QString path = photos->items()[state_.selection.current()];
  if (!QFileInfo(path).isFile()) return false;
  const bool auto_enlarge = preferences_.auto_enlarge();
  DecodeOptions options;
  options.fail_on_truncated = false;  // a damaged photo can still be looked at
  if (auto_enlarge) {
    if (const std::optional<QSize> size = ReadImageSize(path)) {
      options.target = PreviewDecodeTarget(*size, state_.selection.frame_size());
    }
  }
  const DecodeResult decoded = DecodeImage(path, options);
  if (!decoded.ok()) {
    ShowMessage(this, decoded.error, MessageType::kError, MessageButtons::kOk);
    return false;
  }
  const PreparedPreview prepared =
      PreparePreviewImage(decoded.image, auto_enlarge, state_.selection.frame_size());
  preview_ = prepared.image;
  preview_photo_ = prepared.photo;
  FindAttention();

  PlacePreviewPanel();
  orientation_label_->setText(texts_.Text(OrientationTextNumber(preview_.size())));
  text_view_->SetPreview(preview_, scale_);

  // The frame size turned like the photo, the bound box and the label's place.
  services_.fill_models();
  UpdateTextDraw(LabelRedrawSource::kOther);

  state_.selection.LabelerShows(state_.selection.current());
  {
    const QSignalBlocker block(photo_stepper_);
    photo_stepper_->setRange(0, std::max(0, photos->LastPhotoIndex()));
    photo_stepper_->setValue(state_.selection.current());
  }
  const bool warn = preferences_.show_warnings();
  if (prepared.smaller_than_frame && warn) {
    ShowMessage(this,
                texts_.Text(text::kSmallerThanFrame) + QLatin1Char('\n') +
                    texts_.Text(text::kWillBeEnlarged),
                MessageType::kInformation, MessageButtons::kOk);
  }
  return true;
}

void LabelerTab::PlacePreviewPanel() {
  const LabelPanelLayout layout = LayoutLabelPanel(preview_.size(), panel6_->size());
  label_panel_->setGeometry(layout.panel);
  scale_ = layout.scale;
  guide_panel_ = layout.guide_panel;
  guide_scale_ = layout.guide_scale;
  this_only_box_->adjustSize();
  this_only_box_->move(layout.this_only_box);
  // The photo stepper at the right end of the row of "This picture only".
  photo_stepper_->adjustSize();
  photo_stepper_->move(layout.panel.right() + 1 - photo_stepper_->width(),
                       layout.this_only_box.y() - 2);
  if (!preview_.isNull()) text_view_->SetPreview(preview_, scale_);
}

FrameEdits LabelerTab::CurrentFrameEdits() const { return services_.frame_edits(); }

void LabelerTab::DrawBoundBoxLayer() {
  if (preview_.isNull()) return;
  BoundBoxRequest request;
  request.startup_complete = state_.startup_complete;
  request.last_photo_index = state_.selection.last_index();
  request.filling_models = state_.filling_models;
  request.edits = CurrentFrameEdits();
  request.preview_size = preview_.size();
  request.clip = clip_bar_->value();
  // Without padding the frame area is the part kept; with it the cut shows as veiled bands.
  if (preview_photo_ == QRect(QPoint(0, 0), preview_.size())) request.centre = attention_;
  const std::optional<BoundBoxUpdate> update = UpdateBoundBox(request);
  if (!update) return;
  state_.selection.SetFrameSize(update->frame_size);
  area_ = update->area;
  text_view_->SetBoundBox(update->bound_box);
  text_view_->SetCut(preview_photo_, KeptPart(preview_photo_, update->frame_size, attention_));
}

void LabelerTab::FindAttention() {
  preview_anchor_ = preferences_.crop_anchor();
  attention_.reset();
  if (preview_anchor_ == CropAnchor::kAttention && !preview_photo_.isEmpty()) {
    attention_ = AttentionCentre(preview_.copy(preview_photo_));
  }
}

void LabelerTab::ClippedAreas() { services_.update_bound_box(); }

QPointF LabelerTab::DefaultPosition() const {
  // Measured on the panel at its least size: a larger window shows the same place larger.
  return DefaultLabelPosition(label_position_, area_, LabelTextWidthWithBlank(), guide_scale_,
                              guide_panel_, alignment_.h_align, alignment_.v_align);
}

void LabelerTab::MoveLabelToDefault() {
  label_position_ = DefaultPosition();
  // A new place may call for other automatic colours; otherwise the layer only moves.
  if (style_.auto_colors && CanRedrawLabel(state_.selection.last_index(), state_.startup_complete,
                                           state_.applying_language)) {
    DrawLabelHere();
  } else {
    text_view_->MoveLabel(label_position_);
  }
}

void LabelerTab::SetAlignment(AlignButton button) {
  velmora::SetAlignment(alignment_, button);
  ShowAlignment();
  UpdateTextDraw(LabelRedrawSource::kOther);
}

void LabelerTab::BeginDrag(QPoint mouse) {
  BeginLabelDrag(drag_, alignment_, mouse, scale_, label_position_);
}

void LabelerTab::Drag(QPoint mouse) {
  if (!drag_.dragging) return;
  label_position_ = DragLabel(drag_, mouse, scale_, label_position_);
  text_view_->MoveLabel(label_position_);
}

void LabelerTab::ShowNextLabelPhoto(int position) {
  const PhotoList* photos = Photos();
  if (!photos || photos->LastPhotoIndex() < 0) return;
  state_.selection.MarkLabelerStale();
  state_.selection.SetCurrent(std::clamp(position, 0, photos->LastPhotoIndex()));
  services_.page_change();
}

void LabelerTab::LoadLabelerPhoto(int index) {
  const PhotoList* photos = Photos();
  if (!photos || photos->LastPhotoIndex() < 0) return;
  state_.selection.SetCurrent(index >= 0 && index <= photos->LastPhotoIndex() ? index : 0);
  state_.selection.MarkLabelerStale();
  state_.selection.ForgetLabelerPhoto();
  if (isVisible()) PreparePreview();
}

LabelOrientation LabelerTab::StoreLabelFractions() {
  const int text_width = LabelTextWidth(LabelFont(style_, style_.font_size), label_text_);
  return velmora::StoreLabelFractions(fractions_, area_, label_position_, text_width);
}

}  // namespace velmora
