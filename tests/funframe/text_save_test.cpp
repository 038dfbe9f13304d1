/*
 * Exercises text labels and the save path of a fun-frame canvas. TextObjects creates, selects,
 * drags, resizes and deletes labels, while CanvasFont, WidestLine and LayoutText turn a label into
 * a scaled font and positioned lines. The Saving fixture builds an 800x600 photo with camera EXIF
 * fields and loads it in frame mode into a FunCanvas. Its tests then run SaveEditResult,
 * ComposeFunFrame, Flatten and PrintPlacement on that canvas and read the results back.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QTemporaryDir>

#include "fixtures/photo_fixtures.h"
#include "funframe/fun_save.h"
#include "funframe/text_objects.h"
#include "imaging/codec.h"
#include "imaging/metadata.h"

namespace velmora {
namespace {

// Builds a plain, left-aligned, black format, so each test changes only the field it cares about.
TextFormat Format(TextAlign align = TextAlign::kLeft) {
  TextFormat f;
  f.family = QStringLiteral("DejaVu Sans");
  f.color = Qt::black;
  f.align = align;
  return f;
}

TEST(TextObjects, CreationNamesSizesAndWidths) {
  TextObjects texts;
  const QSize canvas(800, 600);
  // Lone \n breaks become \r\n. The last argument sets the starting spot, and with 0 the second
  // label sits at the canvas's bottom-right corner.
  const int first = texts.CreateNewLabel("one\r\nthree words here\nx", Format(), canvas, 1);
  const int second = texts.CreateNewLabel("b", Format(), canvas, 0);
  const TextObject& t = texts.objects()[size_t(first)];
  EXPECT_EQ(t.name, "TxtLbl_01");
  EXPECT_EQ(texts.objects()[size_t(second)].name, "TxtLbl_02");
  EXPECT_EQ(t.text, "one\r\nthree words here\r\nx");
  EXPECT_EQ(t.position, QPoint(400, 300));  // 1 / (1 + 1) of the canvas
  EXPECT_EQ(texts.objects()[size_t(second)].position, QPoint(800, 600));
  // The stored width is the widest line, "three words here", measured with the label's font scaled
  // to the canvas.
  EXPECT_EQ(t.width, WidestLine("three words here", CanvasFont(t, TextScale(canvas))));
  EXPECT_EQ(texts.selected(), -1);  // not selected until clicked
}

TEST(TextObjects, SizeNeverBelowEightAndFormattingNeedsASelectionAndNoDrag) {
  TextObjects texts;
  const QSize canvas(800, 600);
  texts.CreateNewLabel("hello", Format(), canvas, 3);
  // A freshly created label is not selected, so formatting, text changes and deletion all refuse
  // until PressObject picks it.
  EXPECT_FALSE(texts.SetEditFont(FontControl::kSmaller, Format(), "hello", canvas));
  EXPECT_FALSE(texts.UpdateText("changed"));
  EXPECT_FALSE(texts.DeleteText());
  texts.PressObject(0);
  texts.DragBy({5, -3});
  EXPECT_FALSE(texts.SetEditFont(FontControl::kBigger, Format(), "hello", canvas));  // mid-drag
  texts.ReleaseObject();
  EXPECT_EQ(texts.selected(), 0);
  // With 3 the label starts at 800/4 and 600/4, which is (200, 150). The (5, -3) drag then gives
  // (205, 147).
  EXPECT_EQ(texts.objects()[0].position, QPoint(205, 147));
  // Ten steps smaller would go below the floor, so the size stops at 8.
  for (int i = 0; i < 10; ++i) texts.SetEditFont(FontControl::kSmaller, Format(), "hello", canvas);
  EXPECT_EQ(texts.text_size(), 8);
  TextFormat italic = Format(TextAlign::kRight);
  italic.italic = true;
  // kOther applies the whole format (italic, right-aligned) and leaves the size at 8.
  ASSERT_TRUE(texts.SetEditFont(FontControl::kOther, italic, "hello", canvas));
  EXPECT_TRUE(texts.objects()[0].format.italic);
  EXPECT_EQ(texts.objects()[0].size, 8);
  // Changing the text keeps the width measured for the old "hello" at the 800/492 scale.
  EXPECT_TRUE(texts.UpdateText("a much longer text than before"));
  EXPECT_EQ(texts.objects()[0].width,
            WidestLine("hello", CanvasFont(texts.objects()[0], 800.f / 492)));
  EXPECT_TRUE(texts.DeleteText());
  EXPECT_FALSE(texts.DeleteText());  // the second click finds no selection
  EXPECT_TRUE(texts.objects().empty());
}

TEST(TextObjects, LayoutAlignsWrapsAndSpacesLines) {
  TextObject t;
  t.text = "wide line here\r\nab";
  t.position = {163, 81};
  t.size = 12;
  t.format = Format(TextAlign::kRight);
  // The scale is canvas width over view width, 800/492, about 1.626, so the 12-point size becomes
  // a 20-pixel font.
  const float scale = 800.f / 492;
  t.width = WidestLine(t.text, CanvasFont(t, scale));
  const QFont font = CanvasFont(t, scale);
  EXPECT_EQ(font.pixelSize(), 20);  // round(12 * 800 / 492)
  std::vector<TextLine> lines = LayoutText(t, scale);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].top_left, QPoint(163, 81));
  // Lines step down by 1.5 times the pixel size. Right alignment puts each line's right end under
  // the widest line's right end, so "ab" starts further right by the difference in advance.
  EXPECT_EQ(lines[1].top_left.y(), 81 + 30);  // round(20 * 1.5)
  const QFontMetrics m(font);
  EXPECT_EQ(lines[1].top_left.x(),
            163 + m.horizontalAdvance("wide line here") - m.horizontalAdvance("ab"));
  // A narrower width wraps the long line at its words.
  t.width = m.horizontalAdvance("wide line");
  // With the width narrowed to "wide line", the first line wraps at its word break and three lines
  // come out.
  lines = LayoutText(t, scale);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "wide line");
  EXPECT_EQ(lines[1].text, "here");
}

// Fixture: an 800x600 JPEG with camera make, model and original date, loaded in frame mode into an
// 800x600 canvas that each test saves or flattens.
class Saving : public ::testing::Test {
 protected:
  void SetUp() override {
    photo = test::MakePhoto(dir.filePath("photo.jpg"), {800, 600});
    ASSERT_TRUE(test::SetExif(photo, {{"Exif.Image.Make", "Velmora Camera"},
                                      {"Exif.Image.Model", "FF-1"},
                                      {"Exif.Photo.DateTimeOriginal", "2021:06:05 10:11:12"}}));
    LoadRequest r;
    r.path = photo;
    r.mode = LoadMode::kFrame;
    r.frame_size = {800, 600};
    ASSERT_TRUE(canvas.LoadInFun(r).ok);
  }
  QTemporaryDir dir;
  QString photo;
  FunCanvas canvas;
};

TEST_F(Saving, ExtensionFollowsTheFilterBeforeTheQuestion) {
  // The filter decides the extension. kAll falls back to .jpg, and a dot in a folder name is not
  // taken as an extension.
  EXPECT_EQ(SavePathForFilter("/x/a.jpg", SaveFilter::kBitmap), "/x/a.bmp");
  EXPECT_EQ(SavePathForFilter("/x/a.bmp", SaveFilter::kAll), "/x/a.jpg");
  EXPECT_EQ(SavePathForFilter("/x.y/name", SaveFilter::kJpeg), "/x.y/name.jpg");
  // "out.jpg" exists, the filter makes it out.bmp, which does not: no question.
  QFile(dir.filePath("out.jpg")).open(QIODevice::WriteOnly);
  int asked = 0;
  SaveRequest r;
  r.chosen_path = dir.filePath("out.jpg");
  r.filter = SaveFilter::kBitmap;
  // Counts the overwrite questions and always answers No.
  r.confirm_overwrite = [&](const QString&) {
    ++asked;
    return false;
  };
  // The overwrite check looks at the path after the filter's extension is applied, so the existing
  // out.jpg draws no question.
  SaveResult s = SaveEditResult(canvas, {}, r);
  ASSERT_TRUE(s.ok) << s.error.toStdString();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(s.path, dir.filePath("out.bmp"));
  EXPECT_EQ(DecodeImage(s.path).image.size(), QSize(800, 600));
  // Now it exists: No leaves it alone.
  s = SaveEditResult(canvas, {}, r);
  // On the second run out.bmp exists, so the answer No cancels and the file written before is left
  // alone.
  EXPECT_TRUE(s.cancelled);
  EXPECT_EQ(asked, 1);
}

TEST_F(Saving, JpegKeepsTheCameraDataWithAFreshThumbnail) {
  SaveRequest r;
  // The chosen path has no extension, so the result is read back from s.path rather than from a
  // guessed name.
  r.chosen_path = dir.filePath("framed");
  r.jpeg_quality = 0;  // counts as 1
  const SaveResult s = SaveEditResult(canvas, {}, r);
  ASSERT_TRUE(s.ok) << s.error.toStdString();
  const MetadataResult m = ReadMetadata(s.path);
  EXPECT_EQ(m.metadata.make, "Velmora Camera");
  EXPECT_EQ(m.metadata.model, "FF-1");
  EXPECT_EQ(m.metadata.date_time_original, "2021:06:05 10:11:12");
  // The source photo's EXIF fields are carried over and a new thumbnail is embedded, which the
  // test expects to be 160 pixels wide.
  EXPECT_TRUE(m.metadata.has_thumbnail);
  EXPECT_EQ(ReadExifThumbnail(s.path).width(), 160);
}

TEST_F(Saving, SnapshotGetsItsOwnFieldsAndTheClocksDate) {
  FunCanvas snap;
  QImage frame(640, 480, QImage::Format_RGB32);
  frame.fill(qRgb(30, 60, 90));
  LoadRequest lr;
  lr.mode = LoadMode::kFrame;
  lr.target_override = {640, 480};
  // The picture comes from memory and its path names no file on disk. The save therefore fills
  // description, make, software and both dates from the request.
  ASSERT_TRUE(snap.LoadPicture(frame, dir.filePath("snapshot.jpg"), lr).ok);  // no such file
  SaveRequest r;
  r.chosen_path = dir.filePath("Snapshot.jpg");
  r.camera_name = "Test Cam";
  // Both the original and the digitized date come from r.now, in EXIF's colon-separated form.
  r.now = QDateTime(QDate(2026, 12, 12), QTime(20, 30, 5));
  const SaveResult s = SaveEditResult(snap, {}, r);
  ASSERT_TRUE(s.ok) << s.error.toStdString();
  const MetadataResult m = ReadMetadata(s.path);
  EXPECT_EQ(m.metadata.image_description, "Snapshot picture");
  EXPECT_EQ(m.metadata.make, "Test Cam");
  EXPECT_EQ(m.metadata.software, "Velmora 2.0");
  EXPECT_EQ(m.metadata.date_time_original, "2026:12:12 20:30:05");
  EXPECT_EQ(m.metadata.date_time_digitized, "2026:12:12 20:30:05");
  EXPECT_TRUE(m.metadata.has_thumbnail);
}

TEST_F(Saving, TextLandsAtTheViewToPictureScale) {
  FunCanvas white;
  QImage blank(800, 600, QImage::Format_RGB32);
  blank.fill(Qt::white);
  LoadRequest lr;
  lr.mode = LoadMode::kFull;
  ASSERT_TRUE(white.LoadPicture(blank, "w.jpg", lr).ok);
  TextObject t;
  t.text = "I";
  t.size = 12;
  t.format = Format();
  // (100, 50) in the 492-pixel view of the 800-pixel canvas.
  t.position = ViewToCanvas({100, 50}, {492, 369}, {800, 600});
  // ViewToCanvas scales (100, 50) by 800/492 and 600/369. That gives 162.6 and 81.3, which round
  // to (163, 81).
  EXPECT_EQ(t.position, QPoint(163, 81));
  const QImage out = ComposeFunFrame(white, {t});
  // The ink starts right of and below (163, 81), within the 20-pixel font's box, and nowhere
  // above or left of it.
  QRect ink;
  // Gathers the bounding box of every pixel whose red is below half, which is the drawn letter on
  // white.
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) {
      if (qRed(out.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    }
  }
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GE(ink.left(), 163);
  EXPECT_LE(ink.left(), 163 + 8);
  EXPECT_GE(ink.top(), 81);
  EXPECT_LE(ink.bottom(), 81 + 24);
}

TEST_F(Saving, FailedWriteLeavesTheCanvasEditable) {
  // The layer list is copied before the failed save so it can be compared afterwards.
  const std::vector<CanvasLayer> before = canvas.layers();
  SaveRequest r;
  r.chosen_path = dir.filePath("no/such/folder/out.jpg");
  const SaveResult s = SaveEditResult(canvas, {}, r);
  EXPECT_FALSE(s.ok);
  // The error message names the file that could not be written.
  EXPECT_TRUE(s.error.contains("out.jpg")) << s.error.toStdString();
  EXPECT_TRUE(canvas.layers() == before);
  EXPECT_EQ(canvas.layer_count(), 3);
}

TEST_F(Saving, MaskedPhotoIsWhiteAndOverhangIsCutButPrintedWhole) {
  QImage black(400, 300, QImage::Format_RGB32);
  black.fill(Qt::black);
  const QString mask = dir.filePath("mask.png");
  ASSERT_TRUE(black.save(mask));
  // A wholly black mask is dropped, given the 492x369 view of the 800x600 canvas. The masked photo
  // then saves as white.
  ASSERT_TRUE(canvas.DropResource(ResourceKind::kMask, mask, {}, {492, 369}).ok);
  QImage art(100, 50, QImage::Format_ARGB32);
  art.fill(qRgba(255, 0, 0, 255));
  const QString art_path = dir.filePath("art.png");
  ASSERT_TRUE(art.save(art_path));
  ASSERT_TRUE(canvas.DropResource(ResourceKind::kArtwork, art_path, {}, {492, 369}).ok);
  // The 100x50 artwork's box now runs from x 750 to 850, 50 pixels past the canvas. The saved
  // flatten cuts it at 800, while the printed flatten grows to 850 wide.
  ASSERT_TRUE(canvas.AcceptLayerGesture(3, {750, 100}, {100, 50}, 0));
  const QImage saved = canvas.Flatten(false);
  EXPECT_EQ(saved.size(), QSize(800, 600));
  EXPECT_EQ(saved.pixel(400, 400), qRgb(255, 255, 255));
  EXPECT_EQ(saved.pixel(799, 120), qRgb(255, 0, 0));
  const QImage printed = canvas.Flatten(true);
  EXPECT_EQ(printed.size(), QSize(850, 600));
  // Fitting 850x600 into the 1000x1000 page scales by 1000/850, giving 706 high. Centring puts
  // (1000 - 706) / 2 = 147 above.
  EXPECT_EQ(PrintPlacement({850, 600}, QRect(0, 0, 1000, 1000)), QRect(0, 147, 1000, 706));
}

}  // namespace
}  // namespace velmora
