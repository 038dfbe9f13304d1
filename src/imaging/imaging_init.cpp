#include "imaging/imaging_init.h"

#include <QtGlobal>
#include <exiv2/exiv2.hpp>
#include <mutex>
#include <vips/vips8>

#include "imaging/exiv2_log.h"

namespace velmora {
namespace internal {
namespace {

thread_local Exiv2ErrorCapture* current_capture = nullptr;

std::mutex xmp_mutex;

void XmpLock(void* data, bool lock) {
  auto* m = static_cast<std::mutex*>(data);
  if (lock) {
    m->lock();
  } else {
    m->unlock();
  }
}

}  // namespace

Exiv2ErrorCapture::Exiv2ErrorCapture() : previous_(current_capture) { current_capture = this; }

Exiv2ErrorCapture::~Exiv2ErrorCapture() { current_capture = previous_; }

void Exiv2LogHandler(int level, const char* message) {
  if (level < Exiv2::LogMsg::error) return;  // warnings are routine on camera maker notes
  if (current_capture) {
    current_capture->errors_ += message ? message : "";
  } else {
    qWarning("Exiv2: %s", message ? message : "");
  }
}

}  // namespace internal

bool InitImaging(const char* argv0) {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [&] {
    ok = VIPS_INIT(argv0) == 0;
    if (ok) {
      vips_cache_set_max(0);
      // Loaders photos never need; each is a parser of hostile input we can do without.
      for (const char* name :
           {"VipsForeignLoadCsv", "VipsForeignLoadMatrix", "VipsForeignLoadRaw",
            "VipsForeignLoadVips", "VipsForeignLoadAnalyze", "VipsForeignLoadRad",
            "VipsForeignLoadSvg", "VipsForeignLoadMat", "VipsForeignLoadFits",
            "VipsForeignLoadOpenexr", "VipsForeignLoadPdf", "VipsForeignLoadOpenslide",
            "VipsForeignLoadJxl", "VipsForeignLoadNifti"}) {
        if (g_type_from_name(name) != 0) vips_operation_block_set(name, TRUE);
      }
      vips_error_clear();
      // A damaged photo is reported through the result; libvips' own warnings about it would
      // only clutter the terminal.
      g_log_set_handler(
          "VIPS", G_LOG_LEVEL_WARNING, [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {},
          nullptr);
    }
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::warn);
    Exiv2::LogMsg::setHandler(
        [](int level, const char* s) { internal::Exiv2LogHandler(level, s); });
    Exiv2::XmpParser::initialize(internal::XmpLock, &internal::xmp_mutex);
  });
  return ok;
}

}  // namespace velmora
