// The fun frame's re-composite after one slider change, and each blend mode on 1920 x 1080,
// against ImageMagick's -compose for the modes it has. Single thread on both sides.
//   funframe_bench WORK_DIR
#include <sys/resource.h>
#include <time.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "funframe/blend_modes.h"
#include "funframe/effect_tables.h"
#include "funframe/fun_editor.h"
#include "imaging/codec.h"

namespace {

using velmora::BlendLayer;
using velmora::CanvasLayer;
using velmora::FunEditor;

constexpr QSize kCanvas(1920, 1080);

// Smooth light with grain, so no formula meets only flat areas.
QImage PhotoLike(QSize size, uint seed, bool alpha) {
  QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  QRandomGenerator rng(seed);
  for (int y = 0; y < size.height(); ++y) {
    QRgb* p = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      const int g = int(rng.bounded(40));
      p[x] = qRgba(std::min(255, x * 200 / size.width() + g),
                   std::min(255, y * 220 / size.height() + g), std::min(255, 90 + g * 2),
                   alpha ? int(rng.bounded(256)) : 255);
    }
  }
  return image;
}

// CPU time of this thread: the machine is shared, and waiting for a core is not our cost.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// User + system CPU time of the finished children so far.
double ChildrenCpuMs() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double BestMs(int runs, const std::function<void()>& work) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const double start = ThreadCpuMs();
    work();
    ms.push_back(ThreadCpuMs() - start);
  }
  // The best run: other work on a shared machine only ever adds to a run's time.
  return *std::min_element(ms.begin(), ms.end());
}

// ImageMagick's CPU time for one composite: a run with 21 composites less a run with 1, over 20,
// so start-up and reading the pictures drop out.
double MagickMs(const QString& convert, const QString& below, const QString& layer,
                const QString& op) {
  auto run = [&](int n) {
    QStringList args = {"-limit", "thread", "1", below};
    for (int i = 0; i < n; ++i) args << layer << "-compose" << op << "-composite";
    args << "null:";
    const double start = ChildrenCpuMs();
    QProcess p;
    p.start(convert, args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) return -1.0;
    return ChildrenCpuMs() - start;
  };
  std::vector<double> one, many;
  for (int i = 0; i < 3; ++i) {
    one.push_back(run(1));
    many.push_back(run(21));
  }
  std::sort(one.begin(), one.end());
  std::sort(many.begin(), many.end());
  if (one[0] < 0 || many[0] < 0) return -1;
  return std::max(0.01, (many[0] - one[0]) / 20.0);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  QDir().mkpath(work);

  // The composition: photo, FX layer, filter layer, a frame and two artworks.
  FunEditor editor;
  velmora::LoadRequest load;
  load.mode = velmora::LoadMode::kFull;
  editor.LoadPicture(PhotoLike(kCanvas, 1, false), "bench.jpg", load);
  const QString frame_path = work + "/frame.png", art_path = work + "/art.png";
  QImage frame(kCanvas, QImage::Format_ARGB32);
  frame.fill(qRgba(120, 70, 20, 255));
  for (int y = 120; y < kCanvas.height() - 120; ++y) {
    for (int x = 120; x < kCanvas.width() - 120; ++x) frame.setPixel(x, y, qRgba(0, 0, 0, 0));
  }
  frame.save(frame_path);
  PhotoLike({300, 300}, 2, true).save(art_path);
  velmora::FunCanvas& canvas = editor.canvas();
  const QSizeF view(kCanvas);
  canvas.DropResource(velmora::ResourceKind::kFrame, frame_path, {}, view);
  canvas.DropResource(velmora::ResourceKind::kArtwork, art_path, {400, 300}, view);
  canvas.DropResource(velmora::ResourceKind::kCallout, art_path, {1300, 600}, view);
  editor.ChoosePhotoFx(13);  // low pass, shown in Soft Light
  editor.SelectColorFilter(14);
  editor.SetFilterBar(90);

  std::printf(
      "Re-composite of a 1920 x 1080 canvas (photo, FX, filter, frame, two artworks), "
      "CPU time on one core, best of 15:\n");
  // Each run sets a value the slider has not had in this run of the bench: the canvas keeps
  // the composite of the layers below the last changed one, and a value seen before could
  // find layers it keeps drawn already, which a drag does not.
  int step = 0;
  const double flatten = BestMs(15, [&] { canvas.Flatten(); });
  const double filter = BestMs(15, [&] {
    editor.SetFilterBar(60 + ++step);
    canvas.Flatten();
  });
  step = 0;
  const double transparency = BestMs(15, [&] {
    editor.SetTransBar(2 * ++step);
    canvas.Flatten();
  });
  step = 0;
  const double brightness = BestMs(15, [&] {
    ++step;
    editor.SetBrightnessBar((step % 2 ? 1 : -1) * (10 + step));
    canvas.Flatten();
  });
  std::printf("  composite alone           %7.1f ms\n", flatten);
  for (int i = 0; i < canvas.layer_count(); ++i) {
    const CanvasLayer& l = canvas.layer(i);
    if (!l.visible) continue;
    QImage target(kCanvas, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPoint offset;
    const QImage bitmap = velmora::PreparedBitmap(l, &offset);
    std::printf("    layer %d (%s, %dx%d)   %7.1f ms\n", i,
                velmora::kLayerEffectNames[size_t(l.blend_mode)], bitmap.width(), bitmap.height(),
                BestMs(9, [&] { BlendLayer(&target, bitmap, offset, l.blend_mode, l.opacity); }));
  }
  std::printf("  filter strength change    %7.1f ms  (target <= 25 ms)\n", filter);
  std::printf("  transparency change       %7.1f ms  (target <= 25 ms)\n", transparency);
  std::printf(
      "  brightness change         %7.1f ms  (tone adjustment of the FX layer + composite)\n",
      brightness);

  // Blend modes: one 1920 x 1080 layer with alpha onto a 1920 x 1080 picture.
  const QImage below = PhotoLike(kCanvas, 3, false);
  const QImage layer = PhotoLike(kCanvas, 4, true);
  const QString convert = QStandardPaths::findExecutable("convert");
  const QString below_path = work + "/below.mpc", layer_path = work + "/layer.mpc";
  bool magick = !convert.isEmpty();
  if (magick) {
    below.save(work + "/below.png");
    layer.save(work + "/layer.png");
    magick = QProcess::execute(convert, {work + "/below.png", below_path}) == 0 &&
             QProcess::execute(convert, {work + "/layer.png", layer_path}) == 0;
  }
  struct Pair {
    int mode;
    const char* magick;
  };
  const std::vector<Pair> pairs = {
      {0, "Over"},       {1, "LinearDodge"}, {2, "Difference"},  {3, "DivideDst"},
      {4, "Multiply"},   {8, "Lighten"},     {9, "Darken"},      {11, "Screen"},
      {13, "Exclusion"}, {14, "Overlay"},    {15, "HardLight"},  {16, "SoftLight"},
      {19, "ColorBurn"}, {20, "ColorDodge"}, {28, "LinearBurn"}, {34, "Hue"},
      {35, "Saturate"},  {36, "Colorize"},   {37, "Luminize"},
  };
  std::printf(
      "\nBlend modes, 1920 x 1080 layer with alpha, CPU time on one core, best runs (ImageMagick "
      "%s):\n",
      magick ? "-compose, -limit thread 1" : "not found");
  std::printf("  %-22s %9s %12s %8s\n", "mode", "ours ms", "magick ms", "ratio");
  std::vector<double> ratios;
  for (int mode = 0; mode < velmora::kLayerEffectCount; ++mode) {
    QImage picture = below;
    picture.detach();
    const double ours = BestMs(7, [&] {
      QImage target = below;
      target.detach();
      BlendLayer(&target, layer, {0, 0}, mode, 230);
    });
    const char* name = nullptr;
    for (const Pair& p : pairs) {
      if (p.mode == mode) name = p.magick;
    }
    if (magick && name) {
      const double theirs = MagickMs(convert, below_path, layer_path, name);
      const double ratio = theirs > 0 ? theirs / ours : 0;
      if (theirs > 0) ratios.push_back(ratio);
      std::printf("  %-22s %9.1f %12.1f %7.1fx  (%s)\n", velmora::kLayerEffectNames[size_t(mode)],
                  ours, theirs, ratio, name);
    } else {
      std::printf("  %-22s %9.1f %12s\n", velmora::kLayerEffectNames[size_t(mode)], ours, "-");
    }
  }
  if (!ratios.empty()) {
    std::sort(ratios.begin(), ratios.end());
    std::printf("  ours faster by %.1fx (median), %.1fx (slowest mode) (target >= 3x)\n",
                ratios[ratios.size() / 2], ratios.front());
  }
  return 0;
}
