/*
 * Runs the Explorer tab: choosing a folder, listing its photos, reading each photo's facts on
 * worker threads, writing the summary, then finishing the load; it also sorts, removes and selects
 * photos and shows their data. A load goes LoadPhotoList, then ApplyListing (directly, or when the
 * listing watcher finishes), then FactsRead and ComputeSummary once the facts watcher finishes,
 * then FinishLoad. Every step is tagged with load_generation_, so the results of a superseded load
 * are dropped. The photo list photos_ and facts_ stay index-parallel, and the current photo and
 * last index live in the shared AppState selection.
 */
#include "explorer/ui/explorer_tab.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QProgressBar>
#include <QTreeView>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include "app/shell_hooks.h"
#include "core/app_state.h"
#include "core/dates.h"
#include "core/folders.h"
#include "core/language_texts.h"
#include "core/text_ids.h"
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

// Lines a narrow panel may break inside long file and camera names: an invisible break chance
// after each "_", "-" and "." ("Canon_IXUS_400.jpg" wraps instead of being cut short).
QStringList Wrappable(QStringList lines) {
  // The list is taken by value and each line is rewritten in place. For example, "a_b" becomes
  // 'a', '_', the break mark, then 'b'.
  for (QString& line : lines) {
    QString out;
    out.reserve(line.size() + 8);
    for (qsizetype i = 0; i < line.size(); ++i) {
      out += line[i];
      const bool breaker = line[i] == u'_' || line[i] == u'-' || line[i] == u'.';
      // The mark is added only when another non-space character follows. So "x_" at the end of a
      // line, or "a- b", gets no mark.
      if (breaker && i + 1 < line.size() && !line[i + 1].isSpace()) out += QChar(0x200B);
    }
    line = out;
  }
  return lines;
}

}  // namespace

// The steps run in order. The keep_listing_ flag and both pools must exist before any load can
// start, and the allDone connection below needs loader_ to be set by the widget setup, because it
// stays nullptr until then.
ExplorerTab::ExplorerTab(AppState& state, TextsSource texts, const Preferences& preferences,
                         StatusBar status_bar, QWidget* parent)
    : QWidget(parent),
      state_(state),
      preferences_(preferences),
      status_bar_(status_bar),
      texts_(std::move(texts)) {
  setObjectName(QStringLiteral("ExplorerTab"));
  InitImaging();
  // This first flag is never handed to a worker. Each subfolder listing gets a fresh flag, so
  // stopping an old listing cannot stop a newer one.
  keep_listing_ = std::make_shared<std::atomic<bool>>(false);
  // The pool has at least two threads, even on a one-core machine, and runs at low priority so
  // reads do not compete with the window thread.
  read_pool_.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
  read_pool_.setThreadPriority(QThread::LowPriority);
  // At most two tasks from this pool run at once: photo commands and preview decodes.
  operation_pool_.setMaxThreadCount(2);
  BuildWidgets();
  BuildMenus();

  // The viewer fetches paths by index. PhotoAt gives an empty string for an index outside the
  // list.
  viewer_ = std::make_unique<Viewer>(state_, [this](int i) { return PhotoAt(i); });
  // The line is empty when no shooting date is found. Otherwise the caption names where the date
  // came from.
  viewer_->shooting_date_line = [this](const QString& file) {
    const ShootingDate date = FindShootingDate(file, DateRule());
    if (date.text.isEmpty()) return QString();
    return ShootingDateCaption(T(), date.source) + QStringLiteral(": ") + date.text;
  };
  new_date_ = std::make_unique<NewDate>(this);
  connect(new_date_.get(), &NewDate::okClicked, this, &ExplorerTab::NewDateOk);

  listing_ = new QFutureWatcher<QStringList>(this);
  // The generation and add mode were stored on the watcher when the listing started, so a listing
  // that finishes after a newer load is dropped by ApplyListing.
  connect(listing_, &QFutureWatcher<QStringList>::finished, this, [this] {
    ApplyListing(listing_->property("generation").toInt(), listing_->result(),
                 listing_->property("add").toBool());
  });
  facts_watcher_ = new QFutureWatcher<PhotoFacts>(this);
  // The facts watcher counts only the unread photos, so the index of the first unread one is
  // added. For example, adding photos after 10 already read gives first = 10, and after 3 results
  // the gauge shows 13.
  connect(facts_watcher_, &QFutureWatcher<PhotoFacts>::progressValueChanged, this, [this](int v) {
    if (QProgressBar* gauge = Gauge())
      gauge->setValue(facts_watcher_->property("first").toInt() + v);
  });
  connect(facts_watcher_, &QFutureWatcher<PhotoFacts>::finished, this,
          [this] { FactsRead(facts_watcher_->property("generation").toInt()); });
  preview_ = new QFutureWatcher<QImage>(this);
  // setFuture replaces the watched future, so after quick clicks only the last preview is shown.
  connect(preview_, &QFutureWatcher<QImage>::finished, this,
          [this] { file_img_->setPixmap(QPixmap::fromImage(preview_->result())); });
  connect(loader_, &ThumbnailLoader::allDone, this, &ExplorerTab::MultiViewAllDisplayed);
}

// The listing is stopped through its flag and the facts read is cancelled. Queued reads are
// dropped and running tasks are awaited, so no worker is still running when the pools are
// destroyed.
ExplorerTab::~ExplorerTab() {
  keep_listing_->store(false);
  facts_watcher_->cancel();
  read_pool_.clear();
  read_pool_.waitForDone();
  operation_pool_.waitForDone();
}

QString ExplorerTab::PhotoAt(int index) const { return photos_.items().value(index); }

void ExplorerTab::InstallHooks(ShellHooks& hooks) {
  hooks.point_explorer_at = [this](const QString& folder) { PointExplorerAt(folder); };
  hooks.apply_explorer_style = [this](bool tree_style) { SetExplorerStyle(tree_style); };
  hooks.load_photo_folder = [this](const QString& folder) {
    state_.photo_folder = folder;
    add_mode_ = false;
    LoadPhotoList();
  };
  hooks.assign_viewer_texts = [this] { AssignViewerTexts(); };
  // The handler already in the hook is captured and called first, so the other tab's work still
  // runs.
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
    // Orders outside 0 to 3 are ignored.
    if (order >= 0 && order <= 3) SortMultiView(static_cast<PhotoSortKey>(order));
  };
}

// ---------------------------------------------------------------------------------------------
// Folders and loads

void ExplorerTab::OpenFolder(bool add) {
  // Nothing happens before startup is complete.
  if (!state_.startup_complete) return;
  // The folder last chosen here; before the first choice, or once it is gone, the photo folder.
  const QString start = FolderDialogStart(
      {state_.last_dialog_folder, state_.photo_folder, state_.folders.my_documents_folder});
  QString chosen;
  // A function set in choose_folder takes the dialog's place.
  if (choose_folder) {
    chosen = choose_folder(start);
  } else {
    sel_dir_dlg_->setDirectory(start);
    // If the dialog is cancelled or returns no file, chosen stays empty, so the last dialog folder
    // and the photo list are left as they are.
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
  SetStatus(QLatin1Char(' ') + T().Text(text::kLoadingPhotos) + QStringLiteral("..."));
  add_mode_ = add_mode;
  // With this flag set, FinishLoad emits folderOpened once for this load.
  opening_folder_ = true;
  LoadPhotoList();
}

void ExplorerTab::PointExplorerAt(const QString& folder) {
  // pointing_ is true only while the drive box, directory list, tree and file list are moved to
  // the folder.
  pointing_ = true;
  drive_box_->PointAt(folder);
  directory_list_->SetDirectory(folder);
  const QModelIndex at = tree_model_->index(folder);
  if (at.isValid()) {
    // Every ancestor is expanded so the node is visible. A folder the model has no index for
    // leaves the tree untouched.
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
  // Only mode 3 shows thumbnails. Among the other modes, 0 is details, 1 is small icons, and any
  // other value is icons.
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
  SetStatus(QLatin1Char(' ') + T().Text(text::kLoadingPhotos) + QStringLiteral("..."));
  // Each asynchronous result is compared with this number, and only the newest load's results are
  // applied.
  const int generation = ++load_generation_;
  keep_listing_->store(false);  // a listing still running is stopped; its result is ignored
  facts_watcher_->cancel();
  loader_->CancelPending();
  load_running_ = true;
  multi_view_->setCursor(Qt::BusyCursor);
  const bool add = add_mode_;
  // Outside add mode the list, the facts and the model are emptied first. The tools view is told
  // to clear too (append false).
  if (!add) {
    photos_.Load({}, false);
    facts_.clear();
    model_->SetPaths({});
    Q_EMIT photosListed({}, false);
  }
  const QString folder = state_.photo_folder;
  // The listing without subfolders runs right here, so its generation is always current when it is
  // applied.
  if (!sub_dir_box_->isChecked()) {
    // One folder lists in a moment; only the facts of its photos take time.
    ApplyListing(generation, ListPhotos(folder, false), add);
    return;
  }
  // The worker keeps its own copy of this pointer. The previous worker's flag was set false above
  // and stays false.
  keep_listing_ = std::make_shared<std::atomic<bool>>(true);
  listing_->setProperty("generation", generation);
  listing_->setProperty("add", add);
  listing_->setFuture(QtConcurrent::run(&read_pool_, [folder, keep = keep_listing_] {
    // The worker reads the flag through the callback passed to ListPhotos.
    return ListPhotos(folder, true, [keep] { return keep->load(); });
  }));
}

void ExplorerTab::ApplyListing(int generation, const QStringList& photos, bool add_mode) {
  if (generation != load_generation_) return;
  photos_.Load(photos, add_mode);
  // resize keeps the facts already read. Entries added for new photos have an empty path, which
  // marks them unread.
  facts_.resize(photos_.items().size());
  if (add_mode) {
    model_->AppendPaths(photos);
  } else {
    model_->SetPaths(photos);
  }
  Q_EMIT photosListed(photos, true);
  state_.selection.SetLastIndex(photos_.LastPhotoIndex());
  // In add mode the index grows by the number of new photos: 5 photos plus 3 added moves it up by
  // 3. A fresh load of 4 photos sets it to 3.
  state_.last_tools_photo_index =
      add_mode ? state_.last_tools_photo_index + static_cast<int>(photos.size())
               : static_cast<int>(photos.size()) - 1;
  // An empty list has no facts to read, so the load finishes at once.
  if (state_.selection.last_index() < 0) {
    FinishLoad();
    return;
  }
  // The photos' facts (dates, cameras, sizes) are read in parallel; the window goes on.
  QStringList unread;
  // first is the index of the first unread photo. It is 0 after a fresh load, and the old list
  // size after an add.
  int first = -1;
  for (int i = 0; i < static_cast<int>(facts_.size()); ++i) {
    if (facts_[i].path.isEmpty()) {
      unread << photos_.items()[i];
      if (first < 0) first = i;
    }
  }
  if (QProgressBar* gauge = Gauge()) {
    gauge->setRange(0, state_.selection.last_index());
    gauge->setValue(std::max(first, 0));
  }
  facts_watcher_->setProperty("generation", generation);
  facts_watcher_->setProperty("first", std::max(first, 0));
  const DateSources sources = DateRule();
  // Results come back in completion order, not list order, so FactsRead matches them to photos by
  // path.
  facts_watcher_->setFuture(QtConcurrent::mapped(
      &read_pool_, unread,
      [sources](const QString& path) { return ReadPhotoFacts(path, sources); }));
}

void ExplorerTab::FactsRead(int generation) {
  // A cancelled read, or one from a superseded load, is ignored.
  if (generation != load_generation_ || facts_watcher_->isCanceled()) return;
  QHash<QString, PhotoFacts> read;
  // Results are keyed by path. Duplicate paths collapse into one entry.
  for (const PhotoFacts& f : facts_watcher_->future().results()) read.insert(f.path, f);
  for (int i = 0; i < static_cast<int>(facts_.size()); ++i) {
    if (facts_[i].path.isEmpty()) {
      const QString& path = photos_.items()[i];
      // Any photo without a result is read here on the window thread.
      facts_[i] = read.contains(path) ? read.value(path) : ReadPhotoFacts(path, DateRule());
    }
  }
  ComputeSummary();
  FinishLoad();
}

void ExplorerTab::ComputeSummary() {
  QStringList texts;
  texts.reserve(static_cast<int>(facts_.size()));
  for (const PhotoFacts& f : facts_) texts << f.shooting_date;
  // Today's day number and the list's current dates go in, and the summary's dates are written
  // back to the list.
  const ShootingSummary summary =
      velmora::ComputeSummary(texts, ToDayNumber(QDateTime::currentDateTime()), photos_.dates());
  photos_.SetDates(summary.dates);
  summary_->clear();
  summary_->addItems(SummaryLines(T(), static_cast<int>(texts.size()), summary, QLocale()));
  FitSideColumn();
  if (QProgressBar* gauge = Gauge()) gauge->setValue(0);
}

void ExplorerTab::FinishLoad() {
  load_running_ = false;
  if (state_.selection.last_index() >= 0) {
    // The kept current index goes to the labeler if it is in range, otherwise 0. The thumbnail
    // selection below always starts at photo 0.
    const int current = state_.selection.current() >= 0 &&
                                state_.selection.current() <= state_.selection.last_index()
                            ? state_.selection.current()
                            : 0;
    Q_EMIT labelerPhotoChosen(current);
    SelectThumbnail(0);
    Q_EMIT listSizeChanged(state_.selection.last_index());
    SetStatus(T().Text(text::kReady));
  }
  if (opening_folder_) {
    opening_folder_ = false;
    Q_EMIT folderOpened();
    SetStatus(T().Text(text::kReady));
  }
  add_mode_ = false;
  // An allDone signal during the load was ignored because load_running_ was set. If the loader is
  // already idle, that signal is not repeated, so the last step is run here.
  if (loader_->idle()) MultiViewAllDisplayed();
  Q_EMIT photoListLoaded();
  // A sort requested during the load runs now, on the complete facts.
  if (pending_sort_ >= 0) {
    const int key = pending_sort_;
    pending_sort_ = -1;
    SortMultiView(static_cast<PhotoSortKey>(key));
  }
}

void ExplorerTab::MultiViewAllDisplayed() {
  // While a load runs, the busy cursor and the gauge stay as they are.
  if (load_running_) return;
  if (QProgressBar* gauge = Gauge()) gauge->setValue(0);
  multi_view_->unsetCursor();
  if (state_.selection.last_index() >= 0) SetStatus(T().Text(text::kReady));
}

void ExplorerTab::RefreshViewer() {
  add_mode_ = false;
  LoadPhotoList();
}

// Facts are read on first use. The index must be in range, and the returned reference is valid
// only until facts_ is resized or an entry is erased.
const PhotoFacts& ExplorerTab::EnsureFacts(int index) {
  if (facts_[index].path.isEmpty())
    facts_[index] = ReadPhotoFacts(photos_.items()[index], DateRule());
  return facts_[index];
}

// The facts are read again even if they were already read. An index outside the list is ignored.
void ExplorerTab::RefreshFacts(int index) {
  if (index >= 0 && index < static_cast<int>(facts_.size())) {
    facts_[index] = ReadPhotoFacts(photos_.items()[index], DateRule());
  }
}

// ---------------------------------------------------------------------------------------------
// Sorting and removing

void ExplorerTab::SortMultiView(PhotoSortKey key) {
  // Sorting an empty list does nothing.
  if (state_.selection.last_index() < 0) return;
  if (load_running_) {
    pending_sort_ = static_cast<int>(key);  // sorted once the photos' facts are in
    return;
  }
  const QString text = T().Text(text::kSortingWait);
  // The width is 6 px per character plus 50. A 10-character text gives a box 110 px wide and 55 px
  // high.
  ShowInfoBox(text + QStringLiteral("..."), 6 * static_cast<int>(text.size()) + 50, 55);
  // Events are processed so the box paints before the sort blocks the thread. User input is
  // excluded so no click acts mid-sort.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  // SortOrder compares facts, so every photo is read first. Unread photos are read here on the
  // window thread.
  for (int i = 0; i <= state_.selection.last_index(); ++i) EnsureFacts(i);
  const std::vector<int> order = SortOrder(facts_, key);
  std::vector<PhotoFacts> sorted;
  sorted.reserve(order.size());
  std::vector<int> new_index(order.size());
  // order[k] is the old index of the photo now at k, and new_index is its inverse. For example,
  // order {2,0,1} gives new_index {1,2,0}.
  for (int k = 0; k < static_cast<int>(order.size()); ++k) {
    sorted.push_back(facts_[order[k]]);
    new_index[order[k]] = k;
  }
  photos_.Reorder(order);
  facts_ = std::move(sorted);
  model_->SetPaths(photos_.items());
  // The current photo and the labeler's photo stay the same photos at their new places.
  auto moved = [&](int i) {
    // Indices outside the list, such as -1 for no photo, pass through unchanged.
    return i >= 0 && i < static_cast<int>(new_index.size()) ? new_index[i] : i;
  };
  state_.selection.PhotosReordered(moved);
  if (state_.selection.current() >= 0 &&
      state_.selection.current() <= state_.selection.last_index()) {
    // The selection is set directly here, without MultiViewImageSelect, because PhotosReordered
    // has already moved the current index.
    selecting_ = true;
    const QModelIndex at = model_->index(state_.selection.current());
    multi_view_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    multi_view_->scrollTo(at);
    selecting_ = false;
  }
  CloseInfoBox();
}

void ExplorerTab::DeletePicture() {
  const QModelIndex selected = multi_view_->currentIndex();
  // With no highlighted thumbnail or an empty list, nothing is removed.
  if (!selected.isValid() || state_.selection.last_index() < 0) return;
  // The question is asked only when the preference asks for confirmation. Any answer other than
  // Yes keeps the photo.
  if (preferences_.confirm_delete() &&
      ShowMessage(this,
                  T().Text(text::kRemovedFromViewer) + QLatin1Char('\n') +
                      T().Text(text::kContinueQuestion),
                  MessageType::kConfirmation, MessageButtons::kYesNo) != kButtonYes) {
    return;
  }
  const int index = selected.row();
  photos_.Remove(index);
  // facts_ loses the same index so it stays parallel to the photo list.
  facts_.erase(facts_.begin() + index);
  model_->RemovePhoto(index);
  state_.selection.SetLastIndex(photos_.LastPhotoIndex());
  // The labeler's photo keeps its place in the list, or is gone.
  state_.selection.PhotoRemoved(index);
  // The photo now at that place (or the new last one) becomes current.
  if (state_.selection.last_index() >= 0)
    SelectThumbnail(std::min(index, state_.selection.last_index()));
}

// ---------------------------------------------------------------------------------------------
// Selection and information

void ExplorerTab::SelectThumbnail(int index) {
  // Indices outside the list are ignored.
  if (index < 0 || index > state_.selection.last_index()) return;
  // selecting_ stays true only while the view's selection is set from code.
  selecting_ = true;
  const QModelIndex at = model_->index(index);
  multi_view_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
  multi_view_->scrollTo(at);
  selecting_ = false;
  MultiViewImageSelect(index);
}

void ExplorerTab::MultiViewImageSelect(int index) {
  state_.selection.MarkLabelerStale();
  state_.selection.SetCurrent(index);
  ShowPictureData();
  Q_EMIT photoSelected(index);
}

// The last check also guards against a selection whose last index is larger than the photo list.
bool ExplorerTab::CurrentInRange() const {
  return state_.selection.current() >= 0 &&
         state_.selection.current() <= state_.selection.last_index() &&
         state_.selection.current() < photos_.items().size();
}

void ExplorerTab::ShowPictureData() {
  if (!CurrentInRange()) return;
  const PhotoFacts& facts = EnsureFacts(state_.selection.current());
  if (QProgressBar* gauge = Gauge()) {
    gauge->setFormat(T().Text(text::kFileCaption) + QStringLiteral(": ") + ShortenPath(facts.path));
    gauge->setTextVisible(true);
  }
  // The text reads " caption: file name (width x height px)".
  Q_EMIT photoDescribed(QStringLiteral(" %1: %2 (%3 x %4 px)")
                            .arg(T().Text(text::kAddNewArtwork), QFileInfo(facts.path).fileName())
                            .arg(facts.pixels.width())
                            .arg(facts.pixels.height()));
  info_->clear();
  info_->addItems(Wrappable(InfoLines(T(), facts)));
}

void ExplorerTab::GetFileInfo(const QString& file) {
  // 1. The preview picture, decoded small on a worker.
  preview_->setFuture(QtConcurrent::run(&operation_pool_, [file] {
    DecodeOptions options;
    // The picture is decoded near 158 by 118, and truncated files still yield what was read. A
    // larger result is scaled down keeping its aspect ratio.
    options.target = QSize(158, 118);
    options.fail_on_truncated = false;
    QImage image = DecodeImage(file, options).image;
    if (image.width() > 158 || image.height() > 118) {
      image = image.scaled(158, 118, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
  }));
  // These facts are read for display only and are not stored in facts_.
  const PhotoFacts facts = ReadPhotoFacts(file, DateRule());
  if (QProgressBar* gauge = Gauge()) {
    gauge->setFormat(T().Text(text::kFileCaption) + QStringLiteral(": ") + ShortenPath(file));
    gauge->setTextVisible(true);
  }
  info_->clear();
  info_->addItems(Wrappable(InfoLines(T(), facts)));
  // The index changes only when the file is in the photo list. Otherwise the previous value stays.
  const qsizetype at = photos_.items().indexOf(file);
  if (at >= 0) file_list_index_ = static_cast<int>(at);
}

// ---------------------------------------------------------------------------------------------
// The shell's status bar

void ExplorerTab::SetStatus(const QString& text) {
  // A status bar without a panel takes no text.
  if (status_bar_.panel) status_bar_.panel->setText(text);
}

QProgressBar* ExplorerTab::Gauge() const { return status_bar_.gauge; }

DateSources ExplorerTab::DateRule() const {
  // With the name-dates preference on, dates may also come from XMP and the file name.
  return preferences_.name_dates() ? DateSources::kExifXmpName : DateSources::kExifOnly;
}

void ExplorerTab::ShowInfoBox(const QString& text, int width, int height) {
  // Only one info box exists at a time, and it is centred on the window.
  CloseInfoBox();
  info_box_ = new InfoBox(window(), text, width, height);
  info_box_->move(window()->geometry().center() - info_box_->rect().center());
  info_box_->show();
}

void ExplorerTab::CloseInfoBox() {
  // The QPointer is already null if the box was deleted elsewhere. deleteLater lets pending events
  // finish first.
  if (info_box_) {
    info_box_->close();
    info_box_->deleteLater();
  }
  info_box_ = nullptr;
}

}  // namespace velmora
