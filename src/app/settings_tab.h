#pragma once

#include <QWidget>
#include <functional>

#include "batch/output_names.h"
#include "core/frame_catalogue.h"
#include "core/settings.h"
#include "core/ui/preferences.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSlider;

namespace velmora {

// The Settings tab: the preferences the runs read when they act, the frame summary of
// " Initial settings ", the output suffixes and the hidden run log Dump.
class SettingsTab : public QWidget, public Preferences {
  Q_OBJECT

 public:
  explicit SettingsTab(QWidget* parent = nullptr);

  // Settings load: sets the controls in the settings file's order, so that their handlers run
  // as each one is set (JPGLbl follows the slider, ExplorerBox reports its style).
  // `set_clip_bar` sets the Labeler's clipped-area slider at its place in that order.
  void LoadFromSettings(const Settings& settings, const std::function<void(int)>& set_clip_bar);
  // The preferences as the controls hold them, for settings save.
  void ReadInto(Settings* settings) const;

  void ShowFrameSummary(const FrameSummary& summary);
  // Preferences.
  SuffixFields Suffixes() const override;
  bool open_folder() const override;
  bool show_warnings() const override;
  bool auto_enlarge() const override;
  bool confirm_delete() const override;
  bool keep_exif() const override;
  bool lossless() const override;
  bool autoselect() const override;
  bool name_dates() const override;
  CropAnchor crop_anchor() const override;
  int jpeg_quality() const override;
  ResampleChoice resample() const override;

  // One "Exception: %d = %s" line per photo a labeling run could not label.
  void AddDumpLine(const QString& line);

  // SetPreferences: shows the JPEG quality beside its slider.
  void SetPreferences();
  // TurnOffFileExt: the suffix fields are disabled and the warning shown while the
  // "Turn off file extensions" box is ticked.
  void TurnOffFileExt();

 Q_SIGNALS:
  // ExplorerBox was set (by the user or the settings load).
  void explorerStyleChanged(bool tree_style);
  // NameDateBox was changed by the user: shooting dates read so far may be out of date.
  void nameDatesChanged(bool on);

 private:
  QCheckBox* folder_box_;
  QCheckBox* warn_box_;
  QCheckBox* auto_box_;
  QCheckBox* delete_box_;
  QCheckBox* explorer_box_;
  QCheckBox* auto_sel_box_;
  QCheckBox* file_ext_box_;
  QCheckBox* name_date_box_;
  QCheckBox* attention_box_;
  QLabel* overwrite_warning_;
  QSlider* jpg_quality_bar_;
  QLabel* jpg_lbl_;
  QCheckBox* keep_exif_box_;
  QCheckBox* lossless_;
  QRadioButton* rb_[4];
  QLabel* summary_[7];
  QLineEdit* left_edit_;
  QLineEdit* right_edit_;
  QLineEdit* top_edit_;
  QLineEdit* bottom_edit_;
  QLineEdit* l2p_edit_;
  QLineEdit* p2l_edit_;
  QLineEdit* long_edit_;
  QLineEdit* short_edit_;
  QLineEdit* resize_edit_;
  QLineEdit* match_edit_;
  QLineEdit* framed_edit_;
  QLineEdit* gps_edit_;
  QPlainTextEdit* dump_;
};

}  // namespace velmora
