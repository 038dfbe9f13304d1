// Support > Check for update against a local HTTPS server with a throwaway certificate: the
// update window's texts, the signed download, and every refusal.
#include "app/web_update.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include "core/ui/run_time_dialogs.h"
#include "shell_fixture.h"
#include "tls_test_server.h"

namespace velmora {
namespace {

using test::WaitFor;

// Each test starts a main window whose web update is pointed at a local HTTPS test server. Opening
// a URL and the save dialog are both replaced by recorders, so no external program or dialog
// appears.
class WebUpdateTest : public test::ShellTest {
 protected:
  static void SetUpTestSuite() {
    // Two certificate sets live for the whole suite. UseServer adds only the CA of certificates_
    // to the trusted list. strangers_ comes from a separate CA that no config trusts.
    certificates_ = new test::TestCertificates(test::MakeTestCertificates());
    strangers_ = new test::TestCertificates(test::MakeTestCertificates("Somebody else's CA"));
  }
  static void TearDownTestSuite() {
    delete certificates_;
    delete strangers_;
  }

  void SetUp() override {
    ShellTest::SetUp();
    // The shipped English texts, as the update window shows them.
    QFile::remove(data_.filePath("Languages/English.lan"));
    ASSERT_TRUE(QFile::copy(test::SourceData("Languages/English.lan"),
                            data_.filePath("Languages/English.lan")));
    Install();
    ASSERT_TRUE(Start());
    server_ = std::make_unique<test::TestHttpServer>(certificates_);
    ASSERT_TRUE(server_->isListening());
    // Each URL is recorded in opened_ instead of being opened, and returning true reports success
    // to the caller.
    SetUrlOpener([this](const QUrl& url) {
      opened_ << url;
      return true;
    });
    // The proposed path is recorded, and docs_/saved-installer.deb is always answered, so a test
    // can check the proposal and the saved file separately.
    SetSaveFileAnswerer([this](const QString&, const QString& proposed) -> std::optional<QString> {
      proposed_ = proposed;
      return docs_.filePath("saved-installer.deb");
    });
    UseServer(*server_);
  }

  // With trust_test_ca set, the test CA is the only CA added to the config, so a server holding a
  // strangers_ certificate fails the handshake. The 5000 ms timeout bounds each transfer.
  void UseServer(const test::TestHttpServer& server, bool trust_test_ca = true) {
    WebUpdateConfig config;
    config.page_url = server.Url("/update.htm");
    config.public_key = maker_.public_key();
    if (trust_test_ca) config.ssl.addCaCertificate(certificates_->ca);
    config.transfer_timeout_ms = 5000;
    window().web_update()->set_config(config);
  }

  // An update page publishing `version`, with the file at /download.deb signed unless told.
  void Publish(const char* version, const QByteArray& file, bool signed_page = true,
               QByteArray download = "/download.deb") {
    QByteArray page =
        "<html><head>\n<META NAME=\"mxProduct\" CONTENT=\"Velmora\">\n"
        "<META NAME=\"mxClientSideName\" CONTENT=\"../velmora-update.deb\">\n"
        "<META NAME=\"mxVersion\" CONTENT=\"" +
        QByteArray(version) + "\">\n";
    // A download address starting with '/' is made absolute on server_. A full address, such as
    // one on a plain HTTP server, is published as given.
    if (download.startsWith('/')) download = server_->Url(download).toEncoded();
    page += "<META NAME=\"mxDownload\" CONTENT=\"" + download + "\">\n";
    if (signed_page) {
      // When signed_bytes_ is set, the signature covers those bytes instead of the served file, so
      // the published signature does not match the download.
      const QByteArray signed_file = signed_bytes_.isNull() ? file : signed_bytes_;
      page +=
          "<META NAME=\"mxSignature\" CONTENT=\"" + maker_.Sign(signed_file).toBase64() + "\">\n";
    }
    page += "</head></html>\n";
    // Routing again replaces the earlier responses, so a test can publish several times.
    server_->Route("/update.htm", {200, page, {}});
    server_->Route("/download.deb", {200, file, {}});
  }

  UpdateWindow* Window() { return window().dialogs().update_window(); }
  QString Status() { return Window()->status->text(); }
  QString Detail() { return Window()->detail->text(); }
  QString Value(int i) { return Window()->values[i]->text(); }
  QString Text(int n) { return window().texts().Text(n); }

  // Opens the update window and waits until the page was dealt with.
  void Check() {
    window().ShowWebUpdate();
    ASSERT_NE(Window(), nullptr);
    // The assertion fails if WaitFor reports that the web update never stopped being busy.
    ASSERT_TRUE(WaitFor([&] { return !window().web_update()->busy(); }));
  }
  void DownloadAndWait() {
    // The first button starts the download of the offered version.
    Window()->first_button->click();
    ASSERT_TRUE(WaitFor([&] { return !window().web_update()->busy(); }));
  }

  static test::TestCertificates* certificates_;
  static test::TestCertificates* strangers_;
  test::Ed25519Signer maker_;
  QByteArray signed_bytes_;
  std::unique_ptr<test::TestHttpServer> server_;
  QList<QUrl> opened_;
  QString proposed_;
};

test::TestCertificates* WebUpdateTest::certificates_ = nullptr;
test::TestCertificates* WebUpdateTest::strangers_ = nullptr;

TEST_F(WebUpdateTest, ANewerVersionIsDownloadedCheckedSavedAndOpened) {
  const QByteArray installer = QByteArray("new installer ") + QByteArray(200000, 'x');
  Publish("2.0.0.67", installer);
  Check();
  EXPECT_EQ(Window()->windowTitle(), " Velmora web-update ");
  EXPECT_EQ(Window()->group->title(), " " + Text(231) + " ");
  EXPECT_EQ(Status(), Text(235));
  EXPECT_EQ(Detail(), Text(228));
  EXPECT_EQ(Value(0), "Velmora");
  // The page proposes "../velmora-update.deb", but only its file name is shown.
  EXPECT_EQ(Value(1), "velmora-update.deb");
  EXPECT_EQ(Value(2), "2.0.0.66");
  EXPECT_EQ(Value(3), "2.0.0.67");
  EXPECT_TRUE(Window()->first_button->isEnabled());
  EXPECT_TRUE(state_.keep_running);

  DownloadAndWait();
  EXPECT_EQ(proposed_, docs_.filePath("velmora-update.deb"));  // no folder from the page
  const QString saved = docs_.filePath("saved-installer.deb");
  // The saved file must match the served bytes exactly, all 200014 of them.
  EXPECT_EQ(test::ReadFile(saved), installer);
  EXPECT_EQ(opened_, QList<QUrl>{QUrl::fromLocalFile(saved)});
  EXPECT_EQ(Status(), Text(236));
  // The gauge is back at 0 once the download has finished.
  EXPECT_EQ(Window()->gauge->value(), 0);
  // The page is read again before the download.
  EXPECT_EQ(server_->requests(), QStringList({"/update.htm", "/update.htm", "/download.deb"}));

  // After a download, closing with the second button hides the window and leaves keep_running
  // false.
  Window()->second_button->click();
  EXPECT_FALSE(state_.keep_running);
  EXPECT_FALSE(Window()->isVisible());
}

// The shipped settings name no update page. The menu item therefore shows one message that names
// the settings file, opens no update window, and sends no request to the server.
TEST_F(WebUpdateTest, WithoutAnUpdatePageTheMenuItemSaysSoAndAsksNoServer) {
  // The update settings as shipped.
  const QString shipped = install_.filePath("Settings/Update.ini");
  ASSERT_TRUE(QDir().mkpath(install_.filePath("Settings")));
  ASSERT_TRUE(QFile::copy(test::SourceData("Settings/Update.ini"), shipped));
  window().web_update()->set_config(MainProgram::ReadUpdateConfig(state_.folders));
  Find<QAction>("Checkforupdate1")->trigger();
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].startsWith("No update source is set up for this installation"))
      << messages_[0].toStdString();
  EXPECT_TRUE(messages_[0].contains(shipped));
  EXPECT_EQ(Window(), nullptr);
  EXPECT_FALSE(window().web_update()->busy());
  EXPECT_TRUE(server_->requests().isEmpty());

  // Asked directly, the web update says the same instead of trying the network.
  QSignalSpy read(window().web_update(), &WebUpdate::AfterGetInfo);
  // The spy has its signal right after the call returns, so the failure is reported synchronously,
  // as false with a reason.
  window().web_update()->GetInfo();
  ASSERT_EQ(read.size(), 1);
  EXPECT_FALSE(read[0][0].toBool());
  EXPECT_EQ(read[0][1].toString(), "no update page is set up for this installation");
}

TEST_F(WebUpdateTest, TheSameOrAnOlderVersionOffersNothing) {
  for (const char* version : {"2.0.0.66", "2.0.0.9"}) {
    SCOPED_TRACE(version);
    Publish(version, "file");
    Check();
    EXPECT_EQ(Status(), Text(233));
    EXPECT_EQ(Detail(), Text(234));
    EXPECT_EQ(Value(3), version);
    EXPECT_FALSE(Window()->first_button->isEnabled());
  }
  EXPECT_FALSE(server_->requests().contains("/download.deb"));
}

// A 404 response, a page without META lines and a redirect loop all give the same status with some
// detail. The page values stay empty, while the installed version is still shown.
TEST_F(WebUpdateTest, AnUnreadablePageIsReportedAsSuchWithEmptyValues) {
  struct Case {
    const char* name;
    test::TestHttpServer::Response page;
  } cases[] = {{"not found", {404, "gone", {}}},
               {"no META lines", {200, "<html><body>Maintenance</body></html>", {}}},
               {"redirect loop", {302, "", "/update.htm"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_->Route("/update.htm", c.page);
    Check();
    EXPECT_EQ(Status(), "The update information could not be read");
    EXPECT_FALSE(Detail().isEmpty());
    EXPECT_NE(Status(), Text(233));  // never "you have the latest version"
    EXPECT_EQ(Value(0), "");
    EXPECT_EQ(Value(3), "");
    EXPECT_EQ(Value(2), "2.0.0.66");
    EXPECT_FALSE(Window()->first_button->isEnabled());
  }
}

// The signature covers other bytes than the served file, so verification fails after the transfer.
TEST_F(WebUpdateTest, ATamperedDownloadIsNeitherKeptNorOpened) {
  signed_bytes_ = "the installer the maker signed";
  Publish("2.1", "an installer somebody changed");
  Check();
  ASSERT_TRUE(Window()->first_button->isEnabled());
  DownloadAndWait();
  EXPECT_EQ(Status(), "The download was refused");
  EXPECT_EQ(Detail(), "the download's signature does not verify");
  EXPECT_FALSE(QFile::exists(docs_.filePath("saved-installer.deb")));
  // Hidden files are counted too, so no leftover file of any name may remain in docs_ after the
  // refusal.
  EXPECT_TRUE(QDir(docs_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  EXPECT_TRUE(opened_.isEmpty());
}

// Without mxSignature the download is refused before it is requested. A file already at the chosen
// save path keeps its contents.
TEST_F(WebUpdateTest, AnExistingFileIsLeftAloneWhenTheDownloadIsRefused) {
  test::WriteFile(docs_.filePath("saved-installer.deb"), "the user's own file");
  Publish("2.1", "file", /*signed_page=*/false);
  Check();
  DownloadAndWait();
  EXPECT_EQ(Detail(), "the update page publishes no signature");
  EXPECT_FALSE(server_->requests().contains("/download.deb"));  // not even fetched
  EXPECT_EQ(test::ReadFile(docs_.filePath("saved-installer.deb")), "the user's own file");
  EXPECT_TRUE(opened_.isEmpty());
}

// Each refusal runs in turn on the same window. plain must get no connection at all, whether its
// address comes from the config, a 302 redirect, the download line or mxRedirection.
TEST_F(WebUpdateTest, InsecureAddressesAndUntrustedServersAreRefused) {
  test::TestHttpServer plain;  // a plain HTTP server that must never be asked
  plain.Route("/update.htm", {200, "<META NAME=\"mxVersion\" CONTENT=\"9.0\">", {}});
  plain.Route("/download.deb", {200, "file", {}});

  SCOPED_TRACE("an http update page");
  UseServer(plain);
  Check();
  EXPECT_EQ(Status(), "The update information could not be read");
  EXPECT_TRUE(Detail().contains("not an HTTPS address"));

  SCOPED_TRACE("a redirect to http");
  UseServer(*server_);
  server_->Route("/update.htm", {302, "", plain.Url("/update.htm").toEncoded()});
  Check();
  EXPECT_EQ(Detail(), "the server redirected to an address that is not HTTPS");

  SCOPED_TRACE("an http download");
  Publish("9.0", "file", true, plain.Url("/download.deb").toEncoded());
  Check();
  ASSERT_EQ(Status(), Text(235));
  DownloadAndWait();
  EXPECT_TRUE(Detail().contains("not an HTTPS address"));
  // Zero connections shows that the HTTP download address was refused before any socket was
  // opened.
  EXPECT_EQ(plain.connections(), 0);

  SCOPED_TRACE("an mxRedirection to http");
  server_->Route(
      "/update.htm",
      {200, "<META NAME=\"mxRedirection\" CONTENT=\"" + plain.Url("/u").toEncoded() + "\">", {}});
  Check();
  EXPECT_TRUE(Detail().contains("not HTTPS")) << Detail().toStdString();
  EXPECT_EQ(plain.connections(), 0);

  SCOPED_TRACE("a certificate nobody vouches for");
  test::TestHttpServer stranger(strangers_);
  stranger.Route("/update.htm", {200, "<META NAME=\"mxVersion\" CONTENT=\"9.0\">", {}});
  UseServer(stranger);
  Check();
  EXPECT_EQ(Status(), "The update information could not be read");
  // The detail must name the certificate, and the stranger server must receive no request line.
  EXPECT_TRUE(Detail().contains("certificate")) << Detail().toStdString();
  EXPECT_TRUE(stranger.requests().isEmpty());  // nothing was sent over the connection

  EXPECT_TRUE(opened_.isEmpty());
}

// The relative mxRedirection "update.htm" on /old.htm resolves to /update.htm on the same server.
// The values from that page are then shown, after one fetch of each page.
TEST_F(WebUpdateTest, AnMxRedirectionToAnotherHttpsPageIsFollowed) {
  Publish("2.2", "file");
  server_->Route("/old.htm", {200, "<META NAME=\"mxRedirection\" CONTENT=\"update.htm\">", {}});
  // The current config is copied, so the key and the trusted CA stay and only the page address
  // changes.
  WebUpdateConfig config = window().web_update()->config();
  config.page_url = server_->Url("/old.htm");
  window().web_update()->set_config(config);
  Check();
  EXPECT_EQ(Status(), Text(235));
  EXPECT_EQ(Value(3), "2.2");
  EXPECT_EQ(server_->requests(), QStringList({"/old.htm", "/update.htm"}));
}

}  // namespace
}  // namespace velmora
