#include "app/work_tabs.h"

#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/frame_panel.h"
#include "app/main_program.h"
#include "app/settings_tab.h"
#include "core/ini_file.h"
#include "core/ui/message_box.h"
#include "explorer/ui/explorer_tab.h"
#include "funframe/ui/fun_tab.h"
#include "gps/map_services.h"
#include "gps/ui/locator.h"
#include "labeler/ui/labeler_tab.h"
#include "labeler/ui/text_view.h"
#include "tools/ui/tools_tab.h"
#include "tools/ui/tools_view_widget.h"
#include "video/ui/video_page.h"

namespace velmora {

void InstallWorkTabs(MainProgram& window) {
  // The explorer, labeler, tools and fun frame tabs, and the three secondary windows, fill
  // window.tab_page(...) and window.hooks here as they are built.
  auto fill = [](QWidget* page, QWidget* content) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
  };
  // The explorer owns the photo list, the viewer (TForm2) and the date dialog (TForm3).
  SettingsTab* settings = window.settings_tab();
  auto* explorer = new ExplorerTab(
      window.state(), [&window]() -> const LanguageTexts& { return window.texts(); }, *settings,
      StatusBar{window.prog_panel(), window.prog_gauge()});
  fill(window.tab_page(QStringLiteral("TabMachine")), explorer);
  explorer->InstallHooks(window.hooks);

  // The labeler works on the explorer's photo list and hosts the frame panel.
  FramePanel* frame = window.frame_panel();
  LabelerTabServices labeler_services;
  labeler_services.photo_list = [explorer] { return &explorer->photo_list(); };
  labeler_services.recorded_size = [explorer](int i) {
    const std::vector<PhotoFacts>& facts = explorer->photo_facts();
    return i >= 0 && i < static_cast<int>(facts.size()) ? facts[i].pixels : QSize();
  };
  labeler_services.frame_edits = [frame] { return frame->edits(); };
  labeler_services.fill_models = [frame] { frame->FillModels(); };
  labeler_services.update_bound_box = [&window] { window.UpdateBoundBox(); };
  labeler_services.page_change = [&window] { window.PageChange(); };
  labeler_services.add_dump_line = [settings](const QString& line) { settings->AddDumpLine(line); };
  labeler_services.set_status = [&window](const QString& text) {
    window.prog_panel()->setText(text);
  };
  labeler_services.dialogs = &window.dialogs();
  auto* labeler = new LabelerTab(window.state(), window.texts(), *settings, labeler_services);
  fill(window.tab_page(QStringLiteral("TabFrame")), labeler);
  labeler->HostFramePanel(frame);
  window.KeepRollUpState(MainProgram::RollUpPlace::kLabelFont, labeler->font_panel());
  labeler->InstallHooks(window.hooks);

  ToolsTabServices tools_services;
  tools_services.date_format = [labeler] { return labeler->style().date_format; };
  tools_services.add_dump_line = labeler_services.add_dump_line;
  tools_services.dialogs = &window.dialogs();
  auto* tools = new ToolsTab(window.state(), window.texts(), *settings, tools_services);
  fill(window.tab_page(QStringLiteral("TabTool")), tools);
  window.KeepRollUpState(MainProgram::RollUpPlace::kCrop, tools->crop_panel());
  window.KeepRollUpState(MainProgram::RollUpPlace::kResize, tools->resize_panel());
  window.hooks.show_frame_size = [tools](QSize frame) { tools->ShowFrameSize(frame); };
  QObject::connect(tools->view(), &ToolsView::hoverChanged, explorer,
                   [explorer](int index) { explorer->SetHover(index); });
  QObject::connect(
      tools->view(), &ToolsView::photoDoubleClicked, explorer,
      [explorer, tools](int index) { explorer->MultiViewDblClick(tools->view()->PhotoAt(index)); });

  // Dates read under the other rule would stay in the summary, the sorts and the labels.
  QObject::connect(settings, &SettingsTab::nameDatesChanged, explorer, [&window, explorer] {
    if (window.state().startup_complete) explorer->RefreshViewer();
  });

  QObject::connect(explorer, &ExplorerTab::photosListed, tools, &ToolsTab::LoadPhotos);
  QObject::connect(explorer, &ExplorerTab::labelerPhotoChosen, labeler,
                   &LabelerTab::LoadLabelerPhoto);
  QObject::connect(explorer, &ExplorerTab::folderOpened, labeler,
                   [labeler] { labeler->UpdateTextDraw(); });
  QObject::connect(explorer, &ExplorerTab::folderOpened, tools, &ToolsTab::ResetSort);
  // The Settings tab names the photo folder: an opened folder shows there at once.
  QObject::connect(explorer, &ExplorerTab::folderOpened, &window,
                   [&window] { window.UpdateFrameSummary(); });
  QObject::connect(explorer, &ExplorerTab::photoDescribed, labeler->text_view(),
                   &QWidget::setToolTip);
  // Each view names its photos by its own numbers; they meet by the photo itself.
  QObject::connect(explorer, &ExplorerTab::photoSelected, tools, [explorer, tools](int index) {
    tools->ShowNewNameOf(explorer->PhotoAt(index));
  });
  QObject::connect(tools, &ToolsTab::photoChosen, explorer, [explorer](const QString& photo) {
    const int index = static_cast<int>(explorer->photo_list().items().indexOf(photo));
    if (index >= 0) explorer->SelectThumbnail(index);
  });

  // Until the labeler has shown a photo, the frame size turns like the photo it will show (the
  // current one), so that the edits, the summary and the tools name it the right way round
  // from start-up on.
  window.hooks.preview_size = [&window, labeler, explorer] {
    if (!labeler->preview_size().isEmpty()) return labeler->preview_size();
    const int current = window.state().selection.current();
    const std::vector<PhotoFacts>& facts = explorer->photo_facts();
    return current >= 0 && current < static_cast<int>(facts.size()) ? facts[current].pixels
                                                                    : QSize();
  };
  QObject::connect(explorer, &ExplorerTab::photoSelected, frame, [frame, labeler] {
    // A manual size typed wrong is reported when the labeler or the user turns to it, not at
    // every click on a thumbnail.
    if (labeler->preview_size().isEmpty() && FrameSizeFromEdits(frame->edits()))
      frame->FillModels();
  });

  // The fun frame editor fills the window's PageControl2 and sits beside it on TabFun.
  FunTabServices fun_services;
  fun_services.photo_path = [explorer](int index) { return explorer->PhotoAt(index); };
  fun_services.open_picture = [&window](const QString& title, const QStringList& filters) {
    return QFileDialog::getOpenFileName(&window, title, window.state().folders.my_documents_folder,
                                        filters.join(QStringLiteral(";;")));
  };
  fun_services.save_picture =
      [&window](const QString& title, const QString& proposed,
                const QStringList& filters) -> std::optional<FunTabServices::SaveChoice> {
    QString chosen_filter = filters.value(0);
    const QString path = QFileDialog::getSaveFileName(
        &window, title, proposed, filters.join(QStringLiteral(";;")), &chosen_filter);
    if (path.isEmpty()) return std::nullopt;
    return FunTabServices::SaveChoice{path, SaveFilter(filters.indexOf(chosen_filter) + 1)};
  };
  fun_services.choose_printer = [&window]() -> std::unique_ptr<QPrinter> {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), &window);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return printer;
  };
  QLabel* popup_panel = window.statusBar()->findChild<QLabel*>(QStringLiteral("PopUpPanel"));
  fun_services.show_preset = [popup_panel](const QString& text) {
    if (!popup_panel) return;
    popup_panel->setText(text);
    popup_panel->setFixedWidth(7 * int(text.size()));
  };
  QWidget* fun_page = window.tab_page(QStringLiteral("TabFun"));
  fun_services.show_tab = [fun_page] {
    for (QWidget* w = fun_page->parentWidget(); w; w = w->parentWidget()) {
      if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        tabs->setCurrentWidget(fun_page);
        return;
      }
    }
  };
  delete fun_page->layout();  // the page control moves into the tab
  auto* fun = new FunTab(
      window.state(), [&window]() -> const LanguageTexts& { return window.texts(); }, *settings,
      window.fun_pages(), fun_services);
  fill(fun_page, fun);
  QObject::connect(explorer, &ExplorerTab::loadInFunRequested, fun, [&window, fun](int mode) {
    fun->LoadInFun(window.state().selection.current(), LoadMode(mode));
  });
  QObject::connect(explorer, &ExplorerTab::listSizeChanged, fun,
                   [fun](int last_index) { fun->SetPhotoCount(last_index + 1); });
  window.hooks.print_fun_frame = [fun] { fun->PrintFunFrame(); };
  window.hooks.save_preset = [fun] { fun->SavePresetFromMenu(); };
  // Start-up steps 14, 16, 20 and 22 reach the fun frame tab after the labeler's part.
  auto chain = [](auto& hook, auto mine) {
    hook = [first = hook, mine](auto&&... args) {
      if (first) first(args...);
      mine(args...);
    };
  };
  chain(window.hooks.fill_font_lists, [fun](const QStringList& f) { fun->FillFontList(f); });
  chain(window.hooks.select_label_font, [fun](const QString& f) { fun->SelectTextFont(f); });
  chain(window.hooks.load_photo_folder, [fun, &window](const QString&) {
    if (!window.state().startup_complete) fun->FillResourceLibraries();
  });
  chain(window.hooks.draw_label_preview, [fun, &window] {
    if (!window.state().startup_complete) fun->ListPresets();
  });
  // The editor's Video page: a camera's live picture, and snapshots onto the canvas. With
  // VELMORA_FAKE_CAMERA=1 a synthetic test pattern is offered as a camera too.
  std::unique_ptr<CaptureService> capture =
      MakeCaptureService(qEnvironmentVariable("VELMORA_FAKE_CAMERA") == QLatin1String("1"));
  VideoPageServices video_services;
  video_services.video_panel = window.statusBar()->findChild<QLabel*>(QStringLiteral("VideoPanel"));
  video_services.tell = [&window](const QString& text) {
    ShowMessage(&window, text, MessageType::kInformation, MessageButtons::kOk);
  };
  auto* video = new VideoPage(capture.get(), window.texts(), video_services);
  capture.release()->setParent(video);  // the page stops the camera before it goes
  fill(window.fun_pages()->findChild<QWidget*>(QStringLiteral("TabVideo")), video);
  QObject::connect(video, &VideoPage::snapshotTaken, fun,
                   [fun, video](const VideoSession::Snapshot& shot) {
                     const VideoSession& session = video->session();
                     if (fun->PlaceSnapshot(shot.picture, shot.video_size,
                                            shot.kind == VideoSession::SnapshotKind::kReplace,
                                            session.cameras().value(session.camera_index()))) {
                       video->session().SnapshotPlaced();
                     }
                   });
  QObject::connect(fun, &FunTab::photoLoaded, video,
                   [video] { video->session().OtherPictureLoaded(); });

  // Runs after every language load, the first at start-up.
  chain(window.hooks.assign_viewer_texts, [fun, video] {
    fun->AssignTexts();
    video->ApplyTexts();
  });

  // The GPS locator (TForm4): a window of its own that follows the current photo.
  LocatorServices locator_services;
  locator_services.photo_path = [explorer](int index) { return explorer->PhotoAt(index); };
  locator_services.dialogs = &window.dialogs();
  locator_services.add_dump_line = labeler_services.add_dump_line;
  QString refused;
  MapServices map_services =
      ReadMapServices(IniFile(window.state().folders.SettingsFile()), &refused);
  if (!refused.isEmpty()) qWarning("%s", qPrintable(refused.trimmed()));
  auto locator = std::make_unique<Locator>(
      window.state(), [&window]() -> const LanguageTexts& { return window.texts(); }, *settings,
      std::move(map_services), locator_services);
  Locator* gps = locator.get();
  window.KeepWindow(std::move(locator));
  window.hooks.show_locator = [gps] { gps->ShowLocator(); };
  window.hooks.refresh_locator = [gps] {
    if (gps->isVisible()) gps->LoadLocator();
  };
  QObject::connect(explorer, &ExplorerTab::locatorRequested, gps, &Locator::ShowLocator);
  QObject::connect(explorer, &ExplorerTab::photoSelected, gps, [gps] { gps->LoadLocator(); });
  QObject::connect(explorer, &ExplorerTab::listSizeChanged, gps, &Locator::ListSizeChanged);
}

}  // namespace velmora
