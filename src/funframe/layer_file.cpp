/*
 * Converts a FunCanvas::State to bytes and back. The layout is a header, the canvas fields, three
 * whole-canvas pictures, then each layer's picture and fields, all through one QDataStream with a
 * fixed stream version. WriteLayerData and ReadLayerData must keep the same field order and
 * widths. Because the version must match exactly, any layout change needs a new kLayerFileVersion.
 * Pictures travel as PNG byte arrays, and an empty array means a null picture. Reading rejects any
 * out-of-range value or trailing byte before it returns, and the file functions wrap both
 * directions with a path.
 */
#include "funframe/layer_file.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <cmath>

#include "imaging/codec.h"

namespace velmora {
namespace {

// "VLYR", then the format version; every number big-endian through QDataStream.
constexpr quint32 kMagic = 0x564C5952;
// Limits enforced on read. SaneSize holds layer and canvas display sizes to half of kMaxPixels;
// decoded pictures may use the full kMaxPixels.
constexpr int kMaxLayers = 1000;
constexpr int kMaxSide = 30000;
constexpr qint64 kMaxPixels = 200'000'000;
constexpr int kMaxPathLength = 8192;

// A null image writes an empty array, which DecodePicture reads back as a null image.
QByteArray EncodePicture(const QImage& image) {
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  writer.setCompression(1);  // fast: the file is a working copy, not an archive
  writer.write(image);
  return bytes;
}

// A picture from the file: the size is checked from the header before anything is decoded.
bool DecodePicture(const QByteArray& bytes, QImage* image, QString* why) {
  // An empty array succeeds with a null image; each caller decides whether null is acceptable.
  if (bytes.isEmpty()) {
    *image = QImage();
    return true;
  }
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  // size() reads only the header. An unreadable header gives an invalid size and the same error as
  // an oversized one.
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide ||
      qint64(size.width()) * size.height() > kMaxPixels) {
    *why = QStringLiteral("a picture has an impossible size");
    return false;
  }
  if (!reader.read(image)) {
    *why = QStringLiteral("a picture is damaged (%1)").arg(reader.errorString());
    return false;
  }
  return true;
}

// Two qint32 values, width then height, so an invalid QSize such as (-1,-1) survives the round
// trip.
void WriteSize(QDataStream& out, QSize s) { out << qint32(s.width()) << qint32(s.height()); }

QSize ReadSize(QDataStream& in) {
  qint32 w = 0, h = 0;
  in >> w >> h;
  return {w, h};
}

bool SaneSize(QSize s, bool may_be_empty) {
  // With may_be_empty, a size with both sides at or below zero passes only if neither side is
  // below -1, so (0,0), (-1,-1) and (0,-1) are accepted. A mixed size such as (5,0) falls through
  // to the full check and fails.
  if (may_be_empty && s.width() <= 0 && s.height() <= 0) return s.width() >= -1 && s.height() >= -1;
  // A layer is drawn at its display size: a hostile file must not make drawing it allocate
  // gigabytes.
  return s.width() >= 1 && s.height() >= 1 && s.width() <= kMaxSide && s.height() <= kMaxSide &&
         qint64(s.width()) * s.height() <= kMaxPixels / 2;
}

}  // namespace

QByteArray WriteLayerData(const FunCanvas::State& s) {
  QByteArray data;
  QDataStream out(&data, QIODevice::WriteOnly);
  // The stream version fixes how QString, double and bool are encoded; ReadLayerData sets the same
  // one.
  out.setVersion(QDataStream::Qt_6_4);
  out << kMagic << kLayerFileVersion;
  // The mode and every index are written as qint32, matching the fixed-width reads on the other
  // side.
  out << bool(s.loaded) << s.source_photo_path << qint32(int(s.load_mode));
  WriteSize(out, s.loaded_size);
  WriteSize(out, s.canvas_size);
  out << qint32(s.selected_layer) << qint32(s.frame_layer) << qint32(s.last_rotation)
      << bool(s.mask_applied);
  out << EncodePicture(s.photo_image) << EncodePicture(s.fx_image) << EncodePicture(s.mask_source);
  // The layer count follows the three pictures, and the reader takes it from the same position.
  out << qint32(s.layers.size());
  for (const CanvasLayer& l : s.layers) {
    out << EncodePicture(l.bitmap) << bool(l.has_alpha) << double(l.pos_x) << double(l.pos_y);
    WriteSize(out, l.display_size);
    out << double(l.rotation) << bool(l.visible) << qint32(l.opacity) << qint32(l.blend_mode)
        << bool(l.cropped) << qint32(l.angle) << l.source_path;
  }
  return data;
}

// error may be null; messages then go to a local string.
std::optional<FunCanvas::State> ReadLayerData(const QByteArray& data, QString* error) {
  QString local;
  QString* err = error ? error : &local;
  QDataStream in(data);
  in.setVersion(QDataStream::Qt_6_4);
  quint32 magic = 0, version = 0;
  in >> magic >> version;
  // A stream too short for the header leaves status not Ok, so it is reported as not a layer file,
  // the same as a wrong magic.
  if (in.status() != QDataStream::Ok || magic != kMagic) {
    *err = QStringLiteral("not a layer file");
    return std::nullopt;
  }
  if (version != kLayerFileVersion) {
    *err = QStringLiteral("layer file version %1 is not supported").arg(version);
    return std::nullopt;
  }
  // fail sets the message and returns std::nullopt, which converts to the function's result type.
  auto fail = [&](const QString& why) {
    *err = QStringLiteral("the layer file is damaged: %1").arg(why);
    return std::nullopt;
  };
  FunCanvas::State s;
  qint32 mode = 0, selected = 0, frame = 0, rotation = 0, count = 0;
  QByteArray photo, fx, mask;
  in >> s.loaded >> s.source_photo_path >> mode;
  s.loaded_size = ReadSize(in);
  s.canvas_size = ReadSize(in);
  in >> selected >> frame >> rotation >> s.mask_applied >> photo >> fx >> mask >> count;
  if (in.status() != QDataStream::Ok) return fail(QStringLiteral("it ends early"));
  if (mode < 0 || mode > 2) return fail(QStringLiteral("unknown load mode"));
  if (s.source_photo_path.size() > kMaxPathLength) return fail(QStringLiteral("path too long"));
  s.load_mode = LoadMode(mode);
  // An unloaded canvas must have zero layers. It is returned before the size, index and picture
  // checks below, with selected, frame and rotation left at their State defaults.
  if (!s.loaded) {
    if (count != 0) return fail(QStringLiteral("layers on an empty canvas"));
    return s;
  }
  if (!SaneSize(s.loaded_size, false) || !SaneSize(s.canvas_size, false) ||
      qint64(s.canvas_size.width()) * s.canvas_size.height() > kMaxPixels) {
    return fail(QStringLiteral("impossible canvas size"));
  }
  // At least three layers are required. A frame layer, when set, must lie at index 3 or later; -1
  // means no frame layer, and selected may also be -1.
  if (count < 3 || count > kMaxLayers) return fail(QStringLiteral("impossible layer count"));
  if (frame != -1 && (frame < 3 || frame >= count)) return fail(QStringLiteral("bad frame layer"));
  if (selected < -1 || selected >= count) return fail(QStringLiteral("bad selected layer"));
  if (rotation < -100000 || rotation > 100000) return fail(QStringLiteral("bad rotation"));
  s.selected_layer = selected;
  s.frame_layer = frame;
  s.last_rotation = rotation;
  QString why;
  // All three decodes share why, and the first failing picture stops the chain.
  if (!DecodePicture(photo, &s.photo_image, &why) || !DecodePicture(fx, &s.fx_image, &why) ||
      !DecodePicture(mask, &s.mask_source, &why)) {
    return fail(why);
  }
  // The photo must match the canvas size exactly. The canvas size is at least 1x1 here, so an
  // empty photo array fails at this point.
  if (s.photo_image.size() != s.canvas_size) return fail(QStringLiteral("photo size"));
  s.photo_image = s.photo_image.convertToFormat(QImage::Format_RGB32);
  if (!s.fx_image.isNull()) {
    s.fx_image = s.fx_image.convertToFormat(s.fx_image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                         : QImage::Format_RGB32);
  }
  for (qint32 i = 0; i < count; ++i) {
    CanvasLayer l;
    QByteArray bitmap;
    qint32 opacity = 0, blend = 0, angle = 0;
    in >> bitmap >> l.has_alpha >> l.pos_x >> l.pos_y;
    l.display_size = ReadSize(in);
    in >> l.rotation >> l.visible >> opacity >> blend >> l.cropped >> angle >> l.source_path;
    if (in.status() != QDataStream::Ok) return fail(QStringLiteral("it ends early"));
    // isfinite is needed because every comparison with NaN is false, so the magnitude tests alone
    // would let NaN through.
    if (!std::isfinite(l.pos_x) || !std::isfinite(l.pos_y) || !std::isfinite(l.rotation) ||
        std::abs(l.pos_x) > 1e7 || std::abs(l.pos_y) > 1e7 || std::abs(l.rotation) > 1e6) {
      return fail(QStringLiteral("layer %1 position").arg(i));
    }
    // opacity 0..255, blend 0..37, angle 0..359 in whole degrees.
    if (opacity < 0 || opacity > 255 || blend < 0 || blend > 37 || angle < 0 || angle > 359) {
      return fail(QStringLiteral("layer %1 values").arg(i));
    }
    if (!SaneSize(l.display_size, true)) return fail(QStringLiteral("layer %1 size").arg(i));
    if (l.source_path.size() > kMaxPathLength) return fail(QStringLiteral("path too long"));
    if (!DecodePicture(bitmap, &l.bitmap, &why)) return fail(why);
    // Unlike the three canvas pictures, every layer must carry a picture.
    if (l.bitmap.isNull()) return fail(QStringLiteral("layer %1 has no picture").arg(i));
    // has_alpha decides the pixel format, whatever format the PNG had.
    l.bitmap = l.bitmap.convertToFormat(l.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    l.opacity = opacity;
    l.blend_mode = blend;
    l.angle = angle;
    s.layers.push_back(l);
  }
  // Any trailing bytes make the whole file invalid.
  if (!in.atEnd()) return fail(QStringLiteral("data after the last layer"));
  return s;
}

bool SaveLayerFile(const QString& path, const FunCanvas::State& state, QString* error) {
  return WriteFileAtomically(path, WriteLayerData(state), error);
}

std::optional<FunCanvas::State> LoadLayerFile(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return std::nullopt;
  }
  QString why;
  auto state = ReadLayerData(file.readAll(), &why);
  // On failure the error is prefixed with the path; on success error is left untouched.
  if (!state && error) *error = QStringLiteral("%1: %2").arg(path, why);
  return state;
}

}  // namespace velmora
