#include "html/gallery_pages.h"

#include "html/body_tag.h"
#include "html/comment_text.h"
#include "html/image_pages.h"
#include "html/index_pages.h"
#include "html/page_layout.h"
#include "platform/atomic_write.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/text_lines.h"

namespace ql {

namespace {

// Writes one page in one save, every line ended by CR LF. A failure is noted and the caller goes
// on with the next page; the atomic write leaves no half-written page behind. Every run writes
// its pages anew, so they are not flushed to the disk one by one: a flush per page would cost
// more than a run that finds its photos up to date takes for everything else.
void SavePage(const std::string& path, const std::vector<std::string>& lines, TPageWriteReport& report) {
  try {
    WriteFileAtomic(path, JoinLinesCrLf(lines), TDurability::Cached);
  } catch (const TFileError& error) {
    report.Failures.push_back({path, error.Reason()});
  }
}

}  // namespace

int WriteGalleryPages(const TPageSet& pages, TPageWriteReport* report) {
  TPageWriteReport local;
  TPageWriteReport& r = report != nullptr ? *report : local;
  r = TPageWriteReport();
  const int n = static_cast<int>(pages.Images.size());
  if (n <= 0) return 0;

  const TGalleryOptions& options = pages.Options;
  const std::string indexBody = BuildBodyTag(IndexPageLook(options), pages.BackgroundWebName);
  const int pageCount = IndexPageCount(n, TCellLayout(options));
  for (int page = 1; page <= pageCount; ++page) {
    SavePage(JoinPath(pages.DestDir, IndexPageName(page)), BuildIndexPage(options, pages.Images, indexBody, page), r);
    ++r.IndexPages;
  }

  const std::string imageBody = BuildBodyTag(ImagePageLook(options), pages.BackgroundWebNameImages);
  for (int image = 1; image <= n; ++image) {
    const TSourceImage& row = pages.Images[static_cast<std::size_t>(image - 1)];
    SavePage(JoinPath(pages.DestDir, ImagePageName(image)),
             BuildImagePage(options, pages.Images, imageBody, image, CommentText(row.Comment)), r);
    ++r.ImagePages;
  }
  return r.Failures.empty() ? 0 : 1;
}

}  // namespace ql
