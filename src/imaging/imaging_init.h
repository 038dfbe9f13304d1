#pragma once

namespace velmora {

// Starts the imaging libraries once per process (libvips with its operation cache off, so a
// file rewritten in place is never answered from stale pixels). Safe to call repeatedly.
// Returns false when libvips could not start.
bool InitImaging(const char* argv0 = "velmora");

}  // namespace velmora
