#include "imaging/vips_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <climits>
#include <mutex>

namespace velmora::internal {
namespace {

constexpr char kModuleName[] = "libvelmora-vips.so";

std::mutex name_mutex;
QByteArray program_name = "velmora";

struct Loaded {
  const VipsModule* module = nullptr;
  QString why;
};

std::atomic<const VipsModule*> loaded{nullptr};

// The folder of the running program: the module is beside it in the build, and in
// ../lib/velmora when installed. Never a folder the environment or the working folder names.
QString ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  path[n] = '\0';
  return QFileInfo(QFile::decodeName(path)).absolutePath();
}

Loaded Load() {
  Loaded result;
  const QString folder = ProgramFolder();
  const QStringList candidates = {
      QDir(folder).filePath(kModuleName),
      QDir(folder).filePath(QStringLiteral("../lib/velmora/%1").arg(kModuleName))};
  QStringList reasons;
  for (const QString& candidate : candidates) {
    if (!QFileInfo::exists(candidate)) continue;
    void* handle = ::dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      reasons << QString::fromLocal8Bit(::dlerror());
      continue;
    }
    using Start = const VipsModule* (*)(const char*, char*, int);
    auto start = reinterpret_cast<Start>(::dlsym(handle, "velmora_vips_start"));
    if (!start) {
      reasons << QStringLiteral("%1 is not this program's image module").arg(candidate);
      continue;
    }
    QByteArray name;
    {
      std::lock_guard lock(name_mutex);
      name = program_name;
    }
    char error[512] = {};
    const VipsModule* module = start(name.constData(), error, int(sizeof error));
    if (!module) {
      reasons << QString::fromLocal8Bit(error);
      continue;
    }
    if (module->version != kVipsModuleVersion) {
      reasons << QStringLiteral("%1 belongs to another version of this program").arg(candidate);
      continue;
    }
    result.module = module;
    return result;
  }
  result.why = reasons.isEmpty() ? QStringLiteral("%1 is not installed beside the program (%2)")
                                       .arg(kModuleName, QDir::toNativeSeparators(folder))
                                 : reasons.join(QStringLiteral("; "));
  return result;
}

}  // namespace

const VipsModule* Vips(QString* why) {
  // Loaded once; a failure is final too (the files do not appear while the program runs).
  static const Loaded once = [] {
    Loaded l = Load();
    loaded = l.module;
    return l;
  }();
  if (!once.module && why) *why = once.why;
  return once.module;
}

const VipsModule* VipsIfLoaded() { return loaded.load(); }

QString VipsMissing(const QString& why) {
  return QStringLiteral("cannot start the image library (%1)").arg(why);
}

void SetVipsProgramName(const char* argv0) {
  if (!argv0) return;
  std::lock_guard lock(name_mutex);
  program_name = argv0;
}

}  // namespace velmora::internal
