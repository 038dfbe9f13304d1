#include <gtest/gtest.h>
namespace velmora { int ExplorerUiLinked(); }
TEST(ExplorerUiLinked, Links) { EXPECT_EQ(velmora::ExplorerUiLinked(), 1); }
