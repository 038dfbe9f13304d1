#pragma once

#include <QImage>
#include <QLocale>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>

namespace velmora {

inline constexpr int kFrontPictureCount = 10;
inline constexpr QSize kFrontPictureSize(200, 136);

// The names of the start page's example pictures, numbered 0..9.
inline constexpr const char* kFrontPictureNames[kFrontPictureCount] = {
    "FrameEx_1", "FrameEx_2", "FrameEx_3",   "FrameFX_0",   "FrameFX_1",
    "FrameFX_2", "FrameFX_3", "FrameText_1", "FrameText_2", "FrameText_3"};

// What the examples are made from: the sample photos and the fun frame resources of the
// installation data. Missing files are replaced by drawn scenes, so the start page always has
// its pictures.
struct StartPictureSources {
  QString samples_folder;    // the sample photos (IMG_0001.jpg ...)
  QString resources_folder;  // Resources/{Frame,Mask,Artwork,Callout}
  QLocale locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
};

// The ten examples, 200 x 136 each: photos cropped to a frame and labeled with their shooting
// date by the labeler's renderer (0-2 and 7-9), and photos with effects, frames, masks, artwork
// and callouts (3-6).
std::array<QImage, kFrontPictureCount> MakeFrontPictures(const StartPictureSources& sources);

// The three pictures the mouse moves over, and the example each place of them asks for.
enum class StartStrip { kText, kExample, kFun };
inline constexpr int kStripWidth[3] = {140, 140, 200};
inline constexpr int kStripHeight = 44;
// PNGMouseMove's choice: the example number for horizontal position `x` over `strip`.
int FrontPictureAt(StartStrip strip, int x);
// A strip showing small copies of the examples in the order the mouse finds them.
QImage MakeStripPicture(StartStrip strip, const std::array<QImage, kFrontPictureCount>& pictures);

}  // namespace velmora
