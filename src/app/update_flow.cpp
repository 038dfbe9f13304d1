// Support > Check for update: the update window driven by the web update's events.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>

#include "app/main_program.h"
#include "app/update_signature.h"
#include "core/folders.h"
#include "core/ini_file.h"
#include "core/text_ids.h"
#include "core/ui/input_box.h"
#include "core/ui/message_box.h"
#include "core/ui/url_opener.h"

namespace velmora {

WebUpdateConfig MainProgram::ReadUpdateConfig(const Folders& folders) {
  // Read from the installation, not from the user's data folder: the key that decides which
  // downloads may be opened is part of what was installed.
  const IniFile ini(UpdateSettingsFile(folders));
  WebUpdateConfig config;
  config.page_url = QUrl(ini.ReadString(QStringLiteral("Update"), QStringLiteral("Page"), {}));
  if (auto key = ParseEd25519PublicKey(
          ini.ReadString(QStringLiteral("Update"), QStringLiteral("Public key"), {}))) {
    config.public_key = *key;
  }
  return config;
}

QString MainProgram::NoUpdateSourceText() const {
  return texts_
      .TextOr(text::kNoUpdateSource,
              QStringLiteral(
                  "No update source is set up for this installation, so Velmora cannot look for a "
                  "newer version itself. New versions come the way this one came: through the "
                  "package manager, or from where it was downloaded.\nTo check a maker's update "
                  "page, give its https address and public key in %1."))
      .arg(QDir::toNativeSeparators(UpdateSettingsFile(state_.folders)));
}

QString MainProgram::UpdateSettingsFile(const Folders& folders) {
  return QDir(folders.installation_data_folder).filePath(QStringLiteral("Settings/Update.ini"));
}

void MainProgram::ConnectWebUpdate() {
  connect(web_update_, &WebUpdate::AfterGetInfo, this, &MainProgram::AfterGetInfo);
  connect(web_update_, &WebUpdate::UpdateAvailable, this, &MainProgram::UpdateAvailable);
  connect(web_update_, &WebUpdate::BeforeDownload, this, [this](const QString& target) {
    dialogs_.SetUpdateStatus(QString(),
                             QStringLiteral("%1: %2").arg(texts_.Text(text::kDownloading),
                                                          QFileInfo(target).fileName()));
    if (UpdateWindow* w = dialogs_.update_window()) w->first_button->setEnabled(false);
  });
  connect(web_update_, &WebUpdate::DownloadProgress, this, [this](qint64 received, qint64 total) {
    if (UpdateWindow* w = dialogs_.update_window()) {
      const qint64 max = std::clamp<qint64>(total, 0, std::numeric_limits<int>::max());
      w->gauge->setRange(0, static_cast<int>(max));
      w->gauge->setValue(static_cast<int>(std::clamp<qint64>(received, 0, max)));
    }
  });
  connect(web_update_, &WebUpdate::AfterDownload, this, [this](const QString& target) {
    dialogs_.SetUpdateStatus(texts_.Text(text::kDownloadComplete), QString());
    if (UpdateWindow* w = dialogs_.update_window()) w->gauge->setValue(0);
    OpenUrl(QUrl::fromLocalFile(target));
  });
  connect(web_update_, &WebUpdate::DownloadFailed, this, [this](const QString& reason) {
    dialogs_.SetUpdateStatus(
        texts_.TextOr(text::kDownloadRefused, QStringLiteral("The download was refused")), reason);
    if (UpdateWindow* w = dialogs_.update_window()) {
      w->gauge->setValue(0);
      w->first_button->setEnabled(web_update_->update_available());
    }
  });
}

void MainProgram::ShowWebUpdate() {
  // Without an update page the check could only fail on the network; say what is the matter.
  if (!UpdateSourceConfigured(web_update_->config())) {
    ShowMessage(this, NoUpdateSourceText(), MessageType::kInformation, MessageButtons::kOk);
    return;
  }
  UpdateWindow* window = dialogs_.ShowUpdateWindow(QStringLiteral(" Velmora web-update "));
  dialogs_.SetUpdateCallback([this] { StartDownload(); });
  window->first_button->setEnabled(false);  // nothing to download before the page is read
  connect(window, &QDialog::rejected, web_update_, &WebUpdate::Cancel);
  dialogs_.SetUpdateStatus(QString(), dialogs_.DialogText(18) + QStringLiteral("..."));
  QCoreApplication::processEvents();
  web_update_->GetInfo();
}

void MainProgram::AfterGetInfo(bool ok, const QString& error) {
  UpdateWindow* w = dialogs_.update_window();
  if (!w) return;
  w->gauge->setValue(0);
  if (ok) {
    dialogs_.SetUpdateStatus(texts_.Text(text::kUpdateInfoReceived),
                             texts_.Text(text::kLatestVersion));
  } else {
    // Saying "you have the latest version" here would report a failure as success.
    dialogs_.SetUpdateStatus(
        texts_.TextOr(text::kUpdateInfoUnreadable,
                      QStringLiteral("The update information could not be read")),
        error);
  }
  w->first_button->setEnabled(false);
  const UpdatePage& page = web_update_->info();
  dialogs_.SetUpdateValues(
      page.product,
      page.client_side_name.isEmpty() ? QString() : SafeClientFileName(page.client_side_name),
      web_update_->config().installed_version, page.version);
}

void MainProgram::UpdateAvailable() {
  dialogs_.SetUpdateStatus(texts_.Text(text::kNewVersionAvailable),
                           texts_.Text(text::kClickDownload));
  if (UpdateWindow* w = dialogs_.update_window()) w->first_button->setEnabled(true);
}

void MainProgram::StartDownload() {
  if (!web_update_->update_available()) return;
  const QString proposed =
      QDir(FolderDialogStart({state_.folders.my_documents_folder, state_.photo_folder}))
          .filePath(SafeClientFileName(web_update_->info().client_side_name));
  std::optional<QString> target =
      AskSaveFileName(dialogs_.update_window(), QStringLiteral("Save file"), proposed);
  if (!target) return;
  web_update_->Download(*target);
}

}  // namespace velmora
