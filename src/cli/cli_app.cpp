/*
 * Runs the command-line front end. RunCli parses the arguments, answers help, version and inspect
 * requests itself, and otherwise hands the options to Run. Run builds a gallery job on terminal
 * services and applies the start-up settings, the jobs count, an optional settings file and then
 * the command-line options, in that order. It then saves settings if asked, accepts the two
 * folders, runs the gallery and turns the outcome into a summary line and an exit code. A TError
 * at either level becomes one message and exit code 1.
 */
#include "cli/cli_app.h"

#include <chrono>
#include <cstdio>

#include "cli/cli_options.h"
#include "cli/inspect.h"
#include "cli/terminal_services.h"
#include "job/gallery_job.h"
#include "job/string_table.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "settings/settings_file.h"
#include "settings/startup.h"

namespace ql::cli {

namespace {

// Exit codes: 0 for success, 1 for a failed or partly failed run, 2 for a usage error, 130 for a
// cancelled run.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCancelled = 130;

// Example: Plural(1, "image") gives "1 image"; Plural(0, "image") gives "0 images".
std::string Plural(int count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// Only options actually given touch the controls, so a value loaded from a settings file stands
// unless the command line names it. The flags move a box one way only: NoExif can only clear it,
// and StripGps can only set it.
void ApplyCommandLine(const TCliOptions& o, TTerminalServices& ui) {
  if (o.Input) ui.SetEditSourceText(*o.Input);
  if (o.Output) ui.SetEditDestiText(*o.Output);
  if (o.Filter) ui.SetComboBoxFilterIndex(*o.Filter);
  if (o.Sort) ui.SetSortModeIndex(*o.Sort);
  if (o.NoExif) ui.SetCheckBoxExifChecked(false);
  if (o.NoRotate) ui.SetCheckBoxRotateChecked(false);
  if (o.StripGps) ui.SetCheckBoxStripGpsChecked(true);
  if (o.PagesOnly) ui.SetCheckBoxCreateNoImagesChecked(true);
  if (o.Update) ui.SetCheckBoxUpdateChecked(true);
  if (o.KeepGoing) ui.SetCheckBoxKeepGoingChecked(true);
  if (o.Quality) ui.SetTrackBarQualityPosition(*o.Quality);
  if (o.ThumbQuality) ui.SetTrackBarThumbQualityPosition(*o.ThumbQuality);
  if (o.MaxWidth) ui.SetMaskEditMaxWidthValue(*o.MaxWidth);
  if (o.MaxHeight) ui.SetMaskEditMaxHeightValue(*o.MaxHeight);
  if (o.ThumbSize) ui.SetMaskEditUserSizeValue(*o.ThumbSize);
}

int Run(const TCliOptions& o, std::ostream& out, std::ostream& err) {
  TTerminalServices ui(o.Yes, o.Open);
  TGalleryJob job(ui);
  ApplyStartUpSettings(job);
  if (o.Jobs) job.Jobs = *o.Jobs;

  if (o.Settings) {
    if (LoadSettingsFile(job, *o.Settings) != 0) {
      err << "quorvalinde-cli: " << *o.Settings << ": " << StringTableText(sNotAValidSettingsFile) << '\n';
      return kExitFailure;
    }
  }
  // Applied after the settings file, so a command-line option overrides what the file set.
  ApplyCommandLine(o, ui);

  if (o.SaveSettings) {
    // What Save Settings writes: the controls copied into the options first.
    CopyControlsToOptions(job);
    std::string failure;
    // A nonzero result is a failure; the text of the failure is appended to the message.
    if (SaveSettingsFile(job, *o.SaveSettings, &failure) != 0) {
      err << "quorvalinde-cli: " << StringTableText(sCouldNotSave) << ' ' << failure << '\n';
      return kExitFailure;
    }
    // With no input folder known (none given, none loaded), saving is all there is to do.
    if (ui.EditSourceText().empty()) return kExitOk;
  }

  // Read back from the controls, so each folder may come from -i/-o or from the loaded settings
  // file.
  const std::string input = ui.EditSourceText();
  const std::string output = ui.EditDestiText();
  if (input.empty() || output.empty()) {
    err << "quorvalinde-cli: " << (input.empty() ? "no input folder" : "no output folder")
        << " given (use -i DIR and -o DIR, or a settings file with both folders)\n"
        << "Try 'quorvalinde-cli --help'.\n";
    return kExitUsage;
  }

  // Accept the folders as the focus leaving the fields would: a missing output folder is created
  // after the question; a declined question ends the run here.
  job.EditSourceExit();
  job.EditDestiExit();
  // Accepting the output folder may ask whether to create it; a "no" ends the run with exit 1 and
  // no gallery made.
  if (ui.DeclinedWarning()) return kExitFailure;

  InstallCancelHandler();
  // The clock starts after the questions, so the reported time covers only the run.
  const auto start = std::chrono::steady_clock::now();
  TRunOutcome outcome;
  try {
    outcome = job.RunGallery();
  } catch (const TError& error) {
    err << "quorvalinde-cli: " << error.what() << '\n';
    return kExitFailure;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // Printed whatever the status, before the status is reported.
  if (outcome.LeftOut > 0) {
    err << "quorvalinde-cli: warning: " << input << " holds more than " << MaxImages
        << " images; " << outcome.LeftOut << " left out\n";
  }
  switch (outcome.Status) {
    case TRunStatus::Completed: {
      // "12 images, 3 outputs made and 21 kept, 2 old files removed, 1 index page, 12 image pages
      // in 0.4 s: out/page1.htm"; the photos left out were listed above it.
      const int skipped = static_cast<int>(outcome.Skipped.size());
      char time[32];
      std::snprintf(time, sizeof time, "%.1f", seconds);
      out << Plural(outcome.Images - skipped, "image");
      if (skipped > 0) out << " (" << skipped << " left out)";
      out << ", " << Plural(outcome.OutputsMade, "output") << " made and " << outcome.OutputsKept << " kept";
      if (outcome.OutputsRemoved > 0) out << ", " << Plural(outcome.OutputsRemoved, "old file") << " removed";
      out << ", " << Plural(outcome.Pages.IndexPages, "index page") << ", "
          << Plural(outcome.Pages.ImagePages, "image page") << " in " << time << " s: "
          << JoinPath(job.DestDir, "page1.htm") << '\n';
      return skipped > 0 ? kExitFailure : kExitOk;
    }
    case TRunStatus::NoImages:
      err << "quorvalinde-cli: no photos (JPEG, PNG, WebP, TIFF, HEIC, AVIF or BMP) in " << input << '\n';
      return kExitFailure;
    case TRunStatus::Cancelled:
      err << "quorvalinde-cli: cancelled after " << Plural(outcome.Processed, "image") << "; no page written\n";
      return kExitCancelled;
    // These statuses end with exit 1 and no message from this function.
    case TRunStatus::Declined:
    case TRunStatus::SameFolder:
    case TRunStatus::PagesFailed:
    case TRunStatus::BackgroundFailed:
      return kExitFailure;
  }
  // Reached only when Status holds a value none of the cases name.
  return kExitFailure;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const TParseResult parsed = ParseCommandLine(args);
  if (!parsed.Error.empty()) {
    err << "quorvalinde-cli: " << parsed.Error << "\nTry 'quorvalinde-cli --help'.\n";
    return kExitUsage;
  }
  const TCliOptions& o = parsed.Options;
  if (o.Help) {
    out << UsageText();
    return kExitOk;
  }
  if (o.Version) {
    out << "quorvalinde-cli " << QL_VERSION << '\n';
    return kExitOk;
  }
  // Inspection bypasses the gallery job; its exit code is whatever InspectFiles returns.
  if (!o.Inspect.empty()) return InspectFiles(o.Inspect, out, err);
  // Catches errors thrown in Run outside RunGallery, which has its own handler, so they also end
  // with one message and exit 1.
  try {
    return Run(o, out, err);
  } catch (const TError& error) {
    err << "quorvalinde-cli: " << error.what() << '\n';
    return kExitFailure;
  }
}

}  // namespace ql::cli
