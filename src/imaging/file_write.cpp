#include "imaging/file_write.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmora {

namespace {

// The process's umask, read without changing it (umask() would race with other threads).
mode_t CurrentUmask() {
  static const mode_t mask = [] {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
      for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("Umask:")) {
          bool ok = false;
          const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
          if (ok) return mode_t(value);
        }
      }
    }
    return mode_t(022);
  }();
  return mask;
}

struct TempFile {
  QByteArray path;
  bool Remove() const { return path.isEmpty() || ::unlink(path.constData()) == 0; }
};

// Writes `bytes` into a new temporary file beside `target` with `mode`, flushed to disk.
bool WriteTemp(const QString& target, const QByteArray& bytes, mode_t mode, TempFile* temp,
               QString* error) {
  const QFileInfo info(target);
  QByteArray pattern = QFile::encodeName(info.absolutePath()) + "/." +
                       QFile::encodeName(info.fileName()).left(100) + ".XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    *error =
        FailureText(target, QStringLiteral("cannot write the file (%1)").arg(SystemReason(errno)));
    return false;
  }
  temp->path = pattern;
  auto fail = [&](int err) {
    ::close(fd);
    temp->Remove();
    *error =
        FailureText(target, QStringLiteral("cannot write the file (%1)").arg(SystemReason(err)));
    return false;
  };
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, size_t(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (n == 0) return fail(EIO);
    data += n;
    left -= n;
  }
  if (::fchmod(fd, mode) != 0) return fail(errno);
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int err = errno;
    temp->Remove();
    *error =
        FailureText(target, QStringLiteral("cannot write the file (%1)").arg(SystemReason(err)));
    return false;
  }
  return true;
}

}  // namespace

QString SystemReason(int error_number) {
  char buffer[256];
  // GNU strerror_r returns the text, which may or may not be in `buffer`.
  const char* text = ::strerror_r(error_number, buffer, sizeof buffer);
  return QString::fromLocal8Bit(text);
}

bool IsReadOnlyMode(unsigned mode) { return (mode & S_IWUSR) == 0; }

bool IsReadOnlyFile(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 && IsReadOnlyMode(st.st_mode);
}

bool PathTaken(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  QString local_error;
  QString* err = error ? error : &local_error;
  QFileInfo info(path);
  // Write through a symbolic link to the file it names rather than replacing the link.
  const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
  struct stat st {};
  mode_t mode = 0666 & ~CurrentUmask();
  if (::stat(QFile::encodeName(target).constData(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      *err = FailureText(path, QStringLiteral("not a regular file"));
      return false;
    }
    if (IsReadOnlyMode(st.st_mode)) {
      *err = FailureText(path, QStringLiteral("the file is read-only"));
      return false;
    }
    mode = st.st_mode & 07777;
  }
  TempFile temp;
  if (!WriteTemp(target, bytes, mode, &temp, err)) {
    if (target != path) *err = FailureText(path, err->section(QStringLiteral(": "), 1));
    return false;
  }
  if (::rename(temp.path.constData(), QFile::encodeName(target).constData()) != 0) {
    const int e = errno;
    temp.Remove();
    *err = FailureText(path, QStringLiteral("cannot write the file (%1)").arg(SystemReason(e)));
    return false;
  }
  return true;
}

OutputWrite WriteOutputFile(const QString& path, const QByteArray& bytes, ExistingOutput existing) {
  OutputWrite result;
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (::lstat(name.constData(), &st) == 0) {
    if (existing == ExistingOutput::kKeep) {
      result.existed = true;
      return result;
    }
    if (S_ISDIR(st.st_mode)) {
      result.error = FailureText(path, QStringLiteral("a folder has this name"));
      return result;
    }
  }
  TempFile temp;
  if (!WriteTemp(path, bytes, 0666 & ~CurrentUmask(), &temp, &result.error)) return result;
  if (existing == ExistingOutput::kReplace) {
    // rename() replaces a link itself, never the file it points at.
    if (::rename(temp.path.constData(), name.constData()) != 0) {
      const int e = errno;
      temp.Remove();
      result.error =
          FailureText(path, QStringLiteral("cannot write the file (%1)").arg(SystemReason(e)));
      return result;
    }
    result.ok = true;
    return result;
  }
  // Exclusive: the rename fails when anything took the name since it was checked.
  int rc =
      ::renameat2(AT_FDCWD, temp.path.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE);
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without RENAME_NOREPLACE: link() refuses an existing name just as well.
    rc = ::link(temp.path.constData(), name.constData());
    const int e = errno;
    temp.Remove();
    errno = e;
    temp.path.clear();
  }
  if (rc != 0) {
    const int e = errno;
    temp.Remove();
    if (e == EEXIST) {
      result.existed = true;
      return result;
    }
    result.error =
        FailureText(path, QStringLiteral("cannot write the file (%1)").arg(SystemReason(e)));
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace velmora
