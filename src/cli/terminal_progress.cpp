/*
 * Draws a progress line for the command-line front end on a stream. Show records the start time;
 * SetLabel2 and SetStep store the label and the image counts that the next SetProgressBar1 draws.
 * On a terminal, each draw rewrites one line in place and Hide ends that line. On other output,
 * each draw writes the label as its own line.
 */
#include "cli/terminal_progress.h"

#include <cstdio>

namespace ql::cli {

TTerminalProgress::TTerminalProgress(std::ostream& out, bool terminal, std::function<bool()> cancelRequested,
                                     TClock clock)
    : out_(out), terminal_(terminal), cancelRequested_(std::move(cancelRequested)), clock_(std::move(clock)) {}

void TTerminalProgress::Show() {
  shown_ = true;
  start_ = clock_();
}

void TTerminalProgress::Hide() {
  // The newline is written only if a bar was drawn, so the output that follows starts on a fresh
  // line.
  if (terminal_ && printed_) out_ << '\n' << std::flush;
  printed_ = false;
  shown_ = false;
}

void TTerminalProgress::SetStep(int done, int total) {
  done_ = done;
  total_ = total;
}

std::string TTerminalProgress::TimeLeft(std::chrono::duration<double> elapsed, int done, int total) {
  if (done <= 0 || total <= done) return {};
  // Average time per finished image times the images left, rounded: 30 s for 3 of 10 images gives
  // 10 s times 7 = 70 s, printed "1:10 left".
  const auto seconds = static_cast<long>(elapsed.count() / done * (total - done) + 0.5);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%ld:%02ld left", seconds / 60, seconds % 60);
  return buffer;
}

void TTerminalProgress::SetProgressBar1(int position) {
  if (!shown_) return;
  // Without a terminal there is no bar and no estimate, only the label on its own line.
  if (!terminal_) {
    out_ << label_ << '\n';
    return;
  }
  constexpr int kWidth = 30;
  // With 50 percent, 15 '#' and 15 '.' are drawn; "\r\033[K" returns to the start of the line and
  // clears it before the redraw.
  const int filled = position * kWidth / 100;
  std::string line = "\r\033[K" + label_ + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(kWidth - filled), '.') + "] " + std::to_string(position) + "%";
  const std::string left = TimeLeft(clock_() - start_, done_, total_);
  if (!left.empty()) line += "  " + left;
  out_ << line << std::flush;
  printed_ = true;
}

}  // namespace ql::cli
