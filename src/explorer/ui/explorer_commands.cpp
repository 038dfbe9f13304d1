// The explorer's photo commands: the two popup menus, rotation, the date dialog, EXIF
// thumbnails and EXIF removal, and the viewer.
#include <QAction>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMetaMethod>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "core/app_state.h"
#include "core/dates.h"
#include "core/language_texts.h"
#include "core/text_ids.h"
#include "core/ui/message_box.h"
#include "explorer/ui/explorer_tab.h"
#include "explorer/ui/new_date.h"
#include "explorer/ui/thumbnail_model.h"
#include "explorer/ui/viewer.h"
#include "imaging/codec.h"

namespace velmora {
namespace {

// A lossless turn that had to cut the photo's edge: it lost pixels for good, so this is said
// even with the warnings off.
void TellTrimmed(QWidget* parent, const QString& path, const OperationResult& r,
                 const LanguageTexts& texts) {
  // Nothing is said when the turn kept every pixel.
  if (!r.trimmed) return;
  const TrimWords words = TrimWordsIn(texts);
  const QString what = TrimmedEdgesText(r.trimmed_pixels, words);
  ShowMessage(parent,
              QFileInfo(path).fileName() + QStringLiteral(": ") +
                  (what.isEmpty() ? words.blocks : what) + QLatin1Char('.'),
              MessageType::kInformation, MessageButtons::kOk);
}

}  // namespace

// Runs `work` on a worker of the operation pool and `done` with its result on the window
// thread.
template <typename R>
void ExplorerTab::RunInBackground(std::function<R()> work, std::function<void(const R&)> done) {
  // The watcher is a child of the tab and deletes itself once finished.
  auto* watcher = new QFutureWatcher<R>(this);
  // With the tab as context, the lambda runs on the tab's thread and is dropped if the tab is
  // destroyed first.
  connect(watcher, &QFutureWatcher<R>::finished, this, [watcher, done] {
    watcher->deleteLater();
    // deleteLater defers the deletion, so the result can still be read here.
    done(watcher->result());
  });
  // The future is set after the connection is made, so the finished signal cannot be missed.
  watcher->setFuture(QtConcurrent::run(&operation_pool_, std::move(work)));
}

// The object name given here is what the aboutToShow handlers and the twin table look actions up
// by.
QAction* ExplorerTab::AddCommand(QMenu* menu, const char* name, const QString& caption,
                                 std::function<void()> handler, const char* shortcut) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  connect(action, &QAction::triggered, this, std::move(handler));
  if (shortcut) {
    action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    // The shortcut works wherever the focus is on the Explorer tab.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Added to the tab as well, so the shortcut works while the menu is closed.
    addAction(action);
  }
  return action;
}

// Uses multi_view_ and file_img_, so BuildWidgets must have created them first.
void ExplorerTab::BuildMenus() {
  popup_main_menu_ = new QMenu(this);
  popup_main_menu_->setObjectName(QStringLiteral("PopupMainMenu"));
  QMenu* m = popup_main_menu_;
  AddCommand(m, "Rotate90CW", QStringLiteral("Rotate 90 CW"),
             [this] { RotatePicture(RotateCommand::k90CW); });
  AddCommand(m, "Rotate90CCW", QStringLiteral("Rotate 90 CCW"),
             [this] { RotatePicture(RotateCommand::k90CCW); });
  AddCommand(m, "Rotate180CW", QStringLiteral("Rotate 180 CW"),
             [this] { RotatePicture(RotateCommand::k180CW); });
  m->addSeparator();
  AddCommand(m, "Changedate1", QStringLiteral("Change photo date"),
             [this] { ChangePhotoDate(false); });
  AddCommand(m, "Updatethumbnail1", QStringLiteral("Update thumbnail"),
             [this] { UpdateThumbnail(false); });
  AddCommand(
      m, "Updateallthumbnails1", QStringLiteral("Update all thumbnails"),
      [this] { UpdateAllThumbnails(); }, "Ctrl+U");
  AddCommand(m, "RemoveEXIFdata1", QStringLiteral("Remove EXIF data"),
             [this] { RemoveEXIFData(false); });
  m->addSeparator();
  // Builds a handler for a fun-frame command. The mode number is passed on unchanged with
  // loadInFunRequested: 2 for "Load in fun frame", 0 for full size, 1 for minimum size.
  auto fun = [this](int mode, bool from_preview) {
    return [this, mode, from_preview] {
      // A popup command needs a photo under the pointer; the fun frame's own stepper does not.
      if (hover_ < 0) return;
      // Preview commands act on the file list's photo rather than the hovered thumbnail.
      if (from_preview) UseFileListIndex();
      if (CurrentInRange()) Q_EMIT loadInFunRequested(mode);
    };
  };
  auto locator = [this](bool from_preview) {
    return [this, from_preview] {
      if (from_preview) UseFileListIndex();
      Q_EMIT locatorRequested();
    };
  };
  AddCommand(m, "loadframsize1", QStringLiteral("Load in fun frame"), fun(2, false), "Ctrl+L");
  AddCommand(m, "Loadfullsize1", QStringLiteral("Load full size in fun frame"), fun(0, false));
  AddCommand(m, "Loadminisize1", QStringLiteral("Load in fun frame with minimum size"),
             fun(1, false));
  AddCommand(m, "ShowGPSlocation1", QStringLiteral("Show GPS location"), locator(false));
  m->addSeparator();
  AddCommand(
      m, "Refreshviewer1", QStringLiteral("Refresh viewer"), [this] { RefreshViewer(); }, "Ctrl+R");
  // The item is hidden; its key works on the thumbnails.
  QAction* remove =
      AddCommand(m, "Delpict", QStringLiteral("Remove from viewer"), [this] { DeletePicture(); });
  // The hidden command has no shortcut, so it is not added to the tab. The Delete key on the
  // thumbnails comes through eventFilter instead.
  remove->setVisible(false);
  multi_view_->installEventFilter(this);  // Del reaches DeletePicture there

  img_popup_ = new QMenu(this);
  img_popup_->setObjectName(QStringLiteral("ImgPopUp"));
  QMenu* p = img_popup_;
  AddCommand(p, "MenuItem9", QStringLiteral("Change photo date"),
             [this] { ChangePhotoDate(true); });
  AddCommand(p, "MenuItem10", QStringLiteral("Update thumbnail"),
             [this] { UpdateThumbnail(true); });
  AddCommand(p, "MenuItem12", QStringLiteral("Remove EXIF data"), [this] { RemoveEXIFData(true); });
  p->addSeparator();
  AddCommand(p, "Loadfullsize2", QStringLiteral("Load in fun frame"), fun(2, true));
  AddCommand(p, "loadframsize2", QStringLiteral("Load full size in fun frame"), fun(0, true));
  AddCommand(p, "Loadminisize2", QStringLiteral("Load in fun frame with minimum size"),
             fun(1, true));
  AddCommand(p, "MenuItem15", QStringLiteral("Show GPS location"), locator(true));

  // Runs for both menus each time one opens. It first selects the hovered thumbnail, then enables
  // the load and GPS commands only when some receiver is connected to their signal.
  for (QMenu* menu : {popup_main_menu_, img_popup_}) {
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
      PopupMainMenuPopup();
      // Commands of subsystems that are not there yet are shown but cannot be chosen.
      for (QAction* a : menu->actions()) {
        const QString name = a->objectName();
        // The case-insensitive test also catches "loadframsize1" and "loadframsize2".
        if (name.startsWith(QLatin1String("Load"), Qt::CaseInsensitive)) {
          a->setEnabled(
              isSignalConnected(QMetaMethod::fromSignal(&ExplorerTab::loadInFunRequested)));
        }
        if (name == QLatin1String("ShowGPSlocation1") || name == QLatin1String("MenuItem15")) {
          a->setEnabled(isSignalConnected(QMetaMethod::fromSignal(&ExplorerTab::locatorRequested)));
        }
      }
    });
  }
  // The preview's menu speaks the language of its twins on the thumbnail menu.
  connect(img_popup_, &QMenu::aboutToShow, this, [this] {
    const std::pair<const char*, const char*> twins[] = {
        {"MenuItem9", "Changedate1"},       {"MenuItem10", "Updatethumbnail1"},
        {"MenuItem12", "RemoveEXIFdata1"},  {"Loadfullsize2", "loadframsize1"},
        {"loadframsize2", "Loadfullsize1"}, {"Loadminisize2", "Loadminisize1"}};
    for (auto [mine, twin] : twins) {
      auto* a = img_popup_->findChild<QAction*>(QString::fromLatin1(mine));
      auto* b = popup_main_menu_->findChild<QAction*>(QString::fromLatin1(twin));
      // An action that cannot be found is skipped and keeps its text.
      if (a && b) a->setText(b->text());
    }
  });

  connect(multi_view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    const QModelIndex at = multi_view_->indexAt(pos);
    // A right click on empty space sets hover_ to -1. The thumbnail commands that require a
    // hovered photo then do nothing.
    hover_ = at.isValid() ? at.row() : -1;
    popup_main_menu_->popup(multi_view_->viewport()->mapToGlobal(pos));
  });
  connect(file_img_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { img_popup_->popup(file_img_->mapToGlobal(pos)); });
}

void ExplorerTab::PopupMainMenuPopup() {
  // hover_ is selected only while it still lies within the selection's range.
  if (hover_ >= 0 && hover_ <= state_.selection.last_index()) SelectThumbnail(hover_);
}

void ExplorerTab::UseFileListIndex() { state_.selection.SetCurrent(file_list_index_); }

void ExplorerTab::MultiViewDblClick(const QString& file) {
  if (!file.isEmpty()) viewer_->Open(file);
}

void ExplorerTab::AssignViewerTexts() {
  viewer_->SetTexts(T().Text(text::kZoom), T().Text(text::kFit), T().Text(text::kPhotoViewer));
  new_date_->cancel_button->setText(T().Text(text::kCancel));
  // What the tab has written out (folder summary, photo lines, the status bar's file) is
  // written again in the new language.
  if (!load_running_ && !facts_.empty()) ComputeSummary();
  if (!load_running_ && CurrentInRange()) ShowPictureData();
}

// The flag is cleared before `done`, so `done` may start another operation. operationFinished is
// emitted after `done` has run.
void ExplorerTab::RunOperation(std::function<OperationResult()> work,
                               std::function<void(const OperationResult&)> done) {
  operation_running_ = true;
  RunInBackground<OperationResult>(std::move(work), [this, done](const OperationResult& result) {
    operation_running_ = false;
    done(result);
    Q_EMIT operationFinished();
  });
}

void ExplorerTab::ReloadThumbnail(int index) {
  model_->Reload(index);
  RefreshFacts(index);
}

void ExplorerTab::RotatePicture(RotateCommand command) {
  if (hover_ < 0 || operation_running_ || !CurrentInRange()) return;
  const QString text = T().Text(text::kRotatingWait);
  // The box width is estimated at 6 pixels per character plus 30: a 20-character text gives 150
  // wide by 45 high.
  ShowInfoBox(text + QStringLiteral("..."), 6 * static_cast<int>(text.size()) + 30, 45);
  const int index = state_.selection.current();
  const QString path = PhotoAt(index);
  // The lossless setting is read now on the window thread and copied into the worker.
  const bool lossless = preferences_.lossless();
  RunOperation([path, command, lossless] { return RotatePhoto(path, command, lossless); },
               [this, index, path](const OperationResult& r) {
                 CloseInfoBox();
                 if (!r.ok) {
                   // The one known message id is shown translated; any other failure shows its raw
                   // error text.
                   ShowMessage(this,
                               r.message_text == text::kRotationNotLossless
                                   ? T().Text(text::kRotationNotLossless)
                                   : r.error,
                               MessageType::kError, MessageButtons::kOk);
                   return;
                 }
                 const bool listed = PhotoAt(index) == path;  // the list may have changed
                 if (listed) {
                   // When the rotated photo is the labeler photo, the selection is told to forget
                   // it before the thumbnail reloads.
                   if (index == state_.selection.labeler_photo())
                     state_.selection.ForgetLabelerPhoto();
                   ReloadThumbnail(index);
                 }
                 // The trim notice is given even if the photo has left the list meanwhile.
                 TellTrimmed(this, path, r, T());
               });
}

void ExplorerTab::ChangePhotoDate(bool from_preview) {
  if (from_preview) UseFileListIndex();
  if (!CurrentInRange()) return;
  const int index = state_.selection.current();
  // A photo without camera data gets the date its XMP or name holds, so one click on OK
  // writes it into the photo.
  const ShootingDate found = FindShootingDate(PhotoAt(index), DateRule());
  const QString& text = found.text;
  // The photo's entry of the date table; while the list is still being read, its own text.
  DayNumber day = photos_.dates()[index];
  // Falls back to the date part of the found text. If that does not parse, today is used.
  if (day == 0) day = ParseExifDateTime(text.left(10)).value_or(ToDayNumber(QDate::currentDate()));
  const DialogTime time = DialogTimeOf(text);
  new_date_->SetDateTime(FromDayNumber(day).date(), time.hour, time.minute, time.second);
  new_date_->SetSourceNote(T().Text(kDateFoundInText) + QStringLiteral(": ") +
                           DateSourceText(T(), found.source));
  // The dialog's OK leads to NewDateOk, which acts on the selection's current photo at that
  // moment.
  new_date_->ShowOnce();
  SelectThumbnail(index);
  multi_view_->viewport()->update();
}

void ExplorerTab::NewDateOk() {
  // Ignored while another operation runs, so two writes to one photo cannot overlap.
  if (!CurrentInRange() || operation_running_) return;
  const int index = state_.selection.current();
  const QString path = PhotoAt(index);
  const QString text = new_date_->MyNewDate();
  const QDate date = new_date_->date();
  RunOperation([path, text] { return SetShootingDate(path, text); },
               [this, index, path, date](const OperationResult& r) {
                 // Only JPEG files carry the date; others are left as they are, silently.
                 if (!r.ok && IsJpegExtension(path)) {
                   ShowMessage(this, r.error, MessageType::kError, MessageButtons::kOk);
                   return;
                 }
                 if (PhotoAt(index) != path) return;
                 // The date table is copied, changed at one entry and set back as a whole.
                 std::vector<DayNumber> dates = photos_.dates();
                 dates[index] = ToDayNumber(date);
                 photos_.SetDates(std::move(dates));
                 ReloadThumbnail(index);
                 ShowPictureData();
               });
}

void ExplorerTab::UpdateThumbnail(bool from_preview) {
  if (hover_ < 0 || operation_running_) return;
  if (from_preview) UseFileListIndex();
  // Does nothing for a path that is no longer a regular file.
  if (!CurrentInRange() || !QFileInfo(PhotoAt(state_.selection.current())).isFile()) return;
  const int index = state_.selection.current();
  const QString path = PhotoAt(index);
  RunOperation(
      [path] { return velmora::UpdateThumbnail(path); },
      [this, index, path](const OperationResult& r) {
        // A read-only file is reported as information, and its thumbnail is not reloaded.
        if (!r.ok && r.message_text == text::kIsReadOnly) {
          ShowMessage(this,
                      QFileInfo(path).fileName() + QLatin1Char(' ') + T().Text(text::kIsReadOnly) +
                          QLatin1Char('\n') + T().Text(text::kExifThumbnailNotUpdated),
                      MessageType::kInformation, MessageButtons::kOk);
          return;
        }
        // Any other failure is reported as an error, and the thumbnail is reloaded anyway below.
        if (!r.ok) {
          ShowMessage(this, T().Text(text::kExifThumbnailNotUpdated) + QLatin1Char('\n') + r.error,
                      MessageType::kError, MessageButtons::kOk);
        }
        if (PhotoAt(index) == path) ReloadThumbnail(index);
      });
}

// Sets and clears operation_running_ itself instead of using RunOperation, and emits
// operationFinished at the end.
void ExplorerTab::UpdateAllThumbnails() {
  if (hover_ < 0 || operation_running_ || state_.selection.last_index() < 0) return;
  operation_running_ = true;
  const QStringList paths = photos_.items();
  QProgressBar* gauge = Gauge();
  // With ten photos the gauge runs from 0 to 9.
  if (gauge) gauge->setRange(0, state_.selection.last_index());
  // The workers count; the gauge follows the count a few times a second.
  auto done_count = std::make_shared<std::atomic<int>>(0);
  auto* poll = new QTimer(this);
  connect(poll, &QTimer::timeout, this, [this, done_count] {
    if (QProgressBar* g = Gauge()) g->setValue(done_count->load());
  });
  // The gauge is polled every 100 ms.
  poll->start(100);
  // At least one job runs even when the thread count comes back below one.
  const int jobs = std::max(1, QThread::idealThreadCount());
  RunInBackground<int>(
      [paths, jobs, done_count] {
        return velmora::UpdateAllThumbnails(paths, jobs,
                                            [done_count](int done) { done_count->store(done); });
      },
      [this, poll](const int& failures) {
        poll->deleteLater();
        operation_running_ = false;
        model_->ReloadAll();
        for (PhotoFacts& f : facts_) {
          // Thumbnails live in the files, so every listed file's size is read again.
          if (!f.path.isEmpty()) f.size = FileSizeOf(f.path);
        }
        if (QProgressBar* g = Gauge()) g->setValue(0);
        if (failures > 0) {
          ShowMessage(this, ThumbnailFailuresMessage(T(), failures), MessageType::kInformation,
                      MessageButtons::kOk);
        }
        Q_EMIT operationFinished();
      });
}

void ExplorerTab::RemoveEXIFData(bool from_preview) {
  if (operation_running_) return;
  if (from_preview) UseFileListIndex();
  if (!CurrentInRange()) return;
  // Any answer other than Yes leaves the photo untouched.
  if (ShowMessage(this,
                  T().Text(text::kExifWillBeRemoved) + QLatin1Char('\n') +
                      T().Text(text::kContinueQuestion),
                  MessageType::kConfirmation, MessageButtons::kYesNo) != kButtonYes) {
    return;
  }
  const int index = state_.selection.current();
  const QString path = PhotoAt(index);
  RunOperation([path] { return RemoveExifData(path); },
               [this, index, path](const OperationResult& r) {
                 if (!r.ok) {
                   ShowMessage(this, r.error, MessageType::kError, MessageButtons::kOk);
                   return;
                 }
                 // The lines on show stay; what the program knows of the photo follows it.
                 if (PhotoAt(index) == path) RefreshFacts(index);
                 TellTrimmed(this, path, r, T());
               });
}

}  // namespace velmora
