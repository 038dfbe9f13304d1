#pragma once

#include <QUrl>
#include <functional>

namespace velmora {

// Opens a web page, mail address, folder or file with the desktop's default program. Returns
// false when nothing could open it.
bool OpenUrl(const QUrl& url);

// Tests see what would be opened instead of starting a browser. An empty function restores the
// desktop's handlers.
using UrlOpener = std::function<bool(const QUrl& url)>;
void SetUrlOpener(UrlOpener opener);

}  // namespace velmora
