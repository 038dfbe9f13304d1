#include "imaging/jpeg_quality.h"

#include <QFile>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

namespace velmora {

namespace {

using Table = std::array<int, 64>;  // in natural (row-major) order

// The IJG example tables (JPEG standard, Annex K), natural order.
constexpr Table kLuminance = {16,  11,  10,  16,  24, 40, 51,  61,  12,  12,  14,  19,  26,
                              58,  60,  55,  14,  13, 16, 24,  40,  57,  69,  56,  14,  17,
                              22,  29,  51,  87,  80, 62, 18,  22,  37,  56,  68,  109, 103,
                              77,  24,  35,  55,  64, 81, 104, 113, 92,  49,  64,  78,  87,
                              103, 121, 120, 101, 72, 92, 95,  98,  112, 100, 103, 99};
constexpr Table kChrominance = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Position in natural order of the k-th value of a DQT segment (zigzag order).
constexpr std::array<int, 64> kNaturalOrder = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

struct QuantTable {
  Table values{};
  bool sixteen_bit = false;
};

// libjpeg's jpeg_quality_scaling and jpeg_add_quant_table.
int Scaled(int basic, int quality, bool baseline) {
  const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
  long temp = (long(basic) * scale + 50L) / 100L;
  if (temp <= 0) temp = 1;
  if (temp > 32767) temp = 32767;
  if (baseline && temp > 255) temp = 255;
  return int(temp);
}

long TableError(const QuantTable& table, const Table& basic, int quality) {
  long error = 0;
  for (int i = 0; i < 64; ++i) {
    error += std::labs(long(table.values[i]) - Scaled(basic[i], quality, !table.sixteen_bit));
  }
  return error;
}

// Reads the quantisation tables and the components' table choices from the markers before the
// first scan. Every length is checked against the data; anything malformed ends the walk with
// what was read so far.
struct Header {
  std::array<std::optional<QuantTable>, 4> tables;
  int luma_table = 0;
  int chroma_table = 1;
  bool chroma_present = true;
};

Header ParseHeader(const uint8_t* data, size_t size) {
  Header header;
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return header;
  size_t pos = 2;
  while (pos + 1 < size) {
    while (pos < size && data[pos] != 0xFF) ++pos;  // stray bytes between segments
    while (pos < size && data[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= size) return header;
    const uint8_t marker = data[pos++];
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (marker == 0xD9 || marker == 0xDA) return header;  // end of image / first scan
    if (pos + 2 > size) return header;
    const size_t length = (size_t(data[pos]) << 8) | data[pos + 1];
    if (length < 2 || pos + length > size) return header;
    const uint8_t* segment = data + pos + 2;
    const size_t segment_size = length - 2;
    pos += length;

    if (marker == 0xDB) {  // DQT: one or more tables
      size_t at = 0;
      while (at < segment_size) {
        const int precision = segment[at] >> 4;
        const int id = segment[at] & 0x0F;
        ++at;
        if (precision > 1 || id > 3) break;
        const size_t bytes = precision ? 128 : 64;
        if (at + bytes > segment_size) break;
        QuantTable table;
        table.sixteen_bit = precision == 1;
        for (int k = 0; k < 64; ++k) {
          const int value =
              precision ? (segment[at + 2 * k] << 8) | segment[at + 2 * k + 1] : segment[at + k];
          table.values[kNaturalOrder[k]] = value;
        }
        at += bytes;
        header.tables[id] = table;
      }
    } else if ((marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 &&
               marker != 0xCC) {  // SOFn: which table each component uses
      if (segment_size < 6) continue;
      const int components = segment[5];
      if (segment_size < size_t(6 + 3 * components)) continue;
      if (components >= 1) header.luma_table = segment[6 + 2] & 0x03;
      header.chroma_present = components >= 3;
      if (components >= 2) header.chroma_table = segment[6 + 3 + 2] & 0x03;
    }
  }
  return header;
}

}  // namespace

int EstimateJpegQuality(const QByteArray& jpeg) {
  const Header header =
      ParseHeader(reinterpret_cast<const uint8_t*>(jpeg.constData()), size_t(jpeg.size()));
  const std::optional<QuantTable>& luma = header.tables[header.luma_table];
  if (!luma) return 0;
  const std::optional<QuantTable>* chroma = nullptr;
  if (header.chroma_present && header.chroma_table != header.luma_table &&
      header.tables[header.chroma_table]) {
    chroma = &header.tables[header.chroma_table];
  }
  int best = 0;
  long best_error = std::numeric_limits<long>::max();
  for (int quality = 1; quality <= 100; ++quality) {
    long error = TableError(*luma, kLuminance, quality);
    if (chroma) error += TableError(**chroma, kChrominance, quality);
    if (error == 0) return quality;  // libjpeg's own scaling: exact
    if (error < best_error) {
      best_error = error;
      best = quality;
    }
  }
  return best;
}

int EstimateJpegQualityOfFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  // The tables come before the first scan; headers larger than this are not photos.
  return EstimateJpegQuality(file.read(32 * 1024 * 1024));
}

}  // namespace velmora
