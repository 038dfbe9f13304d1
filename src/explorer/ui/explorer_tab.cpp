#include "explorer/ui/explorer_tab.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include "app/shell_hooks.h"
#include "core/app_state.h"
#include "core/dates.h"
#include "core/language_texts.h"
#include "core/ui/message_box.h"
#include "core/ui/run_time_dialogs.h"
#include "explorer/ui/folder_views.h"
#include "explorer/ui/new_date.h"
#include "explorer/ui/thumbnail_loader.h"
#include "explorer/ui/thumbnail_model.h"
#include "explorer/ui/viewer.h"
#include "imaging/codec.h"
#include "imaging/imaging_init.h"

namespace velmora {
namespace {

constexpr int kThumbnailCell = 118;  // the thumbnail frame's size
constexpr int kThumbnailShown = 104;
constexpr int kSideColumn = 196;

QListWidget* LineList(QWidget* parent, const char* name, const QStringList& lines) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->addItems(lines);
  // Shown, not chosen: no selection, no focus (the lines stay readable, unlike a disabled list).
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setFocusPolicy(Qt::NoFocus);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setTextElideMode(Qt::ElideMiddle);
  return list;
}

int FitHeight(QListWidget* list, int lines) {
  return list->fontMetrics().height() * lines + 2 * list->frameWidth() + 4 + lines * 2;
}

}  // namespace

ExplorerTab::ExplorerTab(AppState& state, TextsSource texts, QWidget* parent)
    : QWidget(parent), state_(state), texts_(std::move(texts)) {
  setObjectName(QStringLiteral("ExplorerTab"));
  InitImaging();
  loader_ = new ThumbnailLoader(ThumbnailCache(), this);
  model_ = new ThumbnailModel(loader_, kThumbnailShown, this);
  keep_listing_ = std::make_shared<std::atomic<bool>>(false);
  read_pool_.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
  read_pool_.setThreadPriority(QThread::LowPriority);
  operation_pool_.setMaxThreadCount(2);
  BuildWidgets();
  BuildMenus();

  viewer_ = std::make_unique<Viewer>(state_, [this](int i) { return PhotoAt(i); });
  new_date_ = std::make_unique<NewDate>(this);
  connect(new_date_.get(), &NewDate::okClicked, this, &ExplorerTab::NewDateOk);

  listing_ = new QFutureWatcher<QStringList>(this);
  connect(listing_, &QFutureWatcher<QStringList>::finished, this, [this] {
    ApplyListing(listing_->property("generation").toInt(), listing_->result(),
                 listing_->property("add").toBool());
  });
  facts_watcher_ = new QFutureWatcher<PhotoFacts>(this);
  connect(facts_watcher_, &QFutureWatcher<PhotoFacts>::progressValueChanged, this, [this](int v) {
    if (QProgressBar* gauge = Gauge()) gauge->setValue(facts_watcher_->property("first").toInt() + v);
  });
  connect(facts_watcher_, &QFutureWatcher<PhotoFacts>::finished, this,
          [this] { FactsRead(facts_watcher_->property("generation").toInt()); });
  preview_ = new QFutureWatcher<QImage>(this);
  connect(preview_, &QFutureWatcher<QImage>::finished, this, [this] {
    file_img_->setPixmap(QPixmap::fromImage(preview_->result()));
  });
  connect(loader_, &ThumbnailLoader::allDone, this, &ExplorerTab::MultiViewAllDisplayed);
}

ExplorerTab::~ExplorerTab() {
  keep_listing_->store(false);
  facts_watcher_->cancel();
  read_pool_.clear();
  read_pool_.waitForDone();
  operation_pool_.waitForDone();
}

void ExplorerTab::BuildWidgets() {
  // Left column: the folder panel in either style, the preview picture, the subfolder box.
  dir_panel_ = new QWidget(this);
  dir_panel_->setObjectName(QStringLiteral("DirPanel"));
  drive_box_ = new DriveComboBox(dir_panel_);
  directory_list_ = new DirectoryListBox(dir_panel_);
  shell_edge_ = new QFrame(dir_panel_);
  shell_edge_->setObjectName(QStringLiteral("ShellEdge"));
  shell_edge_->setFrameShape(QFrame::NoFrame);
  tree_model_ = new QFileSystemModel(this);
  tree_model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  tree_model_->setRootPath(QStringLiteral("/"));
  shell_tree_ = new QTreeView(shell_edge_);
  shell_tree_->setObjectName(QStringLiteral("ShellTreeView"));
  shell_tree_->setModel(tree_model_);
  for (int c = 1; c < tree_model_->columnCount(); ++c) shell_tree_->setColumnHidden(c, true);
  shell_tree_->setHeaderHidden(true);
  shell_tree_->setUniformRowHeights(true);
  shell_tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  shell_tree_->header()->setStretchLastSection(false);
  auto* edge_layout = new QVBoxLayout(shell_edge_);
  edge_layout->setContentsMargins(0, 0, 0, 0);
  edge_layout->addWidget(shell_tree_);
  auto* dir_layout = new QVBoxLayout(dir_panel_);
  dir_layout->setContentsMargins(0, 0, 0, 0);
  dir_layout->setSpacing(4);
  dir_layout->addWidget(drive_box_);
  dir_layout->addWidget(directory_list_, 1);
  dir_layout->addWidget(shell_edge_, 1);

  img_panel_ = new QFrame(this);
  img_panel_->setObjectName(QStringLiteral("ImgPanel"));
  img_panel_->setFrameShape(QFrame::StyledPanel);
  file_img_ = new QLabel(img_panel_);
  file_img_->setObjectName(QStringLiteral("FileImg"));
  file_img_->setFixedSize(158, 118);
  file_img_->setAlignment(Qt::AlignCenter);
  file_img_->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* img_layout = new QHBoxLayout(img_panel_);
  img_layout->setContentsMargins(4, 4, 4, 4);
  img_layout->addWidget(file_img_, 0, Qt::AlignCenter);

  sub_dir_box_ = new QCheckBox(QStringLiteral(" Including subdirectories"), this);
  sub_dir_box_->setObjectName(QStringLiteral("SubDirBox"));

  auto* left = new QVBoxLayout;
  left->setSpacing(6);
  left->addWidget(dir_panel_, 1);
  left->addWidget(img_panel_);
  left->addWidget(sub_dir_box_);

  // Middle: the thumbnails, or the file list in the list modes.
  multi_panel_ = new QWidget(this);
  multi_panel_->setObjectName(QStringLiteral("MultiPanel"));
  multi_view_ = new QListView(multi_panel_);
  multi_view_->setObjectName(QStringLiteral("MultiView"));
  multi_view_->setModel(model_);
  multi_view_->setItemDelegate(new ThumbnailDelegate(kThumbnailCell, multi_view_));
  multi_view_->setViewMode(QListView::IconMode);
  multi_view_->setMovement(QListView::Static);
  multi_view_->setResizeMode(QListView::Adjust);
  multi_view_->setWrapping(true);
  multi_view_->setUniformItemSizes(true);
  multi_view_->setGridSize(QSize(kThumbnailCell, kThumbnailCell));
  multi_view_->setSpacing(0);
  multi_view_->setLayoutMode(QListView::Batched);
  multi_view_->setBatchSize(400);
  multi_view_->setSelectionMode(QAbstractItemView::SingleSelection);
  multi_view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  multi_view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  multi_view_->setContextMenuPolicy(Qt::CustomContextMenu);
  multi_view_->setToolTip(QStringLiteral("Press right mouse button to see the menu options"));
  multi_view_->setBackgroundRole(QPalette::Button);
  multi_view_->viewport()->setBackgroundRole(QPalette::Button);
  multi_view_->viewport()->setMouseTracking(true);
  multi_view_->viewport()->installEventFilter(this);
  auto* multi_layout = new QVBoxLayout(multi_panel_);
  multi_layout->setContentsMargins(0, 0, 0, 0);
  multi_layout->addWidget(multi_view_);

  file_panel_ = new QWidget(this);
  file_panel_->setObjectName(QStringLiteral("FilePanel"));
  file_list_ = new FileListView(file_panel_);
  auto* file_layout = new QVBoxLayout(file_panel_);
  file_layout->setContentsMargins(0, 0, 0, 0);
  file_layout->addWidget(file_list_);

  // Right column: the folder summary and the current photo's information.
  summary_ = LineList(this, "Summary",
                      {QStringLiteral("Nr. of photos:"), QStringLiteral("First shoot:"),
                       QStringLiteral("Last shoot:"), QStringLiteral("Days span:")});
  summary_->setFixedHeight(FitHeight(summary_, 4));
  info_ = LineList(this, "Info",
                   {QStringLiteral("Picture:"), QStringLiteral("Camera:"), QStringLiteral("Model:"),
                    QStringLiteral("Size:"), QString(), QStringLiteral("Shooting date:"),
                    QStringLiteral("- Date:"), QStringLiteral("- Time:"),
                    QStringLiteral("File date:"), QStringLiteral("- Date:"),
                    QStringLiteral("- Time:")});
  auto* right = new QVBoxLayout;
  right->setSpacing(6);
  right->addWidget(summary_);
  right->addWidget(info_, 1);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(6);
  auto* left_box = new QWidget(this);
  left_box->setFixedWidth(kSideColumn);
  left_box->setLayout(left);
  left->setContentsMargins(0, 0, 0, 0);
  auto* right_box = new QWidget(this);
  right_box->setFixedWidth(kSideColumn);
  right_box->setLayout(right);
  right->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(left_box);
  layout->addWidget(multi_panel_, 1);
  layout->addWidget(file_panel_, 1);
  layout->addWidget(right_box);

  sel_dir_dlg_ = new QFileDialog(this);
  sel_dir_dlg_->setObjectName(QStringLiteral("SelDirDlg"));
  sel_dir_dlg_->setWindowTitle(QStringLiteral("Select folder"));
  sel_dir_dlg_->setFileMode(QFileDialog::Directory);
  sel_dir_dlg_->setOption(QFileDialog::ShowDirsOnly, true);

  // The thumbnails show at first; the list modes come from the View menu.
  SetListViewMode(3);
  SetExplorerStyle(false);

  connect(multi_view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (!selecting_ && current.isValid()) MultiViewImageSelect(current.row());
          });
  connect(multi_view_, &QListView::activated, this,
          [this] { MultiViewDblClick(PhotoAt(state_.current_photo)); });
  connect(file_list_, &FileListView::fileClicked, this, &ExplorerTab::GetFileInfo);
  connect(file_list_, &FileListView::fileActivated, this, &ExplorerTab::MultiViewDblClick);
  connect(directory_list_, &DirectoryListBox::directoryChanged, this,
          [this](const QString& folder) { OpenFolderAt(folder, false); });
  connect(drive_box_, &QComboBox::activated, this, [this] {
    directory_list_->SetDirectory(drive_box_->drive());
    OpenFolderAt(directory_list_->directory(), false);
  });
  connect(shell_tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (!pointing_ && current.isValid()) OpenFolderAt(tree_model_->filePath(current), false);
          });
  // Clearing the box stops a subfolder load between two folders.
  connect(sub_dir_box_, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) keep_listing_->store(false);
  });
}

QString ExplorerTab::PhotoAt(int index) const { return photos_.items().value(index); }

bool ExplorerTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == multi_view_->viewport() && event->type() == QEvent::MouseMove) {
    const QModelIndex at = multi_view_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    hover_ = at.isValid() ? at.row() : -1;
  }
  if (watched == multi_view_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    DeletePicture();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void ExplorerTab::InstallHooks(ShellHooks& hooks) {
  hooks.point_explorer_at = [this](const QString& folder) { PointExplorerAt(folder); };
  hooks.apply_explorer_style = [this](bool tree_style) { SetExplorerStyle(tree_style); };
  hooks.load_photo_folder = [this](const QString& folder) {
    state_.photo_folder = folder;
    add_mode_ = false;
    LoadPhotoList();
  };
  hooks.assign_viewer_texts = [this] { AssignViewerTexts(); };
  hooks.activate_work_windows = [this, before = hooks.activate_work_windows] {
    if (before) before();
    viewer_->SetOpenMaximised();
  };
  // Activation of the main window: the photo data shown is refreshed for the highlighted
  // thumbnail. Making another photo current behind the highlight would let the open date
  // dialog write into a photo the user did not choose.
  hooks.select_photo = [this](int index) {
    const QModelIndex highlighted = multi_view_->currentIndex();
    MultiViewImageSelect(highlighted.isValid() ? highlighted.row() : index);
  };
  hooks.open_folder = [this] { OpenFolder(false); };
  hooks.add_folder = [this] { OpenFolder(true); };
  hooks.set_list_view_mode = [this](int mode) { SetListViewMode(mode); };
  hooks.sort_multi_view = [this](int order) {
    if (order >= 0 && order <= 3) SortMultiView(static_cast<PhotoSortKey>(order));
  };
}

// ---------------------------------------------------------------------------------------------
// Folders and loads

void ExplorerTab::OpenFolder(bool add) {
  if (!state_.startup_complete) return;
  QString chosen;
  if (choose_folder) {
    chosen = choose_folder(state_.last_dialog_folder);
  } else {
    sel_dir_dlg_->setDirectory(state_.last_dialog_folder);
    if (sel_dir_dlg_->exec() == QDialog::Accepted && !sel_dir_dlg_->selectedFiles().isEmpty()) {
      chosen = sel_dir_dlg_->selectedFiles().constFirst();
    }
  }
  if (chosen.isEmpty()) return;
  state_.last_dialog_folder = chosen;
  OpenFolderAt(chosen, add);
}

void ExplorerTab::OpenFolderAt(const QString& folder, bool add_mode) {
  if (!state_.startup_complete) return;
  state_.photo_folder = folder;
  PointExplorerAt(folder);
  SetStatus(QLatin1Char(' ') + T().Text(102) + QStringLiteral("..."));
  add_mode_ = add_mode;
  opening_folder_ = true;
  LoadPhotoList();
}

void ExplorerTab::PointExplorerAt(const QString& folder) {
  pointing_ = true;
  drive_box_->PointAt(folder);
  directory_list_->SetDirectory(folder);
  const QModelIndex at = tree_model_->index(folder);
  if (at.isValid()) {
    for (QModelIndex up = at.parent(); up.isValid(); up = up.parent()) shell_tree_->expand(up);
    shell_tree_->setCurrentIndex(at);
    shell_tree_->scrollTo(at);
  }
  file_list_->SetFolder(folder);
  pointing_ = false;
}

void ExplorerTab::SetExplorerStyle(bool tree_style) {
  shell_edge_->setVisible(tree_style);
  drive_box_->setVisible(!tree_style);
  directory_list_->setVisible(!tree_style);
}

void ExplorerTab::SetListViewMode(int mode) {
  const bool images = mode == 3;
  multi_panel_->setVisible(images);
  file_panel_->setVisible(!images);
  img_panel_->setVisible(!images);
  if (!images) {
    file_list_->SetMode(mode == 0   ? FileListView::Mode::kDetails
                        : mode == 1 ? FileListView::Mode::kSmallIcons
                                    : FileListView::Mode::kIcons);
  }
}

void ExplorerTab::LoadPhotoList() {
  SetStatus(QLatin1Char(' ') + T().Text(102) + QStringLiteral("..."));
  const int generation = ++load_generation_;
  keep_listing_->store(false);  // a listing still running is stopped; its result is ignored
  facts_watcher_->cancel();
  loader_->CancelPending();
  load_running_ = true;
  multi_view_->setCursor(Qt::BusyCursor);
  const bool add = add_mode_;
  if (!add) {
    photos_.Load({}, false);
    facts_.clear();
    model_->SetPaths({});
    if (links.fill_tools_view) links.fill_tools_view({}, false);
  }
  const QString folder = state_.photo_folder;
  if (!sub_dir_box_->isChecked()) {
    // One folder lists in a moment; only the facts of its photos take time.
    ApplyListing(generation, ListPhotos(folder, false), add);
    return;
  }
  keep_listing_ = std::make_shared<std::atomic<bool>>(true);
  listing_->setProperty("generation", generation);
  listing_->setProperty("add", add);
  listing_->setFuture(QtConcurrent::run(&read_pool_, [folder, keep = keep_listing_] {
    return ListPhotos(folder, true, [keep] { return keep->load(); });
  }));
}

void ExplorerTab::ApplyListing(int generation, const QStringList& photos, bool add_mode) {
  if (generation != load_generation_) return;
  photos_.Load(photos, add_mode);
  facts_.resize(photos_.items().size());
  if (add_mode) {
    model_->AppendPaths(photos);
  } else {
    model_->SetPaths(photos);
  }
  if (links.fill_tools_view) links.fill_tools_view(photos, true);
  state_.last_photo_index = photos_.LastPhotoIndex();
  state_.last_tools_photo_index =
      add_mode ? state_.last_tools_photo_index + static_cast<int>(photos.size())
               : static_cast<int>(photos.size()) - 1;
  if (state_.last_photo_index < 0) {
    FinishLoad();
    return;
  }
  // The photos' facts (dates, cameras, sizes) are read in parallel; the window goes on.
  QStringList unread;
  int first = -1;
  for (int i = 0; i < static_cast<int>(facts_.size()); ++i) {
    if (facts_[i].path.isEmpty()) {
      unread << photos_.items()[i];
      if (first < 0) first = i;
    }
  }
  if (QProgressBar* gauge = Gauge()) {
    gauge->setRange(0, state_.last_photo_index);
    gauge->setValue(std::max(first, 0));
  }
  facts_watcher_->setProperty("generation", generation);
  facts_watcher_->setProperty("first", std::max(first, 0));
  facts_watcher_->setFuture(QtConcurrent::mapped(&read_pool_, unread, &ReadPhotoFacts));
}

void ExplorerTab::FactsRead(int generation) {
  if (generation != load_generation_ || facts_watcher_->isCanceled()) return;
  QHash<QString, PhotoFacts> read;
  for (const PhotoFacts& f : facts_watcher_->future().results()) read.insert(f.path, f);
  for (int i = 0; i < static_cast<int>(facts_.size()); ++i) {
    if (facts_[i].path.isEmpty()) {
      const QString& path = photos_.items()[i];
      facts_[i] = read.contains(path) ? read.value(path) : ReadPhotoFacts(path);
    }
  }
  ComputeSummary();
  FinishLoad();
}

void ExplorerTab::ComputeSummary() {
  QStringList texts;
  texts.reserve(static_cast<int>(facts_.size()));
  for (const PhotoFacts& f : facts_) texts << f.shooting_date;
  const ShootingSummary summary =
      velmora::ComputeSummary(texts, ToDayNumber(QDateTime::currentDateTime()), photos_.dates());
  photos_.SetDates(summary.dates);
  summary_->clear();
  summary_->addItems(SummaryLines(T(), static_cast<int>(texts.size()), summary, QLocale()));
  if (QProgressBar* gauge = Gauge()) gauge->setValue(0);
}

void ExplorerTab::FinishLoad() {
  load_running_ = false;
  if (state_.last_photo_index >= 0) {
    const int current =
        state_.current_photo >= 0 && state_.current_photo <= state_.last_photo_index
            ? state_.current_photo
            : 0;
    if (links.load_labeler_photo) links.load_labeler_photo(current);
    SelectThumbnail(0);
    if (links.set_fun_stepper_max) links.set_fun_stepper_max(state_.last_photo_index);
    SetStatus(T().Text(101));
  }
  if (opening_folder_) {
    opening_folder_ = false;
    if (links.after_open_folder) links.after_open_folder();
    if (links.reset_tools_sort) links.reset_tools_sort();
    SetStatus(T().Text(101));
  }
  add_mode_ = false;
  if (loader_->idle()) MultiViewAllDisplayed();
  Q_EMIT photoListLoaded();
  if (pending_sort_ >= 0) {
    const int key = pending_sort_;
    pending_sort_ = -1;
    SortMultiView(static_cast<PhotoSortKey>(key));
  }
}

void ExplorerTab::MultiViewAllDisplayed() {
  if (load_running_) return;
  if (QProgressBar* gauge = Gauge()) gauge->setValue(0);
  multi_view_->unsetCursor();
  if (state_.last_photo_index >= 0) SetStatus(T().Text(101));
}

void ExplorerTab::RefreshViewer() {
  add_mode_ = false;
  LoadPhotoList();
}

const PhotoFacts& ExplorerTab::EnsureFacts(int index) {
  if (facts_[index].path.isEmpty()) facts_[index] = ReadPhotoFacts(photos_.items()[index]);
  return facts_[index];
}

void ExplorerTab::RefreshFacts(int index) {
  if (index >= 0 && index < static_cast<int>(facts_.size())) {
    facts_[index] = ReadPhotoFacts(photos_.items()[index]);
  }
}

// ---------------------------------------------------------------------------------------------
// Sorting and removing

void ExplorerTab::SortMultiView(PhotoSortKey key) {
  if (state_.last_photo_index < 0) return;
  if (load_running_) {
    pending_sort_ = static_cast<int>(key);  // sorted once the photos' facts are in
    return;
  }
  const QString text = T().Text(211);
  ShowInfoBox(text + QStringLiteral("..."), 6 * static_cast<int>(text.size()) + 50, 55);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  for (int i = 0; i <= state_.last_photo_index; ++i) EnsureFacts(i);
  const std::vector<int> order = SortOrder(facts_, key);
  std::vector<PhotoFacts> sorted;
  sorted.reserve(order.size());
  std::vector<int> new_index(order.size());
  for (int k = 0; k < static_cast<int>(order.size()); ++k) {
    sorted.push_back(facts_[order[k]]);
    new_index[order[k]] = k;
  }
  photos_.Reorder(order);
  facts_ = std::move(sorted);
  model_->SetPaths(photos_.items());
  // The current photo and the labeler's photo stay the same photos at their new places.
  auto moved = [&](int i) { return i >= 0 && i < static_cast<int>(new_index.size()) ? new_index[i] : i; };
  state_.current_photo = moved(state_.current_photo);
  state_.labeler_photo = moved(state_.labeler_photo);
  if (state_.current_photo >= 0 && state_.current_photo <= state_.last_photo_index) {
    selecting_ = true;
    const QModelIndex at = model_->index(state_.current_photo);
    multi_view_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    multi_view_->scrollTo(at);
    selecting_ = false;
  }
  CloseInfoBox();
}

void ExplorerTab::DeletePicture() {
  const QModelIndex selected = multi_view_->currentIndex();
  if (!selected.isValid() || state_.last_photo_index < 0) return;
  if (Preference("DeleteBox", true) &&
      ShowMessage(this, T().Text(264) + QLatin1Char('\n') + T().Text(242),
                  MessageType::kConfirmation, MessageButtons::kYesNo) != kButtonYes) {
    return;
  }
  const int index = selected.row();
  photos_.Remove(index);
  facts_.erase(facts_.begin() + index);
  model_->RemovePhoto(index);
  state_.last_photo_index = photos_.LastPhotoIndex();
  // The labeler's photo keeps its place in the list, or is gone.
  if (state_.labeler_photo == index) state_.labeler_photo = -1;
  if (state_.labeler_photo > index) --state_.labeler_photo;
  // The photo now at that place (or the new last one) becomes current.
  if (state_.last_photo_index >= 0) SelectThumbnail(std::min(index, state_.last_photo_index));
}

// ---------------------------------------------------------------------------------------------
// Selection and information

void ExplorerTab::SelectThumbnail(int index) {
  if (index < 0 || index > state_.last_photo_index) return;
  selecting_ = true;
  const QModelIndex at = model_->index(index);
  multi_view_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
  multi_view_->scrollTo(at);
  selecting_ = false;
  MultiViewImageSelect(index);
}

void ExplorerTab::MultiViewImageSelect(int index) {
  state_.labeler_stale = true;
  state_.current_photo = index;
  if (links.refresh_rename_example) links.refresh_rename_example();
  ShowPictureData();
  if (links.load_locator) links.load_locator();
}

bool ExplorerTab::CurrentInRange() const {
  return state_.current_photo >= 0 && state_.current_photo <= state_.last_photo_index &&
         state_.current_photo < photos_.items().size();
}

void ExplorerTab::ShowPictureData() {
  if (!CurrentInRange()) return;
  const PhotoFacts& facts = EnsureFacts(state_.current_photo);
  if (QProgressBar* gauge = Gauge()) {
    gauge->setFormat(T().Text(271) + QStringLiteral(": ") + ShortenPath(facts.path));
    gauge->setTextVisible(true);
  }
  if (QWidget* preview = window()->findChild<QWidget*>(QStringLiteral("TextView"))) {
    preview->setToolTip(QStringLiteral(" %1: %2 (%3 x %4 px)")
                            .arg(T().Text(161), QFileInfo(facts.path).fileName())
                            .arg(facts.pixels.width())
                            .arg(facts.pixels.height()));
  }
  info_->clear();
  info_->addItems(InfoLines(T(), facts));
}

void ExplorerTab::GetFileInfo(const QString& file) {
  // 1. The preview picture, decoded small on a worker.
  preview_->setFuture(QtConcurrent::run(&operation_pool_, [file] {
    DecodeOptions options;
    options.target = QSize(158, 118);
    options.fail_on_truncated = false;
    QImage image = DecodeImage(file, options).image;
    if (image.width() > 158 || image.height() > 118) {
      image = image.scaled(158, 118, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
  }));
  const PhotoFacts facts = ReadPhotoFacts(file);
  if (QProgressBar* gauge = Gauge()) {
    gauge->setFormat(T().Text(271) + QStringLiteral(": ") + ShortenPath(file));
    gauge->setTextVisible(true);
  }
  info_->clear();
  info_->addItems(InfoLines(T(), facts));
  const qsizetype at = photos_.items().indexOf(file);
  if (at >= 0) file_list_index_ = static_cast<int>(at);
}

// ---------------------------------------------------------------------------------------------
// Controls of the shell and the other tabs

void ExplorerTab::SetStatus(const QString& text) {
  if (auto* panel = window()->findChild<QLabel*>(QStringLiteral("ProgPanel"))) panel->setText(text);
}

QProgressBar* ExplorerTab::Gauge() const {
  return window()->findChild<QProgressBar*>(QStringLiteral("ProgGauge"));
}

bool ExplorerTab::Preference(const char* name, bool fallback) const {
  auto* box = window()->findChild<QCheckBox*>(QString::fromLatin1(name));
  return box ? box->isChecked() : fallback;
}

void ExplorerTab::ShowInfoBox(const QString& text, int width, int height) {
  CloseInfoBox();
  info_box_ = new InfoBox(window(), text, width, height);
  info_box_->move(window()->geometry().center() - info_box_->rect().center());
  info_box_->show();
}

void ExplorerTab::CloseInfoBox() {
  if (info_box_) {
    info_box_->close();
    info_box_->deleteLater();
  }
  info_box_ = nullptr;
}

}  // namespace velmora
