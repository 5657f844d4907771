// A page set for tests: the default options and n images named w1 ... wn unless a test sets
// others, the output folder and the background names.
#pragma once

#include <string>
#include <vector>

#include "html/gallery_pages.h"
#include "settings/default_options.h"

namespace ql::test {

struct TPageJob {
  explicit TPageJob(std::string destDir, int n = 0) : DestDir(std::move(destDir)) {
    SetDefaultOptions(Options);
    for (int i = 1; i <= n; ++i) Images.push_back({"W" + std::to_string(i) + ".jpg", ".jpg", 0, "w" + std::to_string(i), ""});
  }

  // The pages of the first n images.
  TPageSet Pages(int n) {
    return {Options, std::span<const TSourceImage>(Images).first(static_cast<std::size_t>(n)), DestDir,
            BackgroundWebName, BackgroundWebNameImages};
  }

  std::string DestDir;
  TGalleryOptions Options;
  std::vector<TSourceImage> Images;
  std::string BackgroundWebName;
  std::string BackgroundWebNameImages;
};

}  // namespace ql::test
