#include <gtest/gtest.h>
namespace velmora { int ExplorerLinked(); }
TEST(ExplorerLinked, Links) { EXPECT_EQ(velmora::ExplorerLinked(), 1); }
