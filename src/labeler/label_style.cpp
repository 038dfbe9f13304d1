#include "labeler/label_style.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

#include "core/rounding.h"

namespace velmora {

int SpreadBound(int font_size) { return static_cast<int>(RoundHalfEven(font_size / 5.0)); }

void StepFontSize(LabelStyle& style, int step) {
  style.font_size = std::max(kMinFontSize, style.font_size + step);
  style.spread = std::clamp(style.spread, 0, SpreadBound(style.font_size));
}

bool StepSpread(LabelStyle& style, int step) {
  const int next = std::clamp(style.spread + step, 0, SpreadBound(style.font_size));
  if (next == style.spread) return false;
  style.spread = next;
  return true;
}

int EffectOffset(const LabelStyle& style) {
  return style.outline ? kPreviewOutlineOffset : style.spread;
}

LabelFontStyle FontStyleOf(bool bold, bool italic) {
  if (bold) return italic ? LabelFontStyle::kBoldItalic : LabelFontStyle::kBold;
  return italic ? LabelFontStyle::kItalic : LabelFontStyle::kRegular;
}

int PointsToPixels(int points) {
  const int sign = points < 0 ? -1 : 1;
  return sign * ((sign * points * 96 + 36) / 72);
}

QFont LabelFont(const LabelStyle& style, int points) {
  QFont font(style.font_name);
  font.setPixelSize(std::max(1, PointsToPixels(points)));
  const LabelFontStyle font_style = FontStyleOf(style.bold, style.italic);
  font.setBold(font_style == LabelFontStyle::kBold || font_style == LabelFontStyle::kBoldItalic);
  font.setItalic(font_style == LabelFontStyle::kItalic ||
                 font_style == LabelFontStyle::kBoldItalic);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

QString FamilyWithoutFoundry(const QString& family) {
  static const QRegularExpression kFoundry(QStringLiteral("\\s*\\[[^\\]]*\\]\\s*$"));
  return QString(family).remove(kFoundry).trimmed();
}

QString SystemFontSubstitute(const QString& family) {
  return FamilyWithoutFoundry(QFontInfo(QFont(family)).family());
}

QString ChooseLabelFontFamily(const QString& stored, const QStringList& installed_families,
                              const FontSubstitute& substitute) {
  const QString wanted = FamilyWithoutFoundry(stored);
  if (installed_families.isEmpty()) return wanted;
  auto installed = [&](const QString& family) -> std::optional<QString> {
    for (qsizetype i = installed_families.size() - 1; i >= 0; --i) {
      const QString entry = FamilyWithoutFoundry(installed_families[i]);
      if (entry.compare(family, Qt::CaseInsensitive) == 0) return entry;
    }
    return std::nullopt;
  };
  if (std::optional<QString> found = installed(wanted)) return *found;
  // A family this system lacks (Verdana on Linux): the one it draws in its place, which is
  // what the name asks for in look (a sans serif for a sans serif).
  if (substitute) {
    if (std::optional<QString> found = installed(FamilyWithoutFoundry(substitute(wanted)))) {
      return *found;
    }
  }
  return FamilyWithoutFoundry(installed_families.first());
}

QStringList InstalledFontFamilies() {
  QStringList families;
  for (const QString& family : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(family)) continue;
    families << FamilyWithoutFoundry(family);
  }
  families.sort(Qt::CaseInsensitive);
  families.removeDuplicates();
  return families;
}

}  // namespace velmora
