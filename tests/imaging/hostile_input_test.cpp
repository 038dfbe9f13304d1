// Files made to hurt: headers that claim huge sizes, videos dressed as photos, EXIF blocks the
// metadata library cannot write back whole, two edits of one file at once, full disks.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <exiv2/exiv2.hpp>
#include <thread>

#include "imaging/codec.h"
#include "imaging/file_write.h"
#include "imaging/formats.h"
#include "imaging/lossless.h"
#include "imaging/metadata.h"
#include "imaging_fixtures.h"
#include "test_util.h"

namespace velmora {
namespace {

using test::MakePicture;
using test::ReadFile;
using test::WriteFile;
using test::WriteJpeg;

// Gives each test a temporary folder that QTemporaryDir removes with the fixture; unlike
// CodecTest, it runs no imaging set-up.
class HostileInputTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

// A small QuickTime/MP4 file: an "ftyp" box with video brands, then a "moov" box.
QByteArray Mp4Header() {
  QByteArray bytes;
  // Appends one box: a four-byte big-endian size that counts the 8-byte header, the four-letter
  // type, then the body. The ftyp body has 16 bytes, so its size is 24; moov's size is 72.
  auto box = [&](const char* type, const QByteArray& body) {
    const quint32 size = quint32(8 + body.size());
    bytes += char(size >> 24);
    bytes += char(size >> 16);
    bytes += char(size >> 8);
    bytes += char(size);
    bytes += type;
    bytes += body;
  };
  // A 16-byte body: the major brand, a zero minor version, then two compatible brands.
  box("ftyp", QByteArray("isom") + QByteArray(4, '\0') + "isommp41");
  box("moov", QByteArray(64, '\x01'));
  return bytes;
}

QByteArray AviHeader() {
  // 68 bytes in all: the RIFF tag, a size field, the AVI form type and a LIST tag, then zero
  // padding.
  return QByteArray("RIFF") + QByteArray("\x40\0\0\0", 4) + "AVI LIST" + QByteArray(52, '\0');
}

// A JPEG whose only marker segments say it is `width` x `height` pixels: no pixel data at all.
QByteArray JpegClaimingSize(int width, int height) {
  // In the frame header the size is written height first, then width, each as two big-endian
  // bytes, so no claim can exceed 65535.
  QByteArray sof("\xFF\xC0\0\x11\x08", 5);
  sof += char(height >> 8);
  sof += char(height);
  sof += char(width >> 8);
  sof += char(width);
  sof += QByteArray("\x03\x01\x22\0\x02\x11\x01\x03\x11\x01", 10);
  QByteArray dqt("\xFF\xDB\0\x43\0", 5);
  dqt += QByteArray(64, '\x01');
  QByteArray huffman;
  for (int table : {0x00, 0x10, 0x01, 0x11}) {
    huffman += QByteArray("\xFF\xC4\0\x14", 4);
    huffman += char(table);
    huffman += QByteArray("\x01", 1) + QByteArray(15, '\0') + QByteArray(1, '\0');
  }
  // The 100 zero bytes after the scan header stand in the place of entropy-coded data and are far
  // too few for the claimed size; only the markers describe the picture.
  QByteArray sos("\xFF\xDA\0\x0C\x03\x01\0\x02\x11\x03\x11\0\x3F\0", 14);
  return QByteArray("\xFF\xD8", 2) + dqt + sof + huffman + sos + QByteArray(100, '\0') +
         QByteArray("\xFF\xD9", 2);
}

// TIFF structure of an EXIF block, little-endian: IFD0 with Make, IFD1 with XResolution, and a
// third IFD with Software. Cameras do write such chains; the metadata library reads the third
// IFD but cannot write it back.
QByteArray ExifWithThirdIfd() {
  // u16 and u32 copy the value's bytes in the machine's own byte order, which agrees with the II
  // header on little-endian hosts.
  auto u16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
  auto u32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
  // The TIFF header: byte order, magic, then offset 8 for IFD0.
  QByteArray tiff = QByteArray("II*\0", 4) + u32(8);
  // IFD0 at 8: one entry (Make, ASCII, 6 bytes at 26), next IFD at 32.
  tiff += u16(1) + u16(0x010F) + u16(2) + u32(6) + u32(26) + u32(32) + QByteArray("Canon\0", 6);
  // IFD1 at 32: XResolution (RATIONAL at 50), next IFD at 58.
  tiff += u16(1) + u16(0x011A) + u16(5) + u32(1) + u32(50) + u32(58) + u32(72) + u32(1);
  // IFD2 at 58: Software (ASCII, 8 bytes at 76), no next.
  tiff += u16(1) + u16(0x0131) + u16(2) + u32(8) + u32(76) + u32(0) + QByteArray("Second\0\0", 8);
  return tiff;
}

// `jpeg` with an EXIF segment holding `tiff` inserted after SOI.
QByteArray WithExifSegment(const QByteArray& jpeg, const QByteArray& tiff) {
  // The length counts its own two bytes and the six-byte Exif identifier: the 26-byte block in the
  // huge-size test gives 34. The quint16 cast keeps only the low 16 bits of a larger sum.
  const quint16 length = quint16(tiff.size() + 8);
  QByteArray segment("\xFF\xE1", 2);
  segment += char(length >> 8);
  segment += char(length);
  segment += QByteArray("Exif\0\0", 6) + tiff;
  // The segment goes right after the two SOI bytes.
  return jpeg.left(2) + segment + jpeg.mid(2);
}

TEST_F(HostileInputTest, ContentDecidesWhatAFileIs) {
  struct Case {
    QByteArray head;
    const char* name;
    ContentKind kind;
  };
  // Content decides in every case: a PNG signature named .jpg is PNG, video containers named .jpg
  // or .heic are kNotPhoto, and text is kUnknown. The same seven bytes count as kByExtension only
  // under x.tga; named x.jpg, they are kUnknown.
  const Case cases[] = {
      {QByteArray("\xFF\xD8\xFF\xE0", 4), "x.png", ContentKind::kJpeg},
      {QByteArray("\x89PNG\r\n\x1A\n", 8), "x.jpg", ContentKind::kPng},
      {QByteArray("II*\0\x10\0\0\0CR", 10), "x.cr2", ContentKind::kCr2},
      {QByteArray("MM\0*", 4), "x.nef", ContentKind::kTiff},
      {QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16), "x.jpg", ContentKind::kWebp},
      {QByteArray("\0\0\0\x18"
                  "ftypheic\0\0\0\0mif1heic",
                  24),
       "x.jpg", ContentKind::kHeif},
      {QByteArray("\0\0\0\x1C"
                  "ftypavif\0\0\0\0avifmif1miaf",
                  28),
       "x", ContentKind::kAvif},
      {Mp4Header(), "x.jpg", ContentKind::kNotPhoto},
      {QByteArray("\0\0\0\x14"
                  "ftypqt  \0\0\0\0qt  ",
                  20),
       "x.heic", ContentKind::kNotPhoto},
      {QByteArray("\0\0\0\x08wide\0\0\0\0mdat", 16), "x.jpg", ContentKind::kNotPhoto},
      {AviHeader(), "x.jpg", ContentKind::kNotPhoto},
      {QByteArray("\x1A\x45\xDF\xA3\x01", 5), "x.jpg", ContentKind::kNotPhoto},
      {QByteArray("not a photo"), "x.jpg", ContentKind::kUnknown},
      {QByteArray("\0\0\x02\0\0\0\0", 7), "x.tga", ContentKind::kByExtension},
      {QByteArray("\0\0\x02\0\0\0\0", 7), "x.jpg", ContentKind::kUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(c.head.toHex().toStdString());
    // IdentifyContent works from the given head bytes and the name alone.
    EXPECT_EQ(IdentifyContent(c.head, QString::fromLatin1(c.name)).kind, c.kind);
  }
}

TEST_F(HostileInputTest, VideosAndUnknownFilesAreRefusedAsNotAPhoto) {
  // Both videos are named .jpg, so the name alone would suggest a photo.
  const QString mp4 = WriteFile(Path("clip.jpg"), Mp4Header());
  const QString avi = WriteFile(Path("movie.jpg"), AviHeader());
  for (const QString& path : {mp4, avi}) {
    SCOPED_TRACE(path.toStdString());
    const QByteArray before = ReadFile(path);
    // Every entry point, from reading metadata to lossless rotation, must refuse, and the file's
    // bytes must be unchanged afterwards.
    const MetadataResult meta = ReadMetadata(path);
    EXPECT_TRUE(meta.error.contains("not a photo (")) << meta.error.toStdString();
    EXPECT_TRUE(DecodeImage(path).error.contains("not a photo"))
        << DecodeImage(path).error.toStdString();
    QString error;
    EXPECT_FALSE(ReadImageSize(path, &error));
    EXPECT_TRUE(error.contains("not a photo"));
    EXPECT_FALSE(WriteShootingDate(path, "2020:01:01 00:00:00", {}, &error));
    EXPECT_TRUE(error.contains("not a photo")) << error.toStdString();
    EXPECT_FALSE(RemoveExif(path, {}, &error));
    EXPECT_FALSE(LosslessRotateJpeg(path, 90).ok);
    // CopyMetadata is asked to copy from the video into a fresh JPEG in memory; it must refuse and
    // give the reason.
    QByteArray copy = EncodeJpeg(MakePicture(16, 16), 90);
    EXPECT_FALSE(CopyMetadata(path, &copy, {}, &error));
    EXPECT_TRUE(error.contains("not a photo")) << error.toStdString();
    EXPECT_EQ(ReadFile(path), before);
  }
}

TEST_F(HostileInputTest, HeifCameraDataIsReadFromItsExifBlockAlone) {
  // A HEIF made by libvips' own tool from a JPEG with a date and a position.
  const QString jpeg = WriteJpeg(Path("src.jpg"), MakePicture(64, 48), 90,
                                 [](Exiv2::ExifData& exif) { exif["Exif.Image.Make"] = "Apple"; });
  // 52° 22' 37.87" is 52 + 22/60 + 37.87/3600 = 52.377186 degrees, checked below to within 1e-5.
  ASSERT_TRUE(WriteGps(jpeg, {"N", {52, 22, 37.87}, "E", {4, 54, 12.58}}, {}, nullptr));
  ASSERT_TRUE(WriteShootingDate(jpeg, "2021:03:15 14:30:12", {}, nullptr));
  const QString heic = Path("phone.heic");
  int code = -1;
  test::Run("vips", {"copy", jpeg, heic + "[Q=50]"}, &code);
  // Skips when the vips tool has no HEIF encoder, shown by a non-zero exit code or a missing
  // output file.
  if (code != 0 || !QFileInfo::exists(heic)) GTEST_SKIP() << "no HEIF encoder here";
  // The output is first confirmed to be HEIF by its content, and only then is its metadata read.
  ASSERT_EQ(IdentifyFile(heic).kind, ContentKind::kHeif);
  const MetadataResult meta = ReadMetadata(heic);
  ASSERT_TRUE(meta.ok()) << meta.error.toStdString();
  EXPECT_FALSE(meta.damaged);
  EXPECT_EQ(meta.metadata.date_time_original, "2021:03:15 14:30:12");
  EXPECT_NEAR(meta.metadata.LatitudeDegrees(), 52.377186, 1e-5);
  // The size comes from the metadata and matches the 64 x 48 source.
  EXPECT_EQ(meta.metadata.image_size, QSize(64, 48));
}

TEST_F(HostileInputTest, HeadersClaimingHugeSizesAllocateNothing) {
  // Stored sideways, so that removing its EXIF means turning it first.
  QByteArray sideways("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 26);
  const QString path =
      WriteFile(Path("huge.jpg"), WithExifSegment(JpegClaimingSize(65000, 65000), sideways));
  const QByteArray before = ReadFile(path);
  // Run in a child with little address space: a path that tried to allocate the claimed
  // pixels or DCT blocks would fail there by running out of memory instead of refusing.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // 1536 MiB of address space (1536 << 20 bytes) is far below what 65000 x 65000 pixels need:
    // 4.225 billion pixels at three bytes each is about 12.7 GB.
    rlimit limit{1536ull << 20, 1536ull << 20};
    setrlimit(RLIMIT_AS, &limit);
    // Each failed expectation sets its own bit (1 for rotation, 2 for EXIF removal, 4 for
    // decoding), and the bits become the exit status, so a status of 6 means removal and decoding
    // both misbehaved.
    int failures = 0;
    const LosslessResult rotated = LosslessRotateJpeg(path, 90);
    if (rotated.ok || !rotated.error.contains("too large")) failures |= 1;
    QString error;
    if (RemoveExif(path, {}, &error) || !error.contains("too large")) failures |= 2;
    if (DecodeImage(path).ok()) failures |= 4;
    // _exit ends the forked child without running the destructors and exit handlers it copied from
    // the test process.
    _exit(failures);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // If the child died of a signal, for example a crash on a failed allocation, the test fails here
  // and reports the signal number.
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The refused edits left the file unchanged.
  EXPECT_EQ(ReadFile(path), before);
  // 65535 x 1 is accepted, while 70000 x 50000 and 20000 x 20000 (400 million pixels) are refused.
  EXPECT_EQ(PictureSizeProblem(65535, 1), QString());
  EXPECT_FALSE(PictureSizeProblem(70000, 50000).isEmpty());
  EXPECT_FALSE(PictureSizeProblem(20000, 20000).isEmpty());  // 400 MP
}

TEST_F(HostileInputTest, AnEditThatWouldLoseCameraDataIsRefused) {
  const QByteArray plain = EncodeJpeg(MakePicture(64, 48), 90);
  // The three-IFD EXIF block is placed after SOI of a plain JPEG; test::ExifTool confirms the
  // third IFD is present.
  const QString path = WriteFile(Path("chain.jpg"), WithExifSegment(plain, ExifWithThirdIfd()));
  ASSERT_EQ(test::ExifTool(path, "IFD2:Software"), "Second");
  const QByteArray before = ReadFile(path);
  QString error;
  // A date write would drop the IFD2 Software field, so it is refused, the error names the lost
  // field, and the file stays as it was.
  EXPECT_FALSE(WriteShootingDate(path, "2020:01:01 00:00:00", {}, &error));
  EXPECT_TRUE(error.contains("Exif.Image2.Software")) << error.toStdString();
  EXPECT_TRUE(error.contains("left as it is")) << error.toStdString();
  EXPECT_EQ(ReadFile(path), before);
  // A lossless turn that needs no change of the EXIF block carries the block as it is.
  EXPECT_TRUE(LosslessRotateJpeg(path, 90).ok);
  EXPECT_EQ(test::ExifTool(path, "IFD2:Software"), "Second");

  // A new picture made from it leaves such chains out on purpose, and is written whole.
  QByteArray copy = EncodeJpeg(MakePicture(32, 24), 90);
  QString lost;
  CopyMetadataOptions options;
  options.lost_fields = &lost;
  // lost_fields receives the names of dropped fields; it stays empty, and the make from IFD0 still
  // arrives in the copy.
  EXPECT_TRUE(CopyMetadata(path, &copy, options, &error)) << error.toStdString();
  EXPECT_TRUE(lost.isEmpty()) << lost.toStdString();
  EXPECT_EQ(ReadMetadataData(copy).metadata.make, "Canon");

  // An ordinary photo with a maker note is not refused: nothing is lost there.
  const QString canon =
      WriteJpeg(Path("canon.jpg"), MakePicture(64, 48), 90, [](Exiv2::ExifData& exif) {
        exif["Exif.Image.Make"] = "Canon";
        exif["Exif.Canon.OwnerName"] = "Someone";
        exif["Exif.CanonCs.Macro"] = uint16_t(2);
      });
  ASSERT_EQ(test::ExifTool(canon, "OwnerName"), "Someone");
  EXPECT_TRUE(WriteShootingDate(canon, "2020:01:01 00:00:00", {}, &error)) << error.toStdString();
}

TEST_F(HostileInputTest, TwoExifBlocksAreNotHalfChanged) {
  const QString source = WriteJpeg(Path("one.jpg"), MakePicture(64, 48), 90);
  ASSERT_TRUE(WriteShootingDate(source, "2019:05:05 05:05:05", {}, nullptr));
  const QByteArray bytes = ReadFile(source);
  // A second copy of the EXIF segment right after the first.
  const int start = bytes.indexOf(QByteArray("\xFF\xE1", 2));
  ASSERT_GT(start, 0);
  // The segment length is big-endian and counts its own two bytes, so the whole segment is 2 +
  // length bytes from the marker: a length of 256 means 258 bytes.
  const int length = (uchar(bytes[start + 2]) << 8) | uchar(bytes[start + 3]);
  const QByteArray segment = bytes.mid(start, 2 + length);
  const QByteArray twice = bytes.left(start + 2 + length) + segment + bytes.mid(start + 2 + length);
  const QString path = WriteFile(Path("two.jpg"), twice);
  QString error;
  // With two EXIF blocks the write is refused rather than changing only one of them, and the file
  // stays byte for byte the same.
  EXPECT_FALSE(WriteShootingDate(path, "2020:01:01 00:00:00", {}, &error));
  EXPECT_TRUE(error.contains("more than one EXIF block")) << error.toStdString();
  EXPECT_EQ(ReadFile(path), twice);
}

TEST_F(HostileInputTest, TwoEditsOfOneFileAtOnceBothArrive) {
  // Eight rounds, each on a new file, give the two threads repeated chances to overlap.
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    const QString path =
        WriteJpeg(Path(QStringLiteral("both%1.jpg").arg(round)), MakePicture(64, 48), 90);
    // One thread turns the photo a quarter turn while the other writes the date into the same
    // file.
    std::thread rotate([&] { EXPECT_TRUE(LosslessRotateJpeg(path, 90).ok); });
    std::thread date([&] {
      QString error;
      EXPECT_TRUE(WriteShootingDate(path, "2001:02:03 04:05:06", {}, &error))
          << error.toStdString();
    });
    rotate.join();
    date.join();
    // Both edits must be present afterwards: the date, and the 64 x 48 picture now standing as 48
    // x 64.
    EXPECT_EQ(ReadMetadata(path).metadata.date_time_original, "2001:02:03 04:05:06");
    EXPECT_EQ(ReadImageSize(path), QSize(48, 64));
  }
}

TEST_F(HostileInputTest, OutputsNeverGoThroughLinksAndNeverReplaceWhatAppeared) {
  // A link named like an output points at an unrelated file that must survive.
  const QString victim = WriteFile(Path("victim.txt"), "keep me");
  const QString link = Path("out.jpg");
  ASSERT_TRUE(QFile::link(victim, link));
  const QString dangling = Path("dangling.jpg");
  // A dangling link into a folder that does not exist.
  ASSERT_TRUE(QFile::link(Path("elsewhere/created.jpg"), dangling));

  // A dangling link counts as taken; with kKeep, the write reports the path as existing and
  // creates nothing through the link.
  EXPECT_TRUE(PathTaken(dangling));
  OutputWrite keep = WriteOutputFile(dangling, "new", ExistingOutput::kKeep);
  EXPECT_TRUE(keep.existed);
  EXPECT_FALSE(QFileInfo::exists(Path("elsewhere/created.jpg")));

  // kReplace replaces the link itself with a regular file holding the new bytes, and leaves the
  // file it pointed at as it was.
  OutputWrite replaced = WriteOutputFile(link, "new", ExistingOutput::kReplace);
  EXPECT_TRUE(replaced.ok) << replaced.error.toStdString();
  EXPECT_EQ(ReadFile(victim), "keep me");
  EXPECT_FALSE(QFileInfo(link).isSymLink());
  EXPECT_EQ(ReadFile(link), "new");

  // An in-place change of a file the user named follows its link.
  const QString named = Path("named.jpg");
  ASSERT_TRUE(QFile::link(victim, named));
  // WriteFileAtomically changes the file behind the link and leaves the link in place.
  EXPECT_TRUE(WriteFileAtomically(named, "changed", nullptr));
  EXPECT_EQ(ReadFile(victim), "changed");
  EXPECT_TRUE(QFileInfo(named).isSymLink());

  // With kKeep, a second write to an existing path reports that it exists and keeps the first
  // content.
  const OutputWrite fresh = WriteOutputFile(Path("fresh.jpg"), "one", ExistingOutput::kKeep);
  EXPECT_TRUE(fresh.ok);
  const OutputWrite second = WriteOutputFile(Path("fresh.jpg"), "two", ExistingOutput::kKeep);
  EXPECT_TRUE(second.existed);
  EXPECT_EQ(ReadFile(Path("fresh.jpg")), "one");
  // No hidden temporary files matching .*.jpg.* remain in the folder.
  EXPECT_TRUE(QDir(dir_.path()).entryList({".*.jpg.*"}, QDir::Hidden | QDir::Files).isEmpty());
}

TEST_F(HostileInputTest, AWriteBeyondTheFileSizeLimitFailsWithTheSystemsReason) {
  const QString path = WriteFile(Path("limited.jpg"), "old");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // SIGXFSZ would otherwise kill the child when the write crossed the limit; with it ignored,
    // the write fails with an error that can be reported.
    signal(SIGXFSZ, SIG_IGN);
    // A 4096-byte file size limit, against a write of 100000 bytes.
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    QString error;
    const bool ok = WriteFileAtomically(path, QByteArray(100000, 'x'), &error);
    // Success needs a failed write, the system's text for the error, and the path at the start of
    // the message; the child then exits with status 0.
    _exit(!ok && error.contains("File too large") && error.startsWith(path) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The old content and the absence of hidden temporary files show that the failed write left
  // nothing behind.
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_TRUE(QDir(dir_.path()).entryList({".*"}, QDir::Hidden | QDir::Files).isEmpty());
  // SystemReason turns an errno value into the system's message.
  EXPECT_EQ(SystemReason(ENOSPC), "No space left on device");
}

TEST_F(HostileInputTest, EveryErrorNamesItsOwnFileAndReasonWithSeveralWorkers) {
  const QByteArray good = EncodeJpeg(MakePicture(64, 48), 90);
  QStringList broken;
  // Six broken files, two of each kind chosen by i % 3: half a JPEG, a PNG signature followed by
  // junk, and a HEIF ftyp followed by junk. Files 1 and 4 are named .png, the rest .jpg.
  for (int i = 0; i < 6; ++i) {
    QByteArray bytes;
    switch (i % 3) {
      case 0:
        bytes = good.left(good.size() / 2);  // truncated JPEG
        break;
      case 1:
        bytes = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(40, '\x07');  // broken PNG
        break;
      default:
        bytes = QByteArray(
                    "\0\0\0\x18"
                    "ftypheic\0\0\0\0mif1heic",
                    24) +
                QByteArray(64, 'z');
        break;
    }
    broken << WriteFile(Path(QStringLiteral("broken%1.%2").arg(i).arg(i % 3 == 1 ? "png" : "jpg")),
                        bytes);
  }
  for (int round = 0; round < 3; ++round) {
    // Each thread writes only its own slot, so the vector needs no lock.
    std::vector<QString> errors(broken.size());
    std::vector<std::thread> threads;
    for (int i = 0; i < broken.size(); ++i) {
      // One thread per file decodes all six at once, and this is repeated for three rounds.
      threads.emplace_back([&, i] { errors[i] = DecodeImage(broken[i]).error; });
    }
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < broken.size(); ++i) {
      SCOPED_TRACE(errors[i].toStdString());
      // Each message must start with its own full path and ": ", and must not name any other file,
      // which would show messages mixing between threads.
      EXPECT_TRUE(errors[i].startsWith(broken[i] + ": "));
      for (int j = 0; j < broken.size(); ++j) {
        if (j != i) {
          EXPECT_FALSE(errors[i].contains(QFileInfo(broken[j]).fileName()));
        }
      }
    }
  }
}

}  // namespace
}  // namespace velmora
