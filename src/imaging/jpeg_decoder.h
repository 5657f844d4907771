// Decoding a JPEG strip by strip, so that a caller can pass rows on as they come instead of
// holding the whole picture: the headers first (size, without decoding), then the rows from the
// top. Decoding uses the accurate integer inverse DCT and gives 24-bit RGB also for grayscale,
// CMYK and YCCK files. Fatal libjpeg errors raise TError("JPEG error #%d") with libjpeg's
// message code; its warnings are dropped and decoding goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ql {

class TBitmap;
class TColourTransform;

class TJpegDecoder {
 public:
  // Reads the headers of the file `path`, which is read piece by piece. A file that cannot be
  // opened or read raises TFileError naming it and the cause.
  static std::unique_ptr<TJpegDecoder> OpenFile(const std::string& path, int maxScans, long maxMemory);
  // Reads the headers of the JPEG in `bytes`, which must outlive the decoder. At the end of a
  // file the file reader does what this one does at the end of its bytes, so both give the same
  // pixels for the same bytes.
  static std::unique_ptr<TJpegDecoder> OpenMemory(std::span<const std::uint8_t> bytes, int maxScans, long maxMemory);
  ~TJpegDecoder();
  TJpegDecoder(const TJpegDecoder&) = delete;
  TJpegDecoder& operator=(const TJpegDecoder&) = delete;

  // The size the headers state.
  int Width() const;
  int Height() const;

  // The ICC profile of the file's APP2 sections (see icc_profile.h); none when it has no
  // complete one.
  std::optional<std::vector<std::uint8_t>> IccProfile() const;
  // The kind of pixels the file holds: grey, CMYK (YCCK included), and whether CMYK is stored
  // inverted (files with an Adobe section).
  bool Grey() const;
  bool Cmyk() const;
  bool CmykInverted() const;
  // Converts CMYK rows with `transform` (of a CMYK layout) instead of the plain formula; the
  // transform must outlive the decoding. Call before the first ReadRows.
  void SetCmykTransform(const TColourTransform* transform);

  // Refuses a size beyond the limits of image_limits.h, then starts decoding: for a progressive
  // file this reads all its scans (at most `maxScans`, with at most `maxMemory` bytes of
  // libjpeg's memory when that is above 0).
  void Start();
  // Decodes the next `count` rows (never beyond the last) into rows[0 ..], Width() × 3 bytes
  // each; returns how many. Rows the decoder cannot deliver are black.
  int ReadRows(std::uint8_t* const* rows, int count);
  // The rows delivered so far.
  int RowsRead() const { return rowsRead_; }

  struct TState;  // libjpeg's structures, opaque here

 private:
  explicit TJpegDecoder(std::unique_ptr<TState> state);
  [[noreturn]] void Raise() const;

  std::unique_ptr<TState> state_;
  int rowsRead_ = 0;
  bool ended_ = false;  // the decoder delivered no more rows
};

// The whole picture of `decoder` into `bitmap`, after Start(); `bitmap` is changed only on
// success.
void DecodeAllRows(TJpegDecoder& decoder, TBitmap& bitmap);

}  // namespace ql
