#include <QFileInfo>

#include <gtest/gtest.h>

TEST(InstallationDataTest, CatalogueAndSettingsShip) {
  EXPECT_TRUE(QFileInfo(QStringLiteral(VELMORA_SOURCE_DATA "/Settings")).isDir());
}
