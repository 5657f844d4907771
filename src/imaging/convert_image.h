// The conversion of one source image (of any format convert_photo.h reads) into one JPEG file
// that fits a box.
#pragma once

#include <functional>
#include <string>

#include "imaging/convert_photo.h"

namespace ql {

// Writes output.DestPath from `sourcePath`: a copy that fits the box with the aspect ratio kept,
// never enlarged, resampled with the kernel of output.FilterIndex and encoded at its quality; an
// image that fits already is copied (JPEG) or re-encoded (BMP). The source's metadata is carried
// into a resampled output when output.CarryMetadata is set. `dispatch`, when given, is called
// just before and just after a resampling. Raises TFileError naming the file and the cause; a
// failure leaves no file behind.
void ConvertImage(const std::string& sourcePath, const TOutputRequest& output,
                  const std::function<void()>& dispatch = {});

}  // namespace ql
