#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <array>
#include <atomic>

#include "core/folders.h"

namespace velmora {

// Stored label place as fractions of the frame area, one set per orientation: left edge, top
// edge and right end of the text.
struct LabelFractions {
  float landscape_x = 0, landscape_y = 0, landscape_right = 0;
  float portrait_x = 0, portrait_y = 0, portrait_right = 0;
};

// The process-wide values that several parts of the application read and write, each with
// its value at the very start of start-up. Owned by the application and passed by reference.
struct AppState {
  Folders folders;
  QString photo_folder;
  QString save_folder;
  QString last_dialog_folder;

  bool startup_complete = false;
  int current_photo = 0;
  int last_photo_index = 0;
  int last_tools_photo_index = 0;
  bool labeler_stale = true;
  int labeler_photo = -1;
  QSize frame_size{800, 600};
  QSize frame_area{800, 600};
  QPoint frame_area_offset{0, 0};
  bool filling_models = true;
  bool asking_manual_size = false;
  bool labeling_active = false;
  bool tools_active = false;
  int remaining_seconds = 0;
  std::atomic<bool> keep_running{false};  // cleared from the progress window while a run works
  int front_page_image = 0;
  int front_page_shown = 1;
  int skin_index = 3;
  QString language_name = QStringLiteral("English");
  bool force_dutch = false;
  bool applying_language = false;
  QString main_caption = QStringLiteral("Velmora");
  QString preset_name = QStringLiteral("Default");

  // State owned by single subsystems, given its first value here.
  int label_h_align = 1;  // 1 left, 2 centre, 3 right
  int label_v_align = 2;  // 1 top, 2 bottom, 3 keep the current position
  bool show_date = true;
  int effect_offset = 3;
  LabelFractions label_fractions;
  int frame_layer = -1;
  bool fun_frame_loaded = false;
  bool adjust_suppressed = false;
  int layer_effect_index = 0;
  int preset_index = 0;
  int text_counter = 0;
  int text_size = 12;
  bool video_running = false;
  std::array<QString, 3> fun_frame_entries;
};

}  // namespace velmora
