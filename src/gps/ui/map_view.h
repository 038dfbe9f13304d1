#pragma once

// The locator's map: the page from the program's resources in a web view of its own. The view
// uses an off-the-record profile whose requests may reach only the program's resources and the
// tile service; the page talks back through a web channel; calls into the page wait until it is
// ready. The view is made on the first Load(), so that the web engine starts only when the map
// is first shown.

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QWidget>
#include <functional>
#include <vector>

#include "gps/locator_model.h"
#include "gps/map_services.h"

class QLabel;
class QWebChannel;
class QWebEngineProfile;
class QWebEngineView;

namespace velmora {

// What the page sees of the program, as the channel object "bridge".
class MapBridge : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString tiles READ tiles CONSTANT)
  Q_PROPERTY(QString attribution READ attribution CONSTANT)

 public:
  MapBridge(QString tiles, QString attribution, QObject* parent)
      : QObject(parent), tiles_(std::move(tiles)), attribution_(std::move(attribution)) {}
  QString tiles() const { return tiles_; }
  QString attribution() const { return attribution_; }

  // Called by the page. Values from it are texts to be checked, never trusted.
  Q_INVOKABLE void pageReady() { Q_EMIT ready(); }
  Q_INVOKABLE void positionClicked(const QString& latitude, const QString& longitude) {
    Q_EMIT clicked(latitude, longitude);
  }
  Q_INVOKABLE void geocode(const QString& address) { Q_EMIT addressAsked(address); }
  Q_INVOKABLE void tilesReached(bool reached) { Q_EMIT tileResult(reached); }
  Q_INVOKABLE void photoMarkerClicked(int index) { Q_EMIT photoClicked(index); }

 Q_SIGNALS:
  void ready();
  void clicked(const QString& latitude, const QString& longitude);
  void addressAsked(const QString& address);
  void tileResult(bool reached);
  void photoClicked(int index);

 private:
  QString tiles_;
  QString attribution_;
};

// Lets the page's requests reach the program's resources and the tile service's origin only;
// everything else is blocked and remembered.
class MapRequestFilter : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT

 public:
  MapRequestFilter(QUrl tile_origin, QObject* parent)
      : QWebEngineUrlRequestInterceptor(parent), tile_origin_(std::move(tile_origin)) {}
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;
  bool Allowed(const QUrl& url) const;
  QStringList blocked() const;

 private:
  const QUrl tile_origin_;
  mutable QMutex mutex_;
  QStringList blocked_;
};

class MapView : public QWidget {
  Q_OBJECT

 public:
  enum class State { kNone, kLoading, kReady, kFailed };

  explicit MapView(MapServices services, QWidget* parent = nullptr);
  ~MapView() override;

  // Makes the view and loads the page; later calls do nothing.
  void Load();
  State state() const { return state_; }
  // The page is ready, or it failed and never will be.
  bool settled() const { return state_ == State::kReady || state_ == State::kFailed; }

  // Runs `call` in the page, or keeps it until the page is ready. Dropped when the page failed.
  void Call(const MapCall& call);
  // Runs a script in the page and hands back its value (for checks of the page's state).
  void Evaluate(const QString& script, std::function<void(const QVariant&)> done);

  QWebEngineView* view() const { return view_; }
  // The note over the map when it cannot be shown.
  QLabel* note() const { return note_; }
  QStringList blocked_requests() const;

 Q_SIGNALS:
  // The page became ready, or failed for good.
  void settledNow();
  // The position clicked on the map, as the hidden inputs hold it.
  void positionClicked(const QString& latitude, const QString& longitude);
  // codeAddress asks for an address to be found.
  void addressAsked(const QString& address);
  // The marker of photo `index` of the list was clicked (an index from the page: check it).
  void photoMarkerClicked(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Settle(State state);
  void ShowNote(const QString& text);
  void TileResult(bool reached);

  MapServices services_;
  State state_ = State::kNone;
  QWebEngineProfile* profile_ = nullptr;
  MapRequestFilter* filter_ = nullptr;
  QWebEngineView* view_ = nullptr;
  QWebChannel* channel_ = nullptr;
  MapBridge* bridge_ = nullptr;
  QLabel* note_ = nullptr;
  std::vector<MapCall> queued_;
  int tile_failures_ = 0;  // since the last tile that arrived
  bool tile_arrived_ = false;
};

}  // namespace velmora
