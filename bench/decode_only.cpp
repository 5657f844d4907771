// ql_decode_only file.jpg...: decodes every file to 24-bit RGB through our JPEG layer, as a
// conversion does, and prints the mean decoding time per file in milliseconds (files read
// beforehand, best of three rounds).
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/jpeg_image.h"
#include "platform/file_system.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ql_decode_only file.jpg...\n");
    return 2;
  }
  try {
    std::vector<ql::TJPEGImage> files(static_cast<std::size_t>(argc - 1));
    for (int i = 1; i < argc; ++i) files[static_cast<std::size_t>(i - 1)].LoadFromMemory(ql::ReadFileBytes(argv[i]));
    double best = 0;
    for (int round = 0; round < 3; ++round) {
      const auto start = std::chrono::steady_clock::now();
      for (const ql::TJPEGImage& jpeg : files) {
        ql::TBitmap pixels;
        pixels.Assign(jpeg);
      }
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (round == 0 || ms < best) best = ms;
    }
    std::printf("%.1f\n", best / static_cast<double>(files.size()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ql_decode_only: %s\n", e.what());
    return 1;
  }
  return 0;
}
