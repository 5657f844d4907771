// The metadata of a photo of any format the gallery takes, read without decoding its pixels:
// for the scan of the input folder (the date key and the comment) and for --inspect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ql {

class TimgData;

// Reads the metadata of the photo `path` into `reader`: a JPEG's head sections
// (TimgData::ProcessFile), the EXIF block of a PNG, WebP, TIFF or HEIF file
// (TimgData::ProcessExifBlock), nothing of a BMP or of a name of no known kind. With `profile`,
// also the photo's ICC profile (empty when it has none). Never raises; false, as ProcessFile
// answers, when nothing was read.
bool ReadPhotoMetadata(const std::string& path, TimgData& reader, std::vector<std::uint8_t>* profile = nullptr);

}  // namespace ql
