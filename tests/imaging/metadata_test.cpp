#include "imaging/metadata.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent/QtConcurrent>
#include <exiv2/exiv2.hpp>

#include "imaging/codec.h"
#include "imaging/imaging_init.h"
#include "imaging/resample.h"
#include "imaging_fixtures.h"
#include "test_util.h"

namespace velmora {
namespace {

using test::ExifTool;
using test::MakePicture;

void SetXp(Exiv2::ExifData& exif, const char* key, const QString& text) {
  std::vector<uint8_t> bytes;
  for (QChar c : text) {
    bytes.push_back(uint8_t(c.unicode() & 0xFF));
    bytes.push_back(uint8_t(c.unicode() >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  Exiv2::DataValue v(Exiv2::unsignedByte);
  v.read(bytes.data(), long(bytes.size()), Exiv2::littleEndian);
  exif[key].setValue(&v);
}

// A camera-like EXIF block.
void CameraExif(Exiv2::ExifData& exif) {
  exif["Exif.Image.ImageDescription"] = "Harbour at dusk";
  exif["Exif.Image.Make"] = "Canon";
  exif["Exif.Image.Model"] = "Canon EOS 5D";
  exif["Exif.Image.Orientation"] = uint16_t(1);
  exif["Exif.Image.XResolution"] = Exiv2::URational(72, 1);
  exif["Exif.Image.YResolution"] = Exiv2::URational(300, 1);
  exif["Exif.Image.Software"] = "Firmware 1.1";
  exif["Exif.Image.DateTime"] = "2009:08:02 10:00:00";
  exif["Exif.Image.Copyright"] = "A. Photographer";
  exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 125);
  exif["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
  exif["Exif.Photo.ExposureProgram"] = uint16_t(2);
  exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(400);
  Exiv2::DataValue version(Exiv2::undefined);
  version.read(reinterpret_cast<const Exiv2::byte*>("0230"), 4, Exiv2::littleEndian);
  exif["Exif.Photo.ExifVersion"].setValue(&version);
  exif["Exif.Photo.DateTimeOriginal"] = "2009:08:01 07:05:30";
  exif["Exif.Photo.DateTimeDigitized"] = "2009:08:01 07:05:31";
  exif["Exif.Photo.ShutterSpeedValue"] = Exiv2::Rational(6965784, 1000000);
  exif["Exif.Photo.ApertureValue"] = Exiv2::URational(2970854, 1000000);
  exif["Exif.Photo.SubjectDistance"] = Exiv2::URational(35, 10);
  exif["Exif.Photo.Flash"] = uint16_t(16);
  exif["Exif.Photo.FocalLength"] = Exiv2::URational(50, 1);
  exif["Exif.Photo.ColorSpace"] = uint16_t(1);
  exif["Exif.Photo.PixelXDimension"] = uint32_t(64);
  exif["Exif.Photo.PixelYDimension"] = uint32_t(48);
  SetXp(exif, "Exif.Image.XPTitle", "Haven");
  SetXp(exif, "Exif.Image.XPComment", QString::fromUtf8("Überfahrt"));
  SetXp(exif, "Exif.Image.XPAuthor", "Me");
  SetXp(exif, "Exif.Image.XPKeywords", "sea;boat");
  SetXp(exif, "Exif.Image.XPSubject", "Trip");
  exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
  Exiv2::URationalValue lat;
  lat.read("52/1 22/1 37869/1000");
  exif["Exif.GPSInfo.GPSLatitude"].setValue(&lat);
  exif["Exif.GPSInfo.GPSLongitudeRef"] = "W";
  Exiv2::URationalValue lon;
  lon.read("4/1 54/1 12/1");
  exif["Exif.GPSInfo.GPSLongitude"].setValue(&lon);
  exif["Exif.GPSInfo.GPSAltitude"] = Exiv2::URational(125, 10);
}

class MetadataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitImaging());
    ASSERT_TRUE(dir_.isValid());
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QString CameraPhoto(const QString& name, int w = 64, int h = 48) {
    return test::WriteJpeg(Path(name), MakePicture(w, h), 90, CameraExif);
  }
  QTemporaryDir dir_;
};

// The bytes of a JPEG after its APPn and comment segments: the image data.
QByteArray ImageData(const QByteArray& jpeg) {
  int pos = 2;
  while (pos + 4 <= jpeg.size() && uchar(jpeg[pos]) == 0xFF &&
         ((uchar(jpeg[pos + 1]) & 0xF0) == 0xE0 || uchar(jpeg[pos + 1]) == 0xFE)) {
    pos += 2 + ((uchar(jpeg[pos + 2]) << 8) | uchar(jpeg[pos + 3]));
  }
  return jpeg.mid(pos);
}

TEST_F(MetadataTest, ReadsTheViewerFields) {
  const MetadataResult r = ReadMetadata(CameraPhoto("camera.jpg"));
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_FALSE(r.damaged);
  const PhotoMetadata& m = r.metadata;
  EXPECT_TRUE(m.has_exif);
  EXPECT_FALSE(m.has_thumbnail);
  EXPECT_EQ(m.image_description, "Harbour at dusk");
  EXPECT_EQ(m.make, "Canon");
  EXPECT_EQ(m.model, "Canon EOS 5D");
  EXPECT_EQ(m.orientation, 1);
  EXPECT_EQ(m.x_resolution, 72);
  EXPECT_EQ(m.y_resolution, 300);
  EXPECT_EQ(m.software, "Firmware 1.1");
  EXPECT_EQ(m.date_time, "2009:08:02 10:00:00");
  EXPECT_EQ(m.date_time_original, "2009:08:01 07:05:30");
  EXPECT_EQ(m.date_time_digitized, "2009:08:01 07:05:31");
  EXPECT_EQ(m.copyright, "A. Photographer");
  EXPECT_DOUBLE_EQ(m.exposure_time, 0.008);
  EXPECT_DOUBLE_EQ(m.f_number, 2.8);
  EXPECT_EQ(m.exposure_program, 2);
  EXPECT_EQ(m.iso, 400);
  EXPECT_EQ(m.exif_version, "0230");
  EXPECT_DOUBLE_EQ(m.shutter_speed_value, 6.965784);
  EXPECT_DOUBLE_EQ(m.aperture_value, 2.970854);
  EXPECT_DOUBLE_EQ(m.subject_distance, 3.5);
  EXPECT_EQ(m.flash, 16);
  EXPECT_DOUBLE_EQ(m.focal_length, 50);
  EXPECT_EQ(m.color_space, 1);
  EXPECT_EQ(m.pixel_x_dimension, 64);
  EXPECT_EQ(m.xp_title, "Haven");
  EXPECT_EQ(m.xp_comment, QString::fromUtf8("Überfahrt"));
  EXPECT_EQ(m.xp_author, "Me");
  EXPECT_EQ(m.xp_keywords, "sea;boat");
  EXPECT_EQ(m.xp_subject, "Trip");
  EXPECT_TRUE(m.has_gps_ifd);
  EXPECT_TRUE(m.HasGpsPosition());
  EXPECT_EQ(m.gps_latitude_ref, "N");
  EXPECT_DOUBLE_EQ(m.gps_latitude[2], 37.869);
  EXPECT_NEAR(m.LatitudeDegrees(), 52.3771858, 1e-6);
  EXPECT_NEAR(m.LongitudeDegrees(), -(4 + 54 / 60.0 + 12 / 3600.0), 1e-9);
  EXPECT_DOUBLE_EQ(m.gps_altitude, 12.5);
  EXPECT_EQ(m.image_size, QSize(64, 48));
}

TEST_F(MetadataTest, PhotosWithoutExifReadAsAbsent) {
  test::WriteJpeg(Path("bare.jpg"), MakePicture(20, 10));
  ASSERT_TRUE(EncodeImage(MakePicture(20, 10), Path("bare.bmp"), 90, nullptr));
  test::WriteFile(Path("text.jpg"), "no picture here");
  // A file that is no photo at all is refused, whatever its name says.
  EXPECT_TRUE(ReadMetadata(Path("text.jpg")).error.contains("text.jpg: not a photo"));
  for (const char* name : {"bare.jpg", "bare.bmp"}) {
    SCOPED_TRACE(name);
    const MetadataResult r = ReadMetadata(Path(name));
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_FALSE(r.damaged);
    EXPECT_FALSE(r.metadata.has_exif);
    EXPECT_EQ(r.metadata.f_number, -1);
    EXPECT_EQ(r.metadata.flash, -1);
    EXPECT_TRUE(r.metadata.make.isEmpty());
    EXPECT_FALSE(r.metadata.HasGpsPosition());
  }
  EXPECT_FALSE(ReadMetadata(Path("missing.jpg")).ok());
}

// A JPEG with an XMP segment holding `xml` put in front of its other segments.
QByteArray WithXmpSegment(QByteArray jpeg, const QByteArray& xml) {
  const QByteArray packet = QByteArray("http://ns.adobe.com/xap/1.0/", 29) + xml;
  QByteArray segment("\xFF\xE1", 2);
  segment += char((packet.size() + 2) >> 8);
  segment += char((packet.size() + 2) & 0xFF);
  jpeg.insert(2, segment + packet);
  return jpeg;
}

TEST_F(MetadataTest, ReadsTheXmpDatesOfEveryFormatThatCarriesThem) {
  // Exports that dropped the camera data but kept the XMP: JPEG and PNG written by the metadata
  // library, HEIF made by libvips' own tool from a JPEG with a short packet.
  const QString jpeg = test::WriteJpeg(Path("export.jpg"), MakePicture(32, 24));
  ASSERT_TRUE(EncodeImage(MakePicture(32, 24), Path("export.png"), 90, nullptr));
  QStringList files = {jpeg, Path("export.png")};
  for (const QString& file : files) {
    auto image = Exiv2::ImageFactory::open(file.toStdString());
    image->readMetadata();
    image->xmpData()["Xmp.exif.DateTimeOriginal"] = "2021-03-15T14:30:12+01:00";
    image->xmpData()["Xmp.xmp.CreateDate"] = "2021-03-16T08:00";
    image->xmpData()["Xmp.photoshop.DateCreated"] = "2021-03-17";
    image->writeMetadata();
  }
  const QString heif_source = test::WriteFile(
      Path("heif_source.jpg"),
      WithXmpSegment(test::ReadFile(test::WriteJpeg(Path("plain.jpg"), MakePicture(32, 24))),
                     "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                     "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                     "rdf:about='' xmlns:exif='http://ns.adobe.com/exif/1.0/' "
                     "xmlns:xmp='http://ns.adobe.com/xap/1.0/' "
                     "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' "
                     "exif:DateTimeOriginal='2021-03-15T14:30:12+01:00' "
                     "xmp:CreateDate='2021-03-16T08:00' photoshop:DateCreated='2021-03-17'/>"
                     "</rdf:RDF></x:xmpmeta>"));
  int code = -1;
  test::Run("vips", {"copy", heif_source, Path("phone.heic") + "[Q=50]"}, &code);
  if (code == 0 && QFileInfo::exists(Path("phone.heic"))) files << Path("phone.heic");
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    const MetadataResult r = ReadMetadata(file);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_FALSE(r.damaged);
    EXPECT_EQ(r.metadata.xmp_date_time_original, "2021-03-15T14:30:12+01:00");
    EXPECT_EQ(r.metadata.xmp_create_date, "2021-03-16T08:00");
    EXPECT_EQ(r.metadata.xmp_date_created, "2021-03-17");
  }

  // A broken packet costs its dates, not the camera data; the photo counts as damaged, so that
  // an in-place edit refuses rather than drop the packet on writing.
  const MetadataResult broken = ReadMetadataData(WithXmpSegment(
      test::ReadFile(CameraPhoto("camera.jpg")), "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF"));
  ASSERT_TRUE(broken.ok()) << broken.error.toStdString();
  EXPECT_TRUE(broken.damaged);
  EXPECT_EQ(broken.metadata.date_time_original, "2009:08:01 07:05:30");
  EXPECT_TRUE(broken.metadata.xmp_create_date.isEmpty());
}

TEST_F(MetadataTest, ShootingDateChangesOnlyTheTwoDates) {
  const QString path = CameraPhoto("date.jpg");
  const QDateTime old_time(QDate(2005, 6, 7), QTime(8, 9, 10));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(old_time, QFileDevice::FileModificationTime));
  }
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  const QByteArray before = test::ReadFile(path);
  QString error;
  ASSERT_TRUE(WriteShootingDate(path, "2009:08:01 07:05:30", {.keep_mtime = true}, &error))
      << error.toStdString();
  EXPECT_EQ(ExifTool(path, "DateTimeOriginal"), "2009:08:01 07:05:30");
  EXPECT_EQ(ExifTool(path, "CreateDate"), "2009:08:01 07:05:30");  // DateTimeDigitized
  EXPECT_EQ(ExifTool(path, "ModifyDate"), "2009:08:02 10:00:00");  // DateTime untouched
  EXPECT_EQ(ExifTool(path, "Model"), "Canon EOS 5D");
  EXPECT_EQ(ExifTool(path, "XPComment"), QString::fromUtf8("Überfahrt"));
  EXPECT_EQ(ImageData(test::ReadFile(path)), ImageData(before));
  EXPECT_EQ(QFileInfo(path).lastModified(), old_time);
  EXPECT_EQ(QFile::permissions(path) & QFileDevice::Permissions(0x7077),
            QFileDevice::Permissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  // Without keep_mtime the file gets today's time.
  ASSERT_TRUE(WriteShootingDate(path, "2010:01:02 03:04:05", {}, &error));
  EXPECT_GT(QFileInfo(path).lastModified(), old_time.addYears(10));
  // A photo without any EXIF gets a block with the two dates.
  const QString bare = test::WriteJpeg(Path("bare.jpg"), MakePicture(20, 10));
  ASSERT_TRUE(WriteShootingDate(bare, "2001:02:03 04:05:06", {}, &error)) << error.toStdString();
  EXPECT_EQ(ReadMetadata(bare).metadata.date_time_original, "2001:02:03 04:05:06");
}

TEST_F(MetadataTest, WritersRefuseAndLeaveTheFileUntouched) {
  // Read-only photo.
  const QString readonly = CameraPhoto("ro.jpg");
  QFile::setPermissions(readonly, QFile::ReadOwner | QFile::ReadGroup);
  // A PNG: only JPEG files are changed in place.
  ASSERT_TRUE(EncodeImage(MakePicture(20, 10), Path("pic.png"), 90, nullptr));
  // Damaged EXIF blocks, made by breaking a good one in ways Exiv2 reports only in its log.
  const QByteArray good = test::ReadFile(CameraPhoto("good.jpg"));
  const int tiff = good.indexOf(QByteArray("MM\0*", 4)) >= 0 ? good.indexOf(QByteArray("MM\0*", 4))
                                                             : good.indexOf(QByteArray("II*\0", 4));
  ASSERT_GT(tiff, 0);
  const bool le = good[tiff] == 'I';
  auto u16 = [&](const QByteArray& b, int at) {
    const auto* p = reinterpret_cast<const uchar*>(b.constData()) + at;
    return le ? p[0] | (p[1] << 8) : (p[0] << 8) | p[1];
  };
  const int ifd0 = tiff + u16(good, le ? tiff + 4 : tiff + 6);  // low half of a small offset
  QByteArray many_entries = good;
  many_entries[ifd0] = '\x7F';
  many_entries[ifd0 + 1] = '\x7F';
  test::WriteFile(Path("many.jpg"), many_entries);
  QByteArray bad_offset = good;
  for (int k = 0; k < 4; ++k) bad_offset[ifd0 + 2 + 8 + k] = '\xFF';  // first entry's offset
  test::WriteFile(Path("offset.jpg"), bad_offset);
  QByteArray not_tiff = good;
  not_tiff[tiff] = 'X';
  test::WriteFile(Path("nottiff.jpg"), not_tiff);

  const struct {
    const char* name;
    const char* reason;
  } cases[] = {{"ro.jpg", "read-only"}, {"pic.png", "not a JPEG"},
               {"many.jpg", "damaged"}, {"offset.jpg", "damaged"},
               {"nottiff.jpg", "EXIF"}, {"missing.jpg", "does not exist"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Path(c.name);
    const QByteArray before = test::ReadFile(path);
    QString error;
    EXPECT_FALSE(WriteShootingDate(path, "2009:08:01 07:05:30", {}, &error));
    EXPECT_TRUE(error.contains(c.name) && error.contains(c.reason)) << error.toStdString();
    EXPECT_FALSE(WriteGps(path, GpsTags{}, {}, &error));
    EXPECT_FALSE(RebuildExifThumbnail(path, {}, {}, &error));
    EXPECT_FALSE(RemoveExif(path, {}, &error));
    EXPECT_EQ(test::ReadFile(path), before);
  }
  EXPECT_TRUE(ReadMetadata(Path("many.jpg")).damaged);
  EXPECT_TRUE(ReadMetadata(Path("nottiff.jpg")).damaged);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 6);  // no temporary files left
}

TEST_F(MetadataTest, RationalsAreNearestWithinTolerance) {
  const double values[] = {0,       12,        0.5,  24.48, 37.869140625, 55.085,
                           1.0 / 3, 59.999999, 1e-9, 151.0, 4294967.295};
  for (double v : values) {
    const auto [num, den] = ToRational(v);
    ASSERT_GT(den, 0u);
    EXPECT_NEAR(double(num) / den, v, 5e-9) << v;
  }
  EXPECT_EQ(ToRational(12), std::make_pair(12u, 1u));
  EXPECT_EQ(ToRational(0.5), std::make_pair(1u, 2u));
  EXPECT_EQ(ToRational(-3), std::make_pair(0u, 1u));
}

TEST_F(MetadataTest, GpsTagsAsTheLocatorWritesThem) {
  const QString path = CameraPhoto("gps.jpg");
  const QByteArray before = test::ReadFile(path);
  // -33.8568, 151.2153 split into degrees, minutes, seconds.
  GpsTags tags;
  tags.latitude_ref = "S";
  tags.latitude = {33, 51, 24.48};
  tags.longitude_ref = "E";
  tags.longitude = {151, 12, 55.085};
  QString error;
  ASSERT_TRUE(WriteGps(path, tags, {}, &error)) << error.toStdString();
  EXPECT_EQ(ExifTool(path, "GPSVersionID"), "2.2.0.0");
  EXPECT_EQ(ExifTool(path, "GPSLatitudeRef", true), "S");
  EXPECT_EQ(ExifTool(path, "GPSLongitudeRef", true), "E");
  EXPECT_NEAR(ExifTool(path, "GPSLatitude", true).toDouble(), -33.8568, 1e-7);
  // 55.085 seconds are those of 151.2153 held in single precision.
  EXPECT_NEAR(ExifTool(path, "GPSLongitude", true).toDouble(), 151.2153, 2e-6);
  EXPECT_EQ(ExifTool(path, "GPSTimeStamp"), "12:00:00");
  EXPECT_EQ(ExifTool(path, "GPSMapDatum"), "WGS 1984");
  EXPECT_EQ(ExifTool(path, "XPComment"), "GPS data added");
  EXPECT_EQ(ExifTool(path, "XPAuthor"), "Tarrow");
  EXPECT_EQ(ExifTool(path, "XPKeywords"), "GPS");
  EXPECT_EQ(ExifTool(path, "XPTitle"), "Haven");  // the photo's own tags stay
  EXPECT_EQ(ExifTool(path, "Make"), "Canon");
  EXPECT_EQ(ImageData(test::ReadFile(path)), ImageData(before));
  const PhotoMetadata m = ReadMetadata(path).metadata;
  EXPECT_NEAR(m.LatitudeDegrees(), -33.8568, 1e-9);
  EXPECT_NEAR(m.LongitudeDegrees(), 151.2153, 2e-6);
  EXPECT_NEAR(m.gps_latitude[2], 24.48, 5e-9);

  // The same on bytes about to become a copy.
  QByteArray copy = EncodeJpeg(MakePicture(30, 20), 85);
  tags.longitude_ref = "W";
  tags.longitude = {0, 7, 40.08};
  ASSERT_TRUE(ApplyGps(&copy, tags, &error)) << error.toStdString();
  const PhotoMetadata c = ReadMetadataData(copy).metadata;
  EXPECT_NEAR(c.LongitudeDegrees(), -0.1278, 1e-9);
  EXPECT_EQ(c.gps_version, "2.2.0.0");
  EXPECT_EQ(c.xp_author, "Tarrow");
}

TEST_F(MetadataTest, ThumbnailIs160WideWithResolution) {
  for (const QSize size : {QSize(400, 300), QSize(300, 400)}) {
    SCOPED_TRACE(size.width());
    const QString path = test::WriteJpeg(Path(QStringLiteral("t%1.jpg").arg(size.width())),
                                         MakePicture(size.width(), size.height()));
    const QByteArray before = test::ReadFile(path);
    QString error;
    ASSERT_TRUE(RebuildExifThumbnail(path, {}, {}, &error)) << error.toStdString();
    const QByteArray thumb = test::Run("exiftool", {"-b", "-ThumbnailImage", path});
    const QImage t = QImage::fromData(thumb, "JPEG");
    EXPECT_EQ(t.size(), QSize(160, size.width() == 400 ? 120 : 213));
    EXPECT_EQ(ExifTool(path, "IFD1:XResolution"), "72");
    EXPECT_EQ(ExifTool(path, "IFD1:ResolutionUnit"), "inches");
    EXPECT_EQ(ReadExifThumbnail(path).size(), t.size());
    EXPECT_TRUE(ReadMetadata(path).metadata.has_thumbnail);
    EXPECT_EQ(ImageData(test::ReadFile(path)), ImageData(before));
    // The thumbnail shows the picture: its top-left block is red.
    EXPECT_GT(qRed(t.pixel(5, 5)), 180);
    EXPECT_LT(qGreen(t.pixel(5, 5)), 80);
  }
  // From a given picture (the labeled output).
  QImage green(320, 200, QImage::Format_RGB32);
  green.fill(Qt::green);
  const QString path = CameraPhoto("given.jpg");
  ASSERT_TRUE(RebuildExifThumbnail(path, green, {}, nullptr));
  const QImage t = ReadExifThumbnail(path);
  EXPECT_EQ(t.size(), QSize(160, 100));
  EXPECT_GT(qGreen(t.pixel(80, 50)), 200);
}

TEST_F(MetadataTest, RemoveExifKeepsThePictureUpright) {
  const QImage upright = MakePicture(64, 48);
  // Stored sideways (turned counter-clockwise) with Orientation 6.
  const QString path =
      test::WriteJpeg(Path("side.jpg"), Rotate90(upright, 270), 95, [](Exiv2::ExifData& exif) {
        CameraExif(exif);
        exif["Exif.Image.Orientation"] = uint16_t(6);
      });
  QString error;
  bool trimmed = true;
  ASSERT_TRUE(RemoveExif(path, {}, &error, &trimmed)) << error.toStdString();
  EXPECT_FALSE(trimmed);  // 48 x 64 is whole blocks
  EXPECT_EQ(ExifTool(path, "EXIF:all"), "");
  EXPECT_FALSE(ReadMetadata(path).metadata.has_exif);
  const DecodeResult r = DecodeImage(path);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.image.size(), QSize(64, 48));
  EXPECT_LT(test::MeanDifference(r.image, upright), 4.0);

  // Upright 100 x 68: the partial blocks turned to the left edge are cut, and counted.
  const QString ragged = test::WriteJpeg(Path("ragged.jpg"), Rotate90(MakePicture(100, 68), 270),
                                         95, [](Exiv2::ExifData& exif) {
                                           CameraExif(exif);
                                           exif["Exif.Image.Orientation"] = uint16_t(6);
                                         });
  QSize cut;
  ASSERT_TRUE(RemoveExif(ragged, {}, &error, &trimmed, &cut)) << error.toStdString();
  EXPECT_TRUE(trimmed);
  EXPECT_EQ(cut, QSize(4, 0));
  EXPECT_EQ(DecodeImage(ragged).image.size(), QSize(96, 68));

  const QString plain = CameraPhoto("plain.jpg");
  const QByteArray before = test::ReadFile(plain);
  ASSERT_TRUE(RemoveExif(plain, {}, &error));
  EXPECT_EQ(ImageData(test::ReadFile(plain)), ImageData(before));
  EXPECT_EQ(ExifTool(plain, "Make"), "");
}

TEST_F(MetadataTest, CopyMetadataIntoANewPicture) {
  const QString source = test::WriteJpeg(Path("source.jpg"), Rotate90(MakePicture(64, 48), 270), 90,
                                         [](Exiv2::ExifData& exif) {
                                           CameraExif(exif);
                                           exif["Exif.Image.Orientation"] = uint16_t(6);
                                         });
  ASSERT_TRUE(RebuildExifThumbnail(source, {}, {}, nullptr));
  const QImage output = MakePicture(800, 480);
  QByteArray jpeg = EncodeJpeg(output, 85);
  CopyMetadataOptions options;
  options.new_size = output.size();
  options.thumbnail_from = output;
  QString error;
  ASSERT_TRUE(CopyMetadata(source, &jpeg, options, &error)) << error.toStdString();
  test::WriteFile(Path("out.jpg"), jpeg);
  const QString out = Path("out.jpg");
  EXPECT_EQ(ExifTool(out, "Make"), "Canon");
  EXPECT_EQ(ExifTool(out, "DateTimeOriginal"), "2009:08:01 07:05:30");
  EXPECT_EQ(ExifTool(out, "Orientation", true), "1");
  EXPECT_EQ(ExifTool(out, "ExifImageWidth"), "800");
  EXPECT_EQ(ExifTool(out, "ExifImageHeight"), "480");
  EXPECT_EQ(ExifTool(out, "GPSLatitudeRef", true), "N");
  EXPECT_EQ(ReadExifThumbnail(out).size(), QSize(160, 96));
  EXPECT_EQ(DecodeImage(out).image.size(), QSize(800, 480));  // no turn any more

  // Without a picture for it, the source's thumbnail (of the old picture) is dropped.
  QByteArray bare = EncodeJpeg(output, 85);
  ASSERT_TRUE(CopyMetadata(source, &bare, {}, &error));
  EXPECT_FALSE(ReadMetadataData(bare).metadata.has_thumbnail);
  EXPECT_EQ(ReadMetadataData(bare).metadata.make, "Canon");

  // A source without metadata leaves the bytes alone.
  const QString plain = test::WriteJpeg(Path("plain.jpg"), MakePicture(20, 10));
  QByteArray untouched = EncodeJpeg(output, 85);
  const QByteArray copy = untouched;
  ASSERT_TRUE(CopyMetadata(plain, &untouched, options, &error));
  EXPECT_EQ(untouched, copy);

  // SaveImage carries the EXIF into PNG and JPEG outputs.
  SaveOptions save;
  save.metadata_source = source;
  ASSERT_TRUE(SaveImage(output, Path("out.png"), save, &error)) << error.toStdString();
  EXPECT_EQ(ExifTool(Path("out.png"), "Model"), "Canon EOS 5D");
  EXPECT_EQ(ExifTool(Path("out.png"), "Orientation", true), "1");
  ASSERT_TRUE(SaveImage(output, Path("saved.jpg"), save, &error)) << error.toStdString();
  EXPECT_EQ(ExifTool(Path("saved.jpg"), "Model"), "Canon EOS 5D");
  EXPECT_EQ(ReadExifThumbnail(Path("saved.jpg")).size(), QSize(160, 96));
  ASSERT_TRUE(SaveImage(output, Path("saved.bmp"), save, &error)) << error.toStdString();
  EXPECT_EQ(DecodeImage(Path("saved.bmp")).image.size(), output.size());
}

TEST_F(MetadataTest, WritersRunInParallel) {
  QStringList paths;
  for (int i = 0; i < 8; ++i) paths << CameraPhoto(QStringLiteral("p%1.jpg").arg(i), 200, 150);
  const QList<bool> results = QtConcurrent::blockingMapped(paths, [](const QString& path) {
    QString error;
    for (int round = 0; round < 3; ++round) {
      if (!WriteShootingDate(path, "2012:12:12 12:12:12", {}, &error)) return false;
      if (!RebuildExifThumbnail(path, {}, {}, &error)) return false;
      if (ReadMetadata(path).metadata.date_time_original != "2012:12:12 12:12:12") return false;
    }
    return true;
  });
  for (bool ok : results) EXPECT_TRUE(ok);
}

TEST_F(MetadataTest, AKilledRewriteLeavesTheOldOrTheNewFile) {
  const QString helper = QCoreApplication::applicationDirPath() + "/imaging_rewrite_helper";
  ASSERT_TRUE(QFileInfo::exists(helper));
  const QString path = CameraPhoto("killed.jpg", 320, 240);
  ASSERT_TRUE(RebuildExifThumbnail(path, {}, {}, nullptr));
  for (int round = 0; round < 5; ++round) {
    QProcess process;
    process.start(helper, {path});
    ASSERT_TRUE(process.waitForReadyRead(10000)) << process.readAllStandardError().toStdString();
    QThread::msleep(20 + 37 * round);
    process.kill();
    process.waitForFinished(5000);
    SCOPED_TRACE(round);
    const DecodeResult r = DecodeImage(path);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(r.image.size() == QSize(320, 240) || r.image.size() == QSize(240, 320));
    const MetadataResult m = ReadMetadata(path);
    EXPECT_FALSE(m.damaged);
    EXPECT_EQ(m.metadata.make, "Canon");
    EXPECT_EQ(m.metadata.orientation, 1);
  }
}

}  // namespace
}  // namespace velmora
