// Placeholder until the first real source of this subsystem lands.
namespace velmora { int LabelerLinked() { return 1; } }
