// The module's entry point: starts libvips once and hands out the table of what it does.

#include <cstdio>
#include <mutex>
#include <vips/vips8>

#include "imaging/vips/vips_parts.h"
#include "imaging/vips_module.h"

namespace velmora::internal {
namespace {

void ClearErrors() { vips_error_clear(); }

const VipsModule kModule{
    kVipsModuleVersion, VipsDecodeFile, VipsDecodeMagick, VipsDecodeData,
    VipsReadSize,       VipsMagickSize, VipsEncode,       VipsContainerExif,
    VipsResample,       VipsRotateAny,  VipsAttention,    VipsGaussianBlur,
    VipsSobel,          VipsConvolve,   VipsRank,         ClearErrors,
};

}  // namespace
}  // namespace velmora::internal

extern "C" __attribute__((visibility("default"))) const velmora::internal::VipsModule*
velmora_vips_start(const char* argv0, char* error, int error_size) {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [&] {
    ok = VIPS_INIT(argv0 ? argv0 : "velmora") == 0;
    if (!ok) return;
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
  });
  if (!ok) {
    if (error && error_size > 0) {
      std::snprintf(error, size_t(error_size), "libvips did not start: %s", vips_error_buffer());
    }
    return nullptr;
  }
  return &velmora::internal::kModule;
}
