#pragma once

namespace velmora {

// Starts the imaging libraries once per process: libvips with its operation cache off (a file
// rewritten in place is never answered from stale pixels) and the loaders we do not need
// blocked; Exiv2's XMP toolkit with a lock for use from several threads, and its log handler
// (its own HEIF and video parsers stay off: HEIF metadata is read from the EXIF block alone). Call
// it from the main thread at start-up; every imaging entry point calls it too, so the order does
// not matter. Returns false when libvips could not start.
bool InitImaging(const char* argv0 = "velmora");

}  // namespace velmora
