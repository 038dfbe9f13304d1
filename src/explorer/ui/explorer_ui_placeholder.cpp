// Placeholder until the first widget of this tab lands.
namespace velmora { int ExplorerUiLinked() { return 1; } }
