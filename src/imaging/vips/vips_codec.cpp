// Decoding, header reading and encoding through libvips: every format other than plain JPEG.

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <functional>
#include <vips/vips8>

#include "imaging/decode_limits.h"
#include "imaging/failure.h"
#include "imaging/vips/vips_bridge.h"
#include "imaging/vips/vips_parts.h"

namespace velmora::internal {

using vips::VError;
using vips::VImage;
using vips::VOption;

namespace {

// Where a decode gets its bytes: a file (streamed) or memory.
struct VipsInput {
  // Each call opens the picture afresh with the given options, so DecodeWithVips can load once for
  // the header and again with shrink or scale.
  std::function<VImage(VOption*)> load;
  QString loader;  // type name of the loader that sniffing chose
  // ImageMagick reports a file's storage order (a bottom-up TGA) as an orientation of pixels it
  // has already turned; only real EXIF orientations count.
  bool orientation_from_exif = true;
};

// Sequential access lets loaders stream top to bottom; fail_on decides whether truncated data
// throws a VError or decodes without one.
VOption* BaseOptions(const DecodeOptions& options) {
  return VImage::option()
      ->set("access", VIPS_ACCESS_SEQUENTIAL)
      ->set("fail_on", options.fail_on_truncated ? VIPS_FAIL_ON_TRUNCATED : VIPS_FAIL_ON_NONE);
}

// Decodes through libvips: header first (size and orientation checks), then with shrink-on-load
// where the loader offers it, then to sRGB 8-bit in QImage memory order, then upright.
DecodeResult DecodeWithVips(const VipsInput& input, const QString& name,
                            const DecodeOptions& options) {
  DecodeResult result;
  try {
    // libvips loads lazily, so this reads the header; pixels are decoded only when ToQImage writes
    // the pipeline to memory.
    VImage header = input.load(BaseOptions(options));
    const int w = header.width();
    const int h = header.height();
    // The pixel limit is checked on the stored size, before any pixel work.
    if (!PixelCountAllowed(w, h, options)) {
      result.error = FailureText(name, TooLarge(w, h));
      return result;
    }
    int orientation = options.apply_orientation && input.orientation_from_exif
                          ? vips_image_get_orientation(header.get_image())
                          : 1;
    // Values outside 1..8 count as upright.
    if (orientation < 1 || orientation > 8) orientation = 1;
    // Orientations 5..8 turn by 90 or 270 degrees. For example, a stored 4000x3000 picture with
    // orientation 6 reports original_size 3000x4000.
    const bool swap = orientation >= 5;
    result.original_size = swap ? QSize(h, w) : QSize(w, h);

    VImage image = header;
    const bool jpeg = input.loader.contains(QLatin1String("jpeg"), Qt::CaseInsensitive);
    if (options.target.isValid() && !options.target.isEmpty()) {
      // The target is given upright, so it is transposed to compare with the stored sides.
      const QSize t = swap ? options.target.transposed() : options.target;
      if (jpeg) {
        int shrink = 1;
        // The largest shrink that keeps both sides at or above the target wins. For 4000x3000 and
        // target 800x600, 8 gives 500 < 800, while 4 gives 1000x750, so shrink is 4.
        for (int s : {8, 4, 2}) {
          // libvips rounds the shrunk size down.
          if (w / s >= t.width() && h / s >= t.height()) {
            shrink = s;
            break;
          }
        }
        // A fresh load with shrink replaces the header image; the later resampling then only ever
        // reduces.
        if (shrink > 1) image = input.load(BaseOptions(options)->set("shrink", shrink));
      } else if (input.loader.contains(QLatin1String("webp"), Qt::CaseInsensitive)) {
        // The larger ratio makes both sides reach the target, and the small addend keeps rounding
        // from landing just under it. For 4000x3000 to 800x600, scale is 0.2.
        const double scale = std::max(double(t.width()) / w, double(t.height()) / h) + 1e-6;
        if (scale < 1) {
          VImage scaled = input.load(BaseOptions(options)->set("scale", scale));
          // If the scaled load still comes out short on a side, the full-size image is kept.
          if (scaled.width() >= t.width() && scaled.height() >= t.height()) image = scaled;
        }
      }
    }

    VImage rgb = ToSrgb8(image);
    result.has_alpha = rgb.bands() == 4;
    VImage memory = ToMemoryOrder(rgb);
    if (orientation != 1) {
      // Turning needs random access; decode once into memory, then turn that.
      memory = memory.copy_memory();
      // autorot takes the orientation from the image's own metadata, so the value chosen above is
      // written onto the copy.
      memory.set(VIPS_META_ORIENTATION, orientation);
      memory = memory.autorot();
    }
    result.image =
        ToQImage(memory, result.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A null QImage from ToQImage is reported as out of memory.
    if (result.image.isNull()) result.error = FailureText(name, "out of memory");
  } catch (const VError& e) {
    result.image = QImage();
    result.error = FailureText(
        name, QStringLiteral("the picture is damaged or truncated (%1)").arg(VipsErrorText(e)));
  }
  return result;
}

// ImageMagick through libvips. It needs the file name: formats such as TGA have no signature
// and ImageMagick goes by the extension. The path is absolute (no "format:" prefix can be read
// into it) and ends with a known extension (so libvips reads no "[options]" from it).
VImage MagickLoad(const QString& path, const DecodeOptions& options) {
  // QFile::encodeName gives the path in the file-system encoding the C API expects.
  const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
  VipsImage* out = nullptr;
  // The varargs list of the C call ends with nullptr. A non-zero return leaves the message in the
  // vips error buffer for the thrown VError.
  if (vips_magickload(name.constData(), &out, "access", VIPS_ACCESS_SEQUENTIAL, "fail_on",
                      options.fail_on_truncated ? VIPS_FAIL_ON_TRUNCATED : VIPS_FAIL_ON_NONE,
                      nullptr) != 0) {
    throw VError();
  }
  return VImage(out);
}

// The picture as an sRGB vips image in R, G, B(, A) order (grey stays one band).
VImage ToRgbForSaving(const VipsView& view, bool keep_alpha) {
  const VImage& m = view.image;
  // Grey stays one band, marked B_W so savers write a single channel.
  if (m.bands() == 1) {
    return m.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W));
  }
  // Alpha is written only when asked for and the QImage format has it; RGB32's fourth byte is
  // always dropped.
  const bool alpha = keep_alpha && view.source.hasAlphaChannel();
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  VImage rgb = VImage::bandjoin({m.extract_band(2), m.extract_band(1), m.extract_band(0)});
  if (alpha) rgb = rgb.bandjoin(m.extract_band(3));
#else
  // Big-endian memory order is A, R, G, B, so colour is bands 1..3 and alpha is band 0.
  VImage rgb = VImage::bandjoin({m.extract_band(1), m.extract_band(2), m.extract_band(3)});
  if (alpha) rgb = rgb.bandjoin(m.extract_band(0));
#endif
  return rgb.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// The blob's bytes are copied into the QByteArray and one reference to the blob is released; the
// caller keeps only the copy.
QByteArray BlobToBytes(VipsBlob* blob) {
  size_t length = 0;
  const void* data = vips_blob_get(blob, &length);
  QByteArray bytes(static_cast<const char*>(data), qsizetype(length));
  vips_area_unref(reinterpret_cast<VipsArea*>(blob));
  return bytes;
}

}  // namespace

// When libvips recognises no format, no_loader is set and an empty result without error text is
// returned, so the caller can try another decoder.
DecodeResult VipsDecodeFile(const QString& path, const DecodeOptions& options, bool* no_loader) {
  *no_loader = false;
  try {
    vips::VSource source = vips::VSource::new_from_file(QFile::encodeName(path).constData());
    const char* loader = vips_foreign_find_load_source(source.get_source());
    if (!loader) {
      vips_error_clear();
      *no_loader = true;
      return {};
    }
    // The lambda holds its own copy of the VSource handle, so each load call reads from the same
    // source.
    VipsInput input{[source](VOption* o) { return VImage::new_from_source(source, "", o); },
                    QString::fromLatin1(loader)};
    return DecodeWithVips(input, path, options);
  } catch (const VError& e) {
    DecodeResult result;
    result.error =
        FailureText(path, QStringLiteral("cannot open the file (%1)").arg(VipsErrorText(e)));
    return result;
  }
}

DecodeResult VipsDecodeMagick(const QString& path, const DecodeOptions& options) {
  // The BaseOptions list is deleted unused because MagickLoad passes its own options. The loader
  // name contains neither jpeg nor webp, so no shrink or scale is asked for. path and options are
  // captured by reference, which holds while DecodeWithVips runs.
  VipsInput input{[&path, &options](VOption* o) {
                    delete o;
                    return MagickLoad(path, options);
                  },
                  QStringLiteral("magickload"), false};
  return DecodeWithVips(input, path, options);
}

DecodeResult VipsDecodeData(const QByteArray& data, const QString& name,
                            const DecodeOptions& options, bool* no_loader) {
  *no_loader = false;
  const char* loader = vips_foreign_find_load_buffer(data.constData(), size_t(data.size()));
  // Magick loaders are refused for memory data and reported as no_loader, because MagickLoad needs
  // a file path with an extension.
  if (!loader || QLatin1String(loader).startsWith(QLatin1String("magick"))) {
    vips_error_clear();
    *no_loader = true;
    return {};
  }
  // data is captured by reference; it stays valid while DecodeWithVips runs.
  VipsInput input{[&data](VOption* o) {
                    return VImage::new_from_buffer(data.constData(), size_t(data.size()), "", o);
                  },
                  QString::fromLatin1(loader)};
  return DecodeWithVips(input, name, options);
}

// The size is the stored one, or upright when oriented is set: orientation 5 or more swaps the
// sides, so 4000x3000 with orientation 6 gives 3000x4000. err is cleared on success.
std::optional<QSize> VipsReadSize(const QString& path, bool oriented, QString* err,
                                  bool* no_loader) {
  *no_loader = false;
  try {
    vips::VSource source = vips::VSource::new_from_file(QFile::encodeName(path).constData());
    if (vips_foreign_find_load_source(source.get_source())) {
      DecodeOptions options;
      options.apply_orientation = oriented;
      options.max_pixels = 0;
      VImage header = VImage::new_from_source(source, "", BaseOptions(options));
      const int orientation = oriented ? vips_image_get_orientation(header.get_image()) : 1;
      err->clear();
      return orientation >= 5 ? QSize(header.height(), header.width())
                              : QSize(header.width(), header.height());
    }
    // With no loader, no_loader is set and err is left as it was.
    vips_error_clear();
    *no_loader = true;
    return std::nullopt;
  } catch (const VError& e) {
    *err = FailureText(
        path, QStringLiteral("cannot read the picture's header (%1)").arg(VipsErrorText(e)));
    return std::nullopt;
  }
}

// Returns the stored size without orientation; any vips error is cleared and gives std::nullopt.
std::optional<QSize> VipsMagickSize(const QString& path) {
  try {
    DecodeOptions options;
    options.max_pixels = 0;
    VImage header = MagickLoad(path, options);
    return QSize(header.width(), header.height());
  } catch (const VError&) {
    vips_error_clear();
    return std::nullopt;
  }
}

// ext is compared exactly, as a bare extension without the dot; quality is passed to the WebP,
// HEIF, AVIF and JPEG 2000 savers only.
QByteArray VipsEncode(const QImage& image, const QString& ext, int quality, bool keep_alpha,
                      QString* err) {
  try {
    VipsView view = WrapQImage(image);
    VImage rgb = ToRgbForSaving(view, keep_alpha);
    if (ext == "png") {
      // PNG compression level 6 on the 0..9 scale.
      return BlobToBytes(rgb.pngsave_buffer(VImage::option()->set("compression", 6)));
    }
    if (ext == "tif" || ext == "tiff") {
      return BlobToBytes(
          rgb.tiffsave_buffer(VImage::option()
                                  ->set("compression", VIPS_FOREIGN_TIFF_COMPRESSION_LZW)
                                  ->set("predictor", VIPS_FOREIGN_TIFF_PREDICTOR_HORIZONTAL)));
    }
    if (ext == "webp") {
      return BlobToBytes(rgb.webpsave_buffer(VImage::option()->set("Q", quality)));
    }
    if (ext == "gif") return BlobToBytes(rgb.gifsave_buffer());
    if (ext == "heic" || ext == "heif") {
      return BlobToBytes(rgb.heifsave_buffer(VImage::option()->set("Q", quality)));
    }
    if (ext == "avif") {
      return BlobToBytes(
          rgb.heifsave_buffer(VImage::option()
                                  ->set("Q", quality)
                                  ->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_AV1)));
    }
    if (ext == "jp2" || ext == "j2k" || ext == "jpc" || ext == "j2c") {
      return BlobToBytes(rgb.jp2ksave_buffer(VImage::option()->set("Q", quality)));
    }
    if (ext == "ppm" || ext == "pgm" || ext == "pbm" || ext == "pnm") {
      VImage out = rgb;
      // A colour picture saved as .pgm is turned to grey first; .pbm is written with one bit per
      // pixel.
      if (ext == "pgm" && out.bands() >= 3) out = out.colourspace(VIPS_INTERPRETATION_B_W);
      vips::VTarget target = vips::VTarget::new_to_memory();
      VOption* ppm = VImage::option()->set("ascii", false);
      if (ext == "pbm") ppm->set("bitdepth", 1);
      out.ppmsave_target(target, ppm);
      VipsBlob* blob = nullptr;
      // The memory target's bytes are read back as a blob; a null blob gives empty bytes.
      g_object_get(target.get_target(), "blob", &blob, nullptr);
      QByteArray bytes = blob ? BlobToBytes(blob) : QByteArray();
      return bytes;
    }
    // The rest through ImageMagick, by format name.
    static const QHash<QString, QString> magick = {
        {"ico", "ICO"}, {"cur", "CUR"}, {"tga", "TGA"}, {"pcx", "PCX"}, {"psd", "PSD"}};
    return BlobToBytes(rgb.magicksave_buffer(
        VImage::option()->set("format", magick.value(ext).toLatin1().constData())));
  } catch (const VError& e) {
    *err = QStringLiteral("the .%1 encoder failed (%2)").arg(ext, VipsErrorText(e));
    // On any encoder error, err holds the one-line message and the bytes are empty.
    return {};
  }
}

QByteArray VipsContainerExif(const QString& path, const QByteArray& data, QSize* size,
                             QByteArray* xmp) {
  try {
    // An empty path reads from data instead; only the header is needed, so access is sequential.
    VImage header =
        path.isEmpty()
            ? VImage::new_from_buffer(data.constData(), size_t(data.size()), "",
                                      VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL))
            : VImage::new_from_file(QFile::encodeName(path).constData(),
                                    VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
    // size and xmp are optional outputs; the size is the stored one, without orientation.
    if (size) *size = QSize(header.width(), header.height());
    if (xmp && header.get_typeof(VIPS_META_XMP_NAME) != 0) {
      size_t xmp_length = 0;
      const void* xmp_blob = header.get_blob(VIPS_META_XMP_NAME, &xmp_length);
      *xmp = QByteArray(static_cast<const char*>(xmp_blob), qsizetype(xmp_length));
    }
    // A missing EXIF block or any vips error gives empty bytes.
    if (header.get_typeof(VIPS_META_EXIF_NAME) == 0) return {};
    size_t length = 0;
    const void* blob = header.get_blob(VIPS_META_EXIF_NAME, &length);
    return QByteArray(static_cast<const char*>(blob), qsizetype(length));
  } catch (const VError&) {
    vips_error_clear();
    return {};
  }
}

}  // namespace velmora::internal
