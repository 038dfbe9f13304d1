#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace velmora {

// The named values of the maker's update page, one META line each:
//   <META NAME="mxVersion" CONTENT="2.0.0.67">
struct UpdatePage {
  QString product;           // mxProduct
  QString client_side_name;  // mxClientSideName: the file name proposed for saving
  QString version;           // mxVersion: the published version
  QString download;          // mxDownload: where the new installer is
  QString redirection;       // mxRedirection: another page to read instead
  QString run_parameters;    // mxRunParameters: read, never used (the installer is only opened)
  QString author;            // mxAuthor
  QString email;             // mxEmail
  QString signature;         // mxSignature: base64 Ed25519 signature of the download
  int values_read = 0;       // META lines with a known name
};

// Pages longer than this are cut before parsing; an update page is a few hundred bytes.
inline constexpr qsizetype kMaxUpdatePageBytes = 256 * 1024;

// Reads every line holding META NAME="…" followed by CONTENT="…" (either quote, any letter
// case, entities &amp; &quot; &lt; &gt; &#39; decoded). The first line of a name counts;
// unknown names and other lines are skipped.
UpdatePage ParseUpdatePage(const QByteArray& page);

// True when `published` is newer than `installed`. Dotted numbers ("2.0.0.100") compare part
// by part as numbers, so that 2.0.0.100 follows 2.0.0.99; anything else compares character by
// character. An empty published version is never newer.
bool IsNewerVersion(const QString& published, const QString& installed);

// The page's proposed file name reduced to a plain name in the chosen folder: no folders, no
// control characters, never "." or ".."; "velmora-update" when nothing usable is left.
QString SafeClientFileName(const QString& name);

// Only https addresses are fetched; a relative address is resolved against `base` first.
// Returns an invalid URL for anything else (http, file, ftp, no host).
QUrl SecureUrl(const QString& address, const QUrl& base = {});

}  // namespace velmora
