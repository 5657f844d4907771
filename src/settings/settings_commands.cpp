/*
 * Runs the three settings commands on top of LoadSettingsFile and SaveSettingsFile. Each dialog
 * opens in ProgramDir with the .qvl filter. Failures appear in an "Error" box with a hand icon,
 * and each command returns false when it ends in an error or a cancel. Both save commands copy the
 * controls into the options before writing, so the file holds what the window shows.
 */
#include "settings/settings_commands.h"

#include "job/string_table.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "settings/settings_file.h"
#include "settings/settings_layout.h"
#include "settings/startup.h"

namespace ql {

namespace {

void ShowError(TGalleryJob& job, const std::string& text) { job.Ui().MessageBox(text, "Error", MB_OK | MB_ICONHAND); }

bool Save(TGalleryJob& job, const std::string& path) {
  std::string failure;
  // SaveSettingsFile returns 0 on success; on any other result it has filled `failure` with the
  // file and the reason.
  if (SaveSettingsFile(job, path, &failure) == 0) return true;
  ShowError(job, StringTableText(sCouldNotSave) + "\n\n" + failure);
  return false;
}

}  // namespace

bool LoadSettingsCommand(TGalleryJob& job, const TChooseSettingsFile& chooseFile) {
  const std::optional<std::string> path = chooseFile({job.ProgramDir, std::string(kSettingsFilter), ""});
  if (!path) return false;
  try {
    // LoadSettingsFile returns -1 when the file does not exist, which is reported as not a valid
    // settings file; a malformed file raises TError instead.
    if (LoadSettingsFile(job, *path) == 0) return true;
    ShowError(job, StringTableText(sNotAValidSettingsFile));
  } catch (const TError& error) {
    ShowError(job, error.what());
  }
  return false;
}

bool SaveSettingsCommand(TGalleryJob& job, const TChooseSettingsFile& chooseFile) {
  // The copy runs before the dialog, so a cancel still leaves the control values in the options.
  CopyControlsToOptions(job);
  const std::optional<std::string> path =
      chooseFile({job.ProgramDir, std::string(kSettingsFilter), std::string(kSettingsDefaultExt)});
  if (!path) return false;
  return Save(job, WithDefaultExtension(*path));
}

bool SaveAsDefaultCommand(TGalleryJob& job) {
  CopyControlsToOptions(job);
  return Save(job, JoinPath(job.ProgramDir, kDefaultSettingsName));
}

std::string WithDefaultExtension(std::string_view name) {
  std::string result(name);
  // For example, "gallery" becomes "gallery.qvl", while "gallery.qvl" and "gallery.old" stay as
  // they are.
  if (ExtractFileExt(name).empty()) result += ".qvl";
  return result;
}

}  // namespace ql
