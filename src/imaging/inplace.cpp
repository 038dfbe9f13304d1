#include "imaging/inplace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>

#include "imaging/codec.h"
#include "imaging/failure.h"
#include "imaging/file_write.h"

namespace velmora::internal {

namespace {

using Matrix = std::array<int, 4>;  // 2x2, row-major, acting on centred (x, y), y down

Matrix MatrixOf(JpegOp op) {
  switch (op) {
    case JpegOp::kNone:
      return {1, 0, 0, 1};
    case JpegOp::kHFlip:
      return {-1, 0, 0, 1};
    case JpegOp::kVFlip:
      return {1, 0, 0, -1};
    case JpegOp::kTranspose:
      return {0, 1, 1, 0};
    case JpegOp::kTransverse:
      return {0, -1, -1, 0};
    case JpegOp::kRot90:
      return {0, -1, 1, 0};
    case JpegOp::kRot180:
      return {-1, 0, 0, -1};
    case JpegOp::kRot270:
      return {0, 1, -1, 0};
  }
  return {1, 0, 0, 1};
}

int TjOp(JpegOp op) {
  switch (op) {
    case JpegOp::kNone:
      return TJXOP_NONE;
    case JpegOp::kHFlip:
      return TJXOP_HFLIP;
    case JpegOp::kVFlip:
      return TJXOP_VFLIP;
    case JpegOp::kTranspose:
      return TJXOP_TRANSPOSE;
    case JpegOp::kTransverse:
      return TJXOP_TRANSVERSE;
    case JpegOp::kRot90:
      return TJXOP_ROT90;
    case JpegOp::kRot180:
      return TJXOP_ROT180;
    case JpegOp::kRot270:
      return TJXOP_ROT270;
  }
  return TJXOP_NONE;
}

}  // namespace

FileChange::~FileChange() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock
}

bool FileChange::Begin(const QString& path, QString* error) {
  path_ = path;
  const QFileInfo info(path);
  if (!info.exists()) {
    *error = FailureText(path, "the file does not exist");
    return false;
  }
  if (!info.isFile()) {
    *error = FailureText(path, "not a regular file");
    return false;
  }
  target_ = info.isSymLink() ? info.canonicalFilePath() : path;
  const QByteArray name = QFile::encodeName(target_);
  // The file may be replaced by another change while this one waits for the lock: then the lock
  // is on a file that is gone, and the new one is opened and locked instead.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      *error =
          FailureText(path, QStringLiteral("cannot read the file (%1)").arg(SystemReason(errno)));
      return false;
    }
    while (::flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) break;
    }
    struct stat opened {
    }, current{};
    if (::fstat(fd, &opened) == 0 && ::stat(name.constData(), &current) == 0 &&
        opened.st_ino == current.st_ino && opened.st_dev == current.st_dev) {
      fd_ = fd;
      if (!S_ISREG(opened.st_mode)) {
        *error = FailureText(path, "not a regular file");
        return false;
      }
      if (IsReadOnlyMode(opened.st_mode)) {
        *error = FailureText(path, "the file is read-only");
        return false;
      }
      times_[0] = opened.st_atim;
      times_[1] = opened.st_mtim;
      break;
    }
    ::close(fd);
  }
  if (fd_ < 0) {
    *error = FailureText(path, "the file keeps changing; try again");
    return false;
  }
  QFile file;
  if (!file.open(fd_, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
    *error = FailureText(path, QStringLiteral("cannot read the file (%1)").arg(file.errorString()));
    return false;
  }
  bytes_ = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    *error = FailureText(path, QStringLiteral("cannot read the file (%1)").arg(file.errorString()));
    return false;
  }
  if (bytes_.isEmpty()) {
    *error = FailureText(path, "the file is empty");
    return false;
  }
  return true;
}

bool FileChange::Commit(const QByteArray& bytes, bool keep_mtime, QString* error) {
  if (fd_ < 0) {
    *error = FailureText(path_, "the file was not read for a change");
    return false;
  }
  if (!WriteFileAtomically(target_, bytes, error)) {
    if (target_ != path_) *error = FailureText(path_, error->section(QStringLiteral(": "), 1));
    return false;
  }
  if (keep_mtime) ::utimensat(AT_FDCWD, QFile::encodeName(target_).constData(), times_, 0);
  return true;
}

JpegOp OpForOrientation(int orientation) {
  switch (orientation) {
    case 2:
      return JpegOp::kHFlip;
    case 3:
      return JpegOp::kRot180;
    case 4:
      return JpegOp::kVFlip;
    case 5:
      return JpegOp::kTranspose;
    case 6:
      return JpegOp::kRot90;
    case 7:
      return JpegOp::kTransverse;
    case 8:
      return JpegOp::kRot270;
    default:
      return JpegOp::kNone;
  }
}

JpegOp Compose(JpegOp first, JpegOp second) {
  const Matrix a = MatrixOf(second);
  const Matrix b = MatrixOf(first);
  const Matrix product = {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],
                          a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3]};
  for (JpegOp op : {JpegOp::kNone, JpegOp::kHFlip, JpegOp::kVFlip, JpegOp::kTranspose,
                    JpegOp::kTransverse, JpegOp::kRot90, JpegOp::kRot180, JpegOp::kRot270}) {
    if (MatrixOf(op) == product) return op;
  }
  return JpegOp::kNone;
}

bool TransformJpeg(const QByteArray& in, JpegOp op, QByteArray* out, bool* trimmed, QSize* size,
                   QString* error, QSize* cut) {
  tjhandle handle = tjInitTransform();
  if (!handle) {
    *error = QStringLiteral("the JPEG transformer could not start");
    return false;
  }
  const auto* src = reinterpret_cast<const unsigned char*>(in.constData());
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(handle, src, (unsigned long)in.size(), &width, &height, &subsampling,
                          &colorspace) != 0) {
    *error =
        QStringLiteral("not a readable JPEG (%1)").arg(QString::fromUtf8(tjGetErrorStr2(handle)));
    tjDestroy(handle);
    return false;
  }
  // The transform holds every DCT block of the picture in memory: a header claiming a huge size
  // must not make it try.
  if (qint64(width) * height > kMaxPicturePixels) {
    *error =
        QStringLiteral("the picture is too large to open (%1 x %2 pixels)").arg(width).arg(height);
    tjDestroy(handle);
    return false;
  }
  // The edges jpegtran's perfect-transform test looks at for each transform.
  int mcu_w = 8, mcu_h = 8;
  if (subsampling >= 0 && subsampling < TJ_NUMSAMP) {
    mcu_w = tjMCUWidth[subsampling];
    mcu_h = tjMCUHeight[subsampling];
  }
  const bool ragged_w = width % mcu_w != 0;
  const bool ragged_h = height % mcu_h != 0;
  bool trim = false;
  switch (op) {
    case JpegOp::kHFlip:
    case JpegOp::kRot270:
      trim = ragged_w;
      break;
    case JpegOp::kVFlip:
    case JpegOp::kRot90:
      trim = ragged_h;
      break;
    case JpegOp::kTransverse:
    case JpegOp::kRot180:
      trim = ragged_w || ragged_h;
      break;
    default:
      break;
  }
  tjtransform transform{};
  transform.op = TjOp(op);
  transform.options = TJXOPT_TRIM;  // all markers are copied (no TJXOPT_COPYNONE)
  unsigned char* dst = nullptr;
  unsigned long dst_size = 0;
  if (tjTransform(handle, src, (unsigned long)in.size(), 1, &dst, &dst_size, &transform, 0) != 0) {
    *error = QStringLiteral("the lossless transform failed (%1)")
                 .arg(QString::fromUtf8(tjGetErrorStr2(handle)));
    tjFree(dst);
    tjDestroy(handle);
    return false;
  }
  *out = QByteArray(reinterpret_cast<const char*>(dst), qsizetype(dst_size));
  tjFree(dst);
  int new_w = 0, new_h = 0;
  tjDecompressHeader3(handle, reinterpret_cast<const unsigned char*>(out->constData()),
                      (unsigned long)out->size(), &new_w, &new_h, &subsampling, &colorspace);
  tjDestroy(handle);
  if (trimmed) *trimmed = trim;
  if (size) *size = QSize(new_w, new_h);
  if (cut) {
    const bool swaps = op == JpegOp::kTranspose || op == JpegOp::kTransverse ||
                       op == JpegOp::kRot90 || op == JpegOp::kRot270;
    const QSize whole = swaps ? QSize(height, width) : QSize(width, height);
    *cut = QSize(std::max(0, whole.width() - new_w), std::max(0, whole.height() - new_h));
  }
  return true;
}

}  // namespace velmora::internal
