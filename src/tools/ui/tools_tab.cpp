/*
 * Builds the Tools tab's controls, keeps its thumbnail view filtered and sorted, previews the new
 * file name and starts a tools run on the tab's RunController. ProcessImages reads the crop,
 * resize and rename choices into ToolsRunSettings. It puts them in a shared Job, together with a
 * copy of the language texts and a QuestionsFromWorker, and hands the run to the controller. The
 * controller's finished signal leads to FinishRun, which keeps the report, drops the Job and
 * enables the process buttons again. The orientation filter reads photo sizes on worker threads
 * and applies the result only if no newer filter request has started since.
 */
#include "tools/ui/tools_tab.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentMap>

#include "core/language_texts.h"
#include "core/text_ids.h"
#include "core/ui/message_box.h"
#include "core/ui/panel_column.h"
#include "core/ui/roll_up_panel.h"
#include "core/ui/run_controller.h"
#include "core/ui/run_time_dialogs.h"
#include "core/ui/status_texts.h"
#include "core/ui/url_opener.h"
#include "explorer/photo_list.h"
#include "labeler/label_text.h"
#include "tools/tools_run.h"
#include "tools/ui/tools_view_widget.h"

namespace velmora {
namespace {

// LayOut passes this to ColumnWidth as the column's base width, and each panel is first sized to
// it when built.
constexpr int kColumnWidth = 262;  // the right-hand panel column
constexpr int kMargin = 8;

QRadioButton* AddRadio(QWidget* parent, const char* name, const char* caption) {
  auto* radio = new WrappingRadioButton(QString::fromUtf8(caption), parent);
  radio->setObjectName(QString::fromLatin1(name));
  return radio;
}

// A width of 0 or less leaves the edit's width to its layout, as the rename pattern edit does.
QLineEdit* AddEdit(QWidget* parent, const char* name, const char* text, int width) {
  auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
  edit->setObjectName(QString::fromLatin1(name));
  if (width > 0) edit->setFixedWidth(width);
  return edit;
}

QLabel* AddLabel(QWidget* parent, const char* name, const char* caption) {
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

// A tools run in progress: what the worker thread reads, owned by the tab until it ends.
struct ToolsTab::Job {
  // Members are built in declaration order, so `texts` is copied before `run` takes it. `run` also
  // keeps `questions` and the caller's `keep_running`, so the Job must outlive the run.
  Job(QObject* context, RunQuestions& window_questions, const LanguageTexts& language,
      ToolsRunSettings settings, std::atomic<bool>& keep_running)
      : texts(language),
        questions(context, window_questions),
        run(std::move(settings), texts, questions, keep_running) {}

  LanguageTexts texts;  // a copy: a language load during the run does not touch the worker's
  // The run asks its questions through this object, which joins the tab's context to the window's
  // RunQuestions. Abandon is called on stop and when the tab is destroyed.
  QuestionsFromWorker questions;
  ToolsRun run;
  // Set by ProcessImages before the run starts and read by the worker.
  QStringList run_list;
  // Written on the worker when Run returns, then copied by FinishRun on the tab's thread.
  ToolsRunReport report;
};

// The questions_ lambda reads texts_ each time it is called, so it follows a later language load.
ToolsTab::ToolsTab(AppState& state, const LanguageTexts& texts, const Preferences& preferences,
                   ToolsTabServices services, QWidget* parent)
    : QWidget(parent),
      state_(state),
      texts_(texts),
      preferences_(preferences),
      services_(std::move(services)),
      questions_(this, [this] { return texts_.Text(text::kSelectFolder); }) {
  // Dialogs() dereferences services_.dialogs without a check, so an incomplete set stops the
  // program here and not on first use.
  if (!services_.Complete()) qFatal("ToolsTab: a service is missing");
  setObjectName(QStringLiteral("ToolsTab"));
  BuildControls();
}

ToolsTab::~ToolsTab() {
  if (runs_ && runs_->active()) {
    // The window goes away during a run: stop it and let no question wait for this window.
    state_.keep_running = false;
    // Abandon comes before StopAndWait, so a worker waiting on a question is not left waiting
    // while StopAndWait waits for it.
    if (job_) job_->questions.Abandon();
    runs_->StopAndWait();
  }
}

void ToolsTab::BuildControls() {
  sort_button_ = new QToolButton(this);
  sort_button_->setObjectName(QStringLiteral("SpeedButton2"));
  sort_button_->setText(QStringLiteral("\u25BE"));
  sort_button_->setToolTip(QStringLiteral("Sort"));
  sort_button_->setStyleSheet(QStringLiteral("QToolButton { padding: 1px; }"));
  sort_menu_ = new QMenu(this);
  sort_menu_->setObjectName(QStringLiteral("PopupToolsMenu"));
  auto* sort_group = new QActionGroup(sort_menu_);
  // The items are listed in ToolsSortKey's order. The loop stores action i in sort_items_[i], and
  // ResetSort and SortToolsView index sort_items_ by the key cast to int.
  const std::tuple<const char*, const char*, ToolsSortKey> items[] = {
      {"Date2", "Date", ToolsSortKey::kDate},
      {"Name2", "Name", ToolsSortKey::kName},
      {"Size2", "Pixel size", ToolsSortKey::kPixelSize},
      {"Fsiz2", "Size", ToolsSortKey::kFileSize}};
  for (int i = 0; i < 4; ++i) {
    auto [name, caption, key] = items[i];
    QAction* a = sort_menu_->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    sort_group->addAction(a);
    // The action group keeps one item checked, and each action captures its own key by value.
    connect(a, &QAction::triggered, this, [this, k = key] { SortToolsView(k); });
    sort_items_[i] = a;
  }
  // ToolsViewPopUp: the menu's top left corner at the button's bottom left corner.
  connect(sort_button_, &QToolButton::clicked, this, [this] {
    sort_menu_->popup(sort_button_->mapToGlobal(QPoint(0, sort_button_->height())));
  });

  const char* const orientation_names[3][2] = {{"RadioButton1", " All pictures"},
                                               {"RadioButton2", " Landscape only"},
                                               {"RadioButton3", " Portrait only"}};
  for (int i = 0; i < 3; ++i) {
    orientation_[i] = new QRadioButton(QString::fromLatin1(orientation_names[i][1]), this);
    orientation_[i]->setObjectName(QString::fromLatin1(orientation_names[i][0]));
    // Clicks only: a radio button unchecked by its neighbour does not refill the view again.
    connect(orientation_[i], &QRadioButton::clicked, this, [this] { ToolViewOrientationSelect(); });
  }
  // The view starts on All pictures, and no filter runs until a button is clicked.
  orientation_[0]->setChecked(true);

  panel15_ = new QWidget(this);
  panel15_->setObjectName(QStringLiteral("Panel15"));
  auto* panel_layout = new QVBoxLayout(panel15_);
  panel_layout->setContentsMargins(0, 0, 0, 0);
  view_ = new ToolsView(panel15_);
  panel_layout->addWidget(view_);
  connect(view_, &ToolsView::photoSelected, this, &ToolsTab::ToolsViewImageSelect);

  process_selected_ = new QPushButton(QStringLiteral("Process selected images"), this);
  process_selected_->setObjectName(QStringLiteral("BitBtn2"));
  process_all_ = new QPushButton(QStringLiteral("Process all images"), this);
  process_all_->setObjectName(QStringLiteral("BitBtn1"));
  // true runs the selected photos in selection order; false runs every photo of the view in view
  // order.
  connect(process_selected_, &QPushButton::clicked, this, [this] { ProcessImages(true); });
  connect(process_all_, &QPushButton::clicked, this, [this] { ProcessImages(false); });

  // " Picture optimization ": one crop or split option and the crop shape.
  crop_group_ = new RollUpPanel(QStringLiteral(" Picture optimization "), this);
  crop_group_->setObjectName(QStringLiteral("GroupBox5"));
  auto* crop_layout = new QVBoxLayout(crop_group_);
  crop_layout->setContentsMargins(10, 22, 10, 8);
  crop_layout->setSpacing(2);
  crop_layout->addWidget(AddLabel(crop_group_, "Label7", "Crop options:"));
  // The radio index is the CropOption value: CropAndResizeChoices casts the checked index to
  // CropOption, so this order must match that enum.
  const char* const crop_names[5][2] = {{"PiOp_0", " Do nothing"},
                                        {"PiOp_1", " Split Landscape into Portraits"},
                                        {"PiOp_2", " Split Portrait into Landscapes"},
                                        {"PiOp_3", " Crop Landscape into Portrait"},
                                        {"PiOp_4", " Crop Portrait into Landscape"}};
  for (int i = 0; i < 5; ++i) {
    crop_options_[i] = AddRadio(crop_group_, crop_names[i][0], crop_names[i][1]);
    crop_layout->addWidget(crop_options_[i]);
  }
  crop_options_[0]->setChecked(true);
  crop_shape_ = new QComboBox(crop_group_);
  crop_shape_->setObjectName(QStringLiteral("ComboBox1"));
  crop_shape_->addItems(
      {QStringLiteral("As original"), QStringLiteral("Normal 4:3"), QStringLiteral("Widescreen")});
  crop_layout->addSpacing(4);
  crop_layout->addWidget(crop_shape_);

  // " Resize ": one resize option with its number.
  resize_group_ = new RollUpPanel(QStringLiteral(" Resize "), this);
  resize_group_->setObjectName(QStringLiteral("GroupBox6"));
  auto* resize_layout = new QGridLayout(resize_group_);
  resize_layout->setContentsMargins(10, 22, 10, 8);
  resize_layout->setVerticalSpacing(2);
  // The same index-to-enum rule holds here for ResizeOption.
  const char* const resize_names[5][2] = {{"Res_0", " No resize"},
                                          {"Res_1", " Resize longest side to:"},
                                          {"Res_2", " Resize shortest side to:"},
                                          {"Res_3", " Resize percentage of original:"},
                                          {"Res_4", " Match with the selected Picture Frame"}};
  for (int i = 0; i < 5; ++i) {
    resize_options_[i] = AddRadio(resize_group_, resize_names[i][0], resize_names[i][1]);
    // Options 1 to 3 take column 0 and leave column 1 of their row to their number edit; options 0
    // and 4 span both columns.
    resize_layout->addWidget(resize_options_[i], i, 0, 1, i >= 1 && i <= 3 ? 1 : 2);
  }
  resize_options_[0]->setChecked(true);
  // These texts are only defaults; ReadResizeEdits checks whatever they hold when a run starts.
  longest_edit_ = AddEdit(resize_group_, "Edit5", "800", 48);
  shortest_edit_ = AddEdit(resize_group_, "Edit6", "600", 48);
  percentage_edit_ = AddEdit(resize_group_, "Edit7", "50", 48);
  resize_layout->addWidget(longest_edit_, 1, 1);
  resize_layout->addWidget(shortest_edit_, 2, 1);
  resize_layout->addWidget(percentage_edit_, 3, 1);
  resize_layout->setColumnStretch(0, 1);

  // " Rename ": pattern, start number, the switch and the name preview.
  rename_group_ = new RollUpPanel(QStringLiteral(" Rename "), this);
  rename_group_->setObjectName(QStringLiteral("GroupBox10"));
  auto* rename_layout = new QGridLayout(rename_group_);
  rename_layout->setContentsMargins(10, 22, 10, 8);
  rename_layout->setVerticalSpacing(3);
  pattern_edit_ = AddEdit(rename_group_, "FNamEdit", "Img_{n}_{d} ({f})", 0);
  start_number_edit_ = AddEdit(rename_group_, "StartNr", "0", 48);
  rename_box_ = new QCheckBox(QStringLiteral(" Rename"), rename_group_);
  rename_box_->setObjectName(QStringLiteral("RenameBox"));
  rename_layout->addWidget(pattern_edit_, 0, 0, 1, 2);
  rename_layout->addWidget(rename_box_, 1, 0);
  rename_layout->addWidget(start_number_edit_, 1, 1);
  // One hint a line: side by side they outgrow the column in longer languages or bold skins.
  auto* hints = new QVBoxLayout;
  hints->setSpacing(0);
  for (auto [name, caption] : {std::pair{"Label47", "{f} = old name"},
                               {"Label48", "{d} = date"},
                               {"Label50", "{n} = sequence no."}}) {
    QLabel* hint = AddLabel(rename_group_, name, caption);
    QFont small = hint->font();
    // 85% of the label's own point size, so the hints scale with the font.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    hint->setFont(small);
    hint->setStyleSheet(QStringLiteral("color: gray; font-weight: normal;"));
    hints->addWidget(hint);
  }
  rename_layout->addLayout(hints, 2, 0, 1, 2);
  new_name_label_ = AddLabel(rename_group_, "NewFileNameLbl", "");
  // Plain text, so a '<' or '&' in a file name shows as typed.
  new_name_label_->setTextFormat(Qt::PlainText);
  new_name_label_->setWordWrap(true);
  // Two text lines plus 2 pixels are reserved, even when the preview is one line or empty.
  new_name_label_->setMinimumHeight(2 * new_name_label_->fontMetrics().height() + 2);
  new_name_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  rename_layout->addWidget(new_name_label_, 3, 0, 1, 2);
  rename_layout->setColumnStretch(0, 1);
  // Each edit of the pattern redraws the preview for the photo last chosen.
  connect(pattern_edit_, &QLineEdit::textChanged, this, [this] { FNamEditChange(); });

  // Each panel starts at the column width with its natural height before KeepFitted and LayOut
  // place it.
  for (RollUpPanel* panel : {crop_group_, resize_group_, rename_group_}) {
    panel->resize(kColumnWidth, panel->sizeHint().height());
    KeepFitted(panel, [this] { LayOut(); });
    LetListsShrink(panel);
  }
  LayOut();
}

void ToolsTab::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void ToolsTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitOpenPanels({crop_group_, resize_group_, rename_group_});
  LayOut();
}

void ToolsTab::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Style and font changes alter the panels' natural heights, so they are fitted again and stacked
  // again.
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
    FitOpenPanels({crop_group_, resize_group_, rename_group_});
    LayOut();
  }
}

void ToolsTab::LayOut() {
  const std::vector<QWidget*> panels{crop_group_, resize_group_, rename_group_};
  const int column_width = ColumnWidth(panels, kColumnWidth);
  // The column never starts left of x = 300. In a window 500 wide with a 262-pixel column, 500 -
  // 262 - 8 = 230 is raised to 300, and the column then runs past the right edge.
  const int column_left = std::max(300, width() - column_width - kMargin);
  StackPanels(panels, column_left, kMargin, column_width);

  const int left_width = column_left - 2 * kMargin;
  sort_button_->setGeometry(kMargin, kMargin, 24, 22);
  // The orientation buttons start right of the 24-pixel sort button with 8 pixels to spare, each
  // centred in its 22-pixel row and spaced 12 apart.
  int x = kMargin + 32;
  for (QRadioButton* radio : orientation_) {
    radio->adjustSize();
    radio->move(x, kMargin + (22 - radio->height()) / 2);
    x += radio->width() + 12;
  }
  const int button_height = 28;
  const int bottom = height() - kMargin;
  process_all_->adjustSize();
  process_selected_->adjustSize();
  // The buttons are at least 150 and 170 wide. process_all_ is right-aligned to the left area's
  // edge, and process_selected_ is placed from its x, so process_all_ must be placed first.
  const int all_width = std::max(process_all_->width(), 150);
  const int selected_width = std::max(process_selected_->width(), 170);
  process_all_->setGeometry(kMargin + left_width - all_width, bottom - button_height, all_width,
                            button_height);
  process_selected_->setGeometry(process_all_->x() - 8 - selected_width, bottom - button_height,
                                 selected_width, button_height);
  const int view_top = kMargin + 30;
  const int view_bottom = bottom - button_height - 30;
  // The view fills the space from below the top row to 30 pixels above the buttons, but is never
  // less than 50 high.
  panel15_->setGeometry(kMargin, view_top, left_width, std::max(50, view_bottom - view_top));
}

RunTimeDialogs& ToolsTab::Dialogs() { return *services_.dialogs; }

void ToolsTab::LoadPhotos(const QStringList& paths, bool add_mode) {
  if (add_mode) {
    view_->AddPhotos(paths);
  } else {
    view_->SetPhotos(paths);
  }
  // Either way the index becomes the last entry's, which is -1 for an empty view.
  state_.last_tools_photo_index = view_->Count() - 1;
}

ToolOptions ToolsTab::CropAndResizeChoices() const {
  ToolOptions options;
  for (int i = 0; i < 5; ++i) {
    // Each radio group has one checked button, whose index becomes the option. With none checked,
    // the ToolOptions default stays.
    if (crop_options_[i]->isChecked()) options.crop = static_cast<CropOption>(i);
    if (resize_options_[i]->isChecked()) options.resize = static_cast<ResizeOption>(i);
  }
  // The clamp turns -1 (no current item) into shape 0, and any index above 2 into 2.
  options.shape = static_cast<CropShape>(std::clamp(crop_shape_->currentIndex(), 0, 2));
  options.resample = preferences_.resample();
  return options;
}

RenameSettings ToolsTab::Rename() const {
  RenameSettings rename;
  rename.pattern = pattern_edit_->text();
  rename.start_number = start_number_edit_->text();
  rename.enabled = rename_box_->isChecked();
  return rename;
}

DateSources ToolsTab::DateRule() const {
  return preferences_.name_dates() ? DateSources::kExifXmpName : DateSources::kExifOnly;
}

QString ToolsTab::LabelDateText(DayNumber date) const {
  // Uses the default QLocale, as ProcessImages does for the run, so the preview date matches what
  // the run writes.
  return FormatLabelDate(date, services_.date_format(), QLocale());
}

void ToolsTab::ShowNewNameOf(const QString& photo) {
  name_photo_ = photo;
  FNamEditChange();
}

void ToolsTab::FNamEditChange() {
  // The photo itself, not an index: the tools view may be filtered or sorted apart from the
  // explorer's list, and the same number there names another photo.
  const QString& path = name_photo_;
  // With no photo chosen, the label shows the caption alone.
  if (path.isEmpty()) {
    new_name_label_->setText(texts_.Text(text::kNewName) + QStringLiteral(": "));
    return;
  }
  // The preview shows the name the run will give this photo, so {d} is the photo's own date
  // (today's date would promise a name the run never writes). The name preview doubles '&'
  // for a label that would take it as a shortcut mark; this label shows its text as it stands.
  QString text = NamePreviewText(texts_.Text(text::kNewName), Rename(), path,
                                 LabelDateText(RenameDate(path, DateRule())));
  new_name_label_->setText(text.replace(QStringLiteral("&&"), QStringLiteral("&")));
}

void ToolsTab::ToolsViewImageSelect(int index) {
  // An index outside 0..Count()-1 changes neither the preview nor the chosen photo.
  if (index < 0 || index >= view_->Count()) return;
  const QString photo = view_->PhotoAt(index);
  ShowNewNameOf(photo);
  Q_EMIT photoChosen(photo);
}

void ToolsTab::ToolViewOrientationSelect() {
  OrientationFilter filter = OrientationFilter::kAll;
  if (orientation_[1]->isChecked()) filter = OrientationFilter::kLandscapeOnly;
  if (orientation_[2]->isChecked()) filter = OrientationFilter::kPortraitOnly;
  // Filtering always starts from the whole photo folder, not from what the view shows now.
  const QStringList paths = PhotosInFolder(state_.photo_folder);
  // Each request takes a new generation. A watcher whose generation is no longer current drops its
  // results, so a slow read cannot overwrite a later choice, including All, which loads at once.
  const quint64 generation = ++filter_generation_;
  if (filter == OrientationFilter::kAll) {
    LoadPhotos(paths, false);
    return;
  }
  // The sizes are read on worker threads; the view follows when all are known.
  view_->SetPhotos({});
  state_.last_tools_photo_index = -1;
  auto* watcher = new QFutureWatcher<ToolsViewEntry>(this);
  connect(watcher, &QFutureWatcher<ToolsViewEntry>::finished, this,
          [this, watcher, filter, generation] {
            // The watcher is deleted later even when its results are dropped.
            watcher->deleteLater();
            if (generation != filter_generation_) return;
            // Results of QtConcurrent::mapped come in the order of `paths`, which
            // FilterByOrientation keeps.
            const QList<ToolsViewEntry> read = watcher->future().results();
            ApplyFilter(filter, std::vector<ToolsViewEntry>(read.begin(), read.end()));
          });
  // The rule is read here on the tab's thread, and the worker lambda captures only its value.
  const DateSources sources = DateRule();
  watcher->setFuture(QtConcurrent::mapped(
      paths, [sources](const QString& path) { return ReadToolsViewEntry(path, sources); }));
}

void ToolsTab::ApplyFilter(OrientationFilter filter, std::vector<ToolsViewEntry> entries) {
  view_->SetEntries(FilterByOrientation(entries, filter));
  state_.last_tools_photo_index = view_->Count() - 1;
}

// Only the check mark moves to Name; the view is not sorted again.
void ToolsTab::ResetSort() { sort_items_[static_cast<int>(ToolsSortKey::kName)]->setChecked(true); }

void ToolsTab::SortToolsView(ToolsSortKey key) {
  // The key is checked here as well, so a call that does not come from the menu still shows it.
  sort_items_[static_cast<int>(key)]->setChecked(true);
  const QString wait = texts_.Text(text::kSortingWait);
  // The box is shown and events are handled once, so it appears before the read and the sort block
  // this thread. It may be null, hence the check before close.
  InfoBox* box = Dialogs().ShowInfoBox(wait + QStringLiteral("..."), InfoBoxWidth(wait, 50), 55);
  QApplication::processEvents();
  std::vector<ToolsViewEntry> entries = view_->ReadEntries(DateRule());
  velmora::SortToolsView(entries, key);
  view_->SetEntries(std::move(entries));
  if (box) box->close();
}

void ToolsTab::ProcessImages(bool selected_only) {
  // A click during a run does nothing; the buttons are also disabled until FinishRun.
  if (running()) return;
  const QStringList run_list = selected_only ? view_->SelectedInSelectionOrder() : view_->Photos();
  if (run_list.isEmpty()) {
    ShowMessage(this, texts_.Text(text::kSelectPicturesFirst), MessageType::kInformation,
                MessageButtons::kOk);
    return;
  }
  ToolOptions options = CropAndResizeChoices();
  // A resize number that is no number would stop the run half-way; it is refused first.
  if (const std::optional<QString> error = ReadResizeEdits(
          {longest_edit_->text(), shortest_edit_->text(), percentage_edit_->text()}, options)) {
    ShowMessage(this, *error, MessageType::kError, MessageButtons::kOk);
    return;
  }
  // An empty result ends the call before any setting is read or button disabled.
  const std::optional<QString> folder =
      ChooseOutputFolder(RunKind::kTools, state_, preferences_.show_warnings(), texts_, questions_);
  if (!folder) return;

  ToolsRunSettings settings;
  settings.options = options;
  settings.rename = Rename();
  settings.suffixes = preferences_.Suffixes();
  settings.date_pattern = DateFormatPattern(services_.date_format());
  settings.date_sources = DateRule();
  settings.locale = QLocale();
  settings.jpeg_quality = preferences_.jpeg_quality();
  settings.keep_exif = preferences_.keep_exif();
  settings.frame_size = state_.selection.frame_size();
  settings.anchor = preferences_.crop_anchor();
  settings.save_folder = *folder;

  const int count = static_cast<int>(run_list.size());
  process_all_->setEnabled(false);
  process_selected_->setEnabled(false);

  // The Job is shared: the stop callback and the worker lambda each hold it, so it stays alive
  // after FinishRun drops job_.
  auto job =
      std::make_shared<Job>(this, questions_, texts_, std::move(settings), state_.keep_running);
  job->run_list = run_list;
  RunRequest request;
  request.caption1 = texts_.Text(text::kFileCaption) + QLatin1Char(':');
  request.caption2 = texts_.Text(text::kFromCaption) + QLatin1Char(':');
  request.caption3 = texts_.Text(text::kToCaption) + QLatin1Char(':');
  request.source_folder = state_.photo_folder;
  request.save_folder = state_.save_folder;
  // Positions are zero-based: a run of 10 photos has last_index 9.
  request.last_index = count - 1;
  request.open_folder = preferences_.open_folder();
  request.remaining_caption = texts_.Text(text::kRemainingTime);
  request.words = SummaryWordsIn(texts_);
  // Stopping abandons any question the worker waits on; the stop flag the run reads is
  // state_.keep_running, passed above.
  request.stop = [job] { job->questions.Abandon(); };
  job_ = job;
  // `reporter` lives for this call, so the callbacks capture it by reference and are only used
  // inside Run, which blocks until done.
  Runs().Start(request, [job, count](RunReporter& reporter) -> BatchSummary {
    ToolsRunCallbacks callbacks;
    // Photos finish in any order; the gauge counts them as a one-by-one run would.
    callbacks.progress = [&](const ToolsRunProgress& p) {
      // The count is shown zero-based. After the first of 10 photos, done is 1, so the text is
      // "0/9" and the position 0.
      reporter.Progress(p.file_name, QStringLiteral("%1/%2").arg(p.done - 1).arg(count - 1),
                        p.done - 1, p.remaining_seconds);
    };
    callbacks.failed = [&](const QString& line, const QString& reason) {
      reporter.Failed(line, reason);
    };
    callbacks.warning = [&](const QString& message) { reporter.Warning(message); };
    // The full report stays in the Job for FinishRun, and its BatchSummary part goes back to the
    // controller.
    job->report = job->run.Run(job->run_list, callbacks);
    return job->report;
  });
}

void ToolsTab::ShowFrameSize(QSize frame) {
  // The Match option's caption becomes the kMatchFrame text followed by the size, such as "(1600 x
  // 1200)" for a 1600 by 1200 frame.
  resize_options_[4]->setText(QStringLiteral("%1 (%2 x %3)")
                                  .arg(texts_.Text(text::kMatchFrame))
                                  .arg(frame.width())
                                  .arg(frame.height()));
}

// The controller is made on first use, so a tab that never ran has none; this is why the
// destructor checks runs_.
RunController& ToolsTab::Runs() {
  if (!runs_) {
    runs_ = std::make_unique<RunController>(this, Dialogs(), state_);
    runs_->add_dump_line = services_.add_dump_line;
    connect(runs_.get(), &RunController::finished, this, [this] { FinishRun(); });
  }
  return *runs_;
}

void ToolsTab::FinishRun() {
  // The report is kept before the tab's share of the Job is dropped.
  if (job_) last_report_ = job_->report;
  job_.reset();
  process_all_->setEnabled(true);
  process_selected_->setEnabled(true);
  Q_EMIT runFinished();
}

}  // namespace velmora
