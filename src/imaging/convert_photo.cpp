#include "imaging/convert_photo.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

#include "exif/img_data.h"
#include "imaging/bitmap.h"
#include "imaging/colour_transform.h"
#include "imaging/fit_size.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_decoder.h"
#include "imaging/jpeg_image.h"
#include "imaging/orientation.h"
#include "imaging/resample_stream.h"
#include "imaging/whole_picture.h"
#include "model/image_kind.h"
#include "platform/errors.h"
#include "platform/file_system.h"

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

// One output on its way: its request, the orientation it turns the picture by (1 when it keeps
// it as stored), its fitted upright size and, when it is resampled, its pixels (still as stored)
// and weight tables.
struct TPlannedOutput {
  const TOutputRequest* Request = nullptr;
  int Orientation = 1;
  TFitSize Fit;
  TBitmap Pixels;
  std::shared_ptr<const TWeightTable> Across, Down;
  // The size resampled to, in the stored orientation.
  int StoredWidth() const { return SwapsSides(Orientation) ? Fit.Height : Fit.Width; }
  int StoredHeight() const { return SwapsSides(Orientation) ? Fit.Width : Fit.Height; }
};

// The source's pixels: a JPEG decoder delivering rows from the top, or a picture of any other
// format decoded whole, with what its file holds beside the pixels.
struct TSourcePixels {
  std::shared_ptr<const TColourTransform> CmykColours;  // what Jpeg converts its CMYK rows with
  std::unique_ptr<TJpegDecoder> Jpeg;
  TWholePicture Whole;
  int Width() const { return Jpeg ? Jpeg->Width() : Whole.Pixels.Width(); }
  int Height() const { return Jpeg ? Jpeg->Height() : Whole.Pixels.Height(); }
};

TSourcePixels OpenSource(const std::string& path, TConversionWorkspace& workspace) {
  TSourcePixels source;
  const TImageKind kind = ImageKindOf(path);
  if (kind == TImageKind::None) throw TFileError(path, "not a picture of a format QuorvaLinde reads");
  NamingFile(path, [&] {
    if (kind == TImageKind::Jpeg) {
      source.Jpeg = TJpegDecoder::OpenFile(path, TJPEGImage::kMaxScans, TJPEGImage::kMaxDecoderMemory);
      source.Jpeg->Start();
    } else {
      LoadWholePicture(kind, ReadFileBytes(path), source.Whole, &workspace.Colours);
    }
  });
  return source;
}

// Decodes every row of the source (so that a damaged file is noticed whatever the outputs need)
// and passes each strip to the resampling of `planned`. False when `stop` ended it early.
bool Sweep(const std::string& path, TSourcePixels& source, std::vector<TPlannedOutput>& planned,
           const std::atomic<bool>* stop) {
  const int width = source.Width();
  const int height = source.Height();
  std::vector<TStreamOutput> outputs;
  for (TPlannedOutput& p : planned) {
    if (p.Fit.Fits) continue;
    if (width < 1 || height < 1) {
      p.Pixels.SetSize(p.StoredWidth(), p.StoredHeight());  // nothing to filter: black
      continue;
    }
    outputs.push_back({&p.Pixels, p.Across.get(), p.Down.get(), 0, p.StoredHeight()});
  }
  return NamingFile(path, [&] {
    TResampleStream stream(width, outputs, PassesFor(TResampleCode::Auto));
    if (!source.Jpeg) {
      PushBitmapRows(source.Whole.Pixels, stream);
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

// The metadata of the source, read once when an output needs it (its orientation or its
// sections to carry): a JPEG's head sections, read from the file, or the EXIF block another
// container held; a source the reader does not accept has none.
class TSourceMetadata {
 public:
  TSourceMetadata(const std::string& path, const TSourcePixels& source) : path_(path), source_(source) {}
  // The reader, or nullptr when the source has no metadata the reader accepts.
  TimgData* Get() {
    if (!reader_) {
      reader_.emplace(0);
      const std::vector<std::uint8_t>& exif = source_.Whole.Metadata.Exif;
      accepted_ = source_.Jpeg ? reader_->ProcessFile(path_) : !exif.empty() && reader_->ProcessExifBlock(exif);
    }
    return accepted_ ? &*reader_ : nullptr;
  }
  // How the stored pixels are to be turned. A decoder that showed the picture upright already
  // (HEIF, whose own properties say how to turn it) leaves nothing to turn: an EXIF orientation
  // inside such a file describes the picture before that, and applying it would turn it twice.
  int Orientation() {
    if (source_.Whole.ShownUpright) return 1;
    TimgData* reader = Get();
    return reader != nullptr && reader->ImageInfo ? reader->ImageInfo->Orientation : 1;
  }

 private:
  const std::string& path_;
  const TSourcePixels& source_;
  std::optional<TimgData> reader_;
  bool accepted_ = false;
};

// The transform that brings the source's pixels into sRGB: for a CMYK JPEG it is given to the
// decoder, which converts the rows as they come; for RGB and grey it is applied to the resampled
// outputs, which are far smaller (and to a picture decoded whole that is encoded as it is).
// nullptr when there is nothing to do.
std::shared_ptr<const TColourTransform> SourceColours(TSourcePixels& source, TConversionWorkspace& workspace) {
  if (!source.Jpeg) {
    const std::vector<std::uint8_t>& profile = source.Whole.Metadata.IccProfile;
    if (profile.empty() || source.Whole.InSrgb) return nullptr;
    return workspace.Colours.ToSrgb(profile, source.Whole.Grey ? TPixelLayout::GreyAsRgb : TPixelLayout::Rgb);
  }
  const std::optional<std::vector<std::uint8_t>> profile = source.Jpeg->IccProfile();
  if (!profile) return nullptr;
  TJpegDecoder& jpeg = *source.Jpeg;
  const TPixelLayout layout = jpeg.Cmyk()   ? (jpeg.CmykInverted() ? TPixelLayout::CmykInverted : TPixelLayout::Cmyk)
                              : jpeg.Grey() ? TPixelLayout::GreyAsRgb
                                            : TPixelLayout::Rgb;
  std::shared_ptr<const TColourTransform> transform = workspace.Colours.ToSrgb(*profile, layout);
  if (transform && jpeg.Cmyk()) {
    source.CmykColours = transform;
    jpeg.SetCmykTransform(transform.get());
    return nullptr;  // the rows arrive in sRGB
  }
  return transform;
}

void Convert(const TPhotoRequest& request, TConversionWorkspace& workspace, const std::atomic<bool>* stop,
             const std::function<void()>& dispatch, TPhotoResult& result) {
  const std::string& path = request.SourcePath;
  TSourcePixels source = OpenSource(path, workspace);
  TSourceMetadata metadata(path, source);
  const std::shared_ptr<const TColourTransform> colours =
      NamingFile(path, [&] { return SourceColours(source, workspace); });

  std::vector<TPlannedOutput> planned(request.Outputs.size());
  bool resampling = false;
  for (std::size_t k = 0; k < planned.size(); ++k) {
    TPlannedOutput& p = planned[k];
    p.Request = &request.Outputs[k];
    if (p.Request->Upright) p.Orientation = metadata.Orientation();
    const bool swap = SwapsSides(p.Orientation);
    p.Fit = FitIntoBox(swap ? source.Height() : source.Width(), swap ? source.Width() : source.Height(),
                       p.Request->MaxWidth, p.Request->MaxHeight);
    if (p.Fit.Fits) continue;
    resampling = true;
    NamingFile(path, [&] {
      const TFilterFunction kernel = FilterByIndex(p.Request->FilterIndex);
      p.Across = workspace.Weights->Get(p.StoredWidth(), source.Width(), kernel, kSupport);
      p.Down = workspace.Weights->Get(p.StoredHeight(), source.Height(), kernel, kSupport);
      p.Pixels.SetSizeForOverwrite(p.StoredWidth(), p.StoredHeight());  // every byte is written
    });
  }

  if (resampling && dispatch) dispatch();
  if (!Sweep(path, source, planned, stop)) {
    result.Stopped = true;
    return;
  }
  if (resampling && dispatch) dispatch();

  bool wholeInSrgb = false;  // the colours of the picture decoded whole were brought into sRGB
  for (TPlannedOutput& p : planned) {
    const TOutputRequest& out = *p.Request;
    const int quality = std::clamp(out.Quality, 1, 100);
    if (p.Fit.Fits && source.Jpeg) {
      result.Files.push_back(TStagedFile::Copy(path, out.DestPath));
      continue;
    }
    std::vector<std::uint8_t> bytes = NamingFile(out.DestPath, [&] {
      // A picture decoded whole that fits is encoded as it is, after the same colour transform
      // and turn as a resampled one (the resampling has read it already).
      if (p.Fit.Fits && colours && !wholeInSrgb) {
        colours->Apply(source.Whole.Pixels);
        wholeInSrgb = true;
      }
      if (!p.Fit.Fits && colours) colours->Apply(p.Pixels);
      if (p.Orientation != 1) p.Pixels = Upright(p.Fit.Fits ? source.Whole.Pixels : p.Pixels, p.Orientation);
      const TBitmap& shown = p.Fit.Fits && p.Orientation == 1 ? source.Whole.Pixels : p.Pixels;
      std::vector<std::uint8_t> encoded = EncodeJpeg(shown, quality);
      TimgData* sections = out.CarryMetadata ? metadata.Get() : nullptr;
      if (sections == nullptr) return encoded;
      // The block of a picture its decoder turned says "upright" too, whatever it said before.
      return sections->ComposeExifJpeg(encoded, shown.Width(), shown.Height(),
                                       {true, p.Orientation != 1 || source.Whole.ShownUpright, out.StripGps});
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
