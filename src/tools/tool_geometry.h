#pragma once

// The tools' crop, split and resize choices and all their arithmetic: which rectangles are cut
// from a photo, the sizes they are resampled to and with which filter.

#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/settings.h"
#include "imaging/resample.h"

namespace velmora {

struct SuffixFields;

enum class CropOption {
  kNone = 0,                 // " Do nothing"
  kSplitLandscape = 1,       // " Split Landscape into Portraits"
  kSplitPortrait = 2,        // " Split Portrait into Landscapes"
  kLandscapeToPortrait = 3,  // " Crop Landscape into Portrait"
  kPortraitToLandscape = 4,  // " Crop Portrait into Landscape"
};

enum class CropShape { kAsOriginal = 0, kNormal4x3 = 1, kWidescreen = 2 };

enum class ResizeOption {
  kNone = 0,        // " No resize"
  kLongest = 1,     // " Resize longest side to:"
  kShortest = 2,    // " Resize shortest side to:"
  kPercentage = 3,  // " Resize percentage of original:"
  kMatchFrame = 4,  // " Match with the selected Picture Frame"
};

// The choices of the Tools tab, read from its controls when a run starts.
struct ToolOptions {
  CropOption crop = CropOption::kNone;
  CropShape shape = CropShape::kAsOriginal;
  ResizeOption resize = ResizeOption::kNone;
  int longest_side = 800;                              // Edit5
  int shortest_side = 600;                             // Edit6
  int percentage = 50;                                 // Edit7
  ResampleChoice resample = ResampleChoice::kQuality;  // Sharp/Quality/Speed/Draft
};

// The three resize edit boxes as typed.
struct ResizeEditTexts {
  QString longest_side;
  QString shortest_side;
  QString percentage;
};

// Puts the value of the edit that the resize option uses into `options`. Returns a message naming
// the field when that text is not a positive whole number (sides at most 65535 pixels, the
// largest a JPEG can hold); the run must then not start. The other edits are not looked at.
std::optional<QString> ReadResizeEdits(const ResizeEditTexts& texts, ToolOptions& options);

enum class PieceOrientation { kPortrait, kLandscape };

// `piece` shortened on one side to the frame's shape in the wanted orientation; unchanged unless
// the resize option is "Match with the selected Picture Frame".
QSize FitToFrameShape(QSize piece, PieceOrientation wanted, ResizeOption resize, QSize frame);

// One output of a photo: the rectangle cut from the upright photo and the suffix field that
// names it. `size` is the size the resize works from; it always equals the rectangle's size.
enum class PieceName { kWhole, kLeft, kRight, kTop, kBottom, kL2P, kP2L };
struct Piece {
  QRect rect;
  PieceName name = PieceName::kWhole;
  QSize size() const { return rect.size(); }
};

// The pieces the options cut from a W x H photo, in writing order: the whole photo for no crop,
// two for a split, one for a crop, none when the photo does not have the option's orientation
// (squares never do). `frame` is the frame size in either orientation.
// With "Match", a piece cut to the frame's shape from part of the photo (a half of a split, or
// the photo for a crop) is centred on `centre(part)` (a point of the photo) when that is given,
// else on the part's middle.
using CutCentre = std::function<QPointF(const QRect& part)>;
std::vector<Piece> PieceGeometry(const ToolOptions& options, QSize photo, QSize frame,
                                 const CutCentre& centre = {});

// How a picture of size `size` is resized.
struct ResizePlan {
  // "Match": first resampled to cover_size with the bilinear filter, then cover_crop is kept.
  bool cover = false;
  QSize cover_size;
  QRect cover_crop;
  // Then resampled to `target` with `filter` (nothing to do when it already has that size).
  QSize target;
  ResampleFilter filter = ResampleFilter::kMitchell;

  // False when a picture this large is not made: a side over 65535 pixels (more than any JPEG
  // can hold) or over 200 million pixels, the decoder's own limit.
  bool Fits() const;
};

// The resize of a piece or whole photo whose size is `size` (ResizeAfterCrop). For no resize the
// target is `size` itself.
// With "Match", `centre` (fractions of the picture) places the cover crop; its middle otherwise.
ResizePlan ResizeAfterCrop(const ToolOptions& options, QSize size, QSize frame,
                           std::optional<QPointF> centre = std::nullopt);

// The filter of the final resize for a resampling choice: triangle, Mitchell, fast linear, and
// nearest neighbour for "Draft".
ResampleFilter ToolsFilter(ResampleChoice choice);

// The size at which the photo may be decoded (shrink-on-load) so that every piece still has at
// least the pixels its first resample needs; invalid when it must be decoded at full size.
QSize DecodeTarget(const ToolOptions& options, QSize photo, QSize frame,
                   const std::vector<Piece>& pieces);

// `rect` of the full-size photo mapped onto the same photo decoded at `decoded` pixels.
QRect ScaleRect(const QRect& rect, QSize full, QSize decoded);

// The suffix of one output (cleaned by the caller): split pieces always carry theirs; the rest
// carry theirs unless NoSuffixes. The whole photo takes the resize option's suffix.
QString PieceSuffix(PieceName name, ResizeOption resize, const SuffixFields& fields);

}  // namespace velmora
