/*
 * Runs the photo conversion with this one output, commits whatever file it staged, then raises the
 * error that ended it, if any.
 */
#include "imaging/convert_image.h"

namespace ql {

void ConvertImage(const std::string& sourcePath, const TOutputRequest& output, const std::function<void()>& dispatch) {
  TConversionWorkspace workspace;
  TPhotoResult result = ConvertPhoto(TPhotoRequest{sourcePath, {output}}, workspace, nullptr, dispatch);
  for (TStagedFile& file : result.Files) file.Commit();
  if (result.Error) std::rethrow_exception(result.Error);
}

}  // namespace ql
