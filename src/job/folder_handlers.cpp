// The handlers that accept the typed folders, and the check of the output folder.
#include "job/gallery_job.h"

#include "job/string_table.h"
#include "platform/file_system.h"

namespace ql {

TGalleryJob::TGalleryJob(IWindowServices& ui)
    : Images(MaxImages),
      Steps{[](const TPhotoRequest& request, TConversionWorkspace& workspace, const std::atomic<bool>* stop) {
              return ConvertPhoto(request, workspace, stop);
            },
            [](const TPageSet& pages, TPageWriteReport* report) { return WriteGalleryPages(pages, report); }},
      ui_(ui) {}

// This only ever enables the button; callers disable it themselves when their own folder is
// missing.
void TGalleryJob::UpdateRunButtonFor(const std::string& otherFolder) {
  if (DirectoryExists(otherFolder)) ui_.SetRunButtonEnabled(true);
}

void TGalleryJob::EditSourceExit() {
  const std::string text = ui_.EditSourceText();
  // Unchanged text leaves the folder and the button as they are.
  if (text == SourceDir) return;
  if (DirectoryExists(text)) {
    SourceDir = text;
    UpdateRunButtonFor(DestDir);
    return;
  }
  // The kept SourceDir may be empty or gone, so the button depends on it existing.
  ui_.SetEditSourceText(SourceDir);
  if (!DirectoryExists(SourceDir)) {
    ui_.SetRunButtonEnabled(false);
  } else {
    UpdateRunButtonFor(DestDir);
  }
}

void TGalleryJob::EditDestiExit() {
  const std::string text = ui_.EditDestiText();
  if (text == DestDir) return;
  if (DirectoryExists(text)) {
    DestDir = text;
    UpdateRunButtonFor(SourceDir);
    return;
  }
  const int answer = ui_.MessageBox(StringTableText(sCreateDirectory), "Warning", MB_OKCANCEL | MB_ICONHAND);
  // A failed creation falls through to the restore below, just as Cancel does.
  if (answer == IDOK && CreateFolderWithParents(text)) {
    DestDir = text;
    UpdateRunButtonFor(SourceDir);
    return;
  }
  // Cancel, or an empty text that names nothing to create.
  ui_.SetEditDestiText(DestDir);
  // The restored DestDir may no longer exist, and then the button is disabled.
  if (DirectoryExists(DestDir)) {
    UpdateRunButtonFor(SourceDir);
  } else {
    ui_.SetRunButtonEnabled(false);
  }
}

bool TGalleryJob::CheckFolderEmpty(const std::string& path, bool ask) {
  const std::optional<bool> hasEntries = HasAnyEntry(path);
  // An unknown answer (nullopt) counts as empty, and with `ask` off the result is always true;
  // false comes only from Cancel.
  if (hasEntries.value_or(false) && ask) {
    return ui_.MessageBox(StringTableText(sDestinationNotEmpty), "Warning", MB_OKCANCEL | MB_ICONHAND) != IDCANCEL;
  }
  return true;
}

}  // namespace ql
