#include "platform/pc_palette.h"

#include <array>
#include <limits>

namespace platform {
namespace {

constexpr std::array<Rgb, kPcColorCount> kVgaPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

}  // namespace

Rgb pc_color(int number) {
  return kVgaPalette[number & (kPcColorCount - 1)];
}

int nearest_pc_color(int red, int green, int blue) {
  int best = 0;
  int best_distance = std::numeric_limits<int>::max();
  for (int number = 0; number < kPcColorCount; ++number) {
    const int distance = squared_distance(pc_color(number), red, green, blue);
    if (distance < best_distance) {
      best_distance = distance;
      best = number;
    }
  }
  return best;
}

int squared_distance(Rgb a, int red, int green, int blue) {
  const int dr = a.red - red;
  const int dg = a.green - green;
  const int db = a.blue - blue;
  return dr * dr + dg * dg + db * db;
}

}  // namespace platform
