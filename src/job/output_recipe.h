// The recipe of an output file: one line of text naming everything that decides its bytes. An
// update run makes a file again only when its recipe differs from the one its record keeps.
#pragma once

#include <string>

#include "imaging/convert_photo.h"
#include "platform/file_system.h"

namespace ql {

// The recipe of a page: pages are written on every run, so their recipe only marks them as ours.
inline constexpr const char* kPageRecipe = "page";

// The recipe of `output` made from the source file named `sourceName` (without folder) whose
// stamp is `source`: the program's version, the source's name, size and modification time, and
// every field of the request, the destination's name among them (its folder is left out, so a
// gallery moved elsewhere stays up to date).
std::string OutputRecipe(const TOutputRequest& output, std::string_view sourceName, const TFileStamp& source);

// The recipe of a background image copied from `sourcePath` whose stamp is `source`.
std::string BackgroundRecipe(const std::string& sourcePath, const TFileStamp& source);

}  // namespace ql
