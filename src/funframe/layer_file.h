#pragma once

// The layer file: the whole fun frame canvas (every field of every layer, the photo and the
// mask pictures) in our own versioned format, so a composition can be put aside and restored
// exactly. Reading validates everything before it is used: a damaged or hostile file gives an
// error, never a half-restored canvas.

#include <QByteArray>
#include <QString>
#include <optional>

#include "funframe/fun_canvas.h"

namespace velmora {

inline constexpr quint32 kLayerFileVersion = 1;

QByteArray WriteLayerData(const FunCanvas::State& state);
// The state in `data`; nullopt with `error` set when the data is not a valid layer file.
std::optional<FunCanvas::State> ReadLayerData(const QByteArray& data, QString* error);

// The same on files (written atomically; the error names the file).
bool SaveLayerFile(const QString& path, const FunCanvas::State& state, QString* error);
std::optional<FunCanvas::State> LoadLayerFile(const QString& path, QString* error);

}  // namespace velmora
