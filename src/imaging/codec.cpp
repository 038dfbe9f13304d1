#include "imaging/codec.h"

#include <jpeglib.h>
#include <libraw/libraw.h>
#include <turbojpeg.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which needs FILE
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <vips/vips8>

#include "imaging/failure.h"
#include "imaging/formats.h"
#include "imaging/imaging_init.h"
#include "imaging/inplace.h"
#include "imaging/vips_bridge.h"

namespace velmora {

using internal::ToMemoryOrder;
using internal::ToQImage;
using internal::ToSrgb8;
using internal::VipsErrorText;
using internal::VipsView;
using internal::WrapQImage;
using vips::VError;
using vips::VImage;
using vips::VOption;

namespace {

QString Ext(const QString& path_or_extension) { return LowerExtension(path_or_extension); }

const QStringList& RawExtensions() {
  static const QStringList list = ExtensionsWith(kCameraRaw);
  return list;
}

// Formats libvips reads only through ImageMagick; that loader is never reached by content
// sniffing, only by these extensions.
const QStringList& MagickExtensions() {
  static const QStringList list = ExtensionsWith(kMagickOnly);
  return list;
}

// Where a decode gets its bytes: a file (streamed) or memory.
struct VipsInput {
  std::function<VImage(VOption*)> load;
  QString loader;  // type name of the loader that sniffing chose
  // ImageMagick reports a file's storage order (a bottom-up TGA) as an orientation of pixels it
  // has already turned; only real EXIF orientations count.
  bool orientation_from_exif = true;
  // The same bytes for libjpeg-turbo's direct decode (DecodePlainJpeg): a file or memory.
  QString path{};
  QByteArray data{};
};

VOption* BaseOptions(const DecodeOptions& options) {
  return VImage::option()
      ->set("access", VIPS_ACCESS_SEQUENTIAL)
      ->set("fail_on", options.fail_on_truncated ? VIPS_FAIL_ON_TRUNCATED : VIPS_FAIL_ON_NONE);
}

bool PixelCountAllowed(qint64 w, qint64 h, const DecodeOptions& options) {
  return options.max_pixels <= 0 || w * h <= options.max_pixels;
}

QString TooLarge(qint64 w, qint64 h) {
  return QStringLiteral("the picture is too large to open (%1 x %2 pixels)").arg(w).arg(h);
}

// A JPEG that libjpeg-turbo can decode straight into QImage's pixel order: 8-bit YCbCr or grey
// without a colour profile (CMYK and profiles need libvips' colour management).
bool IsPlainJpeg(const VImage& header) {
  const VipsInterpretation interpretation = header.interpretation();
  return (header.bands() == 3 || header.bands() == 1) && header.format() == VIPS_FORMAT_UCHAR &&
         (interpretation == VIPS_INTERPRETATION_sRGB ||
          interpretation == VIPS_INTERPRETATION_B_W) &&
         header.get_typeof(VIPS_META_ICC_NAME) == 0;
}

// libjpeg ends a decode by longjmp on an error; a warning (corrupt data, a truncated file)
// ends it too, so that the libvips way with its fail_on rules decides about the file.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

void JpegMessage(j_common_ptr cinfo, int level) {
  if (level < 0) std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

// One libjpeg decompression. Each step returns false when libjpeg gave up; the steps hold no
// C++ objects, as a longjmp would skip their destructors.
class JpegDecompressor {
 public:
  JpegDecompressor() {
    cinfo_.err = jpeg_std_error(&errors_.manager);
    errors_.manager.error_exit = JpegErrorExit;
    errors_.manager.emit_message = JpegMessage;
    jpeg_create_decompress(&cinfo_);
  }
  ~JpegDecompressor() { jpeg_destroy_decompress(&cinfo_); }
  JpegDecompressor(const JpegDecompressor&) = delete;
  JpegDecompressor& operator=(const JpegDecompressor&) = delete;

  // Reads the header and sets up a decode at 1/`shrink` into 32-bit pixels in QImage's order;
  // the scaled size is then output_width() x output_height().
  bool Start(const unsigned char* data, unsigned long size, int shrink) {
    if (setjmp(errors_.jump)) return false;
    jpeg_mem_src(&cinfo_, data, size);
    jpeg_read_header(&cinfo_, TRUE);
    if (cinfo_.jpeg_color_space != JCS_YCbCr && cinfo_.jpeg_color_space != JCS_GRAYSCALE &&
        cinfo_.jpeg_color_space != JCS_RGB) {
      return false;
    }
    cinfo_.scale_num = 1;
    cinfo_.scale_denom = static_cast<unsigned>(shrink);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    cinfo_.out_color_space = JCS_EXT_BGRX;
#else
    cinfo_.out_color_space = JCS_EXT_XRGB;
#endif
    jpeg_start_decompress(&cinfo_);
    return true;
  }
  int image_width() const { return static_cast<int>(cinfo_.image_width); }
  int image_height() const { return static_cast<int>(cinfo_.image_height); }
  int output_width() const { return static_cast<int>(cinfo_.output_width); }
  int output_height() const { return static_cast<int>(cinfo_.output_height); }

  // Decodes rows [top, bottom) into `bits` (`stride` bytes a row, row 0 at `bits`), columns
  // from *left for *width pixels; libjpeg widens the columns to whole blocks and says so through
  // *left and *width. Rows above `top` are skipped (their data is still read, as the file's
  // compression needs); the file's rest below `bottom` is not read at all.
  bool Rows(unsigned char* bits, qsizetype stride, int top, int bottom, int* left, int* width) {
    if (setjmp(errors_.jump)) return false;
    JDIMENSION x = static_cast<JDIMENSION>(*left);
    JDIMENSION w = static_cast<JDIMENSION>(*width);
    if (w < cinfo_.output_width) jpeg_crop_scanline(&cinfo_, &x, &w);
    *left = static_cast<int>(x);
    *width = static_cast<int>(w);
    if (top > 0) jpeg_skip_scanlines(&cinfo_, static_cast<JDIMENSION>(top));
    const JDIMENSION end = static_cast<JDIMENSION>(bottom);
    JSAMPROW rows[16];
    while (cinfo_.output_scanline < end) {
      const JDIMENSION first = cinfo_.output_scanline;
      const JDIMENSION n = std::min<JDIMENSION>(16, end - first);
      for (JDIMENSION i = 0; i < n; ++i) rows[i] = bits + (first + i) * stride + x * 4;
      jpeg_read_scanlines(&cinfo_, rows, n);
    }
    if (cinfo_.output_scanline == cinfo_.output_height) {
      jpeg_finish_decompress(&cinfo_);
    } else {
      jpeg_abort_decompress(&cinfo_);
    }
    return true;
  }

 private:
  jpeg_decompress_struct cinfo_{};
  JpegErrors errors_{};
};

// Decodes a plain JPEG with libjpeg-turbo at 1/`shrink` scale straight into an RGB32 picture.
// libvips gives the same pixels (same library, same IDCT and upsampling) but needs a further
// pass over them to reorder the bands; at 1/4 scale that pass is a sixth of a 24 MP photo's
// decode. When `needed` (in the full-size picture) is valid, only its rows and columns are
// decoded, with `margin` pixels of the scaled picture around them; the rest is black.
// Nothing when the decoder warns about anything (a truncated file, stray bytes): the caller then
// goes the libvips way, whose fail_on rules decide. `w` x `h` is the size libvips' header gave.
std::optional<QImage> DecodePlainJpeg(const VipsInput& input, int w, int h, int shrink,
                                      const QRect& needed, int margin) {
  // A file is mapped rather than read: the decoder walks it once, front to back.
  QFile file(input.path);
  const unsigned char* data = reinterpret_cast<const unsigned char*>(input.data.constData());
  qint64 size = input.data.size();
  QByteArray read;
  if (input.data.isEmpty()) {
    if (input.path.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    size = file.size();
    data = size > 0 ? file.map(0, size) : nullptr;
    if (!data) {
      read = file.readAll();
      data = reinterpret_cast<const unsigned char*>(read.constData());
      size = read.size();
    }
  }
  if (size <= 0) return std::nullopt;
  JpegDecompressor jpeg;
  if (!jpeg.Start(data, static_cast<unsigned long>(size), shrink) || jpeg.image_width() != w ||
      jpeg.image_height() != h) {
    return std::nullopt;
  }
  // libvips rounds a shrunk size down, libjpeg up: keep libvips' size, so both ways agree.
  const int out_w = w / shrink;
  const int out_h = h / shrink;
  QImage image(jpeg.output_width(), jpeg.output_height(), QImage::Format_RGB32);
  if (image.isNull()) return std::nullopt;
  QRect keep(0, 0, image.width(), image.height());
  if (needed.isValid()) {
    const int left = needed.left() / shrink - margin;
    const int top = needed.top() / shrink - margin;
    const int right = (needed.right() + shrink) / shrink + margin;  // exclusive
    const int bottom = (needed.bottom() + shrink) / shrink + margin;
    keep &= QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (keep.isEmpty()) keep = QRect(0, 0, image.width(), image.height());
  }
  int left = keep.left();
  int width = keep.width();
  if (!jpeg.Rows(image.bits(), image.bytesPerLine(), keep.top(), keep.bottom() + 1, &left,
                 &width)) {
    return std::nullopt;
  }
  // What was not decoded is black, not whatever the memory held.
  for (int y = 0; y < image.height(); ++y) {
    uchar* row = image.scanLine(y);
    QRgb* pixels = reinterpret_cast<QRgb*>(row);
    if (y < keep.top() || y > keep.bottom()) {
      std::fill(pixels, pixels + image.width(), qRgb(0, 0, 0));
      continue;
    }
    std::fill(pixels, pixels + left, qRgb(0, 0, 0));
    std::fill(pixels + std::min(left + width, image.width()), pixels + image.width(),
              qRgb(0, 0, 0));
  }
  if (image.width() != out_w || image.height() != out_h) image = image.copy(0, 0, out_w, out_h);
  return image;
}

// Decodes through libvips: header first (size and orientation checks), then with shrink-on-load
// where the loader offers it, then to sRGB 8-bit in QImage memory order, then upright.
DecodeResult DecodeWithVips(const VipsInput& input, const QString& name,
                            const DecodeOptions& options) {
  DecodeResult result;
  try {
    VImage header = input.load(BaseOptions(options));
    const int w = header.width();
    const int h = header.height();
    if (!PixelCountAllowed(w, h, options)) {
      result.error = FailureText(name, TooLarge(w, h));
      return result;
    }
    int orientation = options.apply_orientation && input.orientation_from_exif
                          ? vips_image_get_orientation(header.get_image())
                          : 1;
    if (orientation < 1 || orientation > 8) orientation = 1;
    const bool swap = orientation >= 5;
    result.original_size = swap ? QSize(h, w) : QSize(w, h);

    VImage image = header;
    const bool jpeg = input.loader.contains(QLatin1String("jpeg"), Qt::CaseInsensitive);
    int shrink = 1;
    if (jpeg && options.target.isValid() && !options.target.isEmpty()) {
      const QSize t = swap ? options.target.transposed() : options.target;
      for (int s : {8, 4, 2}) {
        // libvips rounds the shrunk size down.
        if (w / s >= t.width() && h / s >= t.height()) {
          shrink = s;
          break;
        }
      }
    }
    if (jpeg && IsPlainJpeg(header)) {
      // Only the needed part of an upright photo, with room around it for the resampling
      // kernel the caller shrinks the picture with (Lanczos-3 reaches 3 pixels of the result).
      QRect needed;
      int margin = 0;
      if (orientation == 1 && options.needed.isValid() && options.target.isValid() &&
          !options.target.isEmpty()) {
        needed = options.needed;
        const double ratio = std::max(double(w / shrink) / options.target.width(),
                                      double(h / shrink) / options.target.height());
        margin = 8 + 4 * static_cast<int>(std::ceil(ratio));
      }
      if (std::optional<QImage> direct = DecodePlainJpeg(input, w, h, shrink, needed, margin)) {
        if (orientation == 1) {
          result.image = std::move(*direct);
        } else {
          const VipsView view = WrapQImage(*direct);
          VImage turned = view.image.copy();
          turned.set(VIPS_META_ORIENTATION, orientation);
          result.image = ToQImage(turned.autorot(), QImage::Format_RGB32);
        }
        if (result.image.isNull()) result.error = FailureText(name, "out of memory");
        return result;
      }
    }
    if (options.target.isValid() && !options.target.isEmpty()) {
      const QSize t = swap ? options.target.transposed() : options.target;
      if (jpeg) {
        if (shrink > 1) image = input.load(BaseOptions(options)->set("shrink", shrink));
      } else if (input.loader.contains(QLatin1String("webp"), Qt::CaseInsensitive)) {
        const double scale = std::max(double(t.width()) / w, double(t.height()) / h) + 1e-6;
        if (scale < 1) {
          VImage scaled = input.load(BaseOptions(options)->set("scale", scale));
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
      memory.set(VIPS_META_ORIENTATION, orientation);
      memory = memory.autorot();
    }
    result.image =
        ToQImage(memory, result.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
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
  const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
  VipsImage* out = nullptr;
  if (vips_magickload(name.constData(), &out, "access", VIPS_ACCESS_SEQUENTIAL, "fail_on",
                      options.fail_on_truncated ? VIPS_FAIL_ON_TRUNCATED : VIPS_FAIL_ON_NONE,
                      nullptr) != 0) {
    throw VError();
  }
  return VImage(out);
}

// Orientation after LibRaw's dcraw flip code (0 none, 3 180, 5 90 CCW, 6 90 CW).
int OrientationFromRawFlip(int flip) {
  switch (flip) {
    case 3:
      return 3;
    case 5:
      return 8;
    case 6:
      return 6;
    default:
      return 1;
  }
}

DecodeResult DecodeRaw(const QString& path, const DecodeOptions& options, bool header_only) {
  DecodeResult result;
  auto raw = std::make_unique<LibRaw>();
  int rc = raw->open_file(QFile::encodeName(path).constData());
  if (rc != LIBRAW_SUCCESS) {
    result.error = FailureText(path, QStringLiteral("not a camera raw file this program reads (%1)")
                                         .arg(QString::fromUtf8(libraw_strerror(rc))));
    return result;
  }
  const int w = raw->imgdata.sizes.width;
  const int h = raw->imgdata.sizes.height;
  const int orientation =
      options.apply_orientation ? OrientationFromRawFlip(raw->imgdata.sizes.flip) : 1;
  const bool swap = orientation >= 5;
  result.original_size = swap ? QSize(h, w) : QSize(w, h);
  if (w <= 0 || h <= 0) {
    result.error = FailureText(path, "the camera raw file holds no picture");
    return result;
  }
  if (!PixelCountAllowed(w, h, options)) {
    result.error = FailureText(path, TooLarge(w, h));
    return result;
  }
  if (header_only) return result;

  auto& params = raw->imgdata.params;
  params.use_camera_wb = 1;
  params.output_bps = 8;
  params.output_color = 1;  // sRGB
  params.user_flip = 0;     // turned below, like every other format
  if (options.target.isValid() && !options.target.isEmpty()) {
    const QSize t = swap ? options.target.transposed() : options.target;
    if (w / 2 >= t.width() && h / 2 >= t.height()) params.half_size = 1;
  }
  if ((rc = raw->unpack()) != LIBRAW_SUCCESS || (rc = raw->dcraw_process()) != LIBRAW_SUCCESS) {
    result.error = FailureText(path, QStringLiteral("the camera raw file is damaged (%1)")
                                         .arg(QString::fromUtf8(libraw_strerror(rc))));
    return result;
  }
  libraw_processed_image_t* processed = raw->dcraw_make_mem_image(&rc);
  if (!processed || processed->type != LIBRAW_IMAGE_BITMAP || processed->bits != 8 ||
      (processed->colors != 3 && processed->colors != 1)) {
    if (processed) LibRaw::dcraw_clear_mem(processed);
    result.error = FailureText(path, "the camera raw file could not be developed");
    return result;
  }
  try {
    VImage image = VImage::new_from_memory(processed->data, processed->data_size, processed->width,
                                           processed->height, processed->colors, VIPS_FORMAT_UCHAR);
    if (processed->colors == 1) image = VImage::bandjoin({image, image, image});
    VImage memory = ToMemoryOrder(image).copy_memory();
    LibRaw::dcraw_clear_mem(processed);
    processed = nullptr;
    if (orientation != 1) {
      memory.set(VIPS_META_ORIENTATION, orientation);
      memory = memory.autorot();
    }
    result.image = ToQImage(memory, QImage::Format_RGB32);
  } catch (const VError& e) {
    if (processed) LibRaw::dcraw_clear_mem(processed);
    result.error = FailureText(path, VipsErrorText(e));
  }
  return result;
}

DecodeResult DecodeWithQt(const QString& path, const DecodeOptions& options) {
  DecodeResult result;
  QImageReader reader(path);
  reader.setAutoTransform(options.apply_orientation);
  QSize size = reader.size();
  if (!reader.canRead()) {
    result.error = FailureText(path, "not a picture in a format this program reads");
    return result;
  }
  if (size.isValid() && !PixelCountAllowed(size.width(), size.height(), options)) {
    result.error = FailureText(path, TooLarge(size.width(), size.height()));
    return result;
  }
  QImage image = reader.read();
  if (image.isNull()) {
    result.error =
        FailureText(path, QStringLiteral("the picture is damaged (%1)").arg(reader.errorString()));
    return result;
  }
  result.has_alpha = image.hasAlphaChannel();
  result.image =
      image.convertToFormat(result.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  result.original_size = result.image.size();
  return result;
}

QString UnknownFormat(const QString& path) {
  return FailureText(path, "not a picture in a format this program reads");
}

}  // namespace

namespace {

DecodeResult DecodeImageOnce(const QString& path, const DecodeOptions& options) {
  DecodeResult result;
  const QFileInfo info(path);
  if (!info.exists()) {
    result.error = FailureText(path, "the file does not exist");
    return result;
  }
  if (info.isDir()) {
    result.error = FailureText(path, "this is a folder, not a picture");
    return result;
  }
  if (info.size() == 0) {
    result.error = FailureText(path, "the file is empty");
    return result;
  }
  const QString ext = Ext(path);
  QString identify_error;
  const ContentFormat format = IdentifyFile(path, &identify_error);
  if (!identify_error.isEmpty()) {
    result.error = identify_error;
    return result;
  }
  if (!format.IsPhoto()) {
    result.error = NotAPhotoError(path, format);
    return result;
  }

  QString first_error;
  if (RawExtensions().contains(ext)) {
    result = DecodeRaw(path, options, false);
    if (result.ok()) return result;
    first_error = result.error;
  }

  try {
    vips::VSource source = vips::VSource::new_from_file(QFile::encodeName(path).constData());
    const char* loader = vips_foreign_find_load_source(source.get_source());
    if (loader) {
      VipsInput input{[source](VOption* o) { return VImage::new_from_source(source, "", o); },
                      QString::fromLatin1(loader)};
      input.path = path;
      result = DecodeWithVips(input, path, options);
      return first_error.isEmpty() || result.ok() ? result
                                                  : DecodeResult{{}, {}, false, first_error};
    }
    vips_error_clear();
  } catch (const VError& e) {
    result.error =
        FailureText(path, QStringLiteral("cannot open the file (%1)").arg(VipsErrorText(e)));
    return result;
  }
  if (!first_error.isEmpty()) return DecodeResult{{}, {}, false, first_error};

  if (MagickExtensions().contains(ext)) {
    VipsInput input{[&path, &options](VOption* o) {
                      delete o;
                      return MagickLoad(path, options);
                    },
                    QStringLiteral("magickload"), false};
    result = DecodeWithVips(input, path, options);
    if (result.ok()) return result;
  }
  DecodeResult qt = DecodeWithQt(path, options);
  if (qt.ok()) return qt;
  if (!result.error.isEmpty()) return result;
  qt.error = UnknownFormat(path);
  return qt;
}

DecodeResult DecodeImageDataOnce(const QByteArray& data, const DecodeOptions& options) {
  const QString name = QStringLiteral("(picture in memory)");
  if (data.isEmpty()) return DecodeResult{{}, {}, false, FailureText(name, "no data")};
  if (const ContentFormat format = IdentifyContent(data.left(kContentSniffBytes));
      !format.IsPhoto()) {
    return DecodeResult{{}, {}, false, NotAPhotoError(name, format)};
  }
  const char* loader = vips_foreign_find_load_buffer(data.constData(), size_t(data.size()));
  if (!loader || QLatin1String(loader).startsWith(QLatin1String("magick"))) {
    vips_error_clear();
    return DecodeResult{{}, {}, false, UnknownFormat(name)};
  }
  VipsInput input{[&data](VOption* o) {
                    return VImage::new_from_buffer(data.constData(), size_t(data.size()), "", o);
                  },
                  QString::fromLatin1(loader)};
  input.data = data;
  return DecodeWithVips(input, name, options);
}

std::optional<QSize> ReadImageSizeOnce(const QString& path, QString* err, bool oriented) {
  const QFileInfo info(path);
  if (!info.exists() || info.isDir()) {
    *err = FailureText(path, "the file does not exist");
    return std::nullopt;
  }
  if (info.size() == 0) {
    *err = FailureText(path, "the file is empty");
    return std::nullopt;
  }
  QString identify_error;
  const ContentFormat format = IdentifyFile(path, &identify_error);
  if (!identify_error.isEmpty() || !format.IsPhoto()) {
    *err = identify_error.isEmpty() ? NotAPhotoError(path, format) : identify_error;
    return std::nullopt;
  }
  DecodeOptions options;
  options.apply_orientation = oriented;
  options.max_pixels = 0;
  const QString ext = Ext(path);
  if (RawExtensions().contains(ext)) {
    DecodeResult raw = DecodeRaw(path, options, true);
    if (raw.error.isEmpty()) return raw.original_size;
    *err = raw.error;
  }
  try {
    vips::VSource source = vips::VSource::new_from_file(QFile::encodeName(path).constData());
    if (vips_foreign_find_load_source(source.get_source())) {
      VImage header = VImage::new_from_source(source, "", BaseOptions(options));
      const int orientation = oriented ? vips_image_get_orientation(header.get_image()) : 1;
      err->clear();
      return orientation >= 5 ? QSize(header.height(), header.width())
                              : QSize(header.width(), header.height());
    }
    vips_error_clear();
  } catch (const VError& e) {
    *err = FailureText(
        path, QStringLiteral("cannot read the picture's header (%1)").arg(VipsErrorText(e)));
    return std::nullopt;
  }
  if (!err->isEmpty()) return std::nullopt;
  if (MagickExtensions().contains(ext)) {
    try {
      VImage header = MagickLoad(path, options);
      return QSize(header.width(), header.height());
    } catch (const VError&) {
      vips_error_clear();
    }
  }
  QImageReader reader(path);
  reader.setAutoTransform(oriented);
  const QSize size = reader.size();
  if (reader.canRead() && size.isValid()) {
    const bool swap =
        oriented && (reader.transformation() & QImageIOHandler::TransformationRotate90);
    return swap ? size.transposed() : size;
  }
  *err = UnknownFormat(path);
  return std::nullopt;
}

// libvips keeps one error buffer for the whole process, so the text of a failed operation may be
// another file's, read on another thread, or left over from an earlier failure. Decodes share
// this lock; a failed one is repeated alone, with the buffer emptied before and after, so that
// its reason is its own.
std::shared_mutex& VipsErrorLock() {
  static std::shared_mutex lock;
  return lock;
}

template <typename Result, typename Attempt, typename Failed>
Result WithOwnErrors(const Attempt& attempt, const Failed& failed) {
  {
    std::shared_lock<std::shared_mutex> shared(VipsErrorLock());
    Result result = attempt();
    if (!failed(result)) return result;
  }
  std::unique_lock<std::shared_mutex> alone(VipsErrorLock());
  vips_error_clear();
  Result result = attempt();
  vips_error_clear();
  return result;
}

}  // namespace

DecodeResult DecodeImage(const QString& path, const DecodeOptions& options) {
  InitImaging();
  return WithOwnErrors<DecodeResult>([&] { return DecodeImageOnce(path, options); },
                                     [](const DecodeResult& r) { return !r.ok(); });
}

DecodeResult DecodeImageData(const QByteArray& data, const DecodeOptions& options) {
  InitImaging();
  return WithOwnErrors<DecodeResult>([&] { return DecodeImageDataOnce(data, options); },
                                     [](const DecodeResult& r) { return !r.ok(); });
}

std::optional<QSize> ReadImageSize(const QString& path, QString* error, bool oriented) {
  InitImaging();
  QString local_error;
  QString* err = error ? error : &local_error;
  return WithOwnErrors<std::optional<QSize>>(
      [&] {
        err->clear();
        return ReadImageSizeOnce(path, err, oriented);
      },
      [](const std::optional<QSize>& r) { return !r.has_value(); });
}

// ---- Encoding ----

namespace {

// The picture as an sRGB vips image in R, G, B(, A) order (grey stays one band).
VImage ToRgbForSaving(const internal::VipsView& view, bool keep_alpha) {
  const VImage& m = view.image;
  if (m.bands() == 1) {
    return m.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W));
  }
  const bool alpha = keep_alpha && view.source.hasAlphaChannel();
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  VImage rgb = VImage::bandjoin({m.extract_band(2), m.extract_band(1), m.extract_band(0)});
  if (alpha) rgb = rgb.bandjoin(m.extract_band(3));
#else
  VImage rgb = VImage::bandjoin({m.extract_band(1), m.extract_band(2), m.extract_band(3)});
  if (alpha) rgb = rgb.bandjoin(m.extract_band(0));
#endif
  return rgb.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

QByteArray BlobToBytes(VipsBlob* blob) {
  size_t length = 0;
  const void* data = vips_blob_get(blob, &length);
  QByteArray bytes(static_cast<const char*>(data), qsizetype(length));
  vips_area_unref(reinterpret_cast<VipsArea*>(blob));
  return bytes;
}

QImage UnpremultipliedForSaving(const QImage& image) {
  if (image.format() == QImage::Format_ARGB32_Premultiplied) {
    return image.convertToFormat(QImage::Format_ARGB32);
  }
  return image;
}

}  // namespace

QByteArray EncodeJpeg(const QImage& image, int quality) {
  if (image.isNull()) return {};
  quality = std::clamp(quality, 1, 100);
  QImage source;
  int pixel_format = 0;
  int subsampling = TJSAMP_420;
  if (image.format() == QImage::Format_Grayscale8) {
    source = image;
    pixel_format = TJPF_GRAY;
    subsampling = TJSAMP_GRAY;
  } else {
    source = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                 ? image
                 : image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                 : QImage::Format_RGB32);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    pixel_format = TJPF_BGRX;
#else
    pixel_format = TJPF_XRGB;
#endif
  }
  tjhandle handle = tjInitCompress();
  if (!handle) return {};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // TurboJPEG compresses with the fast integer DCT unless told otherwise; the accurate one costs
  // little at frame sizes and keeps noticeably more of a detailed photo at the same quality.
  const int rc = tjCompress2(handle, source.constBits(), source.width(), int(source.bytesPerLine()),
                             source.height(), pixel_format, &buffer, &size, subsampling, quality,
                             TJFLAG_ACCURATEDCT);
  QByteArray bytes;
  if (rc == 0) bytes = QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(size));
  tjFree(buffer);
  tjDestroy(handle);
  return bytes;
}

QByteArray EncodeImageData(const QImage& image, const QString& extension, int jpeg_quality,
                           QString* error) {
  InitImaging();
  QString local_error;
  QString* err = error ? error : &local_error;
  const QString ext = Ext(extension);
  if (image.isNull()) {
    *err = QStringLiteral("no picture to write");
    return {};
  }
  const int quality = std::clamp(jpeg_quality, 1, 100);
  if (IsJpegExtension(ext)) {
    QByteArray bytes = EncodeJpeg(image, quality);
    if (bytes.isEmpty()) *err = QStringLiteral("the JPEG encoder failed");
    return bytes;
  }
  if (ext == "bmp" || ext == "dib") {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!UnpremultipliedForSaving(image).save(&buffer, "BMP")) {
      *err = QStringLiteral("the BMP encoder failed");
      return {};
    }
    return bytes;
  }
  if (!WritableExtensions().contains(ext)) {
    *err = QStringLiteral("cannot write pictures of type .%1").arg(ext);
    return {};
  }
  try {
    internal::VipsView view = internal::WrapQImage(UnpremultipliedForSaving(image));
    VImage rgb = ToRgbForSaving(view, ExtensionHas(ext, kKeepsAlpha));
    if (ext == "png") {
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
      if (ext == "pgm" && out.bands() >= 3) out = out.colourspace(VIPS_INTERPRETATION_B_W);
      vips::VTarget target = vips::VTarget::new_to_memory();
      VOption* ppm = VImage::option()->set("ascii", false);
      if (ext == "pbm") ppm->set("bitdepth", 1);
      out.ppmsave_target(target, ppm);
      VipsBlob* blob = nullptr;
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
    return {};
  }
}

bool EncodeImage(const QImage& image, const QString& path, int jpeg_quality, QString* error) {
  QString local_error;
  QString* err = error ? error : &local_error;
  QString reason;
  const QByteArray bytes = EncodeImageData(image, Ext(path), jpeg_quality, &reason);
  if (bytes.isEmpty()) {
    *err = FailureText(path, reason.isEmpty() ? QStringLiteral("nothing was encoded") : reason);
    return false;
  }
  return WriteFileAtomically(path, bytes, err);
}

QString PictureSizeProblem(qint64 width, qint64 height) {
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) {
    return QStringLiteral(
               "%1 x %2 pixels is not a picture size this program makes "
               "(sides from 1 to %3 pixels)")
        .arg(width)
        .arg(height)
        .arg(kMaxPictureSide);
  }
  if (width * height > kMaxPicturePixels) {
    return QStringLiteral("%1 x %2 pixels is too large (at most %3 million pixels)")
        .arg(width)
        .arg(height)
        .arg(kMaxPicturePixels / 1'000'000);
  }
  return {};
}

namespace internal {

QByteArray ContainerExif(const QString& path, const QByteArray& data, QSize* size,
                         QByteArray* xmp) {
  InitImaging();
  try {
    VImage header =
        path.isEmpty()
            ? VImage::new_from_buffer(data.constData(), size_t(data.size()), "",
                                      VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL))
            : VImage::new_from_file(QFile::encodeName(path).constData(),
                                    VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
    if (size) *size = QSize(header.width(), header.height());
    if (xmp && header.get_typeof(VIPS_META_XMP_NAME) != 0) {
      size_t xmp_length = 0;
      const void* xmp_blob = header.get_blob(VIPS_META_XMP_NAME, &xmp_length);
      *xmp = QByteArray(static_cast<const char*>(xmp_blob), qsizetype(xmp_length));
    }
    if (header.get_typeof(VIPS_META_EXIF_NAME) == 0) return {};
    size_t length = 0;
    const void* blob = header.get_blob(VIPS_META_EXIF_NAME, &length);
    return QByteArray(static_cast<const char*>(blob), qsizetype(length));
  } catch (const VError&) {
    vips_error_clear();
    return {};
  }
}

}  // namespace internal

// ---- Extension lists, drawn from the one format table ----

const QStringList& PhotoExtensions() {
  static const QStringList list = ExtensionsWith(kReadable);
  return list;
}

bool IsPhotoExtension(const QString& path_or_extension) {
  return ExtensionHas(path_or_extension, kReadable);
}

const QStringList& WritableExtensions() {
  static const QStringList list = ExtensionsWith(kWritable);
  return list;
}

bool IsJpegExtension(const QString& path_or_extension) {
  return ExtensionHas(path_or_extension, kJpegFamily);
}

bool IsRawExtension(const QString& path_or_extension) {
  return ExtensionHas(path_or_extension, kCameraRaw);
}

}  // namespace velmora
