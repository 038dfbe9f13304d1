#pragma once

namespace velmora {

// Starts the imaging libraries once per process: Exiv2's XMP toolkit with a lock for use from
// several threads, and its log handler (its own HEIF and video parsers stay off: HEIF metadata
// is read from the EXIF block alone); and libvips, from its module, with its operation cache off
// (a file rewritten in place is never answered from stale pixels) and the loaders we do not need
// blocked. Call it from the main thread at start-up; every imaging entry point starts what it
// needs too, so the order does not matter. Returns false when libvips could not start.
bool InitImaging(const char* argv0 = "velmora");

// The same, but libvips is left to be loaded when a picture first needs it: plain JPEG photos
// never do, and a run over them starts that much sooner.
void InitImagingLazily(const char* argv0 = "velmora");

}  // namespace velmora
