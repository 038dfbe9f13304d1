#include <gtest/gtest.h>
namespace velmora { int ToolsLinked(); }
TEST(ToolsLinked, Links) { EXPECT_EQ(velmora::ToolsLinked(), 1); }
