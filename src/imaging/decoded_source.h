// The decoded pixels of one source file, kept by a run from the conversion of an image's resized
// copy for the conversion of its thumbnail, so that the file is decoded once. The pixels are
// used again only while the file still has the stamp it had before it was read.
#pragma once

#include <optional>
#include <string>

#include "imaging/bitmap.h"
#include "platform/file_system.h"

namespace ql {

class TDecodedSource {
 public:
  // The pixels kept for `path`, or nullptr when none are kept for it or the file has changed
  // (or cannot be examined) since.
  const TBitmap* Find(const std::string& path) const;
  // Keeps `pixels`, decoded from `path` after the file had `stamp`; returns the kept pixels.
  const TBitmap& Keep(const std::string& path, const TFileStamp& stamp, TBitmap pixels);
  void Clear();

 private:
  std::string path_;
  std::optional<TFileStamp> stamp_;
  TBitmap pixels_;
};

}  // namespace ql
