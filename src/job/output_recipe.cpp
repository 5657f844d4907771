#include "job/output_recipe.h"

#include "job/update_record.h"

namespace ql {

namespace {

// A value without spaces or "=", so that no two different values give the same text.
std::string Token(std::string_view text) { return PercentEscape(text, "="); }

std::string SourcePart(std::string_view sourceName, const TFileStamp& source) {
  return std::string("quorvalinde=") + QL_VERSION + " source=" + Token(sourceName) +
         " size=" + std::to_string(source.Size) + " mtime=" + std::to_string(source.MTimeNs);
}

}  // namespace

std::string OutputRecipe(const TOutputRequest& output, std::string_view sourceName, const TFileStamp& source) {
  // Every field of the request, by name: a field added to TOutputRequest makes this line fail to
  // compile until the field is written into the recipe below as well.
  const auto& [destPath, maxWidth, maxHeight, filterIndex, quality, carryMetadata, upright, stripGps] = output;
  return SourcePart(sourceName, source) + " output=" + Token(ExtractFileName(destPath)) +
         " box=" + std::to_string(maxWidth) + "x" + std::to_string(maxHeight) +
         " filter=" + std::to_string(filterIndex) + " quality=" + std::to_string(quality) +
         " metadata=" + (carryMetadata ? "1" : "0") + " upright=" + (upright ? "1" : "0") +
         " gps=" + (stripGps ? "removed" : "kept");
}

std::string BackgroundRecipe(const std::string& sourcePath, const TFileStamp& source) {
  return SourcePart(sourcePath, source) + " background";
}

}  // namespace ql
