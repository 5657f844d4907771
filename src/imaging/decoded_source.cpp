#include "imaging/decoded_source.h"

#include <utility>

namespace ql {

const TBitmap* TDecodedSource::Find(const std::string& path) const {
  if (!stamp_ || path != path_) return nullptr;
  const std::optional<TFileStamp> now = FileStampOf(path);
  return now && *now == *stamp_ ? &pixels_ : nullptr;
}

const TBitmap& TDecodedSource::Keep(const std::string& path, const TFileStamp& stamp, TBitmap pixels) {
  path_ = path;
  stamp_ = stamp;
  pixels_ = std::move(pixels);
  return pixels_;
}

void TDecodedSource::Clear() {
  path_.clear();
  stamp_.reset();
  pixels_ = TBitmap();
}

}  // namespace ql
