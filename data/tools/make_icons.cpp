// Renders the application icon at the icon theme's fixed sizes, at build time:
//   make_icons ICON.svg OUTDIR SIZE...   (writes OUTDIR/SIZExSIZE/apps/velmora.png)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vips/vips8>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: make_icons ICON.svg OUTDIR SIZE...\n");
    return 2;
  }
  if (VIPS_INIT(argv[0]) != 0) {
    std::fprintf(stderr, "make_icons: %s\n", vips_error_buffer());
    return 1;
  }
  try {
    for (int i = 3; i < argc; ++i) {
      const int size = std::atoi(argv[i]);
      if (size < 8 || size > 1024) {
        std::fprintf(stderr, "make_icons: %s is not an icon size\n", argv[i]);
        return 2;
      }
      const std::string side = std::to_string(size);
      const std::filesystem::path dir =
          std::filesystem::path(argv[2]) / (side + "x" + side) / "apps";
      std::filesystem::create_directories(dir);
      // The drawing is rendered at the size itself, not scaled down from a large bitmap.
      vips::VImage icon = vips::VImage::thumbnail(
          argv[1], size, vips::VImage::option()->set("height", size)->set("size", VIPS_SIZE_FORCE));
      icon.pngsave((dir / "velmora.png").c_str(),
                   vips::VImage::option()->set("compression", 9)->set("strip", true));
    }
  } catch (const vips::VError& e) {
    std::fprintf(stderr, "make_icons: %s\n", e.what());
    return 1;
  }
  vips_shutdown();
  return 0;
}
