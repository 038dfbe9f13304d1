// Placeholder until the first real source of this subsystem lands.
namespace velmora { int GpsLinked() { return 1; } }
