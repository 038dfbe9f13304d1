#include "core/frame_catalogue.h"

#include <gtest/gtest.h>

#include "core/language_texts.h"

namespace velmora {
namespace {

TEST(FrameCatalogueTest, EntriesSplitAtTheFirstColonAndTheLastX) {
  struct Case {
    const char* entry;
    bool ok;
    const char* model;
    const char* width;
    const char* height;
  } cases[] = {
      {"Model:800x600", true, "Model", "800", "600"},
      {"Model:1024x768", true, "Model", "1024", "768"},
      {"7x:800x600", true, "7x", "800", "600"},
      {"Photo Frame xl:1280x800", true, "Photo Frame xl", "1280", "800"},
      {"No colon 800x600", false, "", "", ""},
      {"No x:800600", false, "", "", ""},
      {"", false, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    CatalogueRow row;
    ASSERT_EQ(SplitCatalogueEntry(c.entry, &row), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(row.model, c.model);
    EXPECT_EQ(row.width, c.width);
    EXPECT_EQ(row.height, c.height);
  }
}

const char kCatalogue[] =
    "[Make]\n1=Philips\n2=Acme\n3=Empty\n4=\n5=AfterEmpty\n"
    "[Philips]\n1=Model:800x600\n2=7x:1024x768\n3=Twin:1280x800\n5=AfterGap:1x1\n"
    "[Acme]\n1=Twin:640x480\n2=Broken entry\n3=Wide:1920x1080\n";

TEST(FrameCatalogueTest, ListsEndAtTheFirstGapAndBadEntriesAreReported) {
  FrameCatalogue cat = LoadFrameCatalogue(IniFile(QString(), kCatalogue));
  EXPECT_EQ(cat.make_names, (QStringList{"Philips", "Acme", "Empty"}));
  EXPECT_EQ(ModelsOfMake(cat, 0), (QStringList{"Model", "7x", "Twin"}));
  EXPECT_EQ(ModelsOfMake(cat, 1), (QStringList{"Twin", "Wide"}));
  EXPECT_TRUE(ModelsOfMake(cat, 2).isEmpty());
  EXPECT_TRUE(ModelsOfMake(cat, 7).isEmpty());
  ASSERT_EQ(cat.problems.size(), 1);
  EXPECT_TRUE(cat.problems[0].contains("Acme")) << cat.problems[0].toStdString();
  EXPECT_TRUE(cat.problems[0].contains("key 2"));
}

TEST(FrameCatalogueTest, FillModelsFollowsTheOrientation) {
  FrameCatalogue cat = LoadFrameCatalogue(IniFile(QString(), kCatalogue));
  struct Case {
    const char* name;
    const char* make;
    const char* model;
    bool manual;
    FrameEdits current;
    bool landscape;
    FrameEdits expected;
  } cases[] = {
      {"catalogue landscape", "Philips", "Model", false, {"1", "1"}, true, {"800", "600"}},
      {"catalogue portrait", "Philips", "Model", false, {"1", "1"}, false, {"600", "800"}},
      {"same name under the first make",
       "Philips",
       "Twin",
       false,
       {"1", "1"},
       true,
       {"1280", "800"}},
      {"same name under the second make", "Acme", "Twin", false, {"1", "1"}, true, {"640", "480"}},
      {"manual sorted for landscape",
       "Philips",
       "Model",
       true,
       {"480", "800"},
       true,
       {"800", "480"}},
      {"manual sorted for portrait",
       "Philips",
       "Model",
       true,
       {"800", "480"},
       false,
       {"480", "800"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillModelsResult r = FillModels(cat, c.make, c.model, c.manual, c.current, c.landscape);
    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.edits, c.expected);
  }
}

TEST(FrameCatalogueTest, NothingSelectedOrBadManualTextLeavesTheSize) {
  FrameCatalogue empty;
  FillModelsResult none = FillModels(empty, QString(), QString(), false, {"1024", "600"}, true);
  EXPECT_FALSE(none.changed);
  EXPECT_EQ(none.edits, (FrameEdits{"1024", "600"}));
  FillModelsResult bad = FillModels(empty, QString(), QString(), true, {"12a", "600"}, true);
  // A model that its make does not list (only another make does) changes nothing.
  FrameCatalogue cat = LoadFrameCatalogue(IniFile(QString(), kCatalogue));
  EXPECT_FALSE(FillModels(cat, "Acme", "Model", false, {"1", "1"}, true).changed);
  EXPECT_EQ(FindFrame(cat, "acme", "TWIN")->width, "640");
  EXPECT_EQ(FindFrame(cat, "Philips", "Wide"), nullptr);
  EXPECT_FALSE(bad.changed);
  EXPECT_FALSE(bad.error.isEmpty());
  EXPECT_EQ(bad.edits, (FrameEdits{"12a", "600"}));
}

TEST(FrameCatalogueTest, FrameSizeComesOnlyFromWholeNumbers) {
  EXPECT_EQ(FrameSizeFromEdits({"800", "480"}), QSize(800, 480));
  EXPECT_FALSE(FrameSizeFromEdits({"800", ""}));
  EXPECT_FALSE(FrameSizeFromEdits({"0", "480"}));
  EXPECT_FALSE(FrameSizeFromEdits({"8.5", "480"}));
  EXPECT_EQ(ManualSizeFromAnswers("480", "800"), (FrameEdits{"480", "800"}));
  EXPECT_FALSE(ManualSizeFromAnswers("480", "abc"));
  EXPECT_TRUE(IsLandscape({4000, 3000}));
  EXPECT_FALSE(IsLandscape({3000, 3000}));
  EXPECT_FALSE(IsLandscape({0, 0}));
}

TEST(FrameCatalogueTest, SummaryTexts) {
  LanguageTexts texts =
      LanguageTexts::FromContent("[Headers]\n85=My picture frame\n86=Model\n87=Size\n");
  FrameSummary s = UpdateFrameSummary(texts, "Philips", "Model", {"800", "600"}, "/photos");
  EXPECT_EQ(s.my_frame_lbl, "My picture frame:");
  EXPECT_EQ(s.make_lbl, "Philips");
  EXPECT_EQ(s.my_model_lbl, "Model:");
  EXPECT_EQ(s.model_lbl, "Model");
  EXPECT_EQ(s.my_size_lbl, "Size:");
  EXPECT_EQ(s.size_lbl, "800 x 600 pix");
  EXPECT_EQ(s.my_folder_lbl, "/photos");
}

}  // namespace
}  // namespace velmora
