#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QThreadPool>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/app_state.h"
#include "core/ui/preferences.h"
#include "gps/geocoder.h"
#include "gps/gpx_track.h"
#include "gps/locator_model.h"
#include "gps/map_services.h"
#include "gps/track_placement.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTreeWidget;

namespace velmora {

class LanguageTexts;
class MapView;
class RunController;
class RunTimeDialogs;

// What the locator reads from the rest of the program.
struct LocatorServices {
  // The file of photo `index` of the photo list; empty outside the list.
  std::function<QString(int index)> photo_path;
  // The main window's run-time dialogs (the progress window of a save).
  RunTimeDialogs* dialogs = nullptr;
  // The Settings tab's hidden run log.
  std::function<void(const QString& line)> add_dump_line;

  // Every service is required; the window is never built without one.
  bool Complete() const { return photo_path && dialogs && add_dump_line; }
};

// The GPS locator (object name TForm4): the map with its address bar, the current photo's
// preview and stepper, the position edits, the position list, "Remove all markers" and "Save
// GPS data", and the status panels. A window of its own, shown and hidden, never rebuilt; the
// map is made the first time the window is shown. The window follows the current photo
// (LoadLocator) and writes the position into it or into a copy (SaveGPSData).
class Locator : public QWidget {
  Q_OBJECT

 public:
  using TextsSource = std::function<const LanguageTexts&()>;

  Locator(AppState& state, TextsSource texts, const Preferences& preferences,
          MapServices map_services, LocatorServices services, QWidget* parent = nullptr);
  ~Locator() override;

  // --- handlers ---
  // Tools > GPS locations and the explorer's "Show GPS location": shows the window.
  void ShowLocator();
  // Shows the current photo: texts, preview, and its position on the map and in the list.
  // Waits for the map page; once it is ready, the current photo is loaded again.
  void LoadLocator();
  // The photo stepper moved to `position`: that photo becomes current and is loaded.
  void NextPicture(int position);
  // The photo list now ends at `last_index`: the stepper reaches every photo.
  void ListSizeChanged(int last_index);
  // "Save GPS data": the edits' position into the current photo, or into its copy.
  void SaveGPSData();
  // Enter in the address bar: the map page is asked to find the address.
  void GotoAddressClick();
  // Centres the map on the edits' position.
  void GotoLocation();
  // "Remove all markers".
  void ClearMarkersClick();
  // The map reports a clicked position (its hidden inputs).
  void PositionClicked(const QString& latitude, const QString& longitude);
  // "Load GPX track...": asks for the files, then LoadTrack.
  void LoadGpxTrack();
  // Draws the track of `files` (merged) on the map and marks every photo of the list it places
  // (read on a worker; trackShown follows); an unreadable track is named in a message and
  // changes nothing. False then.
  bool LoadTrack(const QStringList& files);
  // "Place all": asks once, then writes the positions of the photos the track places, in place
  // or into copies as "Save GPS data" does, through the run controller.
  void PlaceAll();

  const LocatorModel& model() const { return model_; }
  const std::vector<PhotoMarker>& photo_markers() const { return markers_; }
  MapView* map() const { return map_; }
  Geocoder* geocoder() const { return geocoder_; }
  bool saving() const { return saving_; }
  // The list's photos are being placed on a new track (or a new camera clock).
  bool placing_list() const { return placing_list_; }

 Q_SIGNALS:
  // LoadLocator has shown a photo (its preview follows with previewShown).
  void photoLoaded(const QString& path);
  void previewShown();
  // An address was answered by the geocoder.
  void addressAnswered(const GeocodeResult& result);
  // A save has finished (written or not).
  void saveFinished();
  // A track was loaded and the list's photos placed on it.
  void trackShown();
  // "Place all" has finished.
  void placeFinished(const BatchSummary& summary);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildWidgets();
  void ShowEdits();
  void AppendRow(const LocatorRow& row);
  void RowSelected();
  void EditsTyped();
  void AddressAnswered(const QString& address, const GeocodeResult& result);
  void LoadPreview(const QString& path, QSize size);
  // Places the list's photos on the loaded track and marks them.
  void PlaceListOnTrack();
  TrackPlacementOptions PlacementOptions() const;
  void ClockEdited();
  void EnableButtons();
  RunController& Runs();
  const LanguageTexts& T() const { return texts_(); }

  AppState& state_;
  TextsSource texts_;
  const Preferences& preferences_;
  LocatorServices services_;
  LocatorModel model_;
  QString loaded_path_;
  bool saving_ = false;
  bool placing_ = false;
  bool centred_ = false;
  Track track_;
  std::vector<PhotoMarker> markers_;
  QStringList placed_paths_;  // the photos of markers_
  bool placing_list_ = false;
  int placement_generation_ = 0;
  struct ListPlacement {
    std::vector<PhotoMarker> markers;
    QStringList paths;
    int count = 0;
  };
  QFutureWatcher<ListPlacement>* placement_ = nullptr;
  QThreadPool placement_pool_;

  Geocoder* geocoder_ = nullptr;
  MapView* map_ = nullptr;
  QLineEdit* search_loc_ = nullptr;
  QLabel* loc_view_ = nullptr;
  QSpinBox* up_down_ = nullptr;
  QLineEdit* lat_edit_ = nullptr;
  QLineEdit* long_edit_ = nullptr;
  QPushButton* save_button_ = nullptr;
  QPushButton* place_all_button_ = nullptr;
  QLineEdit* clock_edit_ = nullptr;
  QTreeWidget* long_lat_view_ = nullptr;
  QStatusBar* status_bar_ = nullptr;
  QLabel* file_panel_ = nullptr;
  QLabel* size_panel_ = nullptr;
  QLabel* date_panel_ = nullptr;
  QLabel* loc_panel_ = nullptr;

  QThreadPool preview_pool_;
  QFutureWatcher<QImage>* preview_ = nullptr;
  int preview_generation_ = 0;
  std::unique_ptr<RunController> runs_;
};

}  // namespace velmora
