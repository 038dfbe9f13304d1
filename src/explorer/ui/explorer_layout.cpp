// The Explorer tab's controls: the folder panel, the preview picture, the thumbnails and the
// file list, the Summary and Info lists, and the signals that tie them to the handlers.
#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/app_state.h"
#include "explorer/ui/explorer_tab.h"
#include "explorer/ui/folder_views.h"
#include "explorer/ui/thumbnail_loader.h"
#include "explorer/ui/thumbnail_model.h"

namespace velmora {
namespace {

// Used for both the delegate's cell and the view's grid.
constexpr int kThumbnailCell = 118;  // the thumbnail frame's size
// The picture size handed to the model, smaller than the cell it sits in.
constexpr int kThumbnailShown = 104;
// Fixed width of both side columns. FitSideColumn may widen the right one.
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

// With a font height of 16, a frame width of 1 and 4 lines: 64 + 2 + 4 + 8 = 78 pixels.
int FitHeight(QListWidget* list, int lines) {
  return list->fontMetrics().height() * lines + 2 * list->frameWidth() + 4 + lines * 2;
}

}  // namespace

// The loader is created first because the model is built on it.
void ExplorerTab::BuildWidgets() {
  loader_ = new ThumbnailLoader(ThumbnailCache(), this);
  model_ = new ThumbnailModel(loader_, kThumbnailShown, this);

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
  // Only the name column stays visible. The size, type and date columns are hidden.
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
  // The menu itself is opened through the customContextMenuRequested connection in BuildMenus.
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
  // The items are laid out 400 at a time, so a large folder does not hold up the window while it
  // is placed.
  multi_view_->setLayoutMode(QListView::Batched);
  multi_view_->setBatchSize(400);
  multi_view_->setSelectionMode(QAbstractItemView::SingleSelection);
  multi_view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  multi_view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  multi_view_->setContextMenuPolicy(Qt::CustomContextMenu);
  multi_view_->setToolTip(QStringLiteral("Press right mouse button to see the menu options"));
  multi_view_->setBackgroundRole(QPalette::Button);
  multi_view_->viewport()->setBackgroundRole(QPalette::Button);
  // Tracking delivers MouseMove without a button pressed, so eventFilter keeps hover_ current.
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
  info_ =
      LineList(this, "Info",
               {QStringLiteral("Picture:"), QStringLiteral("Camera:"), QStringLiteral("Model:"),
                QStringLiteral("Size:"), QString(), QStringLiteral("Shooting date:"),
                QStringLiteral("- Date:"), QStringLiteral("- Time:"), QStringLiteral("File date:"),
                QStringLiteral("- Date:"), QStringLiteral("- Time:")});
  info_->setWordWrap(true);  // long names wrap where the panel has room below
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
  // Kept in right_box_ so FitSideColumn can widen it later.
  auto* right_box = right_box_ = new QWidget(this);
  right_box->setFixedWidth(kSideColumn);
  right_box->setLayout(right);
  right->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(left_box);
  layout->addWidget(multi_panel_, 1);
  // Both middle panels take the stretch. SetListViewMode decides which of them shows.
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
            // Changes made while selecting_ is set do not call the handler again.
            if (!selecting_ && current.isValid()) MultiViewImageSelect(current.row());
          });
  // Opens the selection's current photo. An empty path is ignored by MultiViewDblClick.
  connect(multi_view_, &QListView::activated, this,
          [this] { MultiViewDblClick(PhotoAt(state_.selection.current())); });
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
            // Changes made while pointing_ is set open no folder.
            if (!pointing_ && current.isValid())
              OpenFolderAt(tree_model_->filePath(current), false);
          });
  // Clearing the box stops a subfolder load between two folders.
  connect(sub_dir_box_, &QCheckBox::toggled, this, [this](bool on) {
    // Only clearing the box acts; checking it again does not restart a listing.
    if (!on) keep_listing_->store(false);
  });
}

bool ExplorerTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == multi_view_->viewport() && event->type() == QEvent::MouseMove) {
    const QModelIndex at =
        multi_view_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    // Moving over empty space sets -1, which disables the thumbnail commands.
    hover_ = at.isValid() ? at.row() : -1;
  }
  if (watched == multi_view_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    DeletePicture();
    // Returning true consumes the key, so the view does not also act on Delete.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// A widest line of 150 with a frame of 1 gives 168, so the width stays 196. A widest line of 200
// gives 218.
void ExplorerTab::FitSideColumn() {
  // The summary's lines are short but must be whole: a longer language or a bold skin font
  // widens the column instead of cutting "First shoot:" in the middle.
  const QFontMetrics metrics(summary_->font());
  int widest = 0;
  for (int i = 0; i < summary_->count(); ++i) {
    widest = std::max(widest, metrics.horizontalAdvance(summary_->item(i)->text()));
  }
  right_box_->setFixedWidth(std::max(kSideColumn, widest + 2 * summary_->frameWidth() + 16));
}

void ExplorerTab::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The base class handles the event first. Only style and font changes refit the column.
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) FitSideColumn();
}

}  // namespace velmora
