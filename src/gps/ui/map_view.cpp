/*
 * Builds the locator's map on first use: Load makes an off-the-record profile with a request
 * filter, a page that refuses outside navigation and new windows, and a web channel bridge, then
 * loads the page from the program's resources. Calls made before the page is ready are queued and
 * replayed by Settle. A failed load, a crashed renderer or 45 seconds without a ready report
 * settle the view as failed, drop the queue and show a note over it. Tile reports from the page
 * show or hide the offline note.
 */
#include "gps/ui/map_view.h"

#include <QLabel>
#include <QMutexLocker>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineView>

#include "core/ui/url_opener.h"

namespace velmora {

namespace {

const QString kPageUrl = QStringLiteral("qrc:/map/map.html");
constexpr int kReadyTimeoutMs = 45000;

const QString kOfflineNote = QStringLiteral(
    "Map unavailable: the map service cannot be reached (no network?).\n"
    "Positions can still be typed into Latitude and Longitude, picked from the list and saved.");
const QString kFailedNote = QStringLiteral(
    "Map unavailable: the map page could not be shown.\n"
    "Positions can still be typed into Latitude and Longitude, picked from the list and saved.");

// The page stays on the program's own page: links (the map's attribution) open in the desktop's
// browser, and nothing else is followed.
class MapPage : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  // A clicked link never moves the page: only https links open in the desktop's browser, and other
  // schemes are dropped. Any other navigation must be in the main frame and to a qrc resource.
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool main_frame) override {
    if (type == NavigationTypeLinkClicked) {
      if (url.scheme() == QLatin1String("https")) OpenUrl(url);
      return false;
    }
    return main_frame && url.scheme() == QLatin1String("qrc");
  }
  // Returning null refuses every window or tab the page asks for.
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override {
    // Only script errors reach the log; other console levels are dropped.
    if (level == ErrorMessageLevel) {
      qWarning("map page: %s (%s:%d)", qPrintable(message), qPrintable(source), line);
    }
  }
};

}  // namespace

void MapRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QUrl url = info.requestUrl();
  // Allowed requests pass untouched. Blocked ones are recorded only up to 100, so a page that
  // keeps retrying cannot grow the list without bound.
  if (Allowed(url)) return;
  info.block(true);
  QMutexLocker lock(&mutex_);
  if (blocked_.size() < 100) blocked_ << url.toString();
}

bool MapRequestFilter::Allowed(const QUrl& url) const {
  if (url.scheme() == QLatin1String("qrc")) return true;
  // Ports are compared as written: with an origin that names no port, a URL that names one (even
  // the scheme's default) is refused, and so is any URL carrying user info.
  if (tile_origin_.isEmpty()) return false;
  return url.scheme() == tile_origin_.scheme() && url.host() == tile_origin_.host() &&
         url.port(-1) == tile_origin_.port(-1) && url.userInfo().isEmpty();
}

QStringList MapRequestFilter::blocked() const {
  QMutexLocker lock(&mutex_);
  return blocked_;
}

MapView::MapView(MapServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("MapPanel"));
  setMinimumSize(320, 240);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("MapNote"));
  note_->setTextFormat(Qt::PlainText);
  note_->setWordWrap(true);
  note_->setAlignment(Qt::AlignCenter);
  note_->setStyleSheet(QStringLiteral(
      "QLabel { background: rgba(255, 250, 220, 235); color: #3a2a00; border: 1px solid #b08a00;"
      " padding: 12px; }"));
  note_->hide();
}

MapView::~MapView() {
  // The page must go before its profile.
  delete view_;
  view_ = nullptr;
  // The profile was made without a parent object, so it must be freed by hand.
  delete profile_;
}

void MapView::Load() {
  // State leaves kNone here for good, so only the first call builds anything.
  if (state_ != State::kNone) return;
  state_ = State::kLoading;
  profile_ = new QWebEngineProfile(static_cast<QObject*>(nullptr));  // off the record
  profile_->setHttpUserAgent(services_.user_agent);
  // A memory cache and no persistent cookies leave nothing of the map on disk.
  profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  profile_->setSpellCheckEnabled(false);
  // The filter is parented to the profile and is freed with it.
  filter_ = new MapRequestFilter(TileOrigin(services_.tiles), profile_);
  profile_->setUrlRequestInterceptor(filter_);

  view_ = new QWebEngineView(this);
  view_->setObjectName(QStringLiteral("WebBrowser"));
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  auto* page = new MapPage(profile_, view_);
  QWebEngineSettings* settings = page->settings();
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  view_->setPage(page);

  bridge_ = new MapBridge(services_.tiles, services_.attribution, this);
  channel_ = new QWebChannel(this);
  channel_->registerObject(QStringLiteral("bridge"), bridge_);
  page->setWebChannel(channel_);
  // Readiness comes only from the page's pageReady call. A failed load counts only while still
  // loading; a renderer crash counts at any time.
  connect(bridge_, &MapBridge::ready, this, [this] { Settle(State::kReady); });
  connect(bridge_, &MapBridge::clicked, this, &MapView::positionClicked);
  connect(bridge_, &MapBridge::addressAsked, this, &MapView::addressAsked);
  connect(bridge_, &MapBridge::tileResult, this, &MapView::TileResult);
  connect(bridge_, &MapBridge::photoClicked, this, &MapView::photoMarkerClicked);
  connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
    if (!ok && state_ == State::kLoading) Settle(State::kFailed);
  });
  connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] { Settle(State::kFailed); });

  layout()->addWidget(view_);
  // The note was added before the view, so it must be raised to stay on top.
  note_->raise();
  view_->load(QUrl(kPageUrl));
  // A page that never reports back (its script or the web engine broken) counts as failed, so
  // that the window works on without a map.
  QTimer::singleShot(kReadyTimeoutMs, this, [this] {
    if (state_ == State::kLoading) Settle(State::kFailed);
  });
}

void MapView::Settle(State state) {
  // The first settlement wins. The only later change is ready to failed; settledNow is not emitted
  // again then.
  if (settled()) {
    // A page that dies after it was ready leaves the map blank: say so.
    if (state == State::kFailed && state_ == State::kReady) {
      state_ = State::kFailed;
      ShowNote(kFailedNote);
    }
    return;
  }
  state_ = state;
  if (state == State::kFailed) {
    queued_.clear();
    ShowNote(kFailedNote);
  } else {
    std::vector<MapCall> calls;
    // Swapping empties queued_ before the replay; once ready, Call runs scripts at once instead of
    // queueing them.
    calls.swap(queued_);
    for (const MapCall& call : calls) Call(call);
  }
  Q_EMIT settledNow();
}

void MapView::Call(const MapCall& call) {
  switch (state_) {
    case State::kNone:
    case State::kLoading:
      queued_.push_back(call);
      return;
    case State::kFailed:
      return;
    case State::kReady: {
      const QString script = call.Script();
      // A call whose script comes out empty sends nothing to the page.
      if (!script.isEmpty()) view_->page()->runJavaScript(script);
      return;
    }
  }
}

void MapView::Evaluate(const QString& script, std::function<void(const QVariant&)> done) {
  // Before Load there is no page; done still runs, at once, with an invalid value.
  if (!view_) {
    done(QVariant());
    return;
  }
  view_->page()->runJavaScript(script, [done](const QVariant& v) { done(v); });
}

QStringList MapView::blocked_requests() const {
  return filter_ ? filter_->blocked() : QStringList();
}

// An arriving tile clears the failure count and hides the note if the page is ready.
void MapView::TileResult(bool reached) {
  if (reached) {
    tile_arrived_ = true;
    tile_failures_ = 0;
    if (state_ == State::kReady) note_->hide();
    return;
  }
  ++tile_failures_;
  // One failure among arriving tiles is a missing tile; failures with none arriving is no map.
  if (!tile_arrived_ || tile_failures_ >= 4) ShowNote(kOfflineNote);
}

void MapView::ShowNote(const QString& text) {
  note_->setText(text);
  note_->show();
  note_->raise();
  // A null event re-centres the note without passing a resize to QWidget.
  resizeEvent(nullptr);
}

void MapView::resizeEvent(QResizeEvent* event) {
  if (event) QWidget::resizeEvent(event);
  // The note is 40 pixels narrower than the view, at most 420 and at least 100: a 300-wide view
  // gives 260, a 1000-wide one 420, a 120-wide one 100.
  const int w = std::min(width() - 40, 420);
  note_->setFixedWidth(std::max(w, 100));
  note_->adjustSize();
  note_->move((width() - note_->width()) / 2, (height() - note_->height()) / 2);
}

}  // namespace velmora
