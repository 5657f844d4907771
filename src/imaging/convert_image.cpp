#include "imaging/convert_image.h"

#include <new>
#include <optional>
#include <utility>

#include "exif/img_data.h"
#include "imaging/bitmap.h"
#include "imaging/decoded_source.h"
#include "imaging/filter_kernels.h"
#include "imaging/fit_size.h"
#include "imaging/jpeg_image.h"
#include "imaging/resample.h"
#include "imaging/resample_fast.h"
#include "platform/atomic_write.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace ql {

namespace {

// The reach handed to the resampler with every kernel, in kernel units.
constexpr float kSupport = 3.0f;

bool IsBmp(const std::string& path) {
  std::string ext(ExtractFileExt(path));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (ext == ".bmp") return true;
  if (ext == ".jpg" || ext == ".jpeg") return false;
  throw TFileError(path, "not a JPEG or BMP file");
}

// Runs `step`; an error that does not name a file yet is raised again naming `path`.
template <class F>
void NamingFile(const std::string& path, F&& step) {
  try {
    step();
  } catch (const TFileError&) {
    throw;
  } catch (const TError& e) {
    throw TFileError(path, e.what());
  } catch (const std::bad_alloc&) {
    throw TFileError(path, "not enough memory");
  }
}

void Dispatch(const TJobContext& ctx) {
  if (ctx.ProcessMessages) ctx.ProcessMessages();
}

// Resamples `source`, the pixels of the file `path`, into `output` at fit.Width × fit.Height.
// The thumbnail takes what its copy's conversion made for it when the file has not changed
// since. The copy of pixels kept for the thumbnail makes the thumbnail too, in the same sweep,
// when the run expects one that needs resampling.
void ResampleSource(const TJobContext& ctx, const std::string& path, const TBitmap& source, bool sourceKept,
                    bool thumbnail, const TFitSize& fit, TFilterFunction kernel, TBitmap& output) {
  TDecodedSource* decoded = ctx.Decoded;
  if (decoded != nullptr && thumbnail &&
      decoded->TakeResampled(path, fit.Width, fit.Height, kernel, kSupport, output)) {
    return;
  }
  if (decoded != nullptr && !thumbnail && sourceKept && decoded->ExpectedThumbnail()) {
    const TDecodedSource::TThumbnailPlan& plan = *decoded->ExpectedThumbnail();
    const TFitSize next = FitIntoBox(source.Width(), source.Height(), plan.MaxWidth, plan.MaxHeight);
    const int filters = static_cast<int>(kFilterKernels.size());
    const TFilterFunction nextKernel =
        plan.FilterIndex >= 0 && plan.FilterIndex < filters ? FilterByIndex(plan.FilterIndex) : nullptr;
    if (!next.Fits && nextKernel != nullptr) {
      TBitmap thumbnailPixels;
      const TResampleTarget targets[] = {{&output, fit.Width, fit.Height, kernel},
                                         {&thumbnailPixels, next.Width, next.Height, nextKernel}};
      ResampleFastMany(source, targets, kSupport, ResampleThreadCount());
      decoded->KeepResampled(path, nextKernel, kSupport, std::move(thumbnailPixels));
      return;
    }
  }
  Resample(source, output, fit.Width, fit.Height, kernel, kSupport);
}

}  // namespace

void ConvertImage(const TJobContext& ctx, const std::string& sourceName, const std::string& destName, int quality,
                  int maxWidth, int maxHeight, int filterIndex, bool thumbnail) {
  const std::string sourcePath = JoinPath(ctx.SourceDir, sourceName);
  const std::string destPath = JoinPath(ctx.DestDir, destName);
  const bool bmp = IsBmp(sourcePath);

  TBitmap decoded;
  TBitmap output;
  TJPEGImage jpeg;  // encodes the result

  // The pixels decoded ahead for this image or kept from its resized copy, when the file has not
  // changed since; the stamp is taken before reading, so a change while reading is noticed.
  const TBitmap* kept = ctx.Decoded != nullptr ? ctx.Decoded->Find(sourcePath) : nullptr;
  if (kept == nullptr) {
    const std::optional<TFileStamp> stamp = FileStampOf(sourcePath);
    NamingFile(sourcePath, [&] { LoadSourcePixels(sourcePath, decoded); });
    if (ctx.Decoded != nullptr) {
      ctx.Decoded->Clear();
      if (!thumbnail && stamp) kept = &ctx.Decoded->Keep(sourcePath, *stamp, std::move(decoded));
    }
  }
  const TBitmap& source = kept != nullptr ? *kept : decoded;
  // The thumbnail is an image's last conversion: what is kept is dropped when it is done.
  struct TDropAfterThumbnail {
    TDecodedSource* Decoded;
    ~TDropAfterThumbnail() {
      if (Decoded != nullptr) Decoded->Clear();
    }
  } drop{thumbnail ? ctx.Decoded : nullptr};

  const TFitSize fit = FitIntoBox(source.Width(), source.Height(), maxWidth, maxHeight);
  if (fit.Fits) {
    if (!bmp) {
      CopyFileAtomic(sourcePath, destPath);
    } else {
      NamingFile(destPath, [&] {
        jpeg.Assign(source);
        jpeg.SetCompressionQuality(quality);
        jpeg.SaveToFile(destPath);
      });
    }
    return;
  }

  TFilterFunction kernel = nullptr;
  NamingFile(sourcePath, [&] { kernel = FilterByIndex(filterIndex); });
  Dispatch(ctx);
  NamingFile(sourcePath,
             [&] { ResampleSource(ctx, sourcePath, source, kept != nullptr, thumbnail, fit, kernel, output); });
  Dispatch(ctx);

  NamingFile(destPath, [&] {
    jpeg.Assign(std::move(output));
    jpeg.SetCompressionQuality(quality);
    if (ctx.UseExif && !thumbnail && ctx.ExifData.ProcessFile(sourcePath)) {
      ctx.ExifData.ReadExifInfo(sourcePath);  // read again as the carry-over expects; the answer is not needed
      ctx.ExifData.WriteEXIFJpeg(jpeg, destPath, true);
    } else {
      jpeg.SaveToFile(destPath);
    }
  });
}

}  // namespace ql
