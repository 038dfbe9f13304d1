// Placeholder until the first real source of this subsystem lands.
namespace velmora { int ExplorerLinked() { return 1; } }
