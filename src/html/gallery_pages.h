// The page writer: the thumbnail index pages and one page per image.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/gallery_options.h"
#include "model/source_image.h"

namespace ql {

struct TPageFailure {
  std::string File;    // the page's full path
  std::string Reason;  // why it could not be written
};

// What a call of WriteGalleryPages did, for the run's report.
struct TPageWriteReport {
  int IndexPages = 0;  // index pages attempted
  int ImagePages = 0;  // image pages attempted
  std::vector<TPageFailure> Failures;
};

// What the page writer writes: the options, the images of the pages in page order (their
// comments included), the output folder and the names of the background copies.
struct TPageSet {
  const TGalleryOptions& Options;
  std::span<const TSourceImage> Images;
  std::string DestDir;
  std::string BackgroundWebName;        // of the index pages' background copy
  std::string BackgroundWebNameImages;  // of the image pages' background copy
};

// Writes page1.htm ... and img1.htm ... img<n>.htm into pages.DestDir for the n images of the
// set. Returns 0 when every page was written (or there is no image), 1 when at least one failed;
// the remaining pages are still attempted. `report`, when given, receives the counts and
// failures. No source file is opened.
int WriteGalleryPages(const TPageSet& pages, TPageWriteReport* report = nullptr);

}  // namespace ql
