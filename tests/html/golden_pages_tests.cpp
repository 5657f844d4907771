// The whole page set of a small gallery under the default templates, byte for byte against
// tests/data/html/golden/ (reviewed by hand in a browser). QL_UPDATE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "html/gallery_pages.h"
#include "html/page_job.h"
#include "support/temp_dir.h"

namespace ql {
namespace {

// Writes 9 files for 7 images at 2 × 2 per page. They are compared with the golden copies, or
// rewritten over them when QL_UPDATE_GOLDEN is set.
TEST(GoldenPages, SevenImagesTwoByTwoUnderTheDefaultTemplates) {
  test::TTempDir dir;
  test::TPageJob job(dir.Path());
  const char* const names[] = {"blueten_im_garten", "evening_storm", "freshflower", "green_leaf",
                               "green_meadow",      "ladybird",      "rain_drops"};
  for (const char* name : names) job.Images.push_back({std::string(name) + ".jpg", ".jpg", 0, name, ""});
  job.Options.Columns = 2;
  job.Options.Rows = 2;
  job.Options.UseNames = true;
  job.Options.UseColors = true;
  job.Options.UseImage = true;
  job.Options.ImageFile = "/pics/Sky Blue.bmp";
  job.BackgroundWebName = "sky_blue";
  // Pages(7) passes all seven images. A nonzero return fails the test before any file is read.
  ASSERT_EQ(WriteGalleryPages(job.Pages(7)), 0);

  const std::string golden = test::DataFile("html/golden");
  const bool update = std::getenv("QL_UPDATE_GOLDEN") != nullptr;
  const std::vector<std::string> written = test::ListNames(dir.Path());
  // The file count is checked even in update mode, so a missing or extra page cannot slip into the
  // golden folder.
  ASSERT_EQ(written.size(), 9u);
  // In update mode the golden listing is skipped because it is about to be overwritten. Stale
  // files there stay unless removed by hand.
  if (!update) {
    EXPECT_EQ(test::ListNames(golden), written);
  }
  for (const std::string& name : written) {
    const std::string text = test::ReadFile(dir / name);
    if (update) {
      test::WriteFile(golden + "/" + name, text);
    } else {
      // The file name is streamed with the failure so the differing page is named.
      EXPECT_EQ(text, test::ReadFile(golden + "/" + name)) << name;
    }
  }
}

}  // namespace
}  // namespace ql
