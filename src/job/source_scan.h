// The scan of the input folder into the image table.
#pragma once

#include <string>

#include "model/source_image.h"

namespace ql {

class TimgData;

struct TScanResult {
  int Count = 0;    // rows 0 to Count-1 of the table were filled
  int LeftOut = 0;  // matching files beyond MaxImages, not taken
};

// Takes every picture file of `sourceDir` whose name the scan lists (model/image_kind.h: JPEG,
// BMP, PNG, WebP, TIFF, HEIC, HEIF and AVIF by their extensions in any letter case; not hidden),
// in byte order of the names, into the first rows of `images`, at most MaxImages. Each file's
// metadata is read once, for what the pages need: the date key is the EXIF recording date when
// `useExif` is set and the file has an EXIF block (a JPEG's, or the one its container holds),
// else the file's modification time in local time; the comment is the payload of a JPEG's
// comment section. A folder that cannot be listed gives 0.
TScanResult ScanSourceFolder(const std::string& sourceDir, bool useExif, TimgData& exifData, TImageTable& images);

}  // namespace ql
