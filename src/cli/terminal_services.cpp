/*
 * Implements the window services for a terminal: messages go to standard error, and an OK/Cancel
 * warning asks a y/N question when possible. Progress is a TTerminalProgress on standard error.
 * Ctrl-C sets a flag that the progress dialog reports as a cancel request. Opened documents go to
 * xdg-open when --open was given.
 */
#include "cli/terminal_services.h"

#include <spawn.h>
#include <unistd.h>

#include <iostream>

#include "cli/terminal_progress.h"

extern char** environ;

namespace ql::cli {

volatile std::sig_atomic_t g_cancelRequested = 0;

namespace {

void OnInterrupt(int) {
  // A handler may only touch a sig_atomic_t flag and async-signal-safe calls. _exit ends at once
  // on the second Ctrl-C, without running destructors or flushing streams.
  if (g_cancelRequested) _exit(130);
  g_cancelRequested = 1;
}

bool IsTerminal(int fd) { return isatty(fd) == 1; }

}  // namespace

void InstallCancelHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

TTerminalServices::TTerminalServices(bool answerYes, bool openPages) : answerYes_(answerYes), openPages_(openPages) {}

int TTerminalServices::MessageBox(const std::string& text, const std::string& caption, int flags) {
  std::cerr << caption << ": " << text << '\n';
  // A message without OK/Cancel only informs, and counts as OK.
  if ((flags & MB_OKCANCEL) == 0) return IDOK;
  if (answerYes_) {
    std::cerr << "(OK, as --yes asks)\n";
    return IDOK;
  }
  // The question is asked only when both standard input and standard error are terminals. Only
  // "y", "Y", "yes" or "Yes" counts as OK; an empty line, any other answer or end of input counts
  // as Cancel.
  if (IsTerminal(STDIN_FILENO) && IsTerminal(STDERR_FILENO)) {
    std::cerr << "[y/N] " << std::flush;
    std::string answer;
    if (std::getline(std::cin, answer) && (answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes")) {
      return IDOK;
    }
  }
  // Every path that reaches here answers Cancel, so DeclinedWarning reports any refused warning.
  declined_ = true;
  return IDCANCEL;
}

std::unique_ptr<IProgressDialog> TTerminalServices::CreateProgressDialog() {
  // The cancel check reads the flag set by OnInterrupt, so the first Ctrl-C shows up as
  // CancelRequested.
  return std::make_unique<TTerminalProgress>(
      std::cerr, IsTerminal(STDERR_FILENO), [] { return g_cancelRequested != 0; },
      [] { return std::chrono::steady_clock::now(); });
}

void TTerminalServices::Note(const std::string& text) {
  // On a terminal the progress line is cleared first; the next step draws it again below.
  if (IsTerminal(STDERR_FILENO)) std::cerr << "\r\033[K";
  std::cerr << "quorvalinde-cli: " << text << '\n';
}

void TTerminalServices::OpenDocument(const std::string& path) {
  if (!openPages_) return;
  // Started and left to itself; the outcome is not examined.
  const char* argv[] = {"xdg-open", path.c_str(), nullptr};
  pid_t pid;
  posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
}

}  // namespace ql::cli
