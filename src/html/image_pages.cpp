/*
 * Builds each image page from a copy of the Code1Images template, expanding the image macros in
 * every line, so the page has exactly the template's lines.
 */
#include "html/image_pages.h"

#include "html/page_macros.h"

namespace ql {

std::string ImagePageName(int image) { return "img" + std::to_string(image) + ".htm"; }

std::vector<std::string> BuildImagePage(const TGalleryOptions& options, std::span<const TSourceImage> images,
                                        std::string_view bodyTag, int image, std::string_view commentText) {
  const int n = static_cast<int>(images.size());
  // `image` counts from 1, so image 3 takes its web name from row 2.
  const std::string& webName = images[static_cast<std::size_t>(image - 1)].WebName;
  std::vector<std::string> lines = options.Code1Images;
  for (std::string& line : lines) {
    ExpandImageMacros(line, image, n, options.Columns, options.Rows, bodyTag, webName, commentText);
  }
  return lines;
}

}  // namespace ql
