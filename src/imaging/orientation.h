// The orientation of a stored picture (EXIF tag 0x0112): how its rows and columns must be
// mirrored or turned to show it upright.
#pragma once

namespace ql {

class TBitmap;

// 1 upright as stored; 2 mirrored left to right; 3 turned by 180°; 4 mirrored top to bottom;
// 5 mirrored about the top-left to bottom-right diagonal; 6 to be turned 90° clockwise;
// 7 mirrored about the other diagonal; 8 to be turned 90° anticlockwise. Anything else counts
// as 1.
inline bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// The stored picture `stored` shown upright: the same pixels, moved.
TBitmap Upright(const TBitmap& stored, int orientation);

}  // namespace ql
