/*
 * Builds and inspects packed 24-bit RGB bitmaps for the imaging tests, reads binary PPM references
 * into them, hashes bytes, and writes JPEG files with libjpeg from a TTestJpeg description.
 * MakeBitmap is the one place that writes pixels: GreyRow, ReadPpm and the tests fill bitmaps
 * through its callback. PixelAt, GreyAt and PixelBytes read the same three-byte R, G, B layout
 * back. RgbTestJpeg turns a bitmap into a description that EncodeTestJpeg compresses.
 */
#include "imaging/test_images.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <jpeglib.h>

namespace ql::test {

// Calls pixel once per pixel, rows top to bottom and each row left to right, and stores R, G, B at
// byte x * 3 of the row; a 4 × 2 bitmap makes eight calls.
TBitmap MakeBitmap(int width, int height, const std::function<TRgb(int x, int y)>& pixel) {
  TBitmap b;
  b.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const TRgb c = pixel(x, y);
      std::uint8_t* p = b.ScanLine(y) + x * 3;
      p[0] = c.R;
      p[1] = c.G;
      p[2] = c.B;
    }
  }
  return b;
}

TBitmap GreyRow(const std::vector<std::uint8_t>& values) {
  return MakeBitmap(static_cast<int>(values.size()), 1, [&](int x, int) {
    const std::uint8_t v = values[static_cast<std::size_t>(x)];
    return TRgb{v, v, v};
  });
}

// There is no bounds check, so x and y must lie inside the bitmap.
TRgb PixelAt(const TBitmap& bitmap, int x, int y) {
  const std::uint8_t* p = bitmap.ScanLine(y) + x * 3;
  return {p[0], p[1], p[2]};
}

int GreyAt(const TBitmap& bitmap, int x, int y) {
  const TRgb c = PixelAt(bitmap, x, y);
  // -1 marks a coloured pixel and cannot be mistaken for any grey value from 0 to 255.
  if (c.R != c.G || c.G != c.B) return -1;
  return c.R;
}

std::vector<std::uint8_t> PixelBytes(const TBitmap& bitmap) {
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* row = bitmap.ScanLine(y);
    // Copies Width × 3 bytes from each row, so the result holds Width × Height × 3 bytes.
    bytes.insert(bytes.end(), row, row + bitmap.Width() * 3);
  }
  return bytes;
}

double MeanDifference(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return 1e9;
  const std::vector<std::uint8_t> x = PixelBytes(a), y = PixelBytes(b);
  double sum = 0;
  // The bytes are promoted to int before the subtraction, so 10 - 250 becomes 240 after std::abs
  // instead of wrapping.
  for (std::size_t i = 0; i < x.size(); ++i) sum += std::abs(x[i] - y[i]);
  return sum / static_cast<double>(x.size());
}

std::uint64_t Fnv1a64(std::span<const std::uint8_t> bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const std::uint8_t b : bytes) {
    // Each byte is XORed in before the multiply, and the product wraps modulo 2^64.
    h ^= b;
    h *= 0x100000001b3ULL;
  }
  return h;
}

std::vector<std::uint8_t> ToBytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TBitmap ReadPpm(const std::string& path) {
  const std::vector<std::uint8_t> d = ReadBytes(path);
  std::size_t i = 0;
  auto token = [&] {
    for (;;) {
      while (i < d.size() && std::isspace(d[i])) ++i;
      // A '#' starts a comment that runs to the end of the line; the loop then skips whitespace
      // again, so consecutive comment lines are all passed over.
      if (i < d.size() && d[i] == '#') {
        while (i < d.size() && d[i] != '\n') ++i;
        continue;
      }
      break;
    }
    std::string t;
    while (i < d.size() && !std::isspace(d[i])) t += static_cast<char>(d[i++]);
    return t;
  };
  if (token() != "P6") throw std::runtime_error(path + ": not a P6 PPM");
  const int w = std::stoi(token()), h = std::stoi(token());
  if (token() != "255") throw std::runtime_error(path + ": maxval is not 255");
  // Skips the single byte that ends the maxval; pixel data starts right after it, even if the
  // first pixel byte is itself whitespace.
  ++i;
  // Exactly w × h × 3 bytes must remain, so extra trailing bytes fail the check just as missing
  // ones do.
  if (d.size() - i != static_cast<std::size_t>(w) * h * 3) throw std::runtime_error(path + ": wrong size");
  return MakeBitmap(w, h, [&](int x, int y) {
    const std::size_t at = i + (static_cast<std::size_t>(y) * w + x) * 3;
    return TRgb{d[at], d[at + 1], d[at + 2]};
  });
}

std::vector<std::uint8_t> EncodeTestJpeg(const TTestJpeg& desc) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);  // test inputs are valid; a libjpeg error ends the test program
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(desc.Width);
  cinfo.image_height = static_cast<JDIMENSION>(desc.Height);
  cinfo.input_components = desc.Components;
  // in_color_space must be set before jpeg_set_defaults, which picks its defaults from it;
  // jpeg_set_colorspace then overrides the colour space that is stored.
  cinfo.in_color_space = static_cast<J_COLOR_SPACE>(desc.InColorSpace);
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, static_cast<J_COLOR_SPACE>(desc.ColorSpace));
  cinfo.write_Adobe_marker = desc.Adobe ? TRUE : FALSE;
  // TRUE forces baseline quantisation tables, which keeps their values to 8 bits.
  jpeg_set_quality(&cinfo, desc.Quality, TRUE);

  // A progressive script of one DC scan for all components, then AC scans of one coefficient
  // band each, round-robin over the components, until `Scans` scans are written.
  std::vector<jpeg_scan_info> script;
  if (desc.Scans > 0) {
    const int n = cinfo.num_components;
    jpeg_scan_info dc{};
    dc.comps_in_scan = n;
    for (int c = 0; c < n; ++c) dc.component_index[c] = c;
    dc.Ss = 0;
    dc.Se = 0;
    script.push_back(dc);
    const int bands = desc.Scans - 1;
    // Split 1..63 into `perComponent` bands for every component.
    const int perComponent = (bands + n - 1) / n;
    // Components are filled in order until the count is reached; with Scans 5 and three
    // components, the first two get two bands each and the third gets none.
    for (int c = 0; c < n && static_cast<int>(script.size()) < desc.Scans; ++c) {
      for (int b = 0; b < perComponent && static_cast<int>(script.size()) < desc.Scans; ++b) {
        jpeg_scan_info ac{};
        ac.comps_in_scan = 1;
        ac.component_index[0] = c;
        ac.Ss = 1 + b * 63 / perComponent;
        ac.Se = (b + 1) * 63 / perComponent;
        script.push_back(ac);
      }
    }
    // script stays alive until the function returns, which is after jpeg_finish_compress has read
    // the scan list.
    cinfo.scan_info = script.data();
    cinfo.num_scans = static_cast<int>(script.size());
  }

  jpeg_start_compress(&cinfo, TRUE);
  const int rowBytes = desc.Width * desc.Components;
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg takes a non-const row, and Samples must hold Height × Width × Components bytes, rows
    // top to bottom.
    JSAMPROW row = const_cast<JSAMPROW>(desc.Samples.data() + cinfo.next_scanline * rowBytes);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The buffer that jpeg_mem_dest filled is copied out and then released with std::free.
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

// Components, Quality and Scans keep their defaults of 3, 100 and 0, so the file is baseline.
TTestJpeg RgbTestJpeg(const TBitmap& b) {
  TTestJpeg desc;
  desc.Width = b.Width();
  desc.Height = b.Height();
  desc.InColorSpace = JCS_RGB;
  desc.ColorSpace = JCS_RGB;
  desc.Samples = PixelBytes(b);
  return desc;
}

}  // namespace ql::test
