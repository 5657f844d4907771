#include "imaging/convert_photo.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

#include "exif/img_data.h"
#include "imaging/bitmap.h"
#include "imaging/fit_size.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_decoder.h"
#include "imaging/jpeg_image.h"
#include "model/image_kind.h"
#include "platform/errors.h"

namespace ql {

namespace {

// The reach handed to the resampler with every kernel, in kernel units.
constexpr float kSupport = 3.0f;

// The source rows decoded at once: the block the horizontal passes take.
constexpr int kStripRows = resample_passes::kRowBlock;

// Runs `step` and gives its result; an error that does not name a file yet is raised again
// naming `path`.
template <class F>
auto NamingFile(const std::string& path, F&& step) -> decltype(step()) {
  try {
    return step();
  } catch (const TFileError&) {
    throw;
  } catch (const TError& e) {
    throw TFileError(path, e.what());
  } catch (const std::bad_alloc&) {
    throw TFileError(path, "not enough memory");
  }
}

// One output on its way: its request, its fitted size and, when it is resampled, its pixels and
// weight tables.
struct TPlannedOutput {
  const TOutputRequest* Request = nullptr;
  TFitSize Fit;
  TBitmap Pixels;
  std::shared_ptr<const TWeightTable> Across, Down;
};

// The source's pixels: a JPEG decoder delivering rows from the top, or a BMP loaded whole.
struct TSourcePixels {
  std::unique_ptr<TJpegDecoder> Jpeg;
  TBitmap Bmp;
  int Width() const { return Jpeg ? Jpeg->Width() : Bmp.Width(); }
  int Height() const { return Jpeg ? Jpeg->Height() : Bmp.Height(); }
};

TSourcePixels OpenSource(const std::string& path) {
  TSourcePixels source;
  const TImageKind kind = ImageKindOf(path);
  if (kind == TImageKind::None) throw TFileError(path, "not a JPEG or BMP file");
  NamingFile(path, [&] {
    if (kind == TImageKind::Jpeg) {
      source.Jpeg = TJpegDecoder::OpenFile(path, TJPEGImage::kMaxScans, TJPEGImage::kMaxDecoderMemory);
      source.Jpeg->Start();
    } else {
      source.Bmp.LoadFromFile(path);
    }
  });
  return source;
}

// Decodes every row of the source (so that a damaged file is noticed whatever the outputs need)
// and passes each strip to the resampling of `planned`. False when `stop` ended it early.
bool Sweep(const std::string& path, TSourcePixels& source, std::vector<TPlannedOutput>& planned,
           TConversionWorkspace& workspace, const std::atomic<bool>* stop) {
  const int width = source.Width();
  const int height = source.Height();
  std::vector<TStreamOutput> outputs;
  for (TPlannedOutput& p : planned) {
    if (p.Fit.Fits) continue;
    if (width < 1 || height < 1) {
      p.Pixels.SetSize(p.Fit.Width, p.Fit.Height);  // nothing to filter: black
      continue;
    }
    outputs.push_back({&p.Pixels, p.Across.get(), p.Down.get(), 0, p.Fit.Height});
  }
  return NamingFile(path, [&] {
    TResampleStream stream(width, outputs, PassesFor(workspace.Code));
    if (!source.Jpeg) {
      PushBitmapRows(source.Bmp, stream);
      return true;
    }
    std::vector<std::uint8_t> strip(static_cast<std::size_t>(width) * TBitmap::kBytesPerPixel * kStripRows);
    std::uint8_t* rows[kStripRows];
    for (int r = 0; r < kStripRows; ++r) rows[r] = strip.data() + static_cast<std::ptrdiff_t>(r) * width * 3;
    TJpegDecoder& decoder = *source.Jpeg;
    while (decoder.RowsRead() < height) {
      if (stop != nullptr && stop->load(std::memory_order_relaxed)) return false;
      const int first = decoder.RowsRead();
      const int count = decoder.ReadRows(rows, kStripRows);
      stream.Push(first, rows, count);
    }
    return true;
  });
}

void Convert(const TPhotoRequest& request, TConversionWorkspace& workspace, const std::atomic<bool>* stop,
             const std::function<void()>& dispatch, TPhotoResult& result) {
  const std::string& path = request.SourcePath;
  TSourcePixels source = OpenSource(path);

  std::vector<TPlannedOutput> planned(request.Outputs.size());
  bool resampling = false;
  for (std::size_t k = 0; k < planned.size(); ++k) {
    TPlannedOutput& p = planned[k];
    p.Request = &request.Outputs[k];
    p.Fit = FitIntoBox(source.Width(), source.Height(), p.Request->MaxWidth, p.Request->MaxHeight);
    if (p.Fit.Fits) continue;
    resampling = true;
    NamingFile(path, [&] {
      const TFilterFunction kernel = FilterByIndex(p.Request->FilterIndex);
      p.Across = workspace.Weights.Get(p.Fit.Width, source.Width(), kernel, kSupport);
      p.Down = workspace.Weights.Get(p.Fit.Height, source.Height(), kernel, kSupport);
      p.Pixels.SetSizeForOverwrite(p.Fit.Width, p.Fit.Height);  // every byte is written
    });
  }

  if (resampling && dispatch) dispatch();
  if (!Sweep(path, source, planned, workspace, stop)) {
    result.Stopped = true;
    return;
  }
  if (resampling && dispatch) dispatch();

  std::optional<TimgData> metadata;  // read once, when the first output carries it
  bool hasMetadata = false;
  for (TPlannedOutput& p : planned) {
    const TOutputRequest& out = *p.Request;
    const int quality = std::clamp(out.Quality, 1, 100);
    if (p.Fit.Fits && source.Jpeg) {
      result.Files.push_back(TStagedFile::Copy(path, out.DestPath));
      continue;
    }
    const TBitmap& pixels = p.Fit.Fits ? source.Bmp : p.Pixels;
    std::vector<std::uint8_t> bytes = NamingFile(out.DestPath, [&] {
      std::vector<std::uint8_t> encoded = EncodeJpeg(pixels, quality);
      if (p.Fit.Fits || !out.CarryMetadata) return encoded;
      if (!metadata) {
        metadata.emplace(0);
        hasMetadata = metadata->ProcessFile(path);
      }
      if (!hasMetadata) return encoded;
      return metadata->ComposeExifJpeg(encoded, pixels.Width(), pixels.Height(), true);
    });
    p.Pixels = TBitmap();  // not needed any more
    result.Files.push_back(TStagedFile::Write(out.DestPath, bytes));
  }
}

}  // namespace

TPhotoResult ConvertPhoto(const TPhotoRequest& request, TConversionWorkspace& workspace,
                          const std::atomic<bool>* stop, const std::function<void()>& dispatch) {
  TPhotoResult result;
  try {
    Convert(request, workspace, stop, dispatch, result);
  } catch (...) {
    result.Error = std::current_exception();
  }
  return result;
}

}  // namespace ql
