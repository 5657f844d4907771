/*
 * Builds a whole BMP file in memory from a TBmpLayout, writing every field little-endian through
 * Put16 and Put32. The info header is put together first, with the palette appended to it, because
 * the default pixel offset depends on their combined length. The 14-byte file header is then
 * written in front, padding is added up to the pixel offset, and the pixel bytes are appended
 * unchanged. A header size of 12 gives the core header with 16-bit dimensions and 3-byte palette
 * entries. Any other size gives the 40-byte layout, extended with masks or zeros, or cut short.
 */
#include "imaging/bmp_builder.h"

namespace ql::test {

namespace {

// Writes the low byte first, so only the low 16 bits of v reach the file.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Two 16-bit halves, low half first, give the four bytes in little-endian order.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> BuildBmp(const TBmpLayout& s) {
  std::vector<std::uint8_t> header;
  Put32(header, s.HeaderSize);
  // The core header stores width and height in 16 bits, so larger or negative values keep only
  // their low 16 bits.
  if (s.HeaderSize == 12) {
    Put16(header, static_cast<std::uint32_t>(s.Width));
    Put16(header, static_cast<std::uint32_t>(s.Height));
    Put16(header, s.Planes);
    Put16(header, s.BitCount);
  } else {
    Put32(header, static_cast<std::uint32_t>(s.Width));
    Put32(header, static_cast<std::uint32_t>(s.Height));
    Put16(header, s.Planes);
    Put16(header, s.BitCount);
    Put32(header, s.Compression);
    Put32(header, static_cast<std::uint32_t>(s.Pixels.size()));
    Put32(header, 2835);
    Put32(header, 2835);
    Put32(header, s.ColorsUsed.value_or(static_cast<std::uint32_t>(s.Palette.size())));
    Put32(header, 0);
    std::size_t mask = 0;
    // For a 124-byte header the masks fill the first words after byte 40 and zeros fill the rest.
    // Sizes of 40 or less add nothing here.
    while (header.size() < s.HeaderSize) {
      Put32(header, s.HeaderSize > 40 && mask < s.Masks.size() ? s.Masks[mask] : 0);
      ++mask;
    }
    // This cuts short headers such as 16 bytes, which are smaller than the 40 bytes already
    // written, so those sizes produce truncated headers for refusal tests.
    header.resize(s.HeaderSize);
    // A 40-byte header carries its masks as a separate block after it. The block counts in
    // header.size(), so the default offset includes it.
    if (s.HeaderSize == 40) {
      for (const std::uint32_t m : s.Masks) Put32(header, m);
    }
  }
  for (const TRgb& c : s.Palette) {
    header.push_back(c.B);
    header.push_back(c.G);
    header.push_back(c.R);
    if (s.HeaderSize != 12) header.push_back(0);
  }
  // Example: a 40-byte header with a palette of 2 colours gives an offset of 14 + 40 + 8 = 62.
  const std::uint32_t offset = s.PixelOffset.value_or(static_cast<std::uint32_t>(14 + header.size()));
  std::vector<std::uint8_t> file = {'B', 'M'};
  Put32(file, static_cast<std::uint32_t>(14 + header.size() + s.Pixels.size()));
  Put32(file, 0);
  Put32(file, offset);
  file.insert(file.end(), header.begin(), header.end());
  // An offset inside the headers removes nothing, so the offset field simply points back into
  // them. A larger offset gets zero bytes as the gap.
  file.resize(std::max<std::size_t>(file.size(), offset), 0);
  file.insert(file.end(), s.Pixels.begin(), s.Pixels.end());
  return file;
}

}  // namespace ql::test
