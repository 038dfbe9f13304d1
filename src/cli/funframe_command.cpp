// velmora-cli funframe: one fun frame composed as the Fun frames tab would, and saved.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>
#include <vector>

#include "cli/cli_app.h"
#include "cli/run_options.h"
#include "core/ini_file.h"
#include "funframe/effect_tables.h"
#include "funframe/fun_editor.h"
#include "funframe/fun_save.h"
#include "funframe/presets.h"
#include "funframe/text_objects.h"
#include "labeler/label_style.h"

namespace velmora::cli {
namespace {

struct Placed {
  QString name;
  QPoint at;
};

// "NAME@X,Y" split; nullopt when the position is not two whole numbers.
std::optional<Placed> ParsePlaced(const QString& text) {
  static const QRegularExpression kPlaced(QStringLiteral("^(.*)@(-?\\d+),(-?\\d+)$"),
                                          QRegularExpression::DotMatchesEverythingOption);
  const auto m = kPlaced.match(text);
  if (!m.hasMatch() || m.captured(1).isEmpty()) return std::nullopt;
  return Placed{m.captured(1), QPoint(m.captured(2).toInt(), m.captured(3).toInt())};
}

// A resource of `folder` by name, with or without its extension (case-insensitive).
QString FindResource(const QString& folder, const QString& name) {
  if (name.contains(QLatin1Char('/'))) return {};
  const QDir dir(folder);
  const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
  for (const QFileInfo& f : files) {
    if (f.fileName().compare(name, Qt::CaseInsensitive) == 0) return f.filePath();
  }
  for (const QFileInfo& f : files) {
    if (f.completeBaseName().compare(name, Qt::CaseInsensitive) == 0) return f.filePath();
  }
  return {};
}

}  // namespace

int FunframeCommand(const CliContext& ctx, const QStringList& args) {
  if (!ctx.RequireInstallation()) return kExitUsage;
  const Settings settings =
      LoadSettings(IniFile(ctx.folders.SettingsFile()), ctx.folders.my_documents_folder);

  QString out_path, size = QStringLiteral("frame"), mask, color_frame, preset, font, v;
  FrameRequest frame_request;
  std::vector<std::pair<ResourceKind, Placed>> placed;
  std::vector<Placed> texts;
  std::optional<int> fx, amount, layer_effect, filter, strength, brightness, contrast, saturation,
      gamma, lucky;
  int quality = settings.jpeg_quality, text_size = 12;
  CropAnchor anchor = settings.crop_anchor;
  QColor text_color = Qt::black;
  QStringList photos;

  ArgReader a(ctx, QStringLiteral("funframe"), args);
  auto int_option = [&](int lo, int hi, std::optional<int>* target) {
    int value = 0;
    if (a.IntValue(lo, hi, &value)) *target = value;
  };
  while (a.Next()) {
    if (a.Is("-o") || a.Is("--output"))
      a.Value(&out_path);
    else if (a.Is("--size")) {
      if (a.Value(&size) && size != QLatin1String("full") && size != QLatin1String("min") &&
          size != QLatin1String("frame")) {
        a.Fail(QStringLiteral("--size takes full, min or frame"));
      }
    } else if (a.Is("--frame"))
      a.Value(&frame_request.frame);
    else if (ReadCropAnchor(a, &anchor))
      continue;
    else if (a.Is("--mask"))
      a.Value(&mask);
    else if (a.Is("--color-frame"))
      a.Value(&color_frame);
    else if (a.Is("--artwork") || a.Is("--callout")) {
      const ResourceKind kind = a.Is("--artwork") ? ResourceKind::kArtwork : ResourceKind::kCallout;
      const QString option = a.current();
      if (!a.Value(&v)) continue;
      auto p = ParsePlaced(v);
      if (!p)
        a.Fail(QStringLiteral("%1 takes NAME@X,Y, not '%2'").arg(option, v));
      else
        placed.emplace_back(kind, *p);
    } else if (a.Is("--fx"))
      int_option(0, kPhotoFxCount - 1, &fx);
    else if (a.Is("--amount"))
      int_option(0, 100, &amount);
    else if (a.Is("--layer-effect"))
      int_option(0, kLayerEffectCount - 1, &layer_effect);
    else if (a.Is("--filter"))
      int_option(0, kColorFilterCount - 1, &filter);
    else if (a.Is("--strength"))
      int_option(0, 255, &strength);
    else if (a.Is("--brightness"))
      int_option(-200, 200, &brightness);
    else if (a.Is("--contrast"))
      int_option(-224, 255, &contrast);
    else if (a.Is("--saturation"))
      int_option(0, 512, &saturation);
    else if (a.Is("--gamma"))
      int_option(50, 300, &gamma);
    else if (a.Is("--preset"))
      a.Value(&preset);
    else if (a.Is("--lucky"))
      int_option(0, 2147483647, &lucky);
    else if (a.Is("--text")) {
      if (!a.Value(&v)) continue;
      auto p = ParsePlaced(v);
      if (!p)
        a.Fail(QStringLiteral("--text takes \"TEXT@X,Y\", not '%1'").arg(v));
      else
        texts.push_back(*p);
    } else if (a.Is("--text-size"))
      a.IntValue(kMinTextSize, 500, &text_size);
    else if (a.Is("--text-color")) {
      if (!a.Value(&v)) continue;
      auto c = ParseColor(v);
      if (!c)
        a.Fail(QStringLiteral("'%1' is not a colour RRGGBB").arg(v));
      else
        text_color = *c;
    } else if (a.Is("--font"))
      a.Value(&font);
    else if (a.Is("--quality"))
      a.IntValue(0, 100, &quality);
    else if (a.current().startsWith(QLatin1String("--")))
      a.Unknown();
    else
      photos << a.current();
  }
  if (a.failed()) return kExitUsage;
  if (photos.size() != 1) {
    ctx.Error(QStringLiteral("funframe: give exactly one photo"));
    return kExitUsage;
  }
  if (out_path.isEmpty()) {
    ctx.Error(QStringLiteral("funframe: give the picture to write with -o OUT"));
    return kExitUsage;
  }
  std::optional<QSize> frame = ResolveFrame(ctx, frame_request, settings);
  if (!frame) return kExitUsage;

  // Every resource is found before anything is composed: a typo fails fast and writes nothing.
  const QString photo = photos.first();
  QString mask_path, frame_path;
  std::vector<QString> placed_paths;
  bool missing = false;
  auto find = [&](const QString& folder, const QString& name, const char* what) {
    QString path = FindResource(folder, name);
    if (path.isEmpty()) {
      ctx.Fail(name, QStringLiteral("no such %1 in %2").arg(QLatin1String(what), folder));
      missing = true;
    }
    return path;
  };
  if (!mask.isEmpty()) mask_path = find(ctx.folders.mask_folder, mask, "mask");
  if (!color_frame.isEmpty()) frame_path = find(ctx.folders.frame_folder, color_frame, "frame");
  for (const auto& [kind, p] : placed) {
    placed_paths.push_back(kind == ResourceKind::kArtwork
                               ? find(ctx.folders.artwork_folder, p.name, "artwork")
                               : find(ctx.folders.callout_folder, p.name, "callout"));
  }
  if (!preset.isEmpty() && !QFileInfo::exists(PresetPath(ctx.folders.preset_folder, preset))) {
    ctx.Fail(preset, QStringLiteral("no such preset in %1").arg(ctx.folders.preset_folder));
    missing = true;
  }
  if (missing) return kExitSomeFailed;

  const SaveFilter save_filter = out_path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)
                                     ? SaveFilter::kBitmap
                                     : SaveFilter::kJpeg;
  const QString final_path = SavePathForFilter(out_path, save_filter);
  if (QFileInfo(final_path).absoluteFilePath() == QFileInfo(photo).absoluteFilePath()) {
    ctx.Fail(final_path, QStringLiteral("the fun frame would replace its own photo"));
    return kExitSomeFailed;
  }

  FunEditor editor;
  editor.SetAutoselect(settings.autoselect);
  if (strength) editor.SetFilterBar(*strength);
  LoadRequest load;
  load.path = photo;
  load.mode = size == QLatin1String("full")  ? LoadMode::kFull
              : size == QLatin1String("min") ? LoadMode::kMinimum
                                             : LoadMode::kFrame;
  load.frame_size = *frame;
  load.anchor = anchor;
  load.show_warnings = settings.show_warnings;
  bool small = false;
  load.confirm_small_photo = [&] {
    small = true;
    return true;
  };
  const LoadResult loaded = editor.LoadInFun(load);
  if (!loaded.ok) {
    ctx.Fail(photo, loaded.error);
    return kExitSomeFailed;
  }
  if (small && !ctx.quiet) {
    *ctx.err << "velmora-cli: " << photo << ": much smaller than the frame; it is enlarged\n";
  }
  FunCanvas& canvas = editor.canvas();
  const QSizeF view(canvas.canvas_size());  // positions are given in canvas pixels
  auto drop = [&](ResourceKind kind, const QString& path, QPoint at) {
    const DropResult r = canvas.DropResource(kind, path, at, view);
    if (!r.ok) ctx.Fail(path, r.error);
    return r.ok;
  };
  if (!mask_path.isEmpty() && !drop(ResourceKind::kMask, mask_path, {})) return kExitSomeFailed;
  if (!frame_path.isEmpty() && !drop(ResourceKind::kFrame, frame_path, {})) {
    return kExitSomeFailed;
  }
  for (size_t i = 0; i < placed.size(); ++i) {
    if (!drop(placed[i].first, placed_paths[i], placed[i].second.at)) return kExitSomeFailed;
  }

  // Effects: a preset first, then the explicit controls in the order the tab applies them.
  if (!preset.isEmpty()) LoadPreset(editor, ctx.folders.preset_folder, preset);
  if (lucky) {
    QString error;
    if (!LuckyPreset(editor, ctx.folders.preset_folder, unsigned(*lucky), &error)) {
      ctx.Fail(ctx.folders.preset_folder, error);
      return kExitSomeFailed;
    }
  }
  if (filter) editor.SelectColorFilter(*filter);
  if (strength || filter) editor.SetFilterAlpha();
  if (amount) editor.SetBlurBar(*amount);
  if (fx) editor.ChoosePhotoFx(*fx);
  if (layer_effect) editor.ChooseLayerEffect(*layer_effect);
  if (saturation) editor.SetSaturateBar(*saturation);
  if (brightness) editor.SetBrightnessBar(*brightness);
  if (contrast) editor.SetContrastBar(*contrast);
  if (gamma) editor.SetGammaBar(*gamma);

  TextObjects text_objects;
  TextFormat format;
  format.family =
      ChooseLabelFontFamily(font.isEmpty() ? settings.font_name : font, InstalledFontFamilies());
  format.color = text_color;
  format.align = TextAlign::kLeft;
  for (const Placed& t : texts) {
    text_objects.PressObject(-1);
    const int index = text_objects.CreateNewLabel(
        QString(t.name).replace(QLatin1String("\\n"), QLatin1String("\n")), format,
        canvas.canvas_size(), 0);
    text_objects.SetPosition(index, t.at);
  }
  // The shared size applies to every text, as the Text tab's size buttons do.
  std::vector<TextObject> drawn = text_objects.objects();
  for (TextObject& t : drawn) {
    t.size = text_size;
    t.width = WidestLine(t.text, CanvasFont(t, TextScale(canvas.canvas_size())));
  }

  SaveRequest save;
  save.chosen_path = out_path;
  save.filter = save_filter;
  save.jpeg_quality = quality;
  save.confirm_overwrite = [](const QString&) { return true; };
  save.now = QDateTime::currentDateTime();
  const SaveResult saved = SaveEditResult(canvas, drawn, save);
  if (!saved.ok) {
    ctx.Fail(saved.path, saved.error);
    return kExitSomeFailed;
  }
  *ctx.out << saved.path << Qt::endl;
  return kExitOk;
}

}  // namespace velmora::cli
