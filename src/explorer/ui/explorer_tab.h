#pragma once

#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "core/ui/preferences.h"
#include "core/ui/status_bar.h"
#include "explorer/photo_info.h"
#include "explorer/photo_list.h"
#include "explorer/photo_operations.h"

class QAction;
class QCheckBox;
class QFileDialog;
class QFileSystemModel;
class QFrame;
class QLabel;
class QListView;
class QListWidget;
class QMenu;
class QProgressBar;
class QTreeView;

namespace velmora {

struct AppState;
struct ShellHooks;
class DirectoryListBox;
class DriveComboBox;
class FileListView;
class InfoBox;
class LanguageTexts;
class NewDate;
class ThumbnailLoader;
class ThumbnailModel;
class Viewer;

// What the explorer asks of the other tabs and windows. Every link is optional: one left
// empty is skipped, so the explorer runs before those tabs exist.
// The Explorer tab: folder tree (drive box and directory list, or the shell tree), the
// thumbnails MultiView or the file list with its preview, the Summary and Info lists and the
// popup menus with the photo commands. It owns the photo list the whole program works on, and
// the viewer (TForm2) and the date dialog (TForm3).
//
// Folder loads, photo facts and thumbnails are read on worker threads; the photo list, the
// summary and every control change on the window thread only.
class ExplorerTab : public QWidget {
  Q_OBJECT

 public:
  using TextsSource = std::function<const LanguageTexts&()>;

  ExplorerTab(AppState& state, TextsSource texts, const Preferences& preferences,
              StatusBar status_bar, QWidget* parent = nullptr);
  ~ExplorerTab() override;

  // Puts the explorer's handlers into the shell's hooks (chained where another tab shares one).
  void InstallHooks(ShellHooks& hooks);

  // The folder dialog SelDirDlg; tests put a function here instead.
  std::function<QString(const QString& start_folder)> choose_folder;

  // --- the photo list ---
  const PhotoList& photo_list() const { return photos_; }
  // What is known of each photo (path empty until its facts are read).
  const std::vector<PhotoFacts>& photo_facts() const { return facts_; }
  QString PhotoAt(int index) const;
  // A folder load or its photo facts are still being read.
  bool loading() const { return load_running_; }
  int hover() const { return hover_; }
  // The tools view reports the thumbnail under the pointer here too.
  void SetHover(int index) { hover_ = index; }
  int file_list_index() const { return file_list_index_; }
  bool operation_running() const { return operation_running_; }

  Viewer* viewer() const { return viewer_.get(); }
  NewDate* new_date() const { return new_date_.get(); }
  ThumbnailLoader* thumbnail_loader() const { return loader_; }
  QListView* multi_view() const { return multi_view_; }

  // --- handlers ---
  // File > Open folder / Add folder: the folder dialog, then OpenFolderAt.
  void OpenFolder(bool add);
  // The steps after the folder is chosen: PhotoFolder, the load, the status texts.
  void OpenFolderAt(const QString& folder, bool add_mode);
  // Fills the thumbnails from PhotoFolder (appends in add mode); photoListLoaded at the end.
  void LoadPhotoList();
  void RefreshViewer();
  void SortMultiView(PhotoSortKey key);
  void DeletePicture();
  // 0 List (details), 1 Small icons, 2 Icons, 3 Images (thumbnails).
  void SetListViewMode(int mode);
  void SetExplorerStyle(bool tree_style);
  void PointExplorerAt(const QString& folder);

  // The thumbnail view's selection: photo `index` becomes current and its data is shown.
  void MultiViewImageSelect(int index);
  // Selects thumbnail `index` in MultiView, which runs MultiViewImageSelect.
  void SelectThumbnail(int index);
  void ShowPictureData();
  // A click on a file of the file list: the preview picture and the Info lines.
  void GetFileInfo(const QString& file);
  // Double click or Enter: the viewer opens `file`.
  void MultiViewDblClick(const QString& file);

  // --- photo commands (popup menus) ---
  // The popup opens: the photo under the pointer becomes current.
  void PopupMainMenuPopup();
  void RotatePicture(RotateCommand command);
  void ChangePhotoDate(bool from_preview);
  // OK of the date dialog.
  void NewDateOk();
  void UpdateThumbnail(bool from_preview);
  void UpdateAllThumbnails();
  void RemoveEXIFData(bool from_preview);
  // Texts 172-174 on the viewer, 177 on the date dialog.
  void AssignViewerTexts();

 Q_SIGNALS:
  // A load has listed its photos, read their facts and written the summary.
  void photoListLoaded();
  // A load listed `photos` (added to the list in add mode; an empty list with append false
  // clears it): the tools view shows the same photos.
  void photosListed(const QStringList& photos, bool append);
  // After a load: photo `index` is the labeler's next photo; `last_index` is the list's last.
  void labelerPhotoChosen(int index);
  void listSizeChanged(int last_index);
  // An Open folder has finished loading.
  void folderOpened();
  // A thumbnail was selected and became the current photo.
  void photoSelected(int index);
  // The current photo's data is shown; `tooltip` names it for the labeler's preview.
  void photoDescribed(const QString& tooltip);
  // Popup commands of other parts of the window, for the current photo: load it in the fun
  // frame editor (0 full size, 1 minimum size, 2 frame size), show it in the GPS locator.
  // Their menu items are enabled only while something listens.
  void loadInFunRequested(int mode);
  void locatorRequested();
  // A photo command has finished its file work and shown the result.
  void operationFinished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildWidgets();
  // Widens the right column until every line of the folder summary fits.
  void FitSideColumn();
  void BuildMenus();
  QAction* AddCommand(QMenu* menu, const char* name, const QString& caption,
                      std::function<void()> handler, const char* shortcut = nullptr);
  const LanguageTexts& T() const { return texts_(); }

  // Load steps.
  void ApplyListing(int generation, const QStringList& photos, bool add_mode);
  void FactsRead(int generation);
  void FinishLoad();
  void ComputeSummary();
  void MultiViewAllDisplayed();
  const PhotoFacts& EnsureFacts(int index);
  void RefreshFacts(int index);

  // Photo commands run their file work on a worker; one at a time.
  template <typename R>
  void RunInBackground(std::function<R()> work, std::function<void(const R&)> done);
  void RunOperation(std::function<OperationResult()> work,
                    std::function<void(const OperationResult&)> done);
  bool CurrentInRange() const;
  void ReloadThumbnail(int index);
  void UseFileListIndex();

  // Controls of other tabs and of the shell, found by name in the window.
  void SetStatus(const QString& text);
  QProgressBar* Gauge() const;
  // Where shooting dates may come from, by the Settings tab's NameDateBox (on without one).
  DateSources DateRule() const;
  void ShowInfoBox(const QString& text, int width, int height);
  void CloseInfoBox();

  AppState& state_;
  const Preferences& preferences_;
  StatusBar status_bar_;
  TextsSource texts_;
  PhotoList photos_;
  std::vector<PhotoFacts> facts_;

  int hover_ = 0;
  int file_list_index_ = 0;
  bool add_mode_ = false;
  bool selecting_ = false;
  bool pointing_ = false;
  bool operation_running_ = false;
  bool load_running_ = false;
  bool opening_folder_ = false;  // the running load belongs to an Open folder
  int load_generation_ = 0;
  int pending_sort_ = -1;
  std::shared_ptr<std::atomic<bool>> keep_listing_;
  QFutureWatcher<QStringList>* listing_ = nullptr;
  QFutureWatcher<PhotoFacts>* facts_watcher_ = nullptr;
  QStringList facts_paths_;
  QFutureWatcher<QImage>* preview_ = nullptr;
  // Work of our own never goes to Qt's global pool: the raster paint engine waits for threads
  // of that pool, so filling it with photo reads would freeze the window's painting.
  QThreadPool read_pool_;       // folder listings and photo facts
  QThreadPool operation_pool_;  // photo commands and the preview picture

  ThumbnailLoader* loader_ = nullptr;
  ThumbnailModel* model_ = nullptr;
  // Windows of their own, outside the main window's tree of controls: their control names
  // (Label1, BitBtn1, ...) are names of the main window's controls too.
  std::unique_ptr<Viewer> viewer_;
  std::unique_ptr<NewDate> new_date_;
  QPointer<InfoBox> info_box_;

  QWidget* dir_panel_ = nullptr;
  DriveComboBox* drive_box_ = nullptr;
  DirectoryListBox* directory_list_ = nullptr;
  QFrame* shell_edge_ = nullptr;
  QTreeView* shell_tree_ = nullptr;
  QFileSystemModel* tree_model_ = nullptr;
  QFrame* img_panel_ = nullptr;
  QLabel* file_img_ = nullptr;
  QCheckBox* sub_dir_box_ = nullptr;
  QWidget* multi_panel_ = nullptr;
  QListView* multi_view_ = nullptr;
  QWidget* file_panel_ = nullptr;
  FileListView* file_list_ = nullptr;
  QListWidget* summary_ = nullptr;
  QWidget* right_box_ = nullptr;  // the column of the summary and the photo information
  QListWidget* info_ = nullptr;
  QMenu* popup_main_menu_ = nullptr;
  QMenu* img_popup_ = nullptr;
  QFileDialog* sel_dir_dlg_ = nullptr;
};

}  // namespace velmora
