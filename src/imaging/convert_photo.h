// The conversion of one source image (JPEG, BMP, PNG, WebP, TIFF, HEIC or AVIF) into its outputs,
// each a JPEG file that fits a box: the resized copy and the thumbnail of a gallery, or any other
// set. The source is read once: its metadata head (when an output carries it), then its pixels,
// decoded strip by strip for a JPEG, each strip going straight through the resampling of every
// output that needs it, and decoded whole for every other format (whole_picture.h). An output
// that the picture fits already is a byte-for-byte copy of a JPEG and an encoding of any other
// picture.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/colour_cache.h"
#include "imaging/filter_kernels.h"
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
// With Upright, a photo whose EXIF orientation says it is stored turned or mirrored is fitted
// by its upright size, resampled from the stored pixels and then turned upright (a HEIF photo is
// upright as its decoder shows it). With CarryMetadata, an output that is encoded gets the
// source's EXIF block (a JPEG's, or the one another container holds; its dimensions brought up
// to the new size, its orientation 1 when the picture was turned, its GPS directory emptied with
// StripGps), IPTC block and comment when the metadata reader can read the source. An encoded
// output of a photo with an ICC profile other than sRGB is converted to sRGB. Every field shapes
// the file written; a field added here is one more thing that makes an output differ.
struct TOutputRequest {
  std::string DestPath;
  int MaxWidth = 0;
  int MaxHeight = 0;
  int FilterIndex = kLanczos3FilterIndex;
  int Quality = 85;
  bool CarryMetadata = false;
  bool Upright = true;
  bool StripGps = false;
};

struct TPhotoRequest {
  std::string SourcePath;
  std::vector<TOutputRequest> Outputs;  // in the order their files are written
};

// What a worker keeps from photo to photo: the weight tables of the last passes (shared with the
// other workers of its run) and the colour transforms of its last profiles. A workspace is not
// for use by two threads at once.
struct TConversionWorkspace {
  std::shared_ptr<TWeightCache> Weights = std::make_shared<TWeightCache>();
  TColourCache Colours;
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
