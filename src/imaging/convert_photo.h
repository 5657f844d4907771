// The conversion of one source image (JPEG or BMP) into its outputs, each a JPEG file that fits a
// box: the resized copy and the thumbnail of a gallery, or any other set. The source is read
// once: its metadata head (when an output carries it), then its pixels, decoded strip by strip
// for a JPEG, each strip going straight through the resampling of every output that needs it.
// An output that the picture fits already is a byte-for-byte copy of a JPEG and a re-encoding of
// a BMP.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "imaging/filter_kernels.h"
#include "imaging/resample_stream.h"
#include "imaging/resample_weights.h"
#include "platform/atomic_write.h"

namespace ql {

// Every field of this struct shapes the output, so every field is part of the output's recipe
// (OutputRecipe in job/output_recipe.cpp), by which an update run tells an output that is up to
// date: a field added here goes into that one function as well, which does not compile until it
// names the new field.
//
// One output: a JPEG at DestPath that fits MaxWidth × MaxHeight with the aspect ratio kept,
// never enlarged, resampled with the kernel of FilterIndex (0 to 6) and encoded at Quality.
// With CarryMetadata, a resampled output gets the source's EXIF block (its dimensions brought up
// to the new size), IPTC block and comment when the metadata reader can read the source.
struct TOutputRequest {
  std::string DestPath;
  int MaxWidth = 0;
  int MaxHeight = 0;
  int FilterIndex = kLanczos3FilterIndex;
  int Quality = 85;
  bool CarryMetadata = false;
};

struct TPhotoRequest {
  std::string SourcePath;
  std::vector<TOutputRequest> Outputs;  // in the order their files are written
};

// What a worker keeps from photo to photo: the weight tables of its last passes and the code
// that computes the sums. Not for use by two threads at once.
struct TConversionWorkspace {
  TWeightCache Weights;
  TResampleCode Code = TResampleCode::Auto;
};

struct TPhotoResult {
  // The files of the outputs made, staged under temporary names in the order of the request;
  // committing them puts them in place.
  std::vector<TStagedFile> Files;
  // The failure that ended the photo after those files (TFileError naming the file and the
  // cause); none when every output was made.
  std::exception_ptr Error;
  // The photo was abandoned because `stop` was set; nothing was staged.
  bool Stopped = false;
};

// Makes the outputs of `request`. A failure is not raised but returned with the files made
// before it. `stop`, when given, is looked at between strips. `dispatch`, when given, is called
// just before and just after the resampling, when an output is resampled.
TPhotoResult ConvertPhoto(const TPhotoRequest& request, TConversionWorkspace& workspace,
                          const std::atomic<bool>* stop = nullptr, const std::function<void()>& dispatch = {});

}  // namespace ql
