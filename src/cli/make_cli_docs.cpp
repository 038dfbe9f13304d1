// Writes the manual pages and the bash completion from the command table, at build time:
//   make_cli_docs OUTDIR VERSION DATE
// OUTDIR/velmora.1, OUTDIR/velmora-cli.1 and OUTDIR/velmora-cli (the completion).
#include <QDir>
#include <QFile>
#include <cstdio>

#include "cli/cli_docs.h"

namespace {

// Empty text is refused, so a generator that produced nothing fails the build instead of leaving
// an empty file.
bool Write(const QString& path, const QString& text) {
  QFile file(path);
  if (text.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray bytes = text.toUtf8();
  // A short write or a failed flush both count as failure.
  return file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_cli_docs OUTDIR VERSION DATE\n");
    // Exit code 2 is for wrong usage; 1 is for a folder or file that cannot be written.
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  // mkpath(".") creates OUTDIR together with any missing parent folders.
  if (!out.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "make_cli_docs: cannot create %s\n", argv[1]);
    return 1;
  }
  const velmora::cli::DocsInfo info{QString::fromLocal8Bit(argv[2]),
                                    QString::fromLocal8Bit(argv[3])};
  // Each output file name is paired with the generated text, and they are written in this order.
  // The first failure stops the run.
  const struct {
    const char* name;
    QString text;
  } files[] = {{"velmora.1", velmora::cli::AppManPage(info)},
               {"velmora-cli.1", velmora::cli::CliManPage(info)},
               {"velmora-cli", velmora::cli::BashCompletion()}};
  for (const auto& f : files) {
    if (!Write(out.filePath(QString::fromLatin1(f.name)), f.text)) {
      std::fprintf(stderr, "make_cli_docs: cannot write %s/%s\n", argv[1], f.name);
      return 1;
    }
  }
  return 0;
}
