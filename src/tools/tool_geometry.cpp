#include "tools/tool_geometry.h"

#include <algorithm>
#include <cmath>

#include "batch/output_names.h"
#include "core/rounding.h"
#include "imaging/attention.h"
#include "imaging/codec.h"

namespace velmora {
namespace {

constexpr int kMaxSide = kMaxPictureSide;
constexpr qint64 kMaxPixels = kMaxPicturePixels;

int AtLeastOne(qint64 value) {
  return static_cast<int>(std::clamp<qint64>(value, 1, std::numeric_limits<int>::max()));
}

bool IsLandscape(QSize s) { return s.width() > s.height(); }
bool IsPortrait(QSize s) { return s.width() < s.height(); }

// Frame sides: F the larger, f the smaller.
std::pair<qint64, qint64> FrameSides(QSize frame) {
  return {std::max(frame.width(), frame.height()), std::min(frame.width(), frame.height())};
}

std::optional<int> ParsePositive(const QString& text, int max) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok || value <= 0 || value > max) return std::nullopt;
  return value;
}

// A piece of `piece` size centred along one axis of a part of the photo, the other axis starting
// at the part's edge (top rows / left columns kept, as the crops do).
QRect CentredAlongX(int part_x, int part_width, QSize piece) {
  return QRect(part_x + static_cast<int>(RoundRatio(part_width - piece.width(), 2)), 0,
               piece.width(), piece.height());
}
QRect CentredAlongY(int part_y, int part_height, QSize piece) {
  return QRect(0, part_y + static_cast<int>(RoundRatio(part_height - piece.height(), 2)),
               piece.width(), piece.height());
}

// As above, around a point of the photo instead of the part's middle, inside the part.
QRect AroundAlongX(int part_x, int part_width, QSize piece, double centre_x) {
  const int left = static_cast<int>(std::lround(centre_x - piece.width() / 2.0));
  return QRect(std::clamp(left, part_x, part_x + part_width - piece.width()), 0, piece.width(),
               piece.height());
}
QRect AroundAlongY(int part_y, int part_height, QSize piece, double centre_y) {
  const int top = static_cast<int>(std::lround(centre_y - piece.height() / 2.0));
  return QRect(0, std::clamp(top, part_y, part_y + part_height - piece.height()), piece.width(),
               piece.height());
}

}  // namespace

std::optional<QString> ReadResizeEdits(const ResizeEditTexts& texts, ToolOptions& options) {
  auto refuse = [](const QString& field, const QString& text, const QString& what) {
    return QStringLiteral("\"%1\" needs %2, not \"%3\".").arg(field, what, text);
  };
  const QString pixels = QStringLiteral("a whole number of pixels from 1 to %1").arg(kMaxSide);
  switch (options.resize) {
    case ResizeOption::kLongest:
      if (auto v = ParsePositive(texts.longest_side, kMaxSide)) {
        options.longest_side = *v;
        return std::nullopt;
      }
      return refuse(QStringLiteral("Resize longest side to:"), texts.longest_side, pixels);
    case ResizeOption::kShortest:
      if (auto v = ParsePositive(texts.shortest_side, kMaxSide)) {
        options.shortest_side = *v;
        return std::nullopt;
      }
      return refuse(QStringLiteral("Resize shortest side to:"), texts.shortest_side, pixels);
    case ResizeOption::kPercentage:
      if (auto v = ParsePositive(texts.percentage, std::numeric_limits<int>::max())) {
        options.percentage = *v;
        return std::nullopt;
      }
      return refuse(QStringLiteral("Resize percentage of original:"), texts.percentage,
                    QStringLiteral("a whole number of percent greater than 0"));
    case ResizeOption::kNone:
    case ResizeOption::kMatchFrame:
      return std::nullopt;
  }
  return std::nullopt;
}

QSize FitToFrameShape(QSize piece, PieceOrientation wanted, ResizeOption resize, QSize frame) {
  if (resize != ResizeOption::kMatchFrame || frame.isEmpty()) return piece;
  const auto [big, small] = FrameSides(frame);
  const qint64 fw = wanted == PieceOrientation::kPortrait ? small : big;
  const qint64 fh = wanted == PieceOrientation::kPortrait ? big : small;
  const qint64 pw = piece.width();
  const qint64 ph = piece.height();
  if (pw * fh >= fw * ph) return QSize(AtLeastOne(RoundRatio(ph * fw, fh)), piece.height());
  return QSize(piece.width(), AtLeastOne(RoundRatio(pw * fh, fw)));
}

std::vector<Piece> PieceGeometry(const ToolOptions& options, QSize photo, QSize frame,
                                 const CutCentre& centre) {
  const qint64 W = photo.width();
  const qint64 H = photo.height();
  if (W <= 0 || H <= 0) return {};
  const bool match = options.resize == ResizeOption::kMatchFrame;
  // A frame-shaped cut of `part`: around the given centre with "Match", else in the middle.
  auto along_x = [&](const QRect& part, QSize fit) {
    if (!match || !centre) return CentredAlongX(part.x(), part.width(), fit);
    return AroundAlongX(part.x(), part.width(), fit, centre(part).x());
  };
  auto along_y = [&](const QRect& part, QSize fit) {
    if (!match || !centre) return CentredAlongY(part.y(), part.height(), fit);
    return AroundAlongY(part.y(), part.height(), fit, centre(part).y());
  };
  std::vector<Piece> pieces;
  switch (options.crop) {
    case CropOption::kNone:
      pieces.push_back({QRect(0, 0, W, H), PieceName::kWhole});
      break;

    case CropOption::kSplitLandscape: {
      if (!IsLandscape(photo)) break;
      const int half = AtLeastOne(RoundRatio(W, 2));
      const QRect left(0, 0, half, H);
      const QRect right(half, 0, W - half, H);
      if (!match) {
        pieces.push_back({left, PieceName::kLeft});
        pieces.push_back({right, PieceName::kRight});
        break;
      }
      // Each piece frame-shaped inside its own half, so both come out frame-sized undistorted.
      for (const auto& [part, name] :
           {std::pair{left, PieceName::kLeft}, std::pair{right, PieceName::kRight}}) {
        const QSize fit =
            FitToFrameShape(part.size(), PieceOrientation::kPortrait, options.resize, frame);
        pieces.push_back({along_x(part, fit), name});
      }
      break;
    }

    case CropOption::kSplitPortrait: {
      if (!IsPortrait(photo)) break;
      const int half = AtLeastOne(RoundRatio(H, 2));
      const QRect top(0, 0, W, half);
      const QRect bottom(0, half, W, H - half);
      if (!match) {
        pieces.push_back({top, PieceName::kTop});
        pieces.push_back({bottom, PieceName::kBottom});
        break;
      }
      for (const auto& [part, name] :
           {std::pair{top, PieceName::kTop}, std::pair{bottom, PieceName::kBottom}}) {
        const QSize fit =
            FitToFrameShape(part.size(), PieceOrientation::kLandscape, options.resize, frame);
        pieces.push_back({along_y(part, fit), name});
      }
      break;
    }

    case CropOption::kLandscapeToPortrait: {
      if (!IsLandscape(photo)) break;
      qint64 pw = 0;
      switch (options.shape) {
        case CropShape::kAsOriginal:
          pw = RoundRatio(H * H, W);
          break;
        case CropShape::kNormal4x3:
          pw = RoundRatio(H * 3, 4);
          break;
        case CropShape::kWidescreen:
          pw = RoundRatio(H * 9, 16);
          break;
      }
      const QSize fit = FitToFrameShape(QSize(AtLeastOne(pw), H), PieceOrientation::kPortrait,
                                        options.resize, frame);
      pieces.push_back({along_x(QRect(0, 0, W, H), fit), PieceName::kL2P});
      break;
    }

    case CropOption::kPortraitToLandscape: {
      if (!IsPortrait(photo)) break;
      qint64 ph = 0;
      switch (options.shape) {
        case CropShape::kAsOriginal:
          ph = RoundRatio(W * W, H);
          break;
        case CropShape::kNormal4x3:
          ph = RoundRatio(W * 3, 4);
          break;
        case CropShape::kWidescreen:
          ph = RoundRatio(W * 9, 16);
          break;
      }
      const QSize fit = FitToFrameShape(QSize(W, AtLeastOne(ph)), PieceOrientation::kLandscape,
                                        options.resize, frame);
      pieces.push_back({along_y(QRect(0, 0, W, H), fit), PieceName::kP2L});
      break;
    }
  }
  return pieces;
}

ResampleFilter ToolsFilter(ResampleChoice choice) {
  switch (choice) {
    case ResampleChoice::kSharp:
      return ResampleFilter::kTriangle;
    case ResampleChoice::kQuality:
      return ResampleFilter::kMitchell;
    case ResampleChoice::kSpeed:
      return ResampleFilter::kFastLinear;
    case ResampleChoice::kDraft:
      return ResampleFilter::kNearest;
  }
  return ResampleFilter::kMitchell;
}

ResizePlan ResizeAfterCrop(const ToolOptions& options, QSize size, QSize frame,
                           std::optional<QPointF> centre) {
  ResizePlan plan;
  plan.filter = ToolsFilter(options.resample);
  plan.target = size;
  const qint64 w = std::max(1, size.width());
  const qint64 h = std::max(1, size.height());
  switch (options.resize) {
    case ResizeOption::kNone:
      break;
    case ResizeOption::kLongest: {
      const qint64 L = options.longest_side;
      plan.target = w > h ? QSize(AtLeastOne(L), AtLeastOne(RoundRatio(L * h, w)))
                          : QSize(AtLeastOne(RoundRatio(L * w, h)), AtLeastOne(L));
      break;
    }
    case ResizeOption::kShortest: {
      const qint64 S = options.shortest_side;
      plan.target = w > h ? QSize(AtLeastOne(RoundRatio(S * w, h)), AtLeastOne(S))
                          : QSize(AtLeastOne(S), AtLeastOne(RoundRatio(S * h, w)));
      break;
    }
    case ResizeOption::kPercentage: {
      const qint64 p = options.percentage;
      plan.target = QSize(AtLeastOne(RoundRatio(w * p, 100)), AtLeastOne(RoundRatio(h * p, 100)));
      break;
    }
    case ResizeOption::kMatchFrame: {
      if (frame.isEmpty()) break;
      const auto [F, f] = FrameSides(frame);
      qint64 mw = 0;
      qint64 mh = 0;
      // s is the larger of two ratios; comparing cross products keeps it exact.
      if (w > h) {
        mw = F * h >= f * w ? F : RoundRatio(w * f, h);
        mh = RoundRatio(h * mw, w);
      } else {
        mh = F * w >= f * h ? F : RoundRatio(h * f, w);
        mw = RoundRatio(w * mh, h);
      }
      const qint64 cw = mw > mh ? F : f;
      const qint64 ch = mw > mh ? f : F;
      plan.cover = true;
      plan.cover_size = QSize(AtLeastOne(mw), AtLeastOne(mh));
      plan.cover_crop = centre ? WindowAround(plan.cover_size, QSize(cw, ch), *centre)
                               : QRect(static_cast<int>(RoundRatio(mw - cw, 2)),
                                       static_cast<int>(RoundRatio(mh - ch, 2)), cw, ch);
      plan.target = QSize(cw, ch);
      break;
    }
  }
  return plan;
}

bool ResizePlan::Fits() const {
  auto fits = [](QSize s) {
    return s.width() <= kMaxSide && s.height() <= kMaxSide &&
           static_cast<qint64>(s.width()) * s.height() <= kMaxPixels;
  };
  return fits(target) && (!cover || fits(cover_size));
}

QSize DecodeTarget(const ToolOptions& options, QSize photo, QSize frame,
                   const std::vector<Piece>& pieces) {
  if (options.resize == ResizeOption::kNone || pieces.empty() || photo.isEmpty()) return {};
  // The largest share of its pixels any piece keeps through its first resample.
  double scale = 0;
  for (const Piece& piece : pieces) {
    const ResizePlan plan = ResizeAfterCrop(options, piece.size(), frame);
    const QSize first = plan.cover ? plan.cover_size : plan.target;
    scale = std::max({scale, double(first.width()) / piece.rect.width(),
                      double(first.height()) / piece.rect.height()});
  }
  if (scale >= 0.5) return {};  // the decoder could not shrink by 2 anyway
  return QSize(static_cast<int>(std::ceil(photo.width() * scale)),
               static_cast<int>(std::ceil(photo.height() * scale)));
}

QRect ScaleRect(const QRect& rect, QSize full, QSize decoded) {
  if (full == decoded || full.isEmpty()) return rect;
  auto map = [](qint64 v, qint64 from, qint64 to) { return RoundRatio(v * to, from); };
  const qint64 x0 = map(rect.left(), full.width(), decoded.width());
  const qint64 y0 = map(rect.top(), full.height(), decoded.height());
  const qint64 x1 = map(rect.left() + rect.width(), full.width(), decoded.width());
  const qint64 y1 = map(rect.top() + rect.height(), full.height(), decoded.height());
  QRect out(x0, y0, AtLeastOne(x1 - x0), AtLeastOne(y1 - y0));
  return out.intersected(QRect(QPoint(0, 0), decoded));
}

QString PieceSuffix(PieceName name, ResizeOption resize, const SuffixFields& fields) {
  switch (name) {
    case PieceName::kLeft:
      return fields.left;
    case PieceName::kRight:
      return fields.right;
    case PieceName::kTop:
      return fields.top;
    case PieceName::kBottom:
      return fields.bottom;
    case PieceName::kL2P:
      return fields.no_suffixes ? QString() : fields.l2p;
    case PieceName::kP2L:
      return fields.no_suffixes ? QString() : fields.p2l;
    case PieceName::kWhole:
      break;
  }
  if (fields.no_suffixes) return QString();
  switch (resize) {
    case ResizeOption::kLongest:
      return fields.longest;
    case ResizeOption::kShortest:
      return fields.shortest;
    case ResizeOption::kPercentage:
      return fields.resize;
    case ResizeOption::kMatchFrame:
      return fields.match;
    case ResizeOption::kNone:
      break;
  }
  return QString();
}

}  // namespace velmora
