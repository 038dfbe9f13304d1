#include "tools/tool_geometry.h"

#include <gtest/gtest.h>

#include "batch/output_names.h"
#include "core/rounding.h"

namespace velmora {
namespace {

struct PieceCase {
  const char* name;
  CropOption crop;
  CropShape shape;
  ResizeOption resize;
  QSize photo;
  QSize frame;
  std::vector<QRect> rects;  // in writing order
};

const PieceCase kPieceCases[] = {
    {"split 4000",
     CropOption::kSplitLandscape,
     CropShape::kAsOriginal,
     ResizeOption::kNone,
     {4000, 3000},
     {800, 600},
     {QRect(0, 0, 2000, 3000), QRect(2000, 0, 2000, 3000)}},
    {"split 4001: round(2000.5) = 2000",
     CropOption::kSplitLandscape,
     CropShape::kAsOriginal,
     ResizeOption::kLongest,
     {4001, 3000},
     {800, 600},
     {QRect(0, 0, 2000, 3000), QRect(2000, 0, 2001, 3000)}},
    {"split portrait 4001 high",
     CropOption::kSplitPortrait,
     CropShape::kAsOriginal,
     ResizeOption::kNone,
     {3000, 4001},
     {800, 600},
     {QRect(0, 0, 3000, 2000), QRect(0, 2000, 3000, 2001)}},
    {"split landscape of a portrait",
     CropOption::kSplitLandscape,
     CropShape::kAsOriginal,
     ResizeOption::kNone,
     {3000, 4000},
     {800, 600},
     {}},
    {"split landscape of a square",
     CropOption::kSplitLandscape,
     CropShape::kAsOriginal,
     ResizeOption::kNone,
     {1000, 1000},
     {800, 600},
     {}},
    {"split portrait of a square",
     CropOption::kSplitPortrait,
     CropShape::kAsOriginal,
     ResizeOption::kNone,
     {1000, 1000},
     {800, 600},
     {}},
    {"L2P normal 4:3 from column 875",
     CropOption::kLandscapeToPortrait,
     CropShape::kNormal4x3,
     ResizeOption::kNone,
     {4000, 3000},
     {800, 600},
     {QRect(875, 0, 2250, 3000)}},
    {"L2P widescreen 1688 from column 1156 to 2843",
     CropOption::kLandscapeToPortrait,
     CropShape::kWidescreen,
     ResizeOption::kNone,
     {4000, 3000},
     {800, 600},
     {QRect(QPoint(1156, 0), QPoint(2843, 2999))}},
    {"L2P as original",
     CropOption::kLandscapeToPortrait,
     CropShape::kAsOriginal,
     ResizeOption::kNone,
     {4000, 3000},
     {800, 600},
     {QRect(875, 0, 2250, 3000)}},
    // W - pw odd: the piece keeps exactly pw columns.
    {"L2P odd margin keeps pw",
     CropOption::kLandscapeToPortrait,
     CropShape::kNormal4x3,
     ResizeOption::kNone,
     {4000, 2249},
     {800, 600},
     {QRect(1156, 0, 1687, 2249)}},
    {"L2P of a portrait",
     CropOption::kLandscapeToPortrait,
     CropShape::kNormal4x3,
     ResizeOption::kNone,
     {3000, 4000},
     {800, 600},
     {}},
    {"P2L as original 3000x2250 from row 875",
     CropOption::kPortraitToLandscape,
     CropShape::kAsOriginal,
     ResizeOption::kNone,
     {3000, 4000},
     {800, 600},
     {QRect(0, 875, 3000, 2250)}},
    {"P2L widescreen",
     CropOption::kPortraitToLandscape,
     CropShape::kWidescreen,
     ResizeOption::kNone,
     {3000, 4000},
     {800, 600},
     {QRect(0, 1156, 3000, 1688)}},
    {"P2L of a landscape",
     CropOption::kPortraitToLandscape,
     CropShape::kWidescreen,
     ResizeOption::kNone,
     {4000, 3000},
     {800, 600},
     {}},
    {"no crop: the whole photo",
     CropOption::kNone,
     CropShape::kWidescreen,
     ResizeOption::kNone,
     {1000, 1000},
     {800, 600},
     {QRect(0, 0, 1000, 1000)}},
    // Match shortens pw to the frame's portrait shape: 3000 x 480 / 800 = 1800.
    {"L2P + match: columns 1100..2899",
     CropOption::kLandscapeToPortrait,
     CropShape::kNormal4x3,
     ResizeOption::kMatchFrame,
     {4000, 3000},
     {800, 480},
     {QRect(1100, 0, 1800, 3000)}},
    {"L2P + match, frame given upright",
     CropOption::kLandscapeToPortrait,
     CropShape::kNormal4x3,
     ResizeOption::kMatchFrame,
     {4000, 3000},
     {480, 800},
     {QRect(1100, 0, 1800, 3000)}},
    {"L2P + match shortens the height: top rows kept",
     CropOption::kLandscapeToPortrait,
     CropShape::kWidescreen,
     ResizeOption::kMatchFrame,
     {4000, 3000},
     {800, 480},
     {QRect(1156, 0, 1688, 2813)}},
    {"P2L + match shortens the height: centred",
     CropOption::kPortraitToLandscape,
     CropShape::kAsOriginal,
     ResizeOption::kMatchFrame,
     {3000, 4000},
     {800, 480},
     {QRect(0, 1100, 3000, 1800)}},
    // Split + match: each piece frame-shaped and centred in its own half.
    {"split + match",
     CropOption::kSplitLandscape,
     CropShape::kAsOriginal,
     ResizeOption::kMatchFrame,
     {4000, 3000},
     {800, 480},
     {QRect(100, 0, 1800, 3000), QRect(2100, 0, 1800, 3000)}},
    {"split + match 4001",
     CropOption::kSplitLandscape,
     CropShape::kAsOriginal,
     ResizeOption::kMatchFrame,
     {4001, 3000},
     {800, 480},
     {QRect(100, 0, 1800, 3000), QRect(2100, 0, 1800, 3000)}},
    {"split + match shortens the height",
     CropOption::kSplitLandscape,
     CropShape::kAsOriginal,
     ResizeOption::kMatchFrame,
     {1100, 1000},
     {800, 480},
     {QRect(0, 0, 550, 917), QRect(550, 0, 550, 917)}},
    {"split portrait + match",
     CropOption::kSplitPortrait,
     CropShape::kAsOriginal,
     ResizeOption::kMatchFrame,
     {3000, 4000},
     {800, 480},
     {QRect(0, 100, 3000, 1800), QRect(0, 2100, 3000, 1800)}},
};

TEST(PieceGeometry, TableOfCropOptions) {
  for (const PieceCase& c : kPieceCases) {
    ToolOptions options;
    options.crop = c.crop;
    options.shape = c.shape;
    options.resize = c.resize;
    const std::vector<Piece> pieces = PieceGeometry(options, c.photo, c.frame);
    ASSERT_EQ(pieces.size(), c.rects.size()) << c.name;
    for (size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].rect, c.rects[i]) << c.name << " piece " << i;
      EXPECT_TRUE(QRect(QPoint(0, 0), c.photo).contains(pieces[i].rect)) << c.name;
    }
  }
}

// With "Match" every piece of every option comes out exactly frame-sized, and the cover
// resample keeps the piece's shape (no distortion beyond a pixel of rounding).
TEST(PieceGeometry, MatchGivesFrameSizedUndistortedPieces) {
  const QSize photos[] = {{4000, 3000}, {4001, 3000}, {3000, 4000}, {1100, 1000},
                          {6000, 2000}, {2000, 6000}, {3001, 2999}, {5000, 1000}};
  const QSize frame(800, 480);
  for (CropOption crop :
       {CropOption::kNone, CropOption::kSplitLandscape, CropOption::kSplitPortrait,
        CropOption::kLandscapeToPortrait, CropOption::kPortraitToLandscape}) {
    for (CropShape shape :
         {CropShape::kAsOriginal, CropShape::kNormal4x3, CropShape::kWidescreen}) {
      for (QSize photo : photos) {
        ToolOptions options;
        options.crop = crop;
        options.shape = shape;
        options.resize = ResizeOption::kMatchFrame;
        for (const Piece& piece : PieceGeometry(options, photo, frame)) {
          const ResizePlan plan = ResizeAfterCrop(options, piece.size(), frame);
          const QSize out = plan.target;
          EXPECT_TRUE(out == QSize(800, 480) || out == QSize(480, 800));
          EXPECT_EQ(plan.cover_crop.size(), out);
          EXPECT_TRUE(QRect(QPoint(0, 0), plan.cover_size).contains(plan.cover_crop));
          const double sx = double(plan.cover_size.width()) / piece.size().width();
          const double sy = double(plan.cover_size.height()) / piece.size().height();
          EXPECT_NEAR(sx, sy, 1.0 / std::min(piece.size().width(), piece.size().height()))
              << int(crop) << " " << photo.width() << "x" << photo.height();
          if (crop != CropOption::kNone) {
            // A cut piece already has the frame's shape: the cover crop trims at most a pixel.
            EXPECT_LE(plan.cover_size.width() - out.width(), 1);
            EXPECT_LE(plan.cover_size.height() - out.height(), 1);
          }
        }
      }
    }
  }
}

struct ResizeCase {
  const char* name;
  ResizeOption resize;
  QSize size;
  QSize target;
};

TEST(ResizeAfterCrop, TableOfTargets) {
  const ResizeCase cases[] = {
      {"longest landscape", ResizeOption::kLongest, {4000, 3000}, {800, 600}},
      {"longest portrait", ResizeOption::kLongest, {3000, 4000}, {600, 800}},
      {"longest square", ResizeOption::kLongest, {1000, 1000}, {800, 800}},
      {"longest enlarges", ResizeOption::kLongest, {400, 300}, {800, 600}},
      {"shortest landscape", ResizeOption::kShortest, {4000, 3000}, {800, 600}},
      {"shortest portrait", ResizeOption::kShortest, {3000, 4000}, {600, 800}},
      {"percentage halves to even", ResizeOption::kPercentage, {4001, 3001}, {2000, 1500}},
      {"percentage never gives 0 pixels", ResizeOption::kPercentage, {1, 1}, {1, 1}},
      {"no resize", ResizeOption::kNone, {123, 45}, {123, 45}},
  };
  for (const ResizeCase& c : cases) {
    ToolOptions options;
    options.resize = c.resize;
    const ResizePlan plan = ResizeAfterCrop(options, c.size, {800, 480});
    EXPECT_EQ(plan.target, c.target) << c.name;
    EXPECT_FALSE(plan.cover) << c.name;
  }
}

TEST(ResizeAfterCrop, MatchCoversThenCrops) {
  struct Case {
    QSize size, frame, cover;
    QRect crop;
  };
  const Case cases[] = {
      {{4000, 3000}, {800, 480}, {800, 600}, QRect(0, 60, 800, 480)},  // s = 0.2, from row 60
      {{1800, 3000}, {800, 480}, {480, 800}, QRect(0, 0, 480, 800)},
      {{2000, 1000}, {800, 600}, {1200, 600}, QRect(200, 0, 800, 600)},
      {{400, 300}, {800, 480}, {800, 600}, QRect(0, 60, 800, 480)},  // small photos grow
      {{1000, 1000}, {800, 480}, {800, 800}, QRect(160, 0, 480, 800)},
  };
  for (const Case& c : cases) {
    ToolOptions options;
    options.resize = ResizeOption::kMatchFrame;
    options.resample = ResampleChoice::kSharp;
    const ResizePlan plan = ResizeAfterCrop(options, c.size, c.frame);
    EXPECT_TRUE(plan.cover);
    EXPECT_EQ(plan.cover_size, c.cover);
    EXPECT_EQ(plan.cover_crop, c.crop);
    EXPECT_EQ(plan.target, c.crop.size());
    EXPECT_EQ(plan.filter, ResampleFilter::kTriangle);
  }
}

TEST(ResizeAfterCrop, FiltersOfTheResamplingChoice) {
  const std::pair<ResampleChoice, ResampleFilter> cases[] = {
      {ResampleChoice::kSharp, ResampleFilter::kTriangle},
      {ResampleChoice::kQuality, ResampleFilter::kMitchell},
      {ResampleChoice::kSpeed, ResampleFilter::kFastLinear},
      {ResampleChoice::kDraft, ResampleFilter::kNearest},  // a resize is still made
  };
  for (const auto& [choice, filter] : cases) {
    ToolOptions options;
    options.resize = ResizeOption::kLongest;
    options.resample = choice;
    const ResizePlan plan = ResizeAfterCrop(options, {4000, 3000}, {800, 600});
    EXPECT_EQ(plan.filter, filter);
    EXPECT_EQ(plan.target, QSize(800, 600));
  }
}

TEST(ResizeAfterCrop, RefusesHugeOutputs) {
  ToolOptions options;
  options.resize = ResizeOption::kPercentage;
  options.percentage = 1000;
  EXPECT_FALSE(ResizeAfterCrop(options, {6000, 4000}, {800, 600}).Fits());
  options.percentage = 100;
  EXPECT_TRUE(ResizeAfterCrop(options, {6000, 4000}, {800, 600}).Fits());
}

TEST(ReadResizeEdits, OnlyTheUsedEditMustBeAPositiveWholeNumber) {
  struct Case {
    ResizeOption resize;
    ResizeEditTexts texts;
    bool ok;
    const char* field;
  };
  const Case cases[] = {
      {ResizeOption::kLongest, {"1024", "x", "x"}, true, nullptr},
      {ResizeOption::kLongest, {"abc", "600", "50"}, false, "Resize longest side to:"},
      {ResizeOption::kLongest, {"0", "600", "50"}, false, "Resize longest side to:"},
      {ResizeOption::kLongest, {"70000", "600", "50"}, false, "Resize longest side to:"},
      {ResizeOption::kShortest, {"800", "-5", "50"}, false, "Resize shortest side to:"},
      {ResizeOption::kShortest, {"800", "12.5", "50"}, false, "Resize shortest side to:"},
      {ResizeOption::kPercentage, {"800", "600", ""}, false, "Resize percentage of original:"},
      {ResizeOption::kPercentage, {"", "", "150"}, true, nullptr},
      {ResizeOption::kNone, {"", "", ""}, true, nullptr},
      {ResizeOption::kMatchFrame, {"a", "b", "c"}, true, nullptr},
  };
  for (const Case& c : cases) {
    ToolOptions options;
    options.resize = c.resize;
    const std::optional<QString> error = ReadResizeEdits(c.texts, options);
    EXPECT_EQ(!error.has_value(), c.ok) << (error ? error->toStdString() : "");
    if (error) {
      EXPECT_TRUE(error->contains(QString::fromUtf8(c.field))) << error->toStdString();
    }
  }
  ToolOptions options;
  options.resize = ResizeOption::kPercentage;
  ASSERT_FALSE(ReadResizeEdits({"", "", "150"}, options));
  EXPECT_EQ(options.percentage, 150);
}

TEST(DecodeTarget, ShrinkOnlyWhereThePiecesKeepTheirPixels) {
  ToolOptions options;
  const QSize frame(800, 480);
  const QSize photo(4000, 3000);
  auto target = [&]() {
    return DecodeTarget(options, photo, frame, PieceGeometry(options, photo, frame));
  };
  EXPECT_FALSE(target().isValid());  // no resize: full size
  options.resize = ResizeOption::kLongest;
  EXPECT_EQ(target(), QSize(800, 600));
  options.crop = CropOption::kSplitLandscape;  // pieces 2000 x 3000 -> 533 x 800
  EXPECT_EQ(target(), QSize(1067, 800));
  options.resize = ResizeOption::kPercentage;
  options.percentage = 60;
  EXPECT_FALSE(target().isValid());

  EXPECT_EQ(ScaleRect(QRect(2000, 0, 2000, 3000), photo, QSize(1000, 750)),
            QRect(500, 0, 500, 750));
  EXPECT_EQ(ScaleRect(QRect(1156, 0, 1688, 3000), photo, photo), QRect(1156, 0, 1688, 3000));
}

TEST(PieceSuffix, SplitsAlwaysCarryTheirs) {
  SuffixFields fields;
  fields.no_suffixes = true;
  EXPECT_EQ(PieceSuffix(PieceName::kLeft, ResizeOption::kNone, fields), QStringLiteral("_Left"));
  EXPECT_EQ(PieceSuffix(PieceName::kBottom, ResizeOption::kLongest, fields),
            QStringLiteral("_Bottom"));
  EXPECT_EQ(PieceSuffix(PieceName::kL2P, ResizeOption::kNone, fields), QString());
  EXPECT_EQ(PieceSuffix(PieceName::kWhole, ResizeOption::kLongest, fields), QString());
  fields.no_suffixes = false;
  EXPECT_EQ(PieceSuffix(PieceName::kP2L, ResizeOption::kLongest, fields), QStringLiteral("_P2L"));
  const std::pair<ResizeOption, const char*> whole[] = {{ResizeOption::kLongest, "_Long"},
                                                        {ResizeOption::kShortest, "_Short"},
                                                        {ResizeOption::kPercentage, "_Resize"},
                                                        {ResizeOption::kMatchFrame, "_Match"}};
  for (const auto& [resize, suffix] : whole) {
    EXPECT_EQ(PieceSuffix(PieceName::kWhole, resize, fields), QString::fromUtf8(suffix));
  }
}

}  // namespace
}  // namespace velmora
