// Thumbnails made by these tests go into a cache of their own, never the user's.
#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

class CacheEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CACHE_HOME", dir_->path().toUtf8());
  }
  void TearDown() override { dir_.reset(); }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

[[maybe_unused]] ::testing::Environment* const kCacheEnvironment =
    ::testing::AddGlobalTestEnvironment(new CacheEnvironment);

}  // namespace
