#include "imaging/codec.h"

#include <jpeglib.h>
#include <libraw/libraw.h>
#include <turbojpeg.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which needs FILE
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>

#include "imaging/decode_limits.h"
#include "imaging/failure.h"
#include "imaging/formats.h"
#include "imaging/imaging_init.h"
#include "imaging/inplace.h"
#include "imaging/resample.h"
#include "imaging/vips_module.h"

namespace velmora {

using internal::PixelCountAllowed;
using internal::TooLarge;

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

// A file's bytes for libjpeg: mapped rather than read (the decoder walks them once, front to
// back), or read when the file cannot be mapped.
class FileBytes {
 public:
  bool Open(const QString& path) {
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly)) return false;
    size_ = file_.size();
    data_ = size_ > 0 ? file_.map(0, size_) : nullptr;
    if (!data_) {
      read_ = file_.readAll();
      data_ = reinterpret_cast<const unsigned char*>(read_.constData());
      size_ = read_.size();
    }
    return size_ > 0;
  }
  const unsigned char* data() const { return data_; }
  unsigned long size() const { return static_cast<unsigned long>(size_); }

 private:
  QFile file_;
  QByteArray read_;
  const unsigned char* data_ = nullptr;
  qint64 size_ = 0;
};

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

// The EXIF Orientation (1..8) in an APP1 segment's data, 1 when there is none or it is
// unreadable. Reads IFD0 of the TIFF structure after "Exif\0\0", every offset checked.
int ExifOrientation(const unsigned char* data, size_t size) {
  static const unsigned char kExif[] = {'E', 'x', 'i', 'f', 0, 0};
  if (size < 6 + 8 || std::memcmp(data, kExif, 6) != 0) return 1;
  const unsigned char* tiff = data + 6;
  const size_t n = size - 6;
  const bool little = tiff[0] == 'I' && tiff[1] == 'I';
  if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
  auto u16 = [&](size_t at) -> unsigned {
    return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1];
  };
  auto u32 = [&](size_t at) -> size_t {
    return little ? size_t(u16(at)) | size_t(u16(at + 2)) << 16
                  : size_t(u16(at)) << 16 | size_t(u16(at + 2));
  };
  if (u16(2) != 42) return 1;
  const size_t ifd = u32(4);
  if (ifd < 8 || ifd + 2 > n) return 1;
  const unsigned count = u16(ifd);
  for (unsigned i = 0; i < count; ++i) {
    const size_t entry = ifd + 2 + size_t(i) * 12;
    if (entry + 12 > n) return 1;
    if (u16(entry) != 0x0112) continue;
    // SHORT, one value, held in the entry itself.
    if (u16(entry + 2) != 3 || u32(entry + 4) < 1) return 1;
    const unsigned value = u16(entry + 8);
    return value >= 1 && value <= 8 ? int(value) : 1;
  }
  return 1;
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

  // Reads the header, keeping the EXIF and colour profile segments.
  bool ReadHeader(const unsigned char* data, unsigned long size) {
    if (setjmp(errors_.jump)) return false;
    jpeg_mem_src(&cinfo_, data, size);
    jpeg_save_markers(&cinfo_, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&cinfo_, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&cinfo_, TRUE);
    return true;
  }
  int image_width() const { return static_cast<int>(cinfo_.image_width); }
  int image_height() const { return static_cast<int>(cinfo_.image_height); }

  // 8-bit YCbCr, RGB or grey without a colour profile: what libjpeg-turbo decodes straight into
  // QImage's pixel order. CMYK and profiles need libvips' colour management.
  bool Plain() const {
    if (cinfo_.data_precision != 8) return false;
    if (!((cinfo_.num_components == 3 &&
           (cinfo_.jpeg_color_space == JCS_YCbCr || cinfo_.jpeg_color_space == JCS_RGB)) ||
          (cinfo_.num_components == 1 && cinfo_.jpeg_color_space == JCS_GRAYSCALE))) {
      return false;
    }
    static const char kIcc[] = "ICC_PROFILE";
    for (jpeg_saved_marker_ptr m = cinfo_.marker_list; m; m = m->next) {
      if (m->marker == JPEG_APP0 + 2 && m->data_length >= sizeof kIcc &&
          std::memcmp(m->data, kIcc, sizeof kIcc) == 0) {
        return false;
      }
    }
    return true;
  }

  // The EXIF Orientation of the first EXIF segment; 1 without one.
  int Orientation() const {
    for (jpeg_saved_marker_ptr m = cinfo_.marker_list; m; m = m->next) {
      if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 &&
          std::memcmp(m->data, "Exif\0\0", 6) == 0) {
        return ExifOrientation(m->data, m->data_length);
      }
    }
    return 1;
  }

  // Sets up a decode at 1/`shrink` into 32-bit pixels in QImage's order; the scaled size is
  // then output_width() x output_height().
  bool Begin(int shrink) {
    if (setjmp(errors_.jump)) return false;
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

// Decodes a plain JPEG with libjpeg-turbo, shrinking while decoding (DCT scaling, as libvips'
// shrink-on-load: the same library, the same IDCT and upsampling, the same pixels) straight
// into an RGB32 picture. When `options.needed` is valid and the photo is stored upright, only
// its rows and columns are decoded, with room around them for the resampling kernel the caller
// shrinks the picture with (Lanczos-3 reaches 3 pixels of the result); the rest is black.
// Nothing when this way does not apply: not a plain JPEG (CMYK, a colour profile), or the
// decoder warned about anything (a truncated file, stray bytes); the caller then goes the
// libvips way, whose fail_on rules decide.
std::optional<DecodeResult> DecodeJpegDirectly(const unsigned char* data, unsigned long size,
                                               const QString& name, const DecodeOptions& options) {
  JpegDecompressor jpeg;
  if (!jpeg.ReadHeader(data, size) || !jpeg.Plain()) return std::nullopt;
  const int w = jpeg.image_width();
  const int h = jpeg.image_height();
  DecodeResult result;
  if (!PixelCountAllowed(w, h, options)) {
    result.error = FailureText(name, TooLarge(w, h));
    return result;
  }
  const int orientation = options.apply_orientation ? jpeg.Orientation() : 1;
  const bool swap = orientation >= 5;
  result.original_size = swap ? QSize(h, w) : QSize(w, h);

  int shrink = 1;
  QRect needed;
  int margin = 0;
  if (options.target.isValid() && !options.target.isEmpty()) {
    const QSize t = swap ? options.target.transposed() : options.target;
    for (int s : {8, 4, 2}) {
      // Shrunk sizes round down here (libjpeg rounds up): the size the other formats give.
      if (w / s >= t.width() && h / s >= t.height()) {
        shrink = s;
        break;
      }
    }
    if (orientation == 1 && options.needed.isValid()) {
      needed = options.needed;
      const double ratio = std::max(double(w / shrink) / options.target.width(),
                                    double(h / shrink) / options.target.height());
      margin = 8 + 4 * static_cast<int>(std::ceil(ratio));
    }
  }
  if (!jpeg.Begin(shrink)) return std::nullopt;
  const int out_w = w / shrink;
  const int out_h = h / shrink;
  QImage image(jpeg.output_width(), jpeg.output_height(), QImage::Format_RGB32);
  if (image.isNull()) {
    result.error = FailureText(name, "out of memory");
    return result;
  }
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
  result.image = Upright(image, orientation);
  if (result.image.isNull()) result.error = FailureText(name, "out of memory");
  return result;
}

// The oriented size from a JPEG header; nothing when libjpeg cannot read the header.
std::optional<QSize> JpegHeaderSize(const unsigned char* data, unsigned long size, bool oriented) {
  JpegDecompressor jpeg;
  if (!jpeg.ReadHeader(data, size)) return std::nullopt;
  const QSize stored(jpeg.image_width(), jpeg.image_height());
  return oriented && jpeg.Orientation() >= 5 ? stored.transposed() : stored;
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
  std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> processed(
      raw->dcraw_make_mem_image(&rc),
      [](libraw_processed_image_t* p) { LibRaw::dcraw_clear_mem(p); });
  if (!processed || processed->type != LIBRAW_IMAGE_BITMAP || processed->bits != 8 ||
      (processed->colors != 3 && processed->colors != 1)) {
    result.error = FailureText(path, "the camera raw file could not be developed");
    return result;
  }
  const int colors = processed->colors;
  const QImage developed(processed->data, processed->width, processed->height,
                         qsizetype(processed->width) * colors,
                         colors == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
  result.image = Upright(developed.convertToFormat(QImage::Format_RGB32), orientation);
  if (result.image.isNull()) result.error = FailureText(path, "out of memory");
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
  // A raw file that LibRaw refused but libvips reads by content keeps LibRaw's reason when
  // libvips fails too.
  auto settle = [&](DecodeResult r) {
    return first_error.isEmpty() || r.ok() ? r : DecodeResult{{}, {}, false, first_error};
  };

  if (format.kind == ContentKind::kJpeg) {
    FileBytes bytes;
    if (bytes.Open(path)) {
      if (std::optional<DecodeResult> direct =
              DecodeJpegDirectly(bytes.data(), bytes.size(), path, options)) {
        return settle(std::move(*direct));
      }
    }
  }

  QString missing;
  const internal::VipsModule* vips = internal::Vips(&missing);
  if (vips) {
    bool no_loader = false;
    result = vips->decode_file(path, options, &no_loader);
    if (!no_loader) return settle(std::move(result));
  }
  if (!first_error.isEmpty()) return DecodeResult{{}, {}, false, first_error};

  if (vips && MagickExtensions().contains(ext)) {
    result = vips->decode_magick(path, options);
    if (result.ok()) return result;
  }
  DecodeResult qt = DecodeWithQt(path, options);
  if (qt.ok()) return qt;
  if (!result.error.isEmpty()) return result;
  qt.error = vips ? UnknownFormat(path) : FailureText(path, internal::VipsMissing(missing));
  return qt;
}

DecodeResult DecodeImageDataOnce(const QByteArray& data, const DecodeOptions& options) {
  const QString name = QStringLiteral("(picture in memory)");
  if (data.isEmpty()) return DecodeResult{{}, {}, false, FailureText(name, "no data")};
  const ContentFormat format = IdentifyContent(data.left(kContentSniffBytes));
  if (!format.IsPhoto()) return DecodeResult{{}, {}, false, NotAPhotoError(name, format)};
  if (format.kind == ContentKind::kJpeg) {
    if (std::optional<DecodeResult> direct =
            DecodeJpegDirectly(reinterpret_cast<const unsigned char*>(data.constData()),
                               static_cast<unsigned long>(data.size()), name, options)) {
      return *direct;
    }
  }
  QString missing;
  const internal::VipsModule* vips = internal::Vips(&missing);
  if (!vips) return DecodeResult{{}, {}, false, FailureText(name, internal::VipsMissing(missing))};
  bool no_loader = false;
  DecodeResult result = vips->decode_data(data, name, options, &no_loader);
  if (no_loader) return DecodeResult{{}, {}, false, UnknownFormat(name)};
  return result;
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
  const QString ext = Ext(path);
  if (RawExtensions().contains(ext)) {
    DecodeOptions options;
    options.apply_orientation = oriented;
    options.max_pixels = 0;
    DecodeResult raw = DecodeRaw(path, options, true);
    if (raw.error.isEmpty()) return raw.original_size;
    *err = raw.error;
  }
  if (format.kind == ContentKind::kJpeg) {
    FileBytes bytes;
    if (bytes.Open(path)) {
      if (std::optional<QSize> size = JpegHeaderSize(bytes.data(), bytes.size(), oriented)) {
        err->clear();
        return size;
      }
    }
  }
  QString missing;
  const internal::VipsModule* vips = internal::Vips(&missing);
  if (vips) {
    bool no_loader = false;
    QString vips_error;
    std::optional<QSize> size = vips->read_size(path, oriented, &vips_error, &no_loader);
    if (!no_loader) {
      if (!size) *err = vips_error;
      if (size) err->clear();
      return size;
    }
  }
  if (!err->isEmpty()) return std::nullopt;
  if (vips && MagickExtensions().contains(ext)) {
    if (std::optional<QSize> size = vips->magick_size(path)) return size;
  }
  QImageReader reader(path);
  reader.setAutoTransform(oriented);
  const QSize size = reader.size();
  if (reader.canRead() && size.isValid()) {
    const bool swap =
        oriented && (reader.transformation() & QImageIOHandler::TransformationRotate90);
    return swap ? size.transposed() : size;
  }
  *err = vips ? UnknownFormat(path) : FailureText(path, internal::VipsMissing(missing));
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

void ClearVipsErrors() {
  if (const internal::VipsModule* vips = internal::VipsIfLoaded()) vips->clear_errors();
}

template <typename Result, typename Attempt, typename Failed>
Result WithOwnErrors(const Attempt& attempt, const Failed& failed) {
  {
    std::shared_lock<std::shared_mutex> shared(VipsErrorLock());
    Result result = attempt();
    if (!failed(result)) return result;
  }
  std::unique_lock<std::shared_mutex> alone(VipsErrorLock());
  ClearVipsErrors();
  Result result = attempt();
  ClearVipsErrors();
  return result;
}

}  // namespace

DecodeResult DecodeImage(const QString& path, const DecodeOptions& options) {
  InitImagingLazily();
  return WithOwnErrors<DecodeResult>([&] { return DecodeImageOnce(path, options); },
                                     [](const DecodeResult& r) { return !r.ok(); });
}

DecodeResult DecodeImageData(const QByteArray& data, const DecodeOptions& options) {
  InitImagingLazily();
  return WithOwnErrors<DecodeResult>([&] { return DecodeImageDataOnce(data, options); },
                                     [](const DecodeResult& r) { return !r.ok(); });
}

std::optional<QSize> ReadImageSize(const QString& path, QString* error, bool oriented) {
  InitImagingLazily();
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
  QString missing;
  const internal::VipsModule* vips = internal::Vips(&missing);
  if (!vips) {
    *err = internal::VipsMissing(missing);
    return {};
  }
  return vips->encode(UnpremultipliedForSaving(image), ext, quality, ExtensionHas(ext, kKeepsAlpha),
                      err);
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
  const VipsModule* vips = Vips();
  return vips ? vips->container_exif(path, data, size, xmp) : QByteArray();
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
