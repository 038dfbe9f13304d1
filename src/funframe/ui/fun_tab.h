#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "core/app_state.h"
#include "core/language_texts.h"
#include "core/ui/preferences.h"
#include "funframe/fun_save.h"
#include "funframe/ui/fun_tab_model.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace velmora {

class FunView;
class ResourceListWidget;

// What the fun frame tab needs of the window. Every slot is required.
struct FunTabServices {
  // The photo of the photo list at `index` (empty when there is none).
  std::function<QString(int index)> photo_path;
  // The open-picture dialog: a file, or empty when cancelled.
  std::function<QString(const QString& title, const QStringList& filters)> open_picture;
  // The save dialog (asks itself before overwriting): the path and the filter entry chosen
  // (1, 2 or 3), nothing when cancelled.
  struct SaveChoice {
    QString path;
    SaveFilter filter = SaveFilter::kAll;
  };
  std::function<std::optional<SaveChoice>(const QString& title, const QString& proposed,
                                          const QStringList& filters)>
      save_picture;
  // The print dialog: a printer set up by the user, or null when cancelled.
  std::function<std::unique_ptr<QPrinter>()> choose_printer;
  // The status bar's preset panel (PopUpPanel).
  std::function<void(const QString& text)> show_preset;
  // Brings the "Fun frames" tab to the front.
  std::function<void()> show_tab;

  bool Complete() const {
    return photo_path && open_picture && save_picture && choose_printer && show_preset && show_tab;
  }
};

// The "Fun frames" tab: the canvas view with its zoom bar and photo stepper on the left, the
// editor's page control (resource lists, text, FX) on the right.
class FunTab : public QWidget {
  Q_OBJECT

 public:
  // `pages` is the window's PageControl2; the tab fills its pages and places it beside the
  // canvas.
  FunTab(AppState& state, std::function<const LanguageTexts&()> texts,
         const Preferences& preferences, QTabWidget* pages, FunTabServices services,
         QWidget* parent = nullptr);
  ~FunTab() override;

  FunTabModel& model() { return model_; }
  FunView* view() const { return view_; }

  // --- handlers ---
  // LoadInFun for photo `index` of the list in `mode` (0 full, 1 minimum, 2 frame size).
  void LoadInFun(int index, LoadMode mode);
  // A video snapshot on the canvas: loaded as a new fun frame at the video's size, or in place
  // of the photo (`replace`, when a fun frame is loaded); `camera` names it in the saved file.
  // True when it is on the canvas.
  bool PlaceSnapshot(const QImage& picture, QSize video_size, bool replace, const QString& camera);
  // ShowNextFunFrame: the stepper's photo in the mode of the last load.
  void ShowNextFunFrame();
  void SetZoom(int percent);
  void ZoomFit();
  void AddNewResources(ResourceKind kind);
  void RemoveResource();
  void SaveEditResult();
  // PrintFunFrame on `printer` (the dialog's when null); false when cancelled or failed.
  bool PrintFunFrame(QPrinter* printer = nullptr);
  void SavePresetFromMenu();
  void CreateNewLabel();
  void DeleteText();

  // Start-up steps: the text font list, the text font, the lists from their folders, presets.
  void FillFontList(const QStringList& families);
  void SelectTextFont(const QString& family);
  void FillResourceLibraries();
  void ListPresets();
  // The language's texts on the controls that take them by number.
  void AssignTexts();
  // The photo list's size: the stepper's range.
  void SetPhotoCount(int count);

 Q_SIGNALS:
  // A photo of the list was loaded (not a snapshot).
  void photoLoaded();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildCanvasPanel();
  void BuildResourcePages();
  void BuildTextPage();
  void BuildFxPage();
  void Connect();
  void ShowControls();  // the FX controls from the model, no handler run
  void ShowLabels();
  void LoadTextControls(int index);
  void ShowTextColor();
  void FormatText(FontControl control);
  TextFormat FormatFromControls() const;
  QString T(int n) const { return texts_().Text(n); }
  ResourceKind ActiveKind() const;
  // The question before a photo much smaller than the canvas is loaded.
  bool ConfirmSmallPhoto();
  // After a load: a failure said, else the view's hint (`hint` before the layer hint), the tab
  // shown and the canvas fitted. False when nothing was loaded.
  bool ShowLoaded(const LoadResult& r, const QString& hint);

  AppState& state_;
  std::function<const LanguageTexts&()> texts_;
  const Preferences& preferences_;
  FunTabServices services_;
  FunTabModel model_;
  bool libraries_filled_ = false;
  QString snapshot_camera_;  // the camera of the snapshot on the canvas

  QTabWidget* pages_;
  FunView* view_ = nullptr;
  QWidget* fun_panel_ = nullptr;
  QSlider* zoom_bar_ = nullptr;
  QLabel* zoom_label_ = nullptr;
  QSpinBox* stepper_ = nullptr;
  QPushButton* save_button_ = nullptr;
  std::array<ResourceListWidget*, 5> lists_{};

  QPlainTextEdit* label_edit_ = nullptr;
  QFontComboBox* font_box_ = nullptr;
  QLabel* size_label_ = nullptr;
  QToolButton* bold_ = nullptr;
  QToolButton* italic_ = nullptr;
  QToolButton* align_[3] = {};  // left, centre, right
  QToolButton* color_button_ = nullptr;
  QColor text_color_ = Qt::black;

  QComboBox* color_box_ = nullptr;
  QComboBox* fx_box_ = nullptr;
  QComboBox* effect_box_ = nullptr;
  QComboBox* preset_box_ = nullptr;
  QSlider* filter_bar_ = nullptr;
  QSlider* blur_bar_ = nullptr;
  QSlider* saturate_bar_ = nullptr;
  QSlider* contrast_bar_ = nullptr;
  QSlider* brightness_bar_ = nullptr;
  QSlider* gamma_bar_ = nullptr;
  QSlider* trans_bar_ = nullptr;
  QLabel* value_labels_[4] = {};  // saturation, contrast, brightness, gamma
};

}  // namespace velmora
