// The engine target gathers the subsystem libraries; it has no code of its own.
namespace velmora {
int EngineLinked() { return 1; }
}  // namespace velmora
