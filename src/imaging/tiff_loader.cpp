#include "imaging/tiff_loader.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imaging/colour_transform.h"
#include "imaging/image_limits.h"
#include "imaging/pixel_samples.h"
#include "imaging/whole_picture.h"
#include "platform/errors.h"

namespace ql {

namespace {

// The file in memory as libtiff reads it through its client procedures, and the text of the
// first error libtiff reported about it.
struct TTiffInput {
  std::span<const std::uint8_t> bytes;
  std::uint64_t position = 0;
  char message[256] = {};
};

TTiffInput& InputOf(thandle_t handle) { return *static_cast<TTiffInput*>(handle); }

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
  TTiffInput& in = InputOf(handle);
  if (size <= 0 || in.position >= in.bytes.size()) return 0;
  const std::size_t count = static_cast<std::size_t>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(size), in.bytes.size() - in.position));
  std::memcpy(buffer, in.bytes.data() + in.position, count);
  in.position += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return -1; }

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  TTiffInput& in = InputOf(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = in.position;
  else if (whence == SEEK_END) base = in.bytes.size();
  else if (whence != SEEK_SET) return static_cast<toff_t>(-1);
  // Offsets are unsigned; a position beyond 2^62 is no position in any file.
  if (offset > (std::uint64_t{1} << 62) || base > (std::uint64_t{1} << 62)) return static_cast<toff_t>(-1);
  in.position = base + offset;
  return in.position;
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return InputOf(handle).bytes.size(); }
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

// The name libtiff is given for the file, which some of its messages begin with.
constexpr char kTiffName[] = "TIFF";

// libtiff's errors about this file: the first one is kept as the reason (without the name
// libtiff puts first); returning 1 tells libtiff that the message was handled, so that it goes
// to no other handler. The attribute tells the compiler that `format` is libtiff's printf format.
__attribute__((format(printf, 4, 0))) int OnError(TIFF*, void* user, const char*, const char* format, va_list args) {
  TTiffInput& in = *static_cast<TTiffInput*>(user);
  if (in.message[0] != 0) return 1;
  std::vsnprintf(in.message, sizeof in.message, format, args);
  constexpr char kNamed[] = "TIFF: ";
  constexpr std::size_t kNamedLength = sizeof kNamed - 1;
  if (std::strncmp(in.message, kNamed, kNamedLength) == 0) {
    std::memmove(in.message, in.message + kNamedLength, std::strlen(in.message + kNamedLength) + 1);
  }
  return 1;
}
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// libtiff's process-wide handlers print to standard error; a message that reaches them (one
// about no particular file) is dropped instead.
void SilenceGlobalHandlers() {
  static const bool silenced = [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandlerExt(nullptr);
    TIFFSetWarningHandlerExt(nullptr);
    return true;
  }();
  (void)silenced;
}

struct TTiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
struct TOptionsDeleter {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

[[noreturn]] void Raise(const TTiffInput& in, const char* otherwise) {
  throw TError(std::string("TIFF error: ") + (in.message[0] != 0 ? in.message : otherwise));
}

// The most samples a pixel may have on the sample-by-sample path; a file that claims more goes
// to libtiff's RGBA interface, which refuses what it cannot read.
constexpr int kMaxSamples = 16;

// How the samples of IFD0 are laid out, for the sample-by-sample path.
struct TLayout {
  std::uint32_t Width = 0, Height = 0;
  int Bits = 8;           // 8 or 16
  int Samples = 1;        // per pixel
  int Colours = 1;        // 1 grey or palette index, 3 RGB, 4 CMYK
  bool Planes = false;    // each sample in a plane of its own
  bool WhiteIsZero = false;
  bool Palette = false;
  int Alpha = -1;         // the sample that is alpha, -1 none
  bool Associated = false;  // the colours are multiplied by alpha
};

std::uint32_t SampleAt(const std::uint8_t* p, int bits) {
  if (bits == 8) return *p;
  std::uint16_t v;
  std::memcpy(&v, p, 2);  // libtiff delivers samples in the machine's byte order
  return v;
}

// Writes the pixels of one decoded strip or tile into the picture.
class TSampleSink {
 public:
  TSampleSink(const TLayout& layout, TBitmap& bitmap, std::vector<std::uint8_t>& alpha,
              const std::vector<std::uint8_t>& palette, const TColourTransform* cmyk)
      : l_(layout), bitmap_(bitmap), alpha_(alpha), palette_(palette), cmyk_(cmyk) {
    if (l_.Colours == 4) cmykRow_.resize(static_cast<std::size_t>(l_.Width) * 4);
  }

  // `columns` pixels of row y from column x, holding every sample, or the one sample of `plane`.
  void Row(const std::uint8_t* in, std::uint32_t x, std::uint32_t y, std::uint32_t columns, int plane) {
    const int step = l_.Bits / 8;
    const int samples = l_.Planes ? 1 : l_.Samples;
    std::uint8_t* out = bitmap_.ScanLine(static_cast<int>(y)) + static_cast<std::size_t>(x) * 3;
    if (l_.Bits == 8 && l_.Samples == 3 && l_.Colours == 3 && !l_.Planes) {  // the common case: the bitmap's layout
      std::memcpy(out, in, static_cast<std::size_t>(columns) * 3);
      return;
    }
    std::uint8_t* a = alpha_.empty() ? nullptr : alpha_.data() + static_cast<std::size_t>(y) * l_.Width + x;
    const std::uint32_t max = (std::uint32_t{1} << l_.Bits) - 1;
    for (std::uint32_t c = 0; c < columns; ++c, in += samples * step) {
      const auto sample = [&](int i) { return SampleAt(in + i * step, l_.Bits); };
      // The samples of this pixel that this block holds: all, or plane `plane`.
      const int first = l_.Planes ? plane : 0;
      const int last = l_.Planes ? plane : l_.Samples - 1;
      for (int s = first; s <= last; ++s) {
        const std::uint32_t v = sample(s - first);
        if (s == l_.Alpha && a != nullptr) {
          a[c] = To8Bits(v, l_.Bits);
        } else if (s < l_.Colours && l_.Colours == 1) {
          if (l_.Palette) {
            std::memcpy(out + 3 * c, palette_.data() + 3 * static_cast<std::size_t>(v), 3);
          } else {
            out[3 * c] = out[3 * c + 1] = out[3 * c + 2] = To8Bits(l_.WhiteIsZero ? max - v : v, l_.Bits);
          }
        } else if (s < l_.Colours && l_.Colours == 3) {
          out[3 * c + s] = To8Bits(v, l_.Bits);
        } else if (s < l_.Colours) {
          cmykRow_[4 * c + static_cast<std::size_t>(s)] = To8Bits(v, l_.Bits);
        }
      }
    }
    if (l_.Colours == 4) CmykToRgb(out, columns);
  }

 private:
  // TIFF stores CMYK as ink amounts, 0 = no ink.
  void CmykToRgb(std::uint8_t* out, std::uint32_t columns) {
    if (cmyk_ != nullptr) {
      cmyk_->Row(cmykRow_.data(), out, static_cast<int>(columns));
      return;
    }
    CmykRowToRgb(cmykRow_.data(), out, static_cast<int>(columns), false);
  }

  const TLayout& l_;
  TBitmap& bitmap_;
  std::vector<std::uint8_t>& alpha_;
  const std::vector<std::uint8_t>& palette_;
  const TColourTransform* cmyk_;
  std::vector<std::uint8_t> cmykRow_;
};

// The colour map of a palette picture as 8-bit RGB. Its entries are 16 bits; some writers put
// 8-bit values there, which shows as no entry above 255.
std::vector<std::uint8_t> PaletteOf(TIFF* tif, int bits, const TTiffInput& in) {
  std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
  if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) || r == nullptr || g == nullptr || b == nullptr) {
    Raise(in, "a palette picture without a colour map");
  }
  const std::size_t entries = std::size_t{1} << bits;
  bool eightBits = true;
  for (std::size_t i = 0; i < entries; ++i) eightBits = eightBits && r[i] < 256 && g[i] < 256 && b[i] < 256;
  std::vector<std::uint8_t> palette(entries * 3);
  for (std::size_t i = 0; i < entries; ++i) {
    for (int c = 0; c < 3; ++c) {
      const std::uint16_t v = (c == 0 ? r : c == 1 ? g : b)[i];
      palette[3 * i + static_cast<std::size_t>(c)] = eightBits ? static_cast<std::uint8_t>(v) : To8Bits(v, 16);
    }
  }
  return palette;
}

// The sample-by-sample layout of IFD0, or false when the RGBA interface must read it.
bool SampleLayout(TIFF* tif, TLayout& l) {
  std::uint16_t bits = 1, samples = 1, planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT;
  std::uint16_t photometric = 0, compression = COMPRESSION_NONE, inkset = INKSET_CMYK;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inkset);
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
  if (format != SAMPLEFORMAT_UINT || (bits != 8 && bits != 16)) return false;
  // JPEG-compressed YCbCr comes out of libjpeg as RGB when asked.
  if (compression == COMPRESSION_JPEG && photometric == PHOTOMETRIC_YCBCR && planar == PLANARCONFIG_CONTIG) {
    if (!TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB)) return false;
    photometric = PHOTOMETRIC_RGB;
  }
  switch (photometric) {
    case PHOTOMETRIC_MINISBLACK: l.Colours = 1; break;
    case PHOTOMETRIC_MINISWHITE: l.Colours = 1; l.WhiteIsZero = true; break;
    case PHOTOMETRIC_PALETTE:
      if (bits != 8) return false;
      l.Colours = 1;
      l.Palette = true;
      break;
    case PHOTOMETRIC_RGB: l.Colours = 3; break;
    case PHOTOMETRIC_SEPARATED:
      if (inkset != INKSET_CMYK || planar != PLANARCONFIG_CONTIG) return false;
      l.Colours = 4;
      break;
    default: return false;
  }
  if (samples < l.Colours || samples > kMaxSamples) return false;
  l.Bits = bits;
  l.Samples = samples;
  l.Planes = planar == PLANARCONFIG_SEPARATE && samples > 1;
  // The first extra sample is alpha when ExtraSamples says so; others are passed over.
  std::uint16_t extra = 0;
  std::uint16_t* kinds = nullptr;
  if (samples > l.Colours && TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extra, &kinds) && extra > 0 && kinds != nullptr &&
      (kinds[0] == EXTRASAMPLE_ASSOCALPHA || kinds[0] == EXTRASAMPLE_UNASSALPHA)) {
    l.Alpha = l.Colours;
    l.Associated = kinds[0] == EXTRASAMPLE_ASSOCALPHA;
  }
  return true;
}

void ReadSamples(TIFF* tif, const TTiffInput& in, const TLayout& l, TBitmap& bitmap, const TColourTransform* cmyk) {
  const std::vector<std::uint8_t> palette = l.Palette ? PaletteOf(tif, l.Bits, in) : std::vector<std::uint8_t>();
  std::vector<std::uint8_t> alpha;
  if (l.Alpha >= 0) alpha.resize(static_cast<std::size_t>(l.Width) * l.Height);
  TSampleSink sink(l, bitmap, alpha, palette, cmyk);

  const bool tiled = TIFFIsTiled(tif) != 0;
  std::uint32_t blockWidth = l.Width, blockHeight = l.Height;
  if (tiled) {
    if (!TIFFGetField(tif, TIFFTAG_TILEWIDTH, &blockWidth) || !TIFFGetField(tif, TIFFTAG_TILELENGTH, &blockHeight)) {
      Raise(in, "a tiled picture without a tile size");
    }
  } else {
    std::uint32_t rows = l.Height;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
    blockHeight = std::min(rows, l.Height);
  }
  if (blockWidth == 0 || blockHeight == 0) Raise(in, "a strip or tile of no pixels");
  const std::uint64_t pixelBytes = static_cast<std::uint64_t>(l.Planes ? 1 : l.Samples) * (l.Bits / 8);
  const std::uint64_t rowBytes = pixelBytes * blockWidth;
  // Only the rows of a block that the picture has are decoded: a tile may reach far beyond a
  // small picture.
  const std::uint64_t blockBytes = rowBytes * std::min(blockHeight, l.Height);
  if (blockBytes > static_cast<std::uint64_t>(kMaxTiffAllocation)) {
    throw TError("TIFF error: a strip or tile of more than " + std::to_string(kMaxTiffAllocation >> 20) + " MB");
  }
  std::vector<std::uint8_t> block(static_cast<std::size_t>(blockBytes));

  const int planes = l.Planes ? l.Samples : 1;
  for (int plane = 0; plane < planes; ++plane) {
    if (l.Planes && plane >= l.Colours && plane != l.Alpha) continue;  // a sample nobody needs
    for (std::uint32_t y = 0; y < l.Height; y += blockHeight) {
      for (std::uint32_t x = 0; x < l.Width; x += blockWidth) {
        const auto sample = static_cast<std::uint16_t>(plane);
        const tmsize_t got =
            tiled ? TIFFReadEncodedTile(tif, TIFFComputeTile(tif, x, y, 0, sample), block.data(),
                                        static_cast<tmsize_t>(blockBytes))
                  : TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, y, sample), block.data(),
                                         static_cast<tmsize_t>(blockBytes));
        if (got < 0) Raise(in, "a strip or tile cannot be decoded");
        const std::uint32_t rows = std::min(blockHeight, l.Height - y);
        const std::uint32_t columns = std::min(blockWidth, l.Width - x);
        const std::uint64_t needed = rowBytes * (rows - 1) + pixelBytes * columns;
        if (static_cast<std::uint64_t>(got) < needed) Raise(in, "a strip or tile holds fewer pixels than the picture");
        for (std::uint32_t r = 0; r < rows; ++r) sink.Row(block.data() + rowBytes * r, x, y + r, columns, plane);
      }
    }
  }

  if (l.Alpha < 0) return;
  for (std::uint32_t y = 0; y < l.Height; ++y) {
    std::uint8_t* out = bitmap.ScanLine(static_cast<int>(y));
    const std::uint8_t* a = alpha.data() + static_cast<std::size_t>(y) * l.Width;
    for (std::uint32_t x = 0; x < 3 * l.Width; ++x) {
      out[x] = l.Associated ? PremultipliedOnWhite(out[x], a[x / 3]) : OnWhite(out[x], a[x / 3]);
    }
  }
}

struct TRgbaImageEnd {
  void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

// Every other layout through libtiff's RGBA interface, in the stored order of rows and columns
// (libtiff would otherwise turn the picture by its orientation tag itself). Its pixels carry
// their colours multiplied by alpha.
void ReadRgba(TIFF* tif, const TTiffInput& in, std::uint32_t width, std::uint32_t height, TBitmap& bitmap) {
  char reason[1024] = {};
  if (!TIFFRGBAImageOK(tif, reason)) Raise(in, reason[0] != 0 ? reason : "a kind of picture this reader does not know");
  TIFFRGBAImage image{};
  if (!TIFFRGBAImageBegin(&image, tif, 1, reason)) Raise(in, reason[0] != 0 ? reason : "cannot be decoded");
  const std::unique_ptr<TIFFRGBAImage, TRgbaImageEnd> end(&image);
  image.req_orientation = ORIENTATION_TOPLEFT;
  image.orientation = ORIENTATION_TOPLEFT;
  std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
  if (!TIFFRGBAImageGet(&image, raster.data(), width, height)) Raise(in, "cannot be decoded");
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t* out = bitmap.ScanLine(static_cast<int>(y));
    const std::uint32_t* row = raster.data() + static_cast<std::size_t>(y) * width;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t a = TIFFGetA(p);
      out[3 * x] = PremultipliedOnWhite(TIFFGetR(p), a);
      out[3 * x + 1] = PremultipliedOnWhite(TIFFGetG(p), a);
      out[3 * x + 2] = PremultipliedOnWhite(TIFFGetB(p), a);
    }
  }
}

}  // namespace

void LoadTiff(std::span<const std::uint8_t> bytes, TWholePicture& picture,
              const std::function<const TColourTransform*()>& cmyk) {
  SilenceGlobalHandlers();
  TTiffInput in;
  in.bytes = bytes;
  const std::unique_ptr<TIFFOpenOptions, TOptionsDeleter> options(TIFFOpenOptionsAlloc());
  if (!options) throw std::bad_alloc();
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(kMaxTiffAllocation));
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &in);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, &in);
  // "r" reads, "m" keeps libtiff from asking for a memory map of the file.
  const std::unique_ptr<TIFF, TTiffCloser> tif(TIFFClientOpenExt(kTiffName, "rm", &in, ReadProc, WriteProc, SeekProc,
                                                                 CloseProc, SizeProc, MapProc, UnmapProc,
                                                                 options.get()));
  if (!tif) Raise(in, "not a TIFF file");

  TLayout layout;
  if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &layout.Width) ||
      !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &layout.Height)) {
    Raise(in, "the picture's size is missing");
  }
  CheckImageSize(layout.Width, layout.Height);
  std::uint16_t photometric = 0;
  const bool grey = TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric) &&
                    (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE);

  TBitmap bitmap;
  bitmap.SetSizeForOverwrite(static_cast<int>(layout.Width), static_cast<int>(layout.Height));
  const bool samples = SampleLayout(tif.get(), layout);
  const TColourTransform* transform = samples && layout.Colours == 4 && cmyk ? cmyk() : nullptr;
  if (samples) {
    ReadSamples(tif.get(), in, layout, bitmap, transform);
  } else {
    ReadRgba(tif.get(), in, layout.Width, layout.Height, bitmap);
  }
  picture.Pixels = std::move(bitmap);
  picture.Grey = grey;
  picture.InSrgb = transform != nullptr;
}

}  // namespace ql
