#pragma once

#include <QString>
#include <atomic>

#include "core/folders.h"
#include "core/photo_selection.h"

namespace velmora {

// The process-wide values that several parts of the application read and write, each with
// its value at the very start of start-up. Owned by the application and passed by reference.
struct AppState {
  Folders folders;
  QString photo_folder;
  QString save_folder;
  QString last_dialog_folder;

  bool startup_complete = false;
  PhotoSelection selection;
  int last_tools_photo_index = 0;
  bool filling_models = true;
  bool asking_manual_size = false;
  std::atomic<bool> keep_running{false};  // cleared from the progress window while a run works
  int front_page_image = 0;
  int front_page_shown = 1;
  int skin_index = 3;
  QString language_name = QStringLiteral("English");
  bool force_dutch = false;
  bool applying_language = false;
  // The user was told that no file manager opens folders here: a run says it once a session.
  bool told_no_file_manager = false;
  QString main_caption = QStringLiteral("Velmora");
};

}  // namespace velmora
