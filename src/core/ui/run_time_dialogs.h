#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <atomic>
#include <functional>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace velmora {

// The window a labeling or tools run shows: three caption/value lines, a counter, a gauge, the
// stop button, which clears the run's keep-running flag and closes the window, and under the
// gauge the estimate of the time left (empty until the run has one).
class ProgressWindow : public QDialog {
  Q_OBJECT

 public:
  ProgressWindow(QWidget* parent, std::atomic<bool>& keep_running, const QString& stop_text);

  QLabel* caption_label[3] = {};
  QLabel* value_label1 = nullptr;
  QLabel* value_label2 = nullptr;
  QLabel* value_label3 = nullptr;
  QLabel* counter_label = nullptr;
  QProgressBar* progress_gauge = nullptr;
  QPushButton* stop_button = nullptr;
  QLabel* remaining_label = nullptr;
};

// "Please wait" box whose message grows by a dot every second until the caller closes it.
class InfoBox : public QDialog {
  Q_OBJECT

 public:
  InfoBox(QWidget* parent, const QString& text, int width, int height);
  QLabel* message = nullptr;
  QTimer* dots = nullptr;
};

// About box: picture (a click closes it), title, notice, description and two links.
class AboutBox : public QDialog {
  Q_OBJECT

 public:
  struct Content {
    QPixmap image;
    QString caption, version, description, line2, line3;
    int title_left = 174, title_top = 14, notice_left = 190, notice_top = 35;
  };
  AboutBox(QWidget* parent, const Content& content);

  QLabel* picture = nullptr;
  QLabel* title = nullptr;
  QLabel* notice = nullptr;
  QLabel* web_link = nullptr;
  QLabel* mail_link = nullptr;

  // The link actions, also run by clicks on the two link labels.
  void OpenWebLink();
  void OpenMailLink();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString version_;
};

// The web update window: four value fields, a status and a detail line, a gauge, and the
// download and close buttons.
class UpdateWindow : public QDialog {
  Q_OBJECT

 public:
  UpdateWindow(QWidget* parent, const QString& caption, const QStringList& dialog_texts,
               std::atomic<bool>& keep_running);

  QGroupBox* group = nullptr;
  QLabel* values[4] = {};
  QLabel* status = nullptr;
  QLabel* detail = nullptr;
  QProgressBar* gauge = nullptr;
  QPushButton* first_button = nullptr;   // runs the update action
  QPushButton* second_button = nullptr;  // closes

  std::function<void()> action;
};

// The maker's addresses shown by the about box.
inline constexpr char kMakerWebAddress[] = "https://velmora.tarrow.example/";
inline constexpr char kSupportMailAddress[] = "support@velmora.tarrow.example";
inline constexpr char kMakerNotice[] = "\u00a9 2009-2026 Tarrow";

// The dialogs built at run time. Each Show call builds a new window (the one built before is
// let go) and keeps a reference to it for the caller's later updates; windows are not modal,
// centred on the screen and kept above the other windows.
class RunTimeDialogs {
 public:
  RunTimeDialogs(QWidget* owner, std::atomic<bool>& keep_running)
      : owner_(owner), keep_running_(keep_running) {}

  // The copies of language texts 214..238 (entries 0..24), refreshed at every language load.
  void SetDialogTexts(const QStringList& texts) { texts_ = texts; }
  QString DialogText(int entry) const { return texts_.value(entry); }

  ProgressWindow* ShowProgressWindow(const QString& line1, const QString& line2,
                                     const QString& line3, int max);
  InfoBox* ShowInfoBox(const QString& text, int width, int height);
  AboutBox* ShowAboutBox(const AboutBox::Content& content);
  // Sets the keep-running flag and shows the update window.
  UpdateWindow* ShowUpdateWindow(const QString& caption);
  void SetUpdateCallback(std::function<void()> action);
  void SetUpdateStatus(const QString& status, const QString& detail);
  void SetUpdateValues(const QString& product, const QString& file_name,
                       const QString& installed_version, const QString& new_version);

  ProgressWindow* progress_window() const { return progress_; }
  InfoBox* info_box() const { return info_; }
  AboutBox* about_box() const { return about_; }
  UpdateWindow* update_window() const { return update_; }

 private:
  template <typename W>
  void Replace(QPointer<W>& slot, W* window);

  QWidget* owner_;
  std::atomic<bool>& keep_running_;
  QStringList texts_;
  QPointer<ProgressWindow> progress_;
  QPointer<InfoBox> info_;
  QPointer<AboutBox> about_;
  QPointer<UpdateWindow> update_;
};

}  // namespace velmora
