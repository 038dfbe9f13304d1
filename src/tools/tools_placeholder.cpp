// Placeholder until the first real source of this subsystem lands.
namespace velmora { int ToolsLinked() { return 1; } }
