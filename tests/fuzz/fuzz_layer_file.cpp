// Feeds arbitrary bytes to the layer file reader; a state it accepts must also draw.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "funframe/fun_canvas.h"
#include "funframe/layer_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QString error;
  auto state = velmora::ReadLayerData(bytes, &error);
  if (!state || qint64(state->canvas_size.width()) * state->canvas_size.height() > 1'000'000) {
    return 0;
  }
  // Drawing is checked on small canvases only; a big one is valid but slow to fuzz.
  for (const velmora::CanvasLayer& layer : state->layers) {
    if (qint64(layer.display_size.width()) * layer.display_size.height() > 4'000'000) return 0;
  }
  velmora::FunCanvas canvas;
  canvas.RestoreState(*state);
  canvas.Flatten();
  velmora::WriteLayerData(canvas.SaveState());
  return 0;
}
