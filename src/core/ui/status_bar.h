#pragma once

class QLabel;
class QProgressBar;

namespace velmora {

// The main window's status bar as a tab uses it: the text panel and the gauge. Both belong to
// the window and outlive the tabs; either may be missing in a test.
struct StatusBar {
  QLabel* panel = nullptr;
  QProgressBar* gauge = nullptr;
};

}  // namespace velmora
