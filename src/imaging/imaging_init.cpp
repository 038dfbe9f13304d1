#include "imaging/imaging_init.h"

#include <QtGlobal>
#include <exiv2/exiv2.hpp>
#include <mutex>

#include "imaging/exiv2_log.h"
#include "imaging/vips_module.h"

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

void InitImagingLazily(const char* argv0) {
  static std::once_flag once;
  std::call_once(once, [&] {
    internal::SetVipsProgramName(argv0);
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::warn);
    Exiv2::LogMsg::setHandler(
        [](int level, const char* s) { internal::Exiv2LogHandler(level, s); });
    Exiv2::XmpParser::initialize(internal::XmpLock, &internal::xmp_mutex);
  });
}

bool InitImaging(const char* argv0) {
  InitImagingLazily(argv0);
  return internal::Vips() != nullptr;
}

}  // namespace velmora
