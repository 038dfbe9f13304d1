// The whole window in the user's language: every text a page, a menu or the status bar shows in
// Nederlands comes from the Dutch language file. A text that reads the same in both languages
// is English left over, unless it is a name, a number or a file's own text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include "app/main_program.h"
#include "app/skins.h"
#include "app/work_tabs.h"
#include "core/install_data.h"
#include "core/ui/message_box.h"
#include "core/ui/url_opener.h"
#include "explorer/ui/explorer_tab.h"
#include "fixtures/photo_fixtures.h"
#include "test_util.h"

namespace velmora {
namespace {

class LanguageWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    photos_ = dir_.filePath("photos");
    for (auto [name, size] :
         {std::pair{"a.jpg", QSize(1600, 1200)}, std::pair{"b.jpg", QSize(1200, 1600)}}) {
      const QString path = test::MakePhoto(photos_ + "/" + name, size);
      test::SetExif(path, {{"Exif.Photo.DateTimeOriginal", "2009:08:01 10:00:00"}});
    }
    const QString source = QStringLiteral(VELMORA_SOURCE_DATA);
    state_.folders.data_folder = dir_.filePath("data");
    state_.folders.my_documents_folder = dir_.path();
    state_.folders.language_folder = source + "/Languages";
    state_.folders.installation_data_folder = source;
    ASSERT_TRUE(InstallData(source, state_.folders.data_folder).errors.isEmpty());
    SetMessageAnswerer([](const QString&, MessageType, MessageButtons) { return int(kButtonOk); });
    SetUrlOpener([](const QUrl&) { return true; });
  }
  void TearDown() override {
    window_.reset();
    SetMessageAnswerer({});
    SetUrlOpener({});
    qApp->setStyleSheet(QString());
  }

  // Every visible text of every page, menu and the status bar, by the control that shows it.
  // The window in `language` with the two photos listed.
  void OpenWindow(const QString& language) {
    QByteArray settings = test::ReadFile(state_.folders.SettingsFile());
    settings.replace("Language=English", "Language=" + language.toUtf8());
    settings.replace("Photo path=", "Photo path=" + photos_.toUtf8() + "\nX=");
    test::WriteFile(state_.folders.SettingsFile(), settings);
    window_ = std::make_unique<MainProgram>(state_);
    InstallWorkTabs(*window_);
    ASSERT_TRUE(window_->FormCreate());
    window_->show();
    auto* explorer = window_->findChild<ExplorerTab*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return explorer && !explorer->loading(); }, 10000));
  }

  std::map<QString, QString> Walk(const QString& language) {
    OpenWindow(language);
    std::map<QString, QString> texts;
    auto keep = [&](const QObject* o, const QString& what, const QString& text) {
      const QString t = text.trimmed();
      if (!t.isEmpty()) texts[o->objectName() + what] = t;
    };
    auto* pages = window_->findChild<QTabWidget*>("PageControl1");
    for (int p = 0; p < pages->count(); ++p) {
      pages->setCurrentIndex(p);
      QTest::qWait(50);
      keep(pages, QStringLiteral("#tab%1").arg(p), pages->tabText(p));
      for (QWidget* w : pages->widget(p)->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) keep(l, "", l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) keep(b, "", b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) keep(g, "", g->title());
        if (auto* list = qobject_cast<QListWidget*>(w)) {
          // Lines such as "Nr. of photos: 9": their words, not their values.
          for (int i = 0; i < list->count(); ++i) {
            // (A caption that reads the same, such as "GPS", is compared with its value.)
            const QString line = list->item(i)->text();
            const QString caption = line.section(':', 0, 0).trimmed();
            keep(list, QStringLiteral("#%1").arg(i),
                 caption.size() <= 5 && caption == caption.toUpper() ? line : caption);
          }
        }
      }
    }
    for (QAction* menu : window_->menuBar()->actions()) {
      if (!menu->menu()) continue;
      keep(menu->menu(), "#menu", menu->text());
      for (QAction* a : menu->menu()->actions()) keep(a, "#item", a->text());
    }
    for (QLabel* l : window_->statusBar()->findChildren<QLabel*>()) keep(l, "", l->text());
    window_->close();
    window_.reset();
    return texts;
  }

  QTemporaryDir dir_;
  QString photos_;
  AppState state_;
  std::unique_ptr<MainProgram> window_;
};

TEST_F(LanguageWalkTest, InDutchNoTextOfOursStaysEnglish) {
  const std::map<QString, QString> english = Walk("English");
  const std::map<QString, QString> dutch = Walk("Nederlands");
  // What reads the same in both: names, numbers, sizes, dates, file names and paths.
  const QRegularExpression neutral(QStringLiteral(
      R"(^([\d\s.,:/x×()%+\-–_#°'"]*|Velmora.*|.*\.(jpg|JPG)|/.*|[A-Z]{2,5}|OK|Pre-text.*|\d+ x \d+ pix|.*\d{4}.*)$)"));
  // Words Dutch shares with English, and the frame catalogue's own names.
  const QStringList same = {"Start",   "Help",   "Model:",   "Model",
                            "Generic", "Camera", "Software", "Zoom"};
  QStringList left;
  for (const auto& [control, text] : dutch) {
    const auto it = english.find(control);
    if (it == english.end() || it->second != text) continue;
    if (neutral.match(text).hasMatch() || text.size() < 2 || same.contains(text)) continue;
    // The catalogue's names and the folders' own names.
    if (control.startsWith("ModelLbl") || control.startsWith("MakeLbl") ||
        control.startsWith("DirectoryListBox")) {
      continue;
    }
    left << control + " = \"" + text + "\"";
  }
  EXPECT_TRUE(left.isEmpty()) << left.size() << " texts stay English:\n"
                              << left.join('\n').toStdString();
}

// Dutch words are longer and some skins write bold: the panel columns and the folder summary
// make room instead of cutting captions off, in every skin.
TEST_F(LanguageWalkTest, InDutchEverySkinShowsWholeCaptions) {
  ASSERT_NO_FATAL_FAILURE(OpenWindow("Nederlands"));
  auto* pages = window_->findChild<QTabWidget*>("PageControl1");
  auto* summary = window_->findChild<QListWidget*>("Summary");
  ASSERT_TRUE(pages && summary);
  auto* fun_pages = window_->findChild<QTabWidget*>("PageControl2");
  ASSERT_NE(fun_pages, nullptr);
  QStringList cut;
  auto check = [&](int skin, QWidget* root) {
    QTest::qWait(20);
    for (QWidget* w : root->findChildren<QWidget*>()) {
      if (!w->isVisible()) continue;
      QString text;
      int needed = 0;
      if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap()) {
        text = l->text();
        needed = l->sizeHint().width();
      }
      if (auto* b = qobject_cast<QCheckBox*>(w)) {
        text = b->text();
        needed = b->sizeHint().width();
      } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        // A skin's padding may shrink around the caption; the caption itself must fit.
        text = button->text();
        needed = button->fontMetrics().horizontalAdvance(text) + 4;
      }
      if (!text.trimmed().isEmpty() && w->width() < needed) {
        cut << QStringLiteral("skin %1: %2 \"%3\" is %4 of %5 pixels wide")
                   .arg(skin)
                   .arg(w->objectName(), text)
                   .arg(w->width())
                   .arg(needed);
      }
    }
  };
  for (int skin = 0; skin < kSkinCount; ++skin) {
    window_->SelectSkin(skin);
    for (const char* page : {"TabMachine", "TabFrame", "TabTool"}) {
      pages->setCurrentWidget(window_->tab_page(QString::fromLatin1(page)));
      check(skin, pages->currentWidget());
    }
    // The fun frame editor, each page of its side panel.
    pages->setCurrentWidget(window_->tab_page(QStringLiteral("TabFun")));
    for (int p = 0; p < fun_pages->count(); ++p) {
      fun_pages->setCurrentIndex(p);
      check(skin, fun_pages->currentWidget());
    }
    const QFontMetrics metrics(summary->font());
    for (int i = 0; i < summary->count(); ++i) {
      const QString line = summary->item(i)->text();
      if (metrics.horizontalAdvance(line) > summary->viewport()->width() - 4) {
        cut << QStringLiteral("skin %1: summary line \"%2\"").arg(skin).arg(line);
      }
    }
  }
  EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}

// Switching language rewrites what the explorer has written out, the status bar's file too,
// and switching back brings the English again.
TEST_F(LanguageWalkTest, SwitchingBackLeavesNoDutchInTheStatusBar) {
  ASSERT_NO_FATAL_FAILURE(OpenWindow("English"));
  auto* gauge = window_->findChild<QProgressBar*>("ProgGauge");
  ASSERT_NE(gauge, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gauge->format().startsWith("File: "); }, 5000))
      << gauge->format().toStdString();
  window_->SelectLanguage(1);
  EXPECT_TRUE(gauge->format().startsWith("Bestand: ")) << gauge->format().toStdString();
  window_->SelectLanguage(0);
  EXPECT_TRUE(gauge->format().startsWith("File: ")) << gauge->format().toStdString();
}

}  // namespace
}  // namespace velmora
