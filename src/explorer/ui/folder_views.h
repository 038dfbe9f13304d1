#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QWidget>
#include <memory>

class QFileIconProvider;
class QFileSystemModel;
class QListView;
class QStackedWidget;
class QTreeView;

namespace velmora {

// The drive box: the mounted file systems by their root folder, "/" first.
class DriveComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit DriveComboBox(QWidget* parent = nullptr);
  void Refill();
  // Selects the file system holding `folder` (no signal).
  void PointAt(const QString& folder);
  QString drive() const { return currentData().toString(); }
};

// The directory list in its classic form: the folder and its parents as an open path, then
// its subfolders. Opening an entry (double click, Enter) makes it the directory.
class DirectoryListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit DirectoryListBox(QWidget* parent = nullptr);
  // Shows `folder` without reporting a change.
  void SetDirectory(const QString& folder);
  const QString& directory() const { return directory_; }

 Q_SIGNALS:
  // The user opened another folder.
  void directoryChanged(const QString& folder);

 private:
  void OpenEntry(QListWidgetItem* item);
  QString directory_;
};

// The file list of the list modes: the folder's picture (and video) files sorted by name, in
// details, small icon or icon view.
class FileListView : public QWidget {
  Q_OBJECT

 public:
  enum class Mode { kDetails, kSmallIcons, kIcons };

  explicit FileListView(QWidget* parent = nullptr);
  ~FileListView() override;
  void SetFolder(const QString& folder);
  QString folder() const { return folder_; }
  void SetMode(Mode mode);
  Mode mode() const { return mode_; }
  // The name patterns the list shows, in both letter cases.
  static QStringList NamePatterns();

  QTreeView* details() const { return details_; }
  QListView* icons() const { return icons_; }

 Q_SIGNALS:
  void fileClicked(const QString& path);
  void fileActivated(const QString& path);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowFolder();

  std::unique_ptr<QFileIconProvider> icon_provider_;
  QFileSystemModel* model_;
  QString shown_folder_;
  QStackedWidget* stack_;
  QTreeView* details_;
  QListView* icons_;
  QString folder_;
  Mode mode_ = Mode::kDetails;
};

}  // namespace velmora
