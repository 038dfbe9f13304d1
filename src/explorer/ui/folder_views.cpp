#include "explorer/ui/folder_views.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace velmora {
namespace {

// Icons and kinds by name alone: the platform's provider reads each file's type from its
// content, which for a folder of thousands of photos holds up the window.
class NameIconProvider : public QFileIconProvider {
 public:
  QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
  QIcon icon(const QFileInfo& info) const override {
    if (info.isDir()) return folder_;
    return picture_;
  }
  QString type(const QFileInfo& info) const override {
    return info.isDir() ? QStringLiteral("Folder")
                        : info.suffix().toUpper() + QStringLiteral(" file");
  }

 private:
  QIcon folder_ = QFileIconProvider::icon(QFileIconProvider::Folder);
  QIcon picture_ = QIcon::fromTheme(QStringLiteral("image-x-generic"),
                                    QFileIconProvider::icon(QFileIconProvider::File));
};

}  // namespace

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("DriveComboBox"));
  Refill();
}

void DriveComboBox::Refill() {
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady()) continue;
    const QString root = volume.rootPath();
    // Pseudo and system file systems hold no photos.
    static const QList<QByteArray> kSkipped = {
        "proc",    "sysfs",    "devpts",    "devtmpfs",   "cgroup",      "cgroup2", "tmpfs",
        "mqueue",  "debugfs",  "tracefs",   "securityfs", "pstore",      "bpf",     "autofs",
        "fusectl", "configfs", "hugetlbfs", "nsfs",       "binfmt_misc", "overlay", "squashfs"};
    if (root != QLatin1String("/") && kSkipped.contains(volume.fileSystemType())) continue;
    if (!roots.contains(root)) roots << root;
  }
  if (!roots.contains(QStringLiteral("/"))) roots << QStringLiteral("/");
  roots.sort();
  clear();
  const QIcon drive = QFileIconProvider().icon(QFileIconProvider::Drive);
  for (const QString& root : roots) addItem(drive, root, root);
}

void DriveComboBox::PointAt(const QString& folder) {
  int best = -1, best_length = -1;
  for (int i = 0; i < count(); ++i) {
    QString root = itemData(i).toString();
    const QString prefix = root.endsWith('/') ? root : root + '/';
    if ((folder == root || folder.startsWith(prefix)) && root.size() > best_length) {
      best = i;
      best_length = root.size();
    }
  }
  const QSignalBlocker quiet(this);
  setCurrentIndex(best);
}

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
  setObjectName(QStringLiteral("DirectoryListBox"));
  setIconSize(QSize(16, 16));
  connect(this, &QListWidget::itemActivated, this, &DirectoryListBox::OpenEntry);
}

void DirectoryListBox::SetDirectory(const QString& folder) {
  directory_ = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  clear();
  QFileIconProvider icons;
  const QIcon open_icon = icons.icon(QFileIconProvider::Folder);
  // The path from the root down, each level indented one step further.
  QStringList parts = directory_.split('/', Qt::SkipEmptyParts);
  QString path = QStringLiteral("/");
  int depth = 0;
  auto add = [&](const QString& text, const QString& target, const QIcon& icon) {
    auto* item = new QListWidgetItem(icon, QString(depth * 3, ' ') + text, this);
    item->setData(Qt::UserRole, target);
    return item;
  };
  QListWidgetItem* current = add(QStringLiteral("/"), path, open_icon);
  for (const QString& part : parts) {
    ++depth;
    path = path.endsWith('/') ? path + part : path + '/' + part;
    current = add(part, path, open_icon);
  }
  QFont bold = current->font();
  bold.setBold(true);
  current->setFont(bold);
  ++depth;
  const QFileInfoList subfolders =
      QDir(directory_)
          .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  const QIcon closed_icon = icons.icon(QFileIconProvider::Folder);
  for (const QFileInfo& sub : subfolders) add(sub.fileName(), sub.absoluteFilePath(), closed_icon);
  setCurrentItem(current);
  scrollToItem(current);
}

void DirectoryListBox::OpenEntry(QListWidgetItem* item) {
  if (!item) return;
  const QString target = item->data(Qt::UserRole).toString();
  if (target == directory_) return;
  SetDirectory(target);
  Q_EMIT directoryChanged(directory_);
}

FileListView::FileListView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FileListView"));
  model_ = new QFileSystemModel(this);
  icon_provider_ = std::make_unique<NameIconProvider>();
  model_->setIconProvider(icon_provider_.get());
  model_->setFilter(QDir::Files | QDir::NoDotAndDotDot);
  model_->setNameFilters(NamePatterns());
  model_->setNameFilterDisables(false);

  details_ = new QTreeView;
  details_->setObjectName(QStringLiteral("FileListDetails"));
  details_->setModel(model_);
  details_->setRootIsDecorated(false);
  details_->setItemsExpandable(false);
  details_->setUniformRowHeights(true);
  details_->setSortingEnabled(true);
  details_->sortByColumn(0, Qt::AscendingOrder);
  details_->header()->setStretchLastSection(false);
  details_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  details_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  details_->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
  details_->setColumnHidden(2, true);  // the kind adds nothing to a list of pictures

  icons_ = new QListView;
  icons_->setObjectName(QStringLiteral("FileListIcons"));
  icons_->setModel(model_);
  icons_->setResizeMode(QListView::Adjust);
  icons_->setMovement(QListView::Static);
  icons_->setWrapping(true);
  icons_->setUniformItemSizes(true);

  stack_ = new QStackedWidget(this);
  stack_->addWidget(details_);
  stack_->addWidget(icons_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(stack_);

  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(details_), static_cast<QAbstractItemView*>(icons_)}) {
    connect(view, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { Q_EMIT fileClicked(model_->filePath(i)); });
    connect(view, &QAbstractItemView::activated, this,
            [this](const QModelIndex& i) { Q_EMIT fileActivated(model_->filePath(i)); });
  }
  SetMode(Mode::kDetails);
}

FileListView::~FileListView() {
  // The model goes before the icon provider it uses.
  details_->setModel(nullptr);
  icons_->setModel(nullptr);
  delete model_;
}

QStringList FileListView::NamePatterns() {
  static const char* const kPatterns[] = {
      "*.tif", "*.gif", "*.jpg", "*.pcx", "*.bmp",  "*.ico", "*.cur", "*.png", "*.dcm",
      "*.wmf", "*.emf", "*.tga", "*.pxm", "*.wbmp", "*.jp2", "*.j2k", "*.dcx", "*.crw",
      "*.psd", "*.iev", "*.lyr", "*.all", "*.wdp",  "*.avi", "*.mpg"};
  QStringList patterns;
  for (const char* p : kPatterns) {
    patterns << QString::fromLatin1(p) << QString::fromLatin1(p).toUpper();
  }
  return patterns;
}

void FileListView::SetFolder(const QString& folder) {
  folder_ = folder;
  // A hidden list is not kept up to date: it reads the folder when it is shown.
  if (isVisible()) ShowFolder();
}

void FileListView::ShowFolder() {
  if (shown_folder_ == folder_) return;
  shown_folder_ = folder_;
  const QModelIndex root = model_->setRootPath(folder_);
  details_->setRootIndex(root);
  icons_->setRootIndex(root);
}

void FileListView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ShowFolder();
}

void FileListView::SetMode(Mode mode) {
  mode_ = mode;
  if (mode == Mode::kDetails) {
    stack_->setCurrentWidget(details_);
    return;
  }
  stack_->setCurrentWidget(icons_);
  if (mode == Mode::kIcons) {
    icons_->setViewMode(QListView::IconMode);
    icons_->setIconSize(QSize(32, 32));
    icons_->setGridSize(QSize(96, 64));
    icons_->setFlow(QListView::LeftToRight);
  } else {
    icons_->setViewMode(QListView::ListMode);
    icons_->setIconSize(QSize(16, 16));
    icons_->setGridSize(QSize(160, 20));
    icons_->setFlow(QListView::LeftToRight);
  }
}

}  // namespace velmora
