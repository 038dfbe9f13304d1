#include "imaging/imaging_init.h"

#include <gtest/gtest.h>

TEST(ImagingInitTest, StartsOnceAndAgain) {
  EXPECT_TRUE(velmora::InitImaging());
  EXPECT_TRUE(velmora::InitImaging());
}
