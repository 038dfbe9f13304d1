/*
 * Builds the GPS locator window: a map page, an address search, the current photo's preview and
 * position, a list of picked positions, and GPX track placement. Loading follows the map:
 * showEvent asks the map to load, and LoadLocator does its work only once startup is complete and
 * the map has settled. Slow work runs off the window's thread in one-thread pools. Previews and
 * list placements go through QFutureWatchers whose results are dropped when a newer generation has
 * started. Writes go through the RunController that Runs creates on first use. saving_,
 * placing_list_ and placing_ gate the buttons through EnableButtons, and the controller's finished
 * signal clears saving_ and placing_.
 */
#include "gps/ui/locator.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "core/language_texts.h"
#include "core/text_ids.h"
#include "core/ui/message_box.h"
#include "core/ui/run_controller.h"
#include "gps/ui/map_view.h"
#include "imaging/codec.h"
#include "imaging/file_write.h"
#include "imaging/metadata.h"

namespace velmora {

namespace {

// The two confirmations SaveGPSData asks on the window's thread before a save starts.
const QString kOverwriteQuestion =
    QStringLiteral("Are you sure to overwrite GPS data in this photo?");
const QString kSourceQuestion =
    QStringLiteral("Are you sure to write GPS data in the source photo?");

// The photo stepper counts photos from 1 for the eye; its value is the photo's index.
class PhotoStepper : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  // The shown number is the index plus one: index 0 reads "1", and typing "3" selects index 2.
  QString textFromValue(int value) const override { return QString::number(value + 1); }
  int valueFromText(const QString& text) const override { return text.toInt() - 1; }
};

QLabel* Panel(const char* name, const char* text) {
  auto* label = new QLabel(QString::fromLatin1(text));
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);  // file and place names are never markup
  return label;
}

}  // namespace

Locator::Locator(AppState& state, TextsSource texts, const Preferences& preferences,
                 MapServices map_services, LocatorServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      state_(state),
      texts_(std::move(texts)),
      preferences_(preferences),
      services_(std::move(services)) {
  // An incomplete LocatorServices aborts the program here rather than failing on its first use.
  if (!services_.Complete()) qFatal("Locator: a service is missing");
  setObjectName(QStringLiteral("TForm4"));
  setWindowTitle(QStringLiteral("GPS Locator for Velmora"));
  // One thread each: previews decode one at a time, and list placements run one after another.
  preview_pool_.setMaxThreadCount(1);
  placement_pool_.setMaxThreadCount(1);
  // The geocoder gets map_services before it is moved into the map view.
  geocoder_ = new Geocoder(map_services, this);
  map_ = new MapView(std::move(map_services));
  BuildWidgets();

  connect(map_, &MapView::settledNow, this, &Locator::LoadLocator);
  connect(map_, &MapView::positionClicked, this, &Locator::PositionClicked);
  // The page's address text is cut to 500 characters, the same limit as the search field.
  connect(map_, &MapView::addressAsked, this,
          [this](const QString& address) { geocoder_->Find(address.left(500)); });
  connect(geocoder_, &Geocoder::answered, this, &Locator::AddressAnswered);
  // Marker indexes come from the page, so one outside the current list is ignored.
  connect(map_, &MapView::photoMarkerClicked, this, [this](int index) {
    if (index >= 0 && index <= state_.selection.last_index()) NextPicture(index);
  });
  preview_ = new QFutureWatcher<QImage>(this);
  placement_ = new QFutureWatcher<ListPlacement>(this);
}

Locator::~Locator() {
  runs_.reset();  // a save in progress finishes first
  // Both pools' tasks are waited for before the members they report to are destroyed.
  preview_->waitForFinished();
  placement_->waitForFinished();
}

void Locator::BuildWidgets() {
  resize(980, 600);

  auto* address_label = new QLabel(QStringLiteral("Address"));
  address_label->setObjectName(QStringLiteral("Label1"));
  // The search field starts with a sample address.
  search_loc_ = new QLineEdit(QStringLiteral("Amsterdam, NL"));
  search_loc_->setObjectName(QStringLiteral("SearchLoc"));
  search_loc_->setMaxLength(500);
  auto* find = new QPushButton(QStringLiteral("Find"));
  find->setObjectName(QStringLiteral("GotoAddressBtn"));
  connect(search_loc_, &QLineEdit::returnPressed, this, &Locator::GotoAddressClick);
  connect(find, &QPushButton::clicked, this, &Locator::GotoAddressClick);
  auto* address_bar = new QHBoxLayout;
  address_bar->addWidget(address_label);
  address_bar->addWidget(search_loc_, 1);
  address_bar->addWidget(find);

  auto* left = new QVBoxLayout;
  left->addLayout(address_bar);
  left->addWidget(map_, 1);

  auto* preview_box = new QFrame;
  preview_box->setObjectName(QStringLiteral("LocBox"));
  // The frame's size is fixed; LoadPreview sizes the label inside it for each photo.
  preview_box->setFixedSize(kLocatorPreviewBox);
  loc_view_ = new QLabel(preview_box);
  loc_view_->setObjectName(QStringLiteral("LocView"));
  loc_view_->setAlignment(Qt::AlignCenter);
  auto* preview_layout = new QGridLayout(preview_box);
  preview_layout->setContentsMargins(0, 0, 0, 0);
  preview_layout->addWidget(loc_view_, 0, 0, Qt::AlignCenter);

  up_down_ = new PhotoStepper;
  up_down_->setObjectName(QStringLiteral("UpDown2"));
  // The range starts at a single value; ListSizeChanged sets it from the selection.
  up_down_->setRange(0, 0);
  // With keyboard tracking off, valueChanged fires when typing is finished, not on each digit, so
  // one photo is loaded.
  up_down_->setKeyboardTracking(false);
  connect(up_down_, &QSpinBox::valueChanged, this, &Locator::NextPicture);
  auto* stepper_row = new QHBoxLayout;
  stepper_row->addWidget(new QLabel(QStringLiteral("Photo")));
  stepper_row->addWidget(up_down_, 1);

  lat_edit_ = new QLineEdit(QString::fromLatin1(kDefaultLatitudeText));
  lat_edit_->setObjectName(QStringLiteral("LatEdit"));
  long_edit_ = new QLineEdit(QString::fromLatin1(kDefaultLongitudeText));
  long_edit_->setObjectName(QStringLiteral("LongEdit"));
  for (QLineEdit* edit : {lat_edit_, long_edit_}) {
    edit->setMaxLength(40);
    // textEdited fires only for typing, not for setText in ShowEdits, so the model takes typed
    // positions only from the user.
    connect(edit, &QLineEdit::textEdited, this, &Locator::EditsTyped);
    connect(edit, &QLineEdit::returnPressed, this, &Locator::GotoLocation);
  }
  auto* lat_label = new QLabel(QStringLiteral("Latitude"));
  lat_label->setObjectName(QStringLiteral("Label2"));
  auto* long_label = new QLabel(QStringLiteral("Longitude"));
  long_label->setObjectName(QStringLiteral("Label3"));
  auto* position = new QGridLayout;
  position->addWidget(lat_label, 0, 0);
  position->addWidget(lat_edit_, 0, 1);
  position->addWidget(long_label, 1, 0);
  position->addWidget(long_edit_, 1, 1);

  auto* go = new QPushButton(QStringLiteral("Go to location"));
  go->setObjectName(QStringLiteral("GoLocationBtn"));
  // The button stays hidden; GotoLocation is reached by pressing Return in either edit.
  go->hide();
  connect(go, &QPushButton::clicked, this, &Locator::GotoLocation);
  auto* clear = new QPushButton(QStringLiteral("Remove all markers"));
  clear->setObjectName(QStringLiteral("ClearMarkerBtn"));
  connect(clear, &QPushButton::clicked, this, &Locator::ClearMarkersClick);
  save_button_ = new QPushButton(QStringLiteral("Save GPS data"));
  save_button_->setObjectName(QStringLiteral("SaveGPSBtn"));
  // LoadLocator and EnableButtons turn the button on for a JPEG when no save runs.
  save_button_->setEnabled(false);
  connect(save_button_, &QPushButton::clicked, this, &Locator::SaveGPSData);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(go);
  buttons->addWidget(clear);
  buttons->addWidget(save_button_);

  // A GPX track: drawn with the photos it places; the camera clock's offset when the photos'
  // own is wrong or missing.
  auto* load_track = new QPushButton(QStringLiteral("Load GPX track\u2026"));
  load_track->setObjectName(QStringLiteral("LoadTrackBtn"));
  connect(load_track, &QPushButton::clicked, this, &Locator::LoadGpxTrack);
  place_all_button_ = new QPushButton(QStringLiteral("Place all"));
  place_all_button_->setObjectName(QStringLiteral("PlaceAllBtn"));
  // EnableButtons turns this on once a list placement has given at least one marker.
  place_all_button_->setEnabled(false);
  connect(place_all_button_, &QPushButton::clicked, this, &Locator::PlaceAll);
  auto* track_buttons = new QHBoxLayout;
  track_buttons->addWidget(load_track);
  track_buttons->addWidget(place_all_button_);
  auto* clock_label = new QLabel(QStringLiteral("Camera clock"));
  clock_label->setObjectName(QStringLiteral("ClockLabel"));
  clock_edit_ = new QLineEdit;
  clock_edit_->setObjectName(QStringLiteral("ClockEdit"));
  clock_edit_->setMaxLength(12);
  clock_edit_->setPlaceholderText(QStringLiteral("as the photo says"));
  clock_edit_->setToolTip(
      QStringLiteral("The camera clock's lead on UTC, +HH:MM or -HH:MM[:SS]; empty: the "
                     "photo's own offset, else this computer's time zone on that date"));
  // Checked and applied when the field loses focus or Return is pressed, not on every key.
  connect(clock_edit_, &QLineEdit::editingFinished, this, &Locator::ClockEdited);
  auto* clock_row = new QHBoxLayout;
  clock_row->addWidget(clock_label);
  clock_row->addWidget(clock_edit_, 1);

  long_lat_view_ = new QTreeWidget;
  long_lat_view_->setObjectName(QStringLiteral("LongLatView"));
  long_lat_view_->setHeaderLabels(
      {QStringLiteral("No."), QStringLiteral("Latitude"), QStringLiteral("Longitude")});
  long_lat_view_->setColumnWidth(0, 30);
  // The two positions share what the list has beside the number, so neither is cut off.
  long_lat_view_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
  long_lat_view_->header()->setSectionResizeMode(2, QHeaderView::Stretch);
  // Right alignment lines the numbers up by their digits; AppendRow aligns each row the same way.
  long_lat_view_->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  long_lat_view_->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  long_lat_view_->setRootIsDecorated(false);
  long_lat_view_->setUniformRowHeights(true);
  long_lat_view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  long_lat_view_->setSelectionMode(QAbstractItemView::SingleSelection);
  long_lat_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // RowSelected moves the map to the chosen row's position.
  connect(long_lat_view_, &QTreeWidget::itemSelectionChanged, this, &Locator::RowSelected);

  auto* right = new QVBoxLayout;
  right->addWidget(preview_box, 0, Qt::AlignHCenter);
  right->addLayout(stepper_row);
  right->addLayout(position);
  right->addLayout(buttons);
  right->addLayout(track_buttons);
  right->addLayout(clock_row);
  right->addWidget(long_lat_view_, 1);
  auto* right_panel = new QWidget;
  right_panel->setLayout(right);
  right_panel->setFixedWidth(kLocatorPreviewBox.width() + 24);

  auto* body = new QHBoxLayout;
  body->addLayout(left, 1);
  body->addWidget(right_panel);

  status_bar_ = new QStatusBar;
  status_bar_->setObjectName(QStringLiteral("StatusBar1"));
  status_bar_->setSizeGripEnabled(false);
  file_panel_ = Panel("FilePanel", "File:");
  size_panel_ = Panel("SizePanel", "Size:");
  date_panel_ = Panel("DatePanel", "Date:");
  loc_panel_ = Panel("LocPanel", "Location:");
  status_bar_->addWidget(file_panel_, 3);
  status_bar_->addWidget(size_panel_, 2);
  status_bar_->addWidget(date_panel_, 3);
  status_bar_->addWidget(loc_panel_, 5);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(6, 6, 6, 0);
  outer->addLayout(body, 1);
  outer->addWidget(status_bar_);
}

void Locator::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // centred_ limits the centring to the first showing, so a window the user moved stays where it
  // is on later showings.
  if (!centred_) {
    centred_ = true;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }
  map_->Load();  // the first showing makes the map; LoadLocator follows when it is ready
}

void Locator::ShowLocator() {
  // The explorer's preview menu may have made another photo current.
  if (map_->settled() && services_.photo_path(state_.selection.current()) != loaded_path_) {
    // Before the map has settled, settledNow calls LoadLocator instead.
    LoadLocator();
  }
  show();
  raise();
  activateWindow();
}

void Locator::LoadLocator() {
  // Returns without effect until startup is complete and the map has settled; settledNow calls it
  // again then.
  if (!state_.startup_complete || !map_->settled()) return;
  const int current = state_.selection.current();
  // The range is set before the value, so the current index lies inside it.
  ListSizeChanged(state_.selection.last_index());
  {
    // The blocker keeps setValue from emitting valueChanged, which would call NextPicture and so
    // LoadLocator again.
    QSignalBlocker block(up_down_);
    up_down_->setValue(current);
  }
  const QString path = services_.photo_path(current);
  // An empty path leaves the previous photo's panels and preview as they were.
  if (path.isEmpty()) return;
  loaded_path_ = path;
  const MetadataResult read = ReadMetadata(path);
  const QSize pixels = ReadImageSize(path).value_or(QSize());
  const LocatorPhoto photo =
      DescribeLocatorPhoto(path, pixels, read.metadata, T().Text(text::kFileCaption));
  // While a save runs, the button stays off even for a photo that allows saving.
  save_button_->setEnabled(photo.save_enabled && !saving_);
  file_panel_->setText(photo.file_panel);
  date_panel_->setText(photo.date_panel);
  size_panel_->setText(photo.size_panel);
  LoadPreview(path, photo.preview_size);
  loc_panel_->setText(photo.loc_panel);
  if (photo.position) {
    // A photo with a position puts it on the map, into the model and the edits, and appends it as
    // a row of the list.
    for (const MapCall& call : PhotoPositionCalls(*photo.position)) map_->Call(call);
    model_.ShowPhotoPosition(*photo.position);
    ShowEdits();
    AppendRow(model_.rows().back());
  }
  // Emitted only after a photo path was loaded.
  Q_EMIT photoLoaded(path);
}

void Locator::LoadPreview(const QString& path, QSize size) {
  // Each call raises the generation, so a decode that finishes after a newer call sees a different
  // number and its image is dropped.
  const int generation = ++preview_generation_;
  loc_view_->clear();
  // An empty size clears the preview and starts no decode.
  if (size.isEmpty()) return;
  loc_view_->setFixedSize(size);
  // Only the newest finished handler stays connected, so handlers from earlier photos do not pile
  // up.
  preview_->disconnect(this);
  connect(preview_, &QFutureWatcher<QImage>::finished, this, [this, generation] {
    if (generation != preview_generation_) return;
    loc_view_->setPixmap(QPixmap::fromImage(preview_->result()));
    Q_EMIT previewShown();
  });
  preview_->setFuture(QtConcurrent::run(&preview_pool_, [path, size] {
    DecodeOptions options;
    options.target = size;
    // A truncated file still gives a partial image rather than none.
    options.fail_on_truncated = false;
    const QImage image = DecodeImage(path, options).image;
    // A null image from a failed decode is returned unscaled and leaves the label empty.
    return image.isNull() ? image
                          : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }));
}

void Locator::ListSizeChanged(int last_index) {
  QSignalBlocker block(up_down_);
  // An empty list, with last_index -1, gives the range 0 to 0 and the suffix " / 0".
  up_down_->setRange(0, std::max(0, last_index));
  up_down_->setSuffix(QStringLiteral(" / %1").arg(std::max(0, last_index + 1)));
}

void Locator::NextPicture(int position) {
  // A position outside the list is ignored, so a stale stepper or marker value does nothing.
  if (position < 0 || position > state_.selection.last_index()) return;
  state_.selection.MarkLabelerStale();
  state_.selection.SetCurrent(position);
  LoadLocator();
}

void Locator::PositionClicked(const QString& latitude, const QString& longitude) {
  const LocatorModel::Pick pick = model_.PositionPicked(latitude, longitude);
  if (!pick.valid) return;  // not a position: the page is not trusted with the edits
  loc_panel_->setText(pick.loc_panel);
  // A valid pick that adds no row only updates the location panel.
  if (!pick.added) return;
  ShowEdits();
  AppendRow(model_.rows().back());
}

void Locator::ShowEdits() {
  lat_edit_->setText(model_.latitude_text());
  long_edit_->setText(model_.longitude_text());
  // Clearing the style sheets undoes the red text that EditsTyped sets for an invalid pair.
  lat_edit_->setStyleSheet(QString());
  long_edit_->setStyleSheet(QString());
}

void Locator::EditsTyped() {
  // Both edits turn red together when the pair is not a position.
  const bool valid = model_.TypedPosition(lat_edit_->text(), long_edit_->text());
  const QString look = valid ? QString() : QStringLiteral("QLineEdit { color: #b00000; }");
  lat_edit_->setStyleSheet(look);
  long_edit_->setStyleSheet(look);
}

void Locator::AppendRow(const LocatorRow& row) {
  auto* item = new QTreeWidgetItem(long_lat_view_,
                                   {QString::number(row.number), row.latitude, row.longitude});
  item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  long_lat_view_->scrollToItem(item);
}

void Locator::RowSelected() {
  const QList<QTreeWidgetItem*> selected = long_lat_view_->selectedItems();
  if (selected.isEmpty()) return;
  // The row's texts are parsed again; a row whose texts do not parse moves nothing.
  if (const auto p = PositionFromTexts(selected.first()->text(1), selected.first()->text(2))) {
    map_->Call(GotoLatLngCall(p->first, p->second));
  }
}

void Locator::GotoLocation() {
  // Nothing happens while the edits hold no valid position.
  if (const auto p = model_.EditsPosition()) map_->Call(GotoLatLngCall(p->first, p->second));
}

void Locator::ClearMarkersClick() {
  map_->Call(ClearMarkersCall());
  long_lat_view_->clear();
  // The map, the list and the model are cleared together, so they stay in step.
  model_.ClearRows();
}

void Locator::GotoAddressClick() {
  const QString address = AddressForSearch(search_loc_->text());
  // When AddressForSearch gives an empty text, nothing is searched.
  if (address.isEmpty()) return;
  if (map_->state() == MapView::State::kFailed) {
    geocoder_->Find(address);  // without a map the place is still named
    return;
  }
  // With a map, the page is asked to look the address up.
  map_->Call(CodeAddressCall(address));
}

void Locator::AddressAnswered(const QString& address, const GeocodeResult& result) {
  // The panel shows the found place, the service's error, or "not found" with the address asked.
  if (result.found) {
    map_->Call(ShowAddressCall(result.latitude, result.longitude));
    loc_panel_->setText(QLatin1Char(' ') + result.place);
  } else if (!result.error.isEmpty()) {
    loc_panel_->setText(QStringLiteral(" Address search failed: ") + result.error);
  } else {
    loc_panel_->setText(QStringLiteral(" Address not found: ") + address);
  }
  // Emitted for every answer, whether found or not.
  Q_EMIT addressAnswered(result);
}

void Locator::SaveGPSData() {
  // One save at a time; a click during a save is ignored.
  if (saving_) return;
  const QString path = services_.photo_path(state_.selection.current());
  const QString ext = QFileInfo(path).suffix().toLower();
  // Only .jpg and .jpeg photos are written; other files return without a message.
  if (path.isEmpty() || (ext != QLatin1String("jpg") && ext != QLatin1String("jpeg"))) return;
  float lat = 0, lon = 0;
  // The position is checked before any question is asked, so a bad pair never reaches the worker.
  if (!ParseLatitude(lat_edit_->text(), &lat) || !ParseLongitude(long_edit_->text(), &lon)) {
    ShowMessage(this,
                QStringLiteral("'%1, %2' is not a position: latitude -90 to 90 and longitude "
                               "-180 to 180, in decimal degrees with a point.")
                    .arg(lat_edit_->text(), long_edit_->text()),
                MessageType::kError, MessageButtons::kOk);
    return;
  }
  const SuffixFields suffixes = preferences_.Suffixes();
  SaveGpsRequest request;
  request.photo = path;
  request.latitude_text = lat_edit_->text();
  request.longitude_text = long_edit_->text();
  // no_suffixes means writing into the photo itself instead of a copy.
  request.in_place = suffixes.no_suffixes;
  request.suffix = suffixes.gps;
  request.jpeg_quality = preferences_.jpeg_quality();
  auto ask = [this](const QString& question) {
    return ShowMessage(this, question, MessageType::kConfirmation, MessageButtons::kYesNo) ==
           kButtonYes;
  };
  // The questions are asked here, before the work starts; the worker only writes.
  bool replace_copy = false;
  // In place, the source question is asked each time. For a copy, the question is asked only when
  // that copy already exists, and a yes sets replace_copy.
  if (request.in_place) {
    if (!ask(kSourceQuestion)) return;
  } else if (PathTaken(GpsCopyName(path, request.suffix))) {
    if (!ask(kOverwriteQuestion)) return;
    replace_copy = true;
  }

  RunRequest run;
  run.caption1 = T().Text(text::kFileCaption) + QLatin1Char(':');
  run.caption2 = T().Text(text::kFromCaption) + QLatin1Char(':');
  run.caption3 = T().Text(text::kToCaption) + QLatin1Char(':');
  run.source_folder = QFileInfo(path).absolutePath();
  run.save_folder = run.source_folder;
  // A single file, so last_index is 0.
  run.last_index = 0;
  run.open_folder = false;
  // saving_ is set before Start, so EnableButtons keeps the buttons off for the whole run; the
  // finished handler in Runs clears it.
  saving_ = true;
  EnableButtons();
  const int index = state_.selection.current();
  // The request and the answers are copied into the worker, which touches no widget.
  Runs().Start(run, [request, replace_copy, index](RunReporter& reporter) {
    const QString name = QFileInfo(request.photo).fileName();
    reporter.Progress(name, QStringLiteral("1/1"), 0, 0);
    const SaveGpsResult r =
        velmora::SaveGPSData(request, [replace_copy](GpsQuestion question, const QString&) {
          // The worker repeats the answers given above: the source write is allowed, and an
          // existing copy is replaced only if confirmed.
          return question == GpsQuestion::kWriteSource || replace_copy;
        });
    BatchSummary summary;
    if (!r.ok) {
      const Failure failure = Failure::Of(request.photo, r.error);
      summary.failures.push_back(failure);
      // The failure line names the selection index and the file name.
      reporter.Failed(QStringLiteral("Exception: %1 = %2").arg(index).arg(name), failure.Text());
    } else if (r.written) {
      summary.written = summary.files_written = 1;
      if (!r.lost_fields.isEmpty()) {
        reporter.Warning(QStringLiteral("%1: written without %2").arg(r.target, r.lost_fields));
      }
    } else if (r.existed) {
      summary.skipped[SkipReason::kExisting] = 1;
    }
    return summary;
  });
}

void Locator::EnableButtons() {
  const QString ext = QFileInfo(loaded_path_).suffix().toLower();
  // The save button follows the loaded photo rather than the selection, so it matches what the
  // panels show.
  save_button_->setEnabled(!saving_ &&
                           (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")));
  // Place all needs a finished list placement with at least one marker and no run in progress.
  place_all_button_->setEnabled(!saving_ && !placing_list_ && !markers_.empty());
}

void Locator::LoadGpxTrack() {
  const QStringList files =
      QFileDialog::getOpenFileNames(this, QStringLiteral("Load GPX track"), state_.photo_folder,
                                    QStringLiteral("GPX tracks (*.gpx *.GPX);;All files (*)"));
  // A cancelled dialog gives no files, and nothing is loaded.
  if (!files.isEmpty()) LoadTrack(files);
}

bool Locator::LoadTrack(const QStringList& files) {
  QString error;
  Track track = Track::Load(files, &error);
  // A track with no points counts as unreadable, and the previous track_ is kept.
  if (track.empty()) {
    ShowMessage(this, QStringLiteral("The GPX track cannot be read:\n") + error,
                MessageType::kError, MessageButtons::kOk);
    return false;
  }
  track_ = std::move(track);
  map_->Call(ShowTrackCall(track_));
  // Loading a track places the whole list again at once.
  PlaceListOnTrack();
  return true;
}

TrackPlacementOptions Locator::PlacementOptions() const {
  TrackPlacementOptions options;
  // An empty or unparsable clock text gives no offset, so PlacePhoto uses the photo's own offset
  // or the zone.
  options.offset_seconds = ParseClockOffset(clock_edit_->text());
  options.date_sources =
      preferences_.name_dates() ? DateSources::kExifXmpName : DateSources::kExifOnly;
  return options;
}

void Locator::ClockEdited() {
  // Empty text counts as valid. Invalid text turns red and leaves the markers as they are.
  const bool valid =
      clock_edit_->text().trimmed().isEmpty() || ParseClockOffset(clock_edit_->text());
  clock_edit_->setStyleSheet(valid ? QString() : QStringLiteral("QLineEdit { color: #b00000; }"));
  if (valid && !track_.empty()) PlaceListOnTrack();
}

void Locator::PlaceListOnTrack() {
  // The same generation scheme as LoadPreview: only the newest placement's result is taken.
  const int generation = ++placement_generation_;
  const int count = state_.selection.last_index() + 1;
  QStringList paths;
  for (int i = 0; i < count; ++i) paths << services_.photo_path(i);
  // The worker gets its own copy of the track, so a track loaded meanwhile does not change the one
  // it reads.
  const auto track = std::make_shared<const Track>(track_);
  const TrackPlacementOptions options = PlacementOptions();
  placing_list_ = true;
  EnableButtons();
  // Shown while the placement runs, and replaced when it finishes.
  loc_panel_->setText(QStringLiteral(" Track: %1 points").arg(track_.points().size()));
  placement_->disconnect(this);
  connect(placement_, &QFutureWatcher<ListPlacement>::finished, this, [this, generation] {
    if (generation != placement_generation_) return;  // a newer placement is on its way
    const ListPlacement result = placement_->result();
    markers_ = result.markers;
    // markers_ and placed_paths_ come from one result in list order, so PlaceAll writes exactly
    // the photos the markers show.
    placed_paths_ = result.paths;
    placing_list_ = false;
    map_->Call(ShowPhotoMarkersCall(markers_));
    loc_panel_->setText(QStringLiteral(" Track: %1 points; %2 of %3 photos placed")
                            .arg(track_.points().size())
                            .arg(markers_.size())
                            .arg(result.count));
    EnableButtons();
    Q_EMIT trackShown();
  });
  // Reading every photo's camera data takes a while for a large list: not on the window's thread.
  placement_->setFuture(QtConcurrent::run(&placement_pool_, [paths, track, options] {
    ListPlacement result;
    // count covers the whole list, empty paths included, for the "of" figure in the panel.
    result.count = static_cast<int>(paths.size());
    for (int i = 0; i < paths.size(); ++i) {
      if (paths[i].isEmpty()) continue;
      const PhotoPlacement p = PlacePhoto(paths[i], *track, options);
      if (!p.placed()) continue;
      // The marker's index is the list index, which photoMarkerClicked hands back to NextPicture.
      result.markers.push_back({i, p.latitude, p.longitude, QFileInfo(paths[i]).fileName()});
      result.paths << paths[i];
    }
    return result;
  }));
}

void Locator::PlaceAll() {
  // Nothing starts during a save or a list placement, or without a track.
  if (saving_ || placing_list_ || track_.empty()) return;
  // A clock typed wrong must not fall back to the photos' own offsets unnoticed.
  if (!clock_edit_->text().trimmed().isEmpty() && !ParseClockOffset(clock_edit_->text())) {
    ShowMessage(this,
                QStringLiteral("'%1' is not a camera clock offset: +HH:MM or -HH:MM, optionally "
                               "with :SS, or empty for the photos' own offsets.")
                    .arg(clock_edit_->text()),
                MessageType::kError, MessageButtons::kOk);
    return;
  }
  // The count asked about comes from the last list placement.
  if (markers_.empty()) {
    ShowMessage(this, QStringLiteral("No photo of the list lies on the track."),
                MessageType::kInformation, MessageButtons::kOk);
    return;
  }
  const SuffixFields suffixes = preferences_.Suffixes();
  PlacementWrite write;
  write.in_place = suffixes.no_suffixes;
  write.suffix = suffixes.gps;
  write.jpeg_quality = preferences_.jpeg_quality();
  write.replace_copy = true;  // the one question says so
  const int count = static_cast<int>(markers_.size());
  const QString question =
      write.in_place ? QStringLiteral(
                           "Write the positions of %1 photos from the track into the photos "
                           "themselves?")
                           .arg(count)
                     : QStringLiteral(
                           "Write the positions of %1 photos from the track into copies "
                           "(name%2.jpg)? Copies that exist are replaced.")
                           .arg(count)
                           .arg(write.suffix);
  if (ShowMessage(this, question, MessageType::kConfirmation, MessageButtons::kYesNo) !=
      kButtonYes) {
    return;
  }
  // The photos the markers show; each is placed again as it is written.
  const QStringList photos = placed_paths_;

  RunRequest run;
  run.caption1 = T().Text(text::kFileCaption) + QLatin1Char(':');
  run.caption2 = T().Text(text::kFromCaption) + QLatin1Char(':');
  run.caption3 = T().Text(text::kToCaption) + QLatin1Char(':');
  // photos is not empty here, since markers_ is not and both come from the same result.
  run.source_folder = QFileInfo(photos.first()).absolutePath();
  run.save_folder = run.source_folder;
  // count equals the number of photos, since markers and paths were appended together.
  run.last_index = count - 1;
  run.open_folder = false;
  run.words.written = QStringLiteral("placed");
  auto batch = std::make_shared<BatchRun>();
  // stop clears keep_running on the shared BatchRun; the lambda holds its own reference, so the
  // BatchRun outlives either side.
  run.stop = [batch] { batch->keep_running() = false; };
  // placing_ tells the finished handler that this run was Place all, not a single save.
  saving_ = placing_ = true;
  EnableButtons();
  auto track = std::make_shared<const Track>(track_);
  const TrackPlacementOptions options = PlacementOptions();
  Runs().Start(run, [batch, track, photos, options, write, count](RunReporter& reporter) {
    // The client is built on the run's thread and places every photo again with the options read
    // when the run started.
    TrackPlacementClient client(photos, *track, options, write);
    BatchCallbacks callbacks;
    callbacks.progress = [&](const BatchProgress& p) {
      // p.index indexes photos, the same list the client was given.
      reporter.Progress(QFileInfo(photos[p.index]).fileName(),
                        QStringLiteral("%1/%2").arg(p.done).arg(count), p.done - 1,
                        p.remaining_seconds);
    };
    callbacks.failed = [&](const Failure& failure, const QString& line) {
      reporter.Failed(line, failure.Text());
    };
    callbacks.warning = [&](const QString& message) { reporter.Warning(message); };
    return batch->Run(count, client, callbacks);
  });
}

RunController& Locator::Runs() {
  // Created on first use; one controller and its single finished connection serve both single
  // saves and Place all.
  if (!runs_) {
    runs_ = std::make_unique<RunController>(this, *services_.dialogs, state_);
    runs_->add_dump_line = services_.add_dump_line;
    connect(runs_.get(), &RunController::finished, this, [this](const BatchSummary& summary) {
      saving_ = false;
      EnableButtons();
      // placing_ is what tells the two kinds of run apart.
      if (placing_) {
        placing_ = false;
        // Photos written in place now show their positions.
        LoadLocator();
        loc_panel_->setText(QLatin1Char(' ') + summary.Line(QStringLiteral("placed")));
        Q_EMIT placeFinished(summary);
        return;
      }
      // "GPS data saved" appears only when a file was written; a skip or a failure leaves the
      // panel as it was.
      if (summary.written > 0) {
        loc_panel_->setText(QStringLiteral(" GPS data saved"));
      }
      // saveFinished is emitted after every single save, whatever its result.
      Q_EMIT saveFinished();
    });
  }
  return *runs_;
}

}  // namespace velmora
