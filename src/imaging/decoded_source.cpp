/*
 * Decodes JPEG or BMP sources chosen by extension, and keeps a run's decoded pixels in two slots.
 * The kept slot holds the current image's pixels and, optionally, one resampled picture made from
 * them. The ahead slot is filled by a single worker thread decoding the next image. TakeAhead
 * joins the worker and promotes its slot. Find and TakeResampled use pixels only while the file's
 * stamp still equals the one taken before reading.
 */
#include "imaging/decoded_source.h"

#include <cstring>
#include <utility>

#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_image.h"
#include "platform/errors.h"
#include "platform/large_block.h"

namespace ql {

void LoadSourcePixels(const std::string& path, TBitmap& pixels) {
  // Only ASCII capitals are lowered, so ".JPG" and ".Jpeg" match but other case forms pass through
  // unchanged.
  std::string ext(ExtractFileExt(path));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (ext == ".bmp") {
    pixels.LoadFromFile(path);
  } else if (ext == ".jpg" || ext == ".jpeg") {
    // Read piece by piece: the encoded bytes need not be held beside the pixels.
    DecodeJpegFile(path, pixels, TJPEGImage::kMaxScans, TJPEGImage::kMaxDecoderMemory);
  } else {
    throw TFileError(path, "not a JPEG or BMP file");
  }
}

// A slot without a stamp, for another path, or whose file now cannot be stamped counts as stale.
bool TDecodedSource::Current(const TSlot& slot, const std::string& path) const {
  if (!slot.Stamp || slot.Path != path) return false;
  const std::optional<TFileStamp> now = FileStampOf(path);
  return now && *now == *slot.Stamp;
}

const TBitmap* TDecodedSource::Find(const std::string& path) const {
  return Current(kept_, path) ? &kept_.Pixels : nullptr;
}

// Join comes first so that ahead_ is not read while the worker may still write it. A worker that
// failed leaves ahead_ unstamped, so kept_ survives.
void TDecodedSource::TakeAhead() {
  Join();
  if (!ahead_.Stamp) return;
  kept_ = std::move(ahead_);
  ahead_ = TSlot();
}

// The old resampled picture belonged to the previous pixels, so it is dropped here.
const TBitmap& TDecodedSource::Keep(const std::string& path, const TFileStamp& stamp, TBitmap pixels) {
  kept_.Path = path;
  kept_.Stamp = stamp;
  kept_.Pixels = std::move(pixels);
  kept_.Resampled.reset();
  return kept_.Pixels;
}

void TDecodedSource::Clear() { kept_ = TSlot(); }

// It is ignored unless kept_ holds this path's pixels. The file's stamp is rechecked only when it
// is taken.
void TDecodedSource::KeepResampled(const std::string& path, TFilterFunction kernel, float support, TBitmap pixels) {
  if (!kept_.Stamp || kept_.Path != path) return;
  kept_.Resampled = TResampled{kernel, support, std::move(pixels)};
}

bool TDecodedSource::TakeResampled(const std::string& path, int width, int height, TFilterFunction kernel,
                                   float support, TBitmap& pixels) {
  if (!kept_.Resampled || !Current(kept_, path)) return false;
  TResampled& r = *kept_.Resampled;
  // Support is compared bit for bit, so only the exact same float value matches.
  if (r.Kernel != kernel || std::memcmp(&r.Support, &support, sizeof support) != 0 || r.Pixels.Width() != width ||
      r.Pixels.Height() != height) {
    return false;
  }
  // A resampled picture can be taken once; afterwards TakeResampled is false until another is
  // kept.
  pixels = std::move(r.Pixels);
  kept_.Resampled.reset();
  return true;
}

// Clearing ahead_ after the join means pixels of an untaken earlier decode never outlive a new
// request.
void TDecodedSource::DecodeAhead(const std::string& path) {
  Join();
  ahead_ = TSlot();
  worker_ = std::thread([this, path] {
    // Nothing may leave the thread: a failure just leaves the slot empty.
    try {
      TSlot slot;
      slot.Stamp = FileStampOf(path);  // before reading, so that a change while reading shows
      if (!slot.Stamp) return;
      LoadSourcePixels(path, slot.Pixels);
      slot.Path = path;
      // Assigned only after a full decode, so an exception or an unstampable file leaves ahead_
      // empty and unstamped.
      ahead_ = std::move(slot);
    } catch (...) {
    }
  });
}

void TDecodedSource::Join() {
  if (worker_.joinable()) worker_.join();
}

void TDecodedSource::Finish() {
  Join();
  kept_ = TSlot();
  ahead_ = TSlot();
  ReleaseKeptBlocks();  // the run's buffers go back to the system between runs
}

}  // namespace ql
