// The terminal's progress line: the bar, and the time left from the images finished so far,
// measured with a clock the test turns.
#include "cli/terminal_progress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ql::cli {
namespace {

using namespace std::chrono_literals;

TEST(TerminalProgress, TimeLeftComesFromTheImagesFinished) {
  const struct {
    std::chrono::milliseconds Elapsed;
    int Done, Total;
    const char* Expected;
  } cases[] = {
      {10s, 0, 10, ""},               // nothing finished yet: no estimate
      {10s, 1, 10, "1:30 left"},      // 10 s an image, 9 to go
      {59500ms, 7, 8, "0:09 left"},   // 8.5 s rounded
      {3600s, 2, 122, "3600:00 left"},
      {10s, 10, 10, ""},              // all done
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TTerminalProgress::TimeLeft(c.Elapsed, c.Done, c.Total), c.Expected) << c.Done << " of " << c.Total;
  }
}

TEST(TerminalProgress, ALineIsRedrawnWithTheBarAndTheTimeLeft) {
  std::ostringstream out;
  auto now = std::chrono::steady_clock::time_point();
  TTerminalProgress progress(out, true, [] { return false; }, [&] { return now; });
  progress.Show();
  progress.SetLabel2("Image 1 of 4");
  progress.SetStep(0, 4);
  progress.SetProgressBar1(25);
  now += 6s;
  progress.SetLabel2("Image 2 of 4");
  progress.SetStep(1, 4);
  progress.SetProgressBar1(50);
  progress.Hide();
  EXPECT_EQ(out.str(),
            "\r\033[KImage 1 of 4 [#######.......................] 25%"
            "\r\033[KImage 2 of 4 [###############...............] 50%  0:18 left\n");

  // Not a terminal: one plain line per image.
  std::ostringstream log;
  TTerminalProgress plain(log, false, [] { return true; }, [&] { return now; });
  plain.Show();
  plain.SetLabel2("Image 1 of 2");
  plain.SetProgressBar1(50);
  EXPECT_TRUE(plain.CancelRequested());
  plain.Hide();
  EXPECT_EQ(log.str(), "Image 1 of 2\n");
}

}  // namespace
}  // namespace ql::cli
