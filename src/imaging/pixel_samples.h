// Samples of other depths and transparency brought to the 24-bit RGB of a TBitmap, one way for
// every format, so that the same picture gives the same pixels whatever file it came in.
#pragma once

#include <cstdint>

namespace ql {

// A sample of `bits` bits (1 to 16) as 8 bits, rounded to the nearest: v × 255 / max with
// max = 2^bits - 1, a half rounded down; for 16 bits (v × 255 + 32767) / 65535.
inline std::uint8_t To8Bits(std::uint32_t value, int bits) {
  const std::uint32_t max = (std::uint32_t{1} << bits) - 1;
  if (value > max) value = max;
  return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
}

// A colour channel `c` whose alpha is `a` (0 transparent, 255 opaque, the colour not multiplied
// by it), laid on white: (c × a + 255 × (255 - a) + 127) / 255.
inline std::uint8_t OnWhite(std::uint32_t c, std::uint32_t a) {
  return static_cast<std::uint8_t>((c * a + 255 * (255 - a) + 127) / 255);
}

// The same for a colour already multiplied by its alpha (associated alpha): c + 255 - a, which
// is what OnWhite gives when the colour was multiplied by a / 255 and rounded to the nearest.
inline std::uint8_t PremultipliedOnWhite(std::uint32_t c, std::uint32_t a) {
  const std::uint32_t v = c + (255 - a);
  return static_cast<std::uint8_t>(v > 255 ? 255 : v);
}

// `width` pixels of R, G, B, A (8 bits each, alpha not multiplied in) laid on white into R, G, B.
// `rgb` may be `rgba` itself.
inline void RgbaRowOnWhite(const std::uint8_t* rgba, std::uint8_t* rgb, int width) {
  for (int x = 0; x < width; ++x, rgba += 4, rgb += 3) {
    const std::uint8_t r = rgba[0], g = rgba[1], b = rgba[2], a = rgba[3];
    rgb[0] = OnWhite(r, a);
    rgb[1] = OnWhite(g, a);
    rgb[2] = OnWhite(b, a);
  }
}

// `width` pixels of C, M, Y, K (8 bits each) as R, G, B, without a profile, rounded to the
// nearest. Plain CMYK holds ink amounts (0 = no ink): R = (255 - C) × (255 - K) / 255. Inverted
// CMYK (as Adobe writes it in JPEG files) holds 255 - C: then R = C' × K' / 255.
inline void CmykRowToRgb(const std::uint8_t* cmyk, std::uint8_t* rgb, int width, bool inverted) {
  for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned v = inverted ? cmyk[c] : 255u - cmyk[c];
      rgb[c] = static_cast<std::uint8_t>((v * k + 127) / 255);
    }
  }
}

}  // namespace ql
