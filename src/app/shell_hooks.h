#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/settings.h"

namespace velmora {

// What the working tabs (explorer, labeler, tools, fun frames) and the secondary windows
// (viewer, date dialog, locator) bring to the main window. Each is optional: a hook left empty
// is skipped, so the shell runs before those tabs exist. The tabs set their hooks after the
// window is built and before FormCreate runs; numbers are the steps of the start-up sequence.
struct ShellHooks {
  // --- start-up sequence ---
  // 8: the explorer's drive list, directory list and folder tree at the photo folder.
  std::function<void(const QString& photo_folder)> point_explorer_at;
  // 12 and every click on ExplorerBox: the explorer's tree or list style.
  std::function<void(bool tree_style)> apply_explorer_style;
  // 14: the label font list FontBox and the text object font list EditFontBox.
  std::function<void(const QStringList& families)> fill_font_lists;
  // 16: the stored label font, or the first installed one; also the text object editor's font.
  std::function<void(const QString& family)> select_label_font;
  std::function<void()> create_preview_layers;  // 17: bound box layer, then label layer
  std::function<void(int stored_font_size)> prepare_label_font;  // 18
  // 20: MultiView and ToolsView from the photo folder (sets LastPhotoIndex and
  // LastToolsPhotoIndex), then the four resource libraries.
  std::function<void(const QString& photo_folder)> load_photo_folder;
  std::function<void()> draw_label_preview;  // 22

  // Settings load and save of what the working tabs hold: the labeler's clipped-area slider
  // (set at its place in the settings file's order, so its handler runs), its date format,
  // and on save its style buttons, font, slider and date format.
  std::function<void(int clipped_areas)> load_clipped_areas;
  std::function<void(int date_format)> load_date_format;
  std::function<void(bool automatic)> load_label_colors;
  std::function<void(Settings* settings)> save_label_settings;
  // The frame size changed: the tools tab's "Match with the selected Picture Frame" names it.
  std::function<void(QSize frame)> show_frame_size;

  // --- window events ---
  std::function<void()> assign_viewer_texts;    // texts 172-177 on TForm2 and TForm3
  std::function<void()> activate_work_windows;  // FormActivate: resource views, viewer maximised
  std::function<void(int index)> select_photo;  // FormActivate: MultiViewImageSelect(index)
  // PageChange step 4: PreparePreview for CurrentPhoto; false when the photo file is gone.
  std::function<bool()> prepare_preview;
  // The labeler's part of the bound box update, after FrameSize was taken from the edits:
  // FrameArea, FrameAreaOffset and the bound box layer.
  std::function<void()> draw_bound_box;
  std::function<void()> move_label_to_default;  // FillModels step 4
  // Size of the photo on show in the labeler (PreviewSize); empty until one is shown.
  std::function<QSize()> preview_size;

  // --- menu commands of the working tabs ---
  std::function<void()> open_folder;                 // File > Open folder
  std::function<void()> add_folder;                  // File > Add folder
  std::function<void(int mode)> set_list_view_mode;  // View: 0 List .. 3 Images
  std::function<void(int order)> sort_multi_view;    // Sort: 0 Date, 1 Name, 2 Size, 3 Pixel size
  std::function<void()> show_locator;                // Tools > GPS locations
  std::function<void()> print_fun_frame;             // File > Print funframe
  std::function<void()> save_preset;                 // Tools > Save preset
  // PageChange step 5: the locator, when it is open, loads the current photo again.
  std::function<void()> refresh_locator;
};

}  // namespace velmora
