#include <gtest/gtest.h>
namespace velmora { int ToolsUiLinked(); }
TEST(ToolsUiLinked, Links) { EXPECT_EQ(velmora::ToolsUiLinked(), 1); }
