#include <gtest/gtest.h>
namespace velmora { int LabelerLinked(); }
TEST(LabelerLinked, Links) { EXPECT_EQ(velmora::LabelerLinked(), 1); }
