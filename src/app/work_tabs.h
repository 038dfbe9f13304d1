#pragma once

namespace velmora {

class MainProgram;

// Builds the working tabs (explorer, labeler, tools, fun frames) into the window's pages, sets
// their hooks, and creates the viewer, date dialog and locator windows. Runs after the window
// is built and before its start-up sequence.
void InstallWorkTabs(MainProgram& window);

}  // namespace velmora
