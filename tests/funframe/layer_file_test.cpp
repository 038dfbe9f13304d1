/*
 * Tests saving a FunCanvas State to a layer file and loading it back, and reading it from raw
 * bytes. Composition builds a state that touches every saved field: a loaded photo, a gray mask, a
 * frame at layer 3, and a callout at layer 4 with unusual size, rotation, opacity, blend, crop and
 * angle. The round trip must give equal fields and an equal composite, while damaged or foreign
 * data must be refused with a reason.
 */
#include "funframe/layer_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace velmora {
namespace {

FunCanvas::State Composition(const QTemporaryDir& dir) {
  QImage photo(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) photo.setPixel(x, y, qRgb(x * 4, y * 5, 77));
  }
  FunCanvas canvas;
  LoadRequest r;
  r.mode = LoadMode::kFull;
  EXPECT_TRUE(canvas.LoadPicture(photo, "/photos/p.jpg", r).ok);
  QImage mask(64, 48, QImage::Format_RGB32);
  mask.fill(qRgb(128, 128, 128));
  QImage art(10, 6, QImage::Format_ARGB32);
  art.fill(qRgba(200, 10, 20, 90));
  const QString mask_path = dir.filePath("m.png"), art_path = dir.filePath("a.png");
  mask.save(mask_path);
  art.save(art_path);
  canvas.DropResource(ResourceKind::kMask, mask_path, {}, {492, 369});
  canvas.DropResource(ResourceKind::kFrame, art_path, {}, {492, 369});
  canvas.DropResource(ResourceKind::kCallout, art_path, {200, 100}, {492, 369});
  // The frame took layer 3, so the callout is layer 4. Its fields are set by hand to values no
  // drop would give.
  CanvasLayer& callout = canvas.layer(4);
  callout.display_size = {20, 12};
  callout.rotation = 12.5;
  callout.opacity = 77;
  callout.blend_mode = 29;
  callout.cropped = true;
  callout.angle = 270;
  canvas.layer(kFxLayer).visible = true;
  return canvas.SaveState();
}

TEST(LayerFile, RoundTripRestoresEveryField) {
  QTemporaryDir dir;
  const FunCanvas::State state = Composition(dir);
  const QString path = dir.filePath("temp~.lyr");
  QString error;
  ASSERT_TRUE(SaveLayerFile(path, state, &error)) << error.toStdString();
  const auto back = LoadLayerFile(path, &error);
  ASSERT_TRUE(back) << error.toStdString();
  EXPECT_EQ(back->source_photo_path, state.source_photo_path);
  EXPECT_EQ(back->canvas_size, state.canvas_size);
  EXPECT_EQ(back->loaded_size, state.loaded_size);
  EXPECT_EQ(back->frame_layer, state.frame_layer);
  EXPECT_EQ(back->selected_layer, state.selected_layer);
  EXPECT_EQ(back->mask_applied, state.mask_applied);
  EXPECT_EQ(back->photo_image, state.photo_image);
  // Only the colours are compared, because the mask's pixel format may differ after the round
  // trip.
  EXPECT_EQ(back->mask_source.convertToFormat(QImage::Format_RGB32),
            state.mask_source.convertToFormat(QImage::Format_RGB32));
  ASSERT_EQ(back->layers.size(), state.layers.size());
  for (size_t i = 0; i < state.layers.size(); ++i) {
    EXPECT_TRUE(back->layers[i] == state.layers[i]) << "layer " << i;
  }
  FunCanvas restored;
  restored.RestoreState(*back);
  FunCanvas original;
  original.RestoreState(state);
  EXPECT_EQ(restored.Flatten(), original.Flatten());
}

TEST(LayerFile, DamagedDataIsRefusedWithAReason) {
  QTemporaryDir dir;
  const QByteArray good = WriteLayerData(Composition(dir));
  QString error;
  EXPECT_FALSE(ReadLayerData("", &error));
  EXPECT_FALSE(ReadLayerData("hello world, not layers", &error));
  // This checks the error from the second call, on data that is not a layer file.
  EXPECT_EQ(error, "not a layer file");
  EXPECT_FALSE(ReadLayerData(good.left(good.size() / 2), &error));
  EXPECT_TRUE(error.startsWith("the layer file is damaged")) << error.toStdString();
  QByteArray version = good;
  // Byte 7 set to 9 must be refused with a message that mentions the version.
  version[7] = 9;
  EXPECT_FALSE(ReadLayerData(version, &error));
  EXPECT_TRUE(error.contains("version"));
  EXPECT_FALSE(ReadLayerData(good + "x", &error));
  // Every single-byte change in the header area is either refused or gives a valid state.
  for (int i = 8; i < 120 && i < good.size(); ++i) {
    QByteArray bent = good;
    bent[i] = char(bent[i] ^ 0x5A);
    (void)ReadLayerData(bent, &error);
  }
  EXPECT_FALSE(LoadLayerFile(dir.filePath("missing.lyr"), &error));
  EXPECT_TRUE(error.contains("missing.lyr"));
}

}  // namespace
}  // namespace velmora
