// The decoded pixels of the sources of a run: those of the current image, kept from the
// conversion of its resized copy for the conversion of its thumbnail so that the file is decoded
// once, and those of the next image, decoded ahead on a worker thread while the current one is
// converted. Pixels are used only while their file still has the stamp it had before it was
// read. The worker writes nothing and is joined by Finish and by the destructor.
#pragma once

#include <optional>
#include <string>
#include <thread>

#include "imaging/bitmap.h"
#include "imaging/filter_kernels.h"
#include "platform/file_system.h"

namespace ql {

// Decodes the JPEG or BMP file `path` (chosen by its extension) into `pixels`. Raises TFileError
// for a file of another extension or one that cannot be read, TError for one that cannot be
// decoded.
void LoadSourcePixels(const std::string& path, TBitmap& pixels);

class TDecodedSource {
 public:
  TDecodedSource() = default;
  TDecodedSource(const TDecodedSource&) = delete;
  TDecodedSource& operator=(const TDecodedSource&) = delete;
  ~TDecodedSource() { Finish(); }

  // The pixels kept for `path`, or nullptr when none are kept for it or the file has changed
  // (or cannot be examined) since it was read.
  const TBitmap* Find(const std::string& path) const;
  // Keeps `pixels`, decoded from `path` after the file had `stamp`; returns the kept pixels.
  const TBitmap& Keep(const std::string& path, const TFileStamp& stamp, TBitmap pixels);
  // Drops the kept pixels (not those decoded ahead) and what was resampled from them.
  void Clear();

  // The thumbnail conversion that follows each image's resized copy in a run: its box and filter.
  // Knowing it, the copy's conversion makes both pictures in one sweep over the source pixels and
  // keeps the thumbnail's for its own conversion.
  struct TThumbnailPlan {
    int MaxWidth = 0;
    int MaxHeight = 0;
    int FilterIndex = 0;
  };
  void ExpectThumbnail(const std::optional<TThumbnailPlan>& plan) { thumbnail_ = plan; }
  const std::optional<TThumbnailPlan>& ExpectedThumbnail() const { return thumbnail_; }
  // Keeps `pixels`, resampled from the kept pixels of `path` with `kernel` and `support`.
  void KeepResampled(const std::string& path, TFilterFunction kernel, float support, TBitmap pixels);
  // Moves into `pixels` what KeepResampled kept for `path` at width × height with `kernel` and
  // `support`, while the file is unchanged; false when nothing of that kind is kept.
  bool TakeResampled(const std::string& path, int width, int height, TFilterFunction kernel, float support,
                     TBitmap& pixels);

  // Waits for the worker; what it decoded becomes the kept pixels (when it decoded nothing, the
  // kept pixels stay).
  void TakeAhead();
  // Starts decoding `path` on the worker thread, after waiting for the previous one whose
  // pixels, not taken, are dropped. A file that cannot be decoded leaves nothing: its
  // conversion decodes it again and reports the error.
  void DecodeAhead(const std::string& path);
  // Waits for the worker, drops all pixels and returns the freed pixel buffers to the system.
  void Finish();

 private:
  struct TResampled {
    TFilterFunction Kernel = nullptr;
    float Support = 0;
    TBitmap Pixels;
  };
  struct TSlot {
    std::string Path;
    std::optional<TFileStamp> Stamp;
    TBitmap Pixels;
    std::optional<TResampled> Resampled;  // made from Pixels
  };
  bool Current(const TSlot& slot, const std::string& path) const;
  void Join();

  TSlot kept_;
  TSlot ahead_;  // written by the worker only while it runs
  std::thread worker_;
  std::optional<TThumbnailPlan> thumbnail_;
};

}  // namespace ql
