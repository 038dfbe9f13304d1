// The start page examples and the twelve skins.
#include "app/start_page.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "app/skins.h"
#include "shell_fixture.h"

namespace velmora {
namespace {

// Mean absolute difference of two pictures of the same size, per channel (0..255).
double Difference(const QImage& a, const QImage& b) {
  // Both images are converted to 32-bit RGB so that rows can be read as QRgb; alpha is ignored,
  // and the loops walk the size of a, so b must be at least as large.
  const QImage x = a.convertToFormat(QImage::Format_RGB32),
               y = b.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col) {
      sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
             std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
  }
  // The sum over three channels is divided by three times the pixel count; for example, a 2 x 1
  // pair whose one pixel differs by 30 in red only gives 30 / 6 = 5.
  return sum / (3.0 * x.width() * x.height());
}

// Photos are looked up in two folders: the built samples next to the test binary and the source
// Resources folder.
StartPictureSources ShippedSources() {
  // The sample photos are made at build time beside the tests.
  return {QCoreApplication::applicationDirPath() + "/data/Samples", test::SourceData("Resources")};
}

// Moves the mouse along the fun strip in `step` pixels at height `y`; the pictures shown, in the
// order they were loaded (a picture is loaded once when its zone is entered).
QList<int> SweepFunStrip(StartPage& page, const AppState& state, QLabel* fun, int step, int y) {
  QList<int> shown;
  int loads = page.loads();
  // One move event is sent every `step` pixels from the left edge, so a zone narrower than the
  // step could be passed over.
  for (int x = 0; x < fun->width(); x += step) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), fun->mapToGlobal(QPointF(x, y)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(fun, &move);
    // A change in the page's load counter means a new zone was entered; the shown index is then
    // read from the shared state.
    if (page.loads() != loads) {
      shown << state.front_page_shown;
      loads = page.loads();
    }
  }
  return shown;
}

TEST(StartPicturesTest, TenDistinctExamplesOfTheDesignedSize) {
  // Each pair is compared once (j < i), and a mean difference above 4 per channel counts as
  // visibly distinct.
  const auto pictures = MakeFrontPictures(ShippedSources());
  for (int i = 0; i < kFrontPictureCount; ++i) {
    EXPECT_EQ(pictures[i].size(), QSize(200, 136)) << kFrontPictureNames[i];
    for (int j = 0; j < i; ++j) {
      EXPECT_GT(Difference(pictures[i], pictures[j]), 4.0)
          << kFrontPictureNames[i] << " looks like " << kFrontPictureNames[j];
    }
  }
}

TEST(StartPicturesTest, MissingPhotosAreDrawnAndTheDateLabelSitsWhereItIsPlaced) {
  QTemporaryDir empty;
  // Both source folders are empty, so no photo can be found and every picture has to be drawn.
  const auto pictures = MakeFrontPictures({empty.path(), empty.path()});
  for (const QImage& picture : pictures) EXPECT_EQ(picture.size(), QSize(200, 136));
  // Counts the pixels inside the inclusive rectangle whose three channels are all 250 or more.
  auto white = [](const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb p = image.pixel(x, y);
        n += qRed(p) >= 250 && qGreen(p) >= 250 && qBlue(p) >= 250;
      }
    }
    return n;
  };
  // The drawn scenes hold no pure white; the white letters are the label's.
  EXPECT_GT(white(pictures[0], QRect(0, 96, 120, 40)), 20);  // bottom left
  // Rows 0 to 89 lie above the bottom label area that starts at row 96, so they must hold no white
  // at all.
  EXPECT_EQ(white(pictures[0], QRect(0, 0, 200, 90)), 0);
  EXPECT_GT(white(pictures[2], QRect(0, 0, 120, 40)), 20);  // top left
  EXPECT_EQ(white(pictures[2], QRect(0, 50, 200, 86)), 0);
  const auto again = MakeFrontPictures({empty.path(), empty.path()});
  EXPECT_EQ(Difference(pictures[0], again[0]), 0.0);  // the same every time
}

TEST(StartPicturesTest, HoverZonesOfTheThreeStrips) {
  // The zone edges are: the text strip switches at 25 and 50, the example strip at 30 and 70, and
  // the fun strip shows 5, 6, 4, 3 as x grows.
  struct Case {
    StartStrip strip;
    int x, picture;
  } cases[] = {
      {StartStrip::kText, 0, 7},     {StartStrip::kText, 24, 7},    {StartStrip::kText, 25, 8},
      {StartStrip::kText, 49, 8},    {StartStrip::kText, 50, 9},    {StartStrip::kText, 139, 9},
      {StartStrip::kExample, 29, 0}, {StartStrip::kExample, 30, 1}, {StartStrip::kExample, 69, 1},
      {StartStrip::kExample, 70, 2}, {StartStrip::kFun, 10, 5},     {StartStrip::kFun, 50, 6},
      {StartStrip::kFun, 100, 4},    {StartStrip::kFun, 149, 4},    {StartStrip::kFun, 150, 3},
      {StartStrip::kFun, 199, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(FrontPictureAt(c.strip, c.x), c.picture) << int(c.strip) << " at " << c.x;
  }
}

TEST(StartPageTest, MovingAlongTheFunStripShowsFiveSixFourThreeLoadingEachOnce) {
  AppState state;
  QTemporaryDir empty;
  StartPage page(state);
  page.SetPictureSources({empty.path(), empty.path()});
  page.resize(800, 520);
  page.show();
  // At 800 x 520, the design size, the label must sit at its designed place, and picture 1 is
  // shown first.
  page.PlaceFrontPicture();
  auto* wissel = page.findChild<QLabel*>("Wissel32");
  ASSERT_NE(wissel, nullptr);
  EXPECT_EQ(wissel->geometry(), QRect(155, 168, 200, 136));
  EXPECT_EQ(state.front_page_shown, 1);
  auto* fun = page.findChild<QLabel*>("FunPNG");
  ASSERT_NE(fun, nullptr);
  EXPECT_EQ(fun->width(), 200);

  // A 5-pixel step at height 20 crosses every fun zone, and each zone is loaded once, in the order
  // 5, 6, 4, 3.
  EXPECT_EQ(SweepFunStrip(page, state, fun, 5, 20), QList<int>({5, 6, 4, 3}));
  const int loads = page.loads();
  // The label ends on picture 3, the last zone swept; both sides are compared in RGB32 so that a
  // format difference alone cannot fail the check.
  EXPECT_EQ(wissel->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
            page.pictures()[3].convertToFormat(QImage::Format_RGB32));
  page.PNGMouseMove(StartStrip::kFun, 160);  // the same zone again: nothing is loaded
  EXPECT_EQ(page.loads(), loads);
  // x 30 on the text strip falls in the 25 to 49 zone, so picture 8 is shown.
  page.PNGMouseMove(StartStrip::kText, 30);
  EXPECT_EQ(state.front_page_shown, 8);
}

TEST(StartPageTest, ALargerPageShowsItAllLargerAndTheStripsKeepTheirZones) {
  AppState state;
  QTemporaryDir empty;
  StartPage page(state);
  page.SetPictureSources({empty.path(), empty.path()});
  page.resize(1600, 1100);  // twice the design's 800 x 520, centred in the height left
  page.show();
  EXPECT_EQ(page.scale(), 2.0);
  auto* wissel = page.findChild<QLabel*>("Wissel32");
  auto* fun = page.findChild<QLabel*>("FunPNG");
  ASSERT_TRUE(wissel && fun);
  // At scale 2 the label is 400 x 272 and its place doubles: x 155 becomes 310, and y 168 becomes
  // 336 plus 30, half of the 1100 - 1040 height left over.
  EXPECT_EQ(wissel->geometry(), QRect(310, 30 + 336, 400, 272));
  EXPECT_EQ(fun->width(), 400);
  // Step and height double with the scale, so the sweep still meets the zones in the same order.
  EXPECT_EQ(SweepFunStrip(page, state, fun, 10, 40), QList<int>({5, 6, 4, 3}));

  page.resize(800, 520);  // back to the design size: the design's places
  EXPECT_EQ(page.scale(), 1.0);
  EXPECT_EQ(wissel->geometry(), QRect(155, 168, 200, 136));
}

TEST(SkinsTest, TwelveNamedLooksThatDifferFromEachOther) {
  QWidget sample;
  sample.resize(160, 60);
  // The button is owned by `sample` and is deleted with it.
  auto* button = new QPushButton("Start labeling", &sample);
  button->setGeometry(10, 10, 140, 30);
  sample.show();
  QList<QImage> looks;
  for (int i = 0; i < kSkinCount; ++i) {
    const QString sheet = SkinStyleSheet(i);
    ASSERT_FALSE(sheet.isEmpty()) << kSkinNames[i];
    // Each sheet must contain its own skin's name, which ties index i to kSkinNames[i].
    EXPECT_TRUE(sheet.contains(QString::fromLatin1(kSkinNames[i]))) << kSkinNames[i];
    ActivateSkin(i);
    looks << sample.grab().toImage();
  }
  // The application style sheet is cleared after the loop, so later tests start without a skin.
  qApp->setStyleSheet(QString());
  // Indexes outside the twelve skins give an empty sheet rather than failing.
  EXPECT_TRUE(SkinStyleSheet(12).isEmpty());
  EXPECT_TRUE(SkinStyleSheet(-1).isEmpty());
  for (int i = 0; i < kSkinCount; ++i) {
    for (int j = 0; j < i; ++j) {
      // Every pair of grabbed looks must differ by more than 1 per channel on average.
      EXPECT_GT(Difference(looks[i], looks[j]), 1.0) << kSkinNames[i] << " vs " << kSkinNames[j];
    }
  }
}

}  // namespace
}  // namespace velmora
