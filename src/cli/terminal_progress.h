// The progress dialog of the command-line front end: the status line and a bar on standard
// error (one line per image when it is not a terminal), with the time left estimated from the
// images finished so far.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "platform/window_services.h"

namespace ql::cli {

class TTerminalProgress : public IProgressDialog {
 public:
  using TClock = std::function<std::chrono::steady_clock::time_point()>;

  // Writes to `out`, redrawing one line when `terminal` is set; `cancelRequested` answers
  // CancelRequested; `clock` gives the time.
  TTerminalProgress(std::ostream& out, bool terminal, std::function<bool()> cancelRequested, TClock clock);
  ~TTerminalProgress() override { Hide(); }

  void Show() override;
  void Hide() override;
  void SetLabel2(const std::string& text) override { label_ = text; }
  void SetProgressBar1(int position) override;
  void SetStep(int done, int total) override;
  bool CancelRequested() const override { return cancelRequested_(); }

  // "m:ss left" for `done` of `total` images finished after `elapsed`; empty before the first
  // image is finished and after the last.
  static std::string TimeLeft(std::chrono::duration<double> elapsed, int done, int total);

 private:
  std::ostream& out_;
  bool terminal_;
  std::function<bool()> cancelRequested_;
  TClock clock_;
  bool shown_ = false;
  bool printed_ = false;
  int done_ = 0;
  int total_ = 0;
  std::string label_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace ql::cli
