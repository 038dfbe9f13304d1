// Placeholder until the first widget of this tab lands.
namespace velmora { int LabelerUiLinked() { return 1; } }
