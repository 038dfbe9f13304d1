#include <gtest/gtest.h>
namespace velmora { int LabelerUiLinked(); }
TEST(LabelerUiLinked, Links) { EXPECT_EQ(velmora::LabelerUiLinked(), 1); }
