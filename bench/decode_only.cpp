// ql_decode_only file...: decodes every file to 24-bit RGB as a conversion does (a JPEG through
// our JPEG layer, every other format whole through its loader, metadata included) and prints the
// mean decoding time per file in milliseconds (files read beforehand, best of three rounds).
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/jpeg_image.h"
#include "imaging/whole_picture.h"
#include "model/image_kind.h"
#include "platform/file_system.h"

namespace {

struct TFile {
  ql::TImageKind Kind;
  std::vector<std::uint8_t> Bytes;
  ql::TJPEGImage Jpeg;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ql_decode_only file...\n");
    return 2;
  }
  try {
    std::vector<TFile> files(static_cast<std::size_t>(argc - 1));
    for (int i = 1; i < argc; ++i) {
      TFile& f = files[static_cast<std::size_t>(i - 1)];
      f.Kind = ql::ImageKindOf(argv[i]);
      f.Bytes = ql::ReadFileBytes(argv[i]);
      if (f.Kind == ql::TImageKind::Jpeg) f.Jpeg.LoadFromMemory(f.Bytes);
    }
    double best = 0;
    for (int round = 0; round < 3; ++round) {
      const auto start = std::chrono::steady_clock::now();
      for (const TFile& f : files) {
        if (f.Kind == ql::TImageKind::Jpeg) {
          ql::TBitmap pixels;
          pixels.Assign(f.Jpeg);
        } else {
          ql::TWholePicture picture;
          ql::LoadWholePicture(f.Kind, f.Bytes, picture);
        }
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
