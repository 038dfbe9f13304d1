#pragma once

// Internal: collects the errors Exiv2 reports through its log handler while one operation runs
// on this thread. Exiv2 reports some corruption only there and then writes a file that has lost
// fields, so a writer must refuse a photo whose reading logged an error.

#include <string>

namespace velmora::internal {

class Exiv2ErrorCapture {
 public:
  Exiv2ErrorCapture();
  ~Exiv2ErrorCapture();
  Exiv2ErrorCapture(const Exiv2ErrorCapture&) = delete;
  Exiv2ErrorCapture& operator=(const Exiv2ErrorCapture&) = delete;

  bool HasError() const { return !errors_.empty(); }
  const std::string& Errors() const { return errors_; }
  void Clear() { errors_.clear(); }

 private:
  friend void Exiv2LogHandler(int level, const char* message);
  std::string errors_;
  Exiv2ErrorCapture* previous_;
};

void Exiv2LogHandler(int level, const char* message);

}  // namespace velmora::internal
