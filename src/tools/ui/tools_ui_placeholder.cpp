// Placeholder until the first widget of this tab lands.
namespace velmora { int ToolsUiLinked() { return 1; } }
