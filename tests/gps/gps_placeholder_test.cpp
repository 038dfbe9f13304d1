#include <gtest/gtest.h>
namespace velmora { int GpsLinked(); }
TEST(GpsLinked, Links) { EXPECT_EQ(velmora::GpsLinked(), 1); }
