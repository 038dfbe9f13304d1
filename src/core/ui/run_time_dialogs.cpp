#include "core/ui/run_time_dialogs.h"

#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrlQuery>

#include "core/ui/message_box.h"
#include "core/ui/url_opener.h"

namespace velmora {
namespace {

// Not modal, above the other windows, with no title bar buttons unless asked for.
constexpr Qt::WindowFlags kBareWindow =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint;

void CentreOnScreen(QWidget* window) {
  QScreen* screen = window->parentWidget() ? window->parentWidget()->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->availableGeometry();
  window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

QLabel* AddLabel(QWidget* parent, const QString& text, int left, int top, int width,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                 const char* name = nullptr) {
  auto* label = new QLabel(text, parent);
  if (name) label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(align);
  int height = label->sizeHint().height();
  if (align & Qt::AlignRight) {
    label->setGeometry(left - width, top, width, height);  // grows leftwards from its right edge
  } else {
    label->setGeometry(left, top, width, height);
  }
  return label;
}

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent, std::atomic<bool>& keep_running,
                               const QString& stop_text)
    : QDialog(parent, kBareWindow) {
  setObjectName(QStringLiteral("ProgressWindow"));
  // The design's 450 x 110 and one line below the gauge for the time left.
  setFixedSize(450, 130);
  for (int i = 0; i < 3; ++i) caption_label[i] = AddLabel(this, QString(), 8, 16 + 22 * i, 46);
  value_label1 = AddLabel(this, QString(), 56, 16, 384, Qt::AlignLeft, "ValueLabel1");
  value_label2 = AddLabel(this, QString(), 56, 38, 384, Qt::AlignLeft, "ValueLabel2");
  value_label3 = AddLabel(this, QString(), 56, 60, 300, Qt::AlignLeft, "ValueLabel3");
  counter_label =
      AddLabel(this, QString(), 440, 60, 80, Qt::AlignRight | Qt::AlignVCenter, "CounterLabel");
  progress_gauge = new QProgressBar(this);
  progress_gauge->setObjectName(QStringLiteral("ProgressGauge"));
  progress_gauge->setGeometry(8, 84, 330, 16);
  progress_gauge->setTextVisible(false);
  stop_button = new QPushButton(stop_text, this);
  stop_button->setObjectName(QStringLiteral("StopButton"));
  stop_button->setGeometry(355, 80, 80, 25);
  remaining_label = AddLabel(this, QString(), 8, 106, 330, Qt::AlignLeft, "RemainingLabel");
  connect(stop_button, &QPushButton::clicked, this, [this, &keep_running] {
    keep_running = false;
    close();
  });
}

InfoBox::InfoBox(QWidget* parent, const QString& text, int width, int height)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("InfoBox"));
  setWindowTitle(QStringLiteral("Information"));
  setFixedSize(width, height);
  message = AddLabel(this, text, 16, 16, std::max(width - 20, 10));
  message->setObjectName(QStringLiteral("InfoMessage"));
  dots = new QTimer(this);
  dots->setInterval(1000);
  connect(dots, &QTimer::timeout, this, [this] { message->setText(message->text() + '.'); });
  dots->start();
}

AboutBox::AboutBox(QWidget* parent, const Content& content)
    : QDialog(parent, kBareWindow), version_(content.version) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(content.caption);
  setFixedSize(340, 165);
  picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("AboutPicture"));
  picture->setGeometry(8, 8, 48, 48);
  picture->setPixmap(content.image.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  picture->setCursor(Qt::PointingHandCursor);
  picture->installEventFilter(this);

  // The right-aligned labels keep their right edge where a left edge is given, wide enough
  // for their text.
  title = AddLabel(this, QStringLiteral("Velmora ") + content.version, content.title_left + 150,
                   content.title_top, 250, Qt::AlignRight | Qt::AlignVCenter, "AboutTitle");
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  title->setFont(bold);
  notice = AddLabel(this, QString::fromUtf8(kMakerNotice), content.notice_left + 134,
                    content.notice_top, 250, Qt::AlignRight | Qt::AlignVCenter, "AboutNotice");
  auto* description = new QLabel(content.description, this);
  description->setObjectName(QStringLiteral("AboutDescription"));
  description->setWordWrap(true);
  description->setGeometry(10, 64, 320, 58);
  description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  AddLabel(this, content.line2, 8, 128, 80);
  AddLabel(this, content.line3, 8, 144, 80);
  web_link = AddLabel(this, QString::fromLatin1(kMakerWebAddress), 332, 128, 240,
                      Qt::AlignRight | Qt::AlignVCenter, "WebLink");
  mail_link = AddLabel(this, QString::fromLatin1(kSupportMailAddress), 332, 144, 240,
                       Qt::AlignRight | Qt::AlignVCenter, "MailLink");
  for (QLabel* link : {web_link, mail_link}) {
    QFont f = link->font();
    f.setUnderline(true);
    link->setFont(f);
    link->setCursor(Qt::PointingHandCursor);
    link->installEventFilter(this);
  }
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == picture) {
      close();
      return true;
    }
    if (watched == web_link) {
      OpenWebLink();
      return true;
    }
    if (watched == mail_link) {
      OpenMailLink();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void AboutBox::OpenWebLink() { OpenUrl(QUrl(QString::fromLatin1(kMakerWebAddress))); }

void AboutBox::OpenMailLink() {
  ShowMessage(this,
              QStringLiteral("Your e-mail client will now be started.\n"
                             "We will respond as soon as possible"),
              MessageType::kInformation, MessageButtons::kOk);
  QUrl mail(QStringLiteral("mailto:") + QString::fromLatin1(kSupportMailAddress));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Comment on Velmora"));
  query.addQueryItem(QStringLiteral("body"), QStringLiteral("Version = ") + version_);
  mail.setQuery(query);
  OpenUrl(mail);
}

UpdateWindow::UpdateWindow(QWidget* parent, const QString& caption, const QStringList& dialog_texts,
                           std::atomic<bool>& keep_running)
    : QDialog(parent, kBareWindow) {
  setObjectName(QStringLiteral("UpdateWindow"));
  setWindowTitle(caption);
  setFixedSize(360, 290);
  auto text = [&](int entry) { return dialog_texts.value(entry); };
  group = new QGroupBox(QLatin1Char(' ') + text(17) + QLatin1Char(' '), this);
  group->setObjectName(QStringLiteral("UpdateGroup"));
  group->setGeometry(8, 8, 333, 195);
  const int tops[4] = {24, 40, 78, 94};
  for (int i = 0; i < 4; ++i) {
    AddLabel(group, text(10 + i) + QLatin1Char(':'), 15, tops[i], 160);
    values[i] = AddLabel(group, QString(), 180, tops[i], 148);
    values[i]->setObjectName(QStringLiteral("UpdateValue%1").arg(i + 1));
  }
  status = AddLabel(group, QString(), 15, 124, 310);
  status->setObjectName(QStringLiteral("UpdateStatus"));
  QFont bold = status->font();
  bold.setBold(true);
  bold.setPointSize(10);
  status->setFont(bold);
  QPalette dark = status->palette();
  dark.setColor(QPalette::WindowText, QColor(69, 69, 69));
  status->setPalette(dark);
  status->setGeometry(15, 124, 310, status->sizeHint().height());
  detail = AddLabel(group, QString(), 15, 144, 310);
  detail->setObjectName(QStringLiteral("UpdateDetail"));
  gauge = new QProgressBar(group);
  gauge->setObjectName(QStringLiteral("UpdateGauge"));
  gauge->setGeometry(8, 165, 316, 16);
  gauge->setRange(0, 100);
  gauge->setValue(0);
  gauge->setTextVisible(false);
  first_button = new QPushButton(text(15), this);
  first_button->setObjectName(QStringLiteral("UpdateFirstButton"));
  first_button->setGeometry(83, 212, 90, 25);
  first_button->setCursor(Qt::PointingHandCursor);
  second_button = new QPushButton(text(16), this);
  second_button->setObjectName(QStringLiteral("UpdateSecondButton"));
  second_button->setGeometry(183, 212, 90, 25);
  second_button->setCursor(Qt::PointingHandCursor);
  connect(first_button, &QPushButton::clicked, this, [this] {
    if (action) action();
  });
  connect(second_button, &QPushButton::clicked, this, [this, &keep_running] {
    keep_running = false;
    close();
  });
}

template <typename W>
void RunTimeDialogs::Replace(QPointer<W>& slot, W* window) {
  if (slot) slot->deleteLater();
  slot = window;
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  CentreOnScreen(window);
  window->show();
}

ProgressWindow* RunTimeDialogs::ShowProgressWindow(const QString& line1, const QString& line2,
                                                   const QString& line3, int max) {
  auto* w = new ProgressWindow(owner_, keep_running_, DialogText(0));
  w->setWindowTitle(DialogText(2));
  w->caption_label[0]->setText(line1);
  w->caption_label[1]->setText(line2);
  w->caption_label[2]->setText(line3);
  w->progress_gauge->setRange(0, std::max(max, 0));
  w->progress_gauge->setValue(0);
  Replace(progress_, w);
  return w;
}

InfoBox* RunTimeDialogs::ShowInfoBox(const QString& text, int width, int height) {
  auto* w = new InfoBox(owner_, text, width, height);
  Replace(info_, w);
  return w;
}

AboutBox* RunTimeDialogs::ShowAboutBox(const AboutBox::Content& content) {
  auto* w = new AboutBox(owner_, content);
  Replace(about_, w);
  return w;
}

UpdateWindow* RunTimeDialogs::ShowUpdateWindow(const QString& caption) {
  keep_running_ = true;
  auto* w = new UpdateWindow(owner_, caption, texts_, keep_running_);
  Replace(update_, w);
  return w;
}

void RunTimeDialogs::SetUpdateCallback(std::function<void()> action) {
  if (update_) update_->action = std::move(action);
}

void RunTimeDialogs::SetUpdateStatus(const QString& status, const QString& detail) {
  if (!update_) return;
  update_->status->setText(status);
  update_->detail->setText(detail);
}

void RunTimeDialogs::SetUpdateValues(const QString& product, const QString& file_name,
                                     const QString& installed_version, const QString& new_version) {
  if (!update_) return;
  const QString texts[4] = {product, file_name, installed_version, new_version};
  for (int i = 0; i < 4; ++i) update_->values[i]->setText(texts[i]);
}

}  // namespace velmora
