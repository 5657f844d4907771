/*
 * Fills the image table from one listing of the input folder. Each listed picture name takes the
 * next free row and gets its extension. Its metadata is read into the shared exifData, and the
 * date key and comment are taken from there before the next file's read replaces them. Files past
 * the capacity are only counted.
 */
#include "job/source_scan.h"

#include <algorithm>

#include "exif/img_data.h"
#include "imaging/photo_metadata.h"
#include "model/image_kind.h"
#include "platform/date_time.h"
#include "platform/file_system.h"

namespace ql {

TScanResult ScanSourceFolder(const std::string& sourceDir, bool useExif, TimgData& exifData, TImageTable& images) {
  TScanResult result;
  const auto entries = ListRegularFiles(sourceDir);
  if (!entries) return result;
  // The smaller of MaxImages and the table's length, so a short table is never written past its
  // end.
  const int capacity = std::min<int>(MaxImages, static_cast<int>(images.size()));
  for (const TDirEntry& entry : *entries) {
    if (!IsSourceName(entry.Name)) continue;
    if (result.Count == capacity) {
      ++result.LeftOut;
      continue;
    }
    TSourceImage& row = images[static_cast<std::size_t>(result.Count++)];
    row.FileName = entry.Name;
    row.Extension = std::string(ExtractFileExt(entry.Name));
    const bool read = ReadPhotoMetadata(JoinPath(sourceDir, entry.Name), exifData);
    if (useExif && read && exifData.HasEXIF()) {
      // An EXIF block without image info packs a zero date rather than falling back to the file
      // time.
      row.Timestamp = PackDosDateTime(exifData.ImageInfo ? exifData.ImageInfo->GetImgDateTime() : TDateTime{0});
    } else {
      row.Timestamp = PackDosDateTime(LocalDateTimeOf(entry.MTime));
    }
    row.Comment = read && exifData.HasComment() ? exifData.GetCommentStr() : std::string();
  }
  return result;
}

}  // namespace ql
