/*
 * Builds an upright copy of a stored bitmap by fetching, for each upright pixel, the stored pixel
 * that shows there. Orientations 5 to 8 swap width and height. Any value outside 2 to 8 returns
 * the picture unchanged.
 */
#include "imaging/orientation.h"

#include <cstring>

#include "imaging/bitmap.h"

namespace ql {

TBitmap Upright(const TBitmap& stored, int orientation) {
  if (orientation < 2 || orientation > 8) return stored;
  const int w = stored.Width();   // stored sides
  const int h = stored.Height();
  const bool swap = SwapsSides(orientation);
  const int uw = swap ? h : w;  // upright sides
  const int uh = swap ? w : h;
  TBitmap upright;
  upright.SetSizeForOverwrite(uw, uh);
  for (int y = 0; y < uh; ++y) {
    std::uint8_t* out = upright.ScanLine(y);
    for (int x = 0; x < uw; ++x) {
      // The stored pixel that shows at (x, y).
      int sx = x, sy = y;
      switch (orientation) {
        case 2: sx = w - 1 - x; break;
        case 3: sx = w - 1 - x; sy = h - 1 - y; break;
        case 4: sy = h - 1 - y; break;
        case 5: sx = y; sy = x; break;
        // For example, orientation 6 on a stored 4 × 2 picture (w 4, h 2) gives an upright 2 × 4
        // picture, whose (0, 0) takes stored (0, 1), the bottom-left pixel.
        case 6: sx = y; sy = h - 1 - x; break;
        case 7: sx = w - 1 - y; sy = h - 1 - x; break;
        case 8: sx = w - 1 - y; sy = x; break;
        default: break;
      }
      std::memcpy(out + static_cast<std::ptrdiff_t>(x) * 3, stored.ScanLine(sy) + static_cast<std::ptrdiff_t>(sx) * 3, 3);
    }
  }
  return upright;
}

}  // namespace ql
