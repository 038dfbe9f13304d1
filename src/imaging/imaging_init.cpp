#include "imaging/imaging_init.h"

#include <vips/vips8>

#include <mutex>

namespace velmora {

bool InitImaging(const char* argv0) {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [&] {
    ok = VIPS_INIT(argv0) == 0;
    if (ok) vips_cache_set_max(0);
  });
  return ok;
}

}  // namespace velmora
