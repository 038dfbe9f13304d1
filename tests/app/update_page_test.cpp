// The update page parser, version comparison, file names, addresses and the signature check.
#include "app/update_page.h"

#include <gtest/gtest.h>

#include "app/update_signature.h"
#include "core/ini_file.h"
#include "shell_fixture.h"
#include "tls_test_server.h"

namespace velmora {
namespace {

// The parser keeps the first value of each known mx name, trims surrounding spaces, turns &amp;
// into &, and accepts either quote style, upper or lower case tags, leading spaces and CR LF line
// ends. The page has eleven META lines but only eight count: the second mxVersion, the unknown
// name and the line whose CONTENT comes before NAME add nothing.
TEST(UpdatePageTest, ReadsTheNamedValuesOfTheMetaLines) {
  const QByteArray page =
      "<html><head>\n"
      "<META NAME=\"mxProduct\" CONTENT=\"Velmora\">\n"
      "  <meta name='mxClientSideName' content='velmora-2.0.0.67.deb'>\n"
      "<META NAME=\"mxVersion\" CONTENT=\" 2.0.0.67 \">\r\n"
      "<META NAME=\"mxDownload\" CONTENT=\"https://example.test/get?a=1&amp;b=2\">\n"
      "<META NAME=\"mxRunParameters\" CONTENT=\"/S\">\n"
      "<META NAME=\"mxAuthor\" CONTENT=\"Tarrow's team\">\n"
      "<META NAME=\"mxEmail\" CONTENT=\"support@example.test\">\n"
      "<META NAME=\"mxSignature\" CONTENT=\"c2lnbmF0dXJl\">\n"
      "<META NAME=\"mxVersion\" CONTENT=\"9.9\">\n"  // the first line of a name counts
      "<META NAME=\"mxUnknown\" CONTENT=\"x\">\n"
      "<META CONTENT=\"1\" NAME=\"mxProduct\">\n"  // name not first: not a value line
      "</head></html>\n";
  UpdatePage p = ParseUpdatePage(page);
  EXPECT_EQ(p.product, "Velmora");
  EXPECT_EQ(p.client_side_name, "velmora-2.0.0.67.deb");
  EXPECT_EQ(p.version, "2.0.0.67");
  // Because &amp; is decoded, the query keeps both of its parameters, a=1 and b=2.
  EXPECT_EQ(p.download, "https://example.test/get?a=1&b=2");
  EXPECT_EQ(p.run_parameters, "/S");
  EXPECT_EQ(p.author, "Tarrow's team");
  EXPECT_EQ(p.email, "support@example.test");
  EXPECT_EQ(p.signature, "c2lnbmF0dXJl");
  // Eight distinct known names were read, so the repeated mxVersion did not raise the count to
  // nine.
  EXPECT_EQ(p.values_read, 8);
}

// Each case is a page from which nothing may be read: an empty page, a page without META, an
// unterminated quote, unquoted attributes, 100000 '<' before an unfinished NAME, a 5000-digit
// version, and NUL or high bytes. Every case must give zero values and an empty version.
TEST(UpdatePageTest, HostileOrBrokenPagesGiveNothingAndNeverHang) {
  // The array starts with a NUL byte, so the page is built with an explicit length, sizeof minus
  // the terminator; building it from a plain char pointer would stop at the first byte and give an
  // empty page.
  static const char kBinary[] = "\0\xff\xfe<META NAME=\"\0\" CONTENT=\"\">";
  const QByteArray cases[] = {
      "",
      "no meta here",
      "<META NAME=\"mxVersion\" CONTENT=\"unterminated",
      "<META NAME=mxVersion CONTENT=2.0>",
      QByteArray(100000, '<') + "META NAME=\"",
      QByteArray("<META NAME=\"mxVersion\" CONTENT=\"") + QByteArray(5000, '9') + "\">",
      QByteArray(kBinary, sizeof(kBinary) - 1),
  };
  for (const QByteArray& page : cases) {
    UpdatePage p = ParseUpdatePage(page);
    // Only the first 40 bytes of a failing page are printed, since one case is over 100000 bytes
    // long.
    EXPECT_EQ(p.values_read, 0) << page.left(40).toStdString();
    EXPECT_TRUE(p.version.isEmpty());
  }
  // Only the first 256 KB of a page are read.
  QByteArray long_page(kMaxUpdatePageBytes, '\n');
  // The value line begins exactly at offset kMaxUpdatePageBytes, so none of its bytes lie within
  // the part that is read.
  long_page += "<META NAME=\"mxVersion\" CONTENT=\"3.0\">\n";
  EXPECT_TRUE(ParseUpdatePage(long_page).version.isEmpty());
}

TEST(UpdatePageTest, VersionsCompareAsNumbersPartByPart) {
  struct Case {
    const char *published, *installed;
    bool newer;
  } cases[] = {
      {"2.0.0.67", "2.0.0.66", true},  {"2.0.0.66", "2.0.0.66", false},
      {"2.0.0.65", "2.0.0.66", false}, {"2.0.0.100", "2.0.0.66", true},
      {"2.1", "2.0.0.66", true},       {"2.0.0.66.1", "2.0.0.66", true},
      {"2.0", "2.0.0.0", false},       {"", "2.0.0.66", false},
      {"2.0.0.66b", "2.0.0.66", true},  // not plain numbers: character by character
      {"10.0", "9.9", true},           {"1.0", "12.0", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsNewerVersion(c.published, c.installed), c.newer)
        << c.published << " vs " << c.installed;
  }
}

// Only the last path component is kept, whether the separator is / or \. A leading dot and control
// characters are dropped, so "a\nb\tc" becomes "abc". When nothing usable is left, as for ".." or
// "", the name velmora-update is used.
TEST(UpdatePageTest, ProposedFileNamesStayInTheChosenFolder) {
  struct Case {
    const char *in, *out;
  } cases[] = {{"velmora-2.1.deb", "velmora-2.1.deb"},
               {"../../etc/passwd", "passwd"},
               {"C:\\Windows\\setup.exe", "setup.exe"},
               {"..", "velmora-update"},
               {"", "velmora-update"},
               {".bashrc", "bashrc"},
               {"a\nb\tc", "abc"}};
  for (const Case& c : cases) EXPECT_EQ(SafeClientFileName(c.in), c.out) << c.in;
}

TEST(UpdatePageTest, OnlyHttpsAddressesAreFetched) {
  const QUrl base("https://example.test/update/page.htm");
  EXPECT_EQ(SecureUrl("https://example.test/a.deb"), QUrl("https://example.test/a.deb"));
  // A relative address replaces the last segment of the base, so files/a.deb against
  // /update/page.htm gives /update/files/a.deb.
  EXPECT_EQ(SecureUrl("files/a.deb", base), QUrl("https://example.test/update/files/a.deb"));
  for (const char* refused : {"http://example.test/a.deb", "ftp://example.test/a",
                              "file:///etc/passwd", "https:///nohost", "javascript:alert(1)", ""}) {
    EXPECT_FALSE(SecureUrl(refused, base).isValid()) << refused;
  }
  EXPECT_FALSE(SecureUrl("//evil.test/a").isValid());  // no base: no scheme
}

// A signature verifies only with the maker's key over the exact bytes. Each of these fails:
// another key, one appended space, one flipped bit, a signature cut to 63 of its 64 bytes, or an
// empty key.
TEST(UpdateSignatureTest, OnlyTheMakersSignatureOfTheExactBytesVerifies) {
  test::Ed25519Signer maker, other;
  const QByteArray file = "installer bytes";
  const QByteArray signature = maker.Sign(file);
  EXPECT_TRUE(VerifyEd25519(maker.public_key(), file, signature));
  EXPECT_FALSE(VerifyEd25519(other.public_key(), file, signature));
  EXPECT_FALSE(VerifyEd25519(maker.public_key(), file + ' ', signature));
  QByteArray flipped = signature;
  flipped[10] = char(flipped[10] ^ 1);
  EXPECT_FALSE(VerifyEd25519(maker.public_key(), file, flipped));
  EXPECT_FALSE(VerifyEd25519(maker.public_key(), file, signature.left(63)));
  EXPECT_FALSE(VerifyEd25519(QByteArray(), file, signature));
}

// Three forms give the same key bytes: the base64 SubjectPublicKeyInfo, the same text wrapped in
// PEM PUBLIC KEY lines, and the base64 of the raw key as public_key() returns it. Each failure
// fills error.
TEST(UpdateSignatureTest, ThePublicKeySettingTakesEitherFormAndRejectsTheRest) {
  test::Ed25519Signer maker;
  const QString spki = maker.public_key_base64_spki();
  EXPECT_EQ(ParseEd25519PublicKey(spki), maker.public_key());
  EXPECT_EQ(
      ParseEd25519PublicKey("-----BEGIN PUBLIC KEY-----\n" + spki + "\n-----END PUBLIC KEY-----\n"),
      maker.public_key());
  EXPECT_EQ(ParseEd25519PublicKey(QString::fromLatin1(maker.public_key().toBase64())),
            maker.public_key());
  QString error;
  EXPECT_FALSE(ParseEd25519PublicKey("", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(ParseEd25519PublicKey("not base64 !", &error));
  // An RSA or EC key is not what signs our downloads.
  const QByteArray ec_key = test::MakeTestCertificates().server.publicKey().toDer();
  ASSERT_FALSE(ec_key.isEmpty());
  // The test TLS server's key is valid DER but of another algorithm, so it is refused by type with
  // this exact message.
  EXPECT_FALSE(ParseEd25519PublicKey(QString::fromLatin1(ec_key.toBase64()), &error));
  EXPECT_EQ(error, "the public key is not an Ed25519 key");
}

// UpdateSourceConfigured is false for an empty address and for hosts under the reserved example
// and invalid names. A loopback address and an ordinary host count as configured. The scheme is
// not judged here.
TEST(UpdateSignatureTest, TheShippedSettingNamesNoUpdatePage) {
  // A placeholder address would send every check to a network error.
  Folders folders;
  // Pointing the installation data at the source data makes ReadUpdateConfig read the update
  // settings as they are shipped.
  folders.installation_data_folder = test::SourceData("");
  EXPECT_FALSE(UpdateSourceConfigured(MainProgram::ReadUpdateConfig(folders)));

  const std::pair<const char*, bool> pages[] = {
      {"", false},
      {"https://velmora.tarrow.example/update/velmora.htm", false},
      {"https://www.example.com/u.htm", false},
      {"https://example.org/u.htm", false},
      {"https://updates.invalid/u.htm", false},
      {"https://127.0.0.1:8443/update.htm", true},
      {"https://downloads.tarrow.org/velmora.htm", true},
      {"http://downloads.tarrow.org/velmora.htm", true},  // named, and refused when read
  };
  for (const auto& [page, configured] : pages) {
    WebUpdateConfig config;
    config.page_url = QUrl(QString::fromLatin1(page));
    EXPECT_EQ(UpdateSourceConfigured(config), configured) << page;
  }
}

}  // namespace
}  // namespace velmora
