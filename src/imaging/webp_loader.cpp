#include "imaging/webp_loader.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>
#include <string>
#include <vector>

#include "imaging/image_limits.h"
#include "imaging/pixel_samples.h"
#include "imaging/whole_picture.h"
#include "platform/errors.h"

namespace ql {

namespace {

[[noreturn]] void Raise(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: throw std::bad_alloc();
    case VP8_STATUS_BITSTREAM_ERROR: throw TError("WebP error: the data is not a valid WebP picture");
    case VP8_STATUS_UNSUPPORTED_FEATURE: throw TError("WebP error: a feature this decoder does not support");
    // The decoder ran out of data: the file ends early, or a size inside it says more than it holds.
    case VP8_STATUS_NOT_ENOUGH_DATA:
    case VP8_STATUS_SUSPENDED: throw TError("WebP error: the file is cut short or damaged");
    default: throw TError("WebP error: the picture cannot be decoded (#" + std::to_string(static_cast<int>(status)) + ")");
  }
}

struct TAnimDecoderDeleter {
  void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};

// The first frame of an animation as it shows on its canvas, RGBA, into `bitmap`.
void FirstFrame(std::span<const std::uint8_t> bytes, TBitmap& bitmap) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) throw TError("WebP error: the library does not match its header");
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;  // the conversion runs one photo per worker already
  const WebPData data{bytes.data(), bytes.size()};
  const std::unique_ptr<WebPAnimDecoder, TAnimDecoderDeleter> decoder(WebPAnimDecoderNew(&data, &options));
  if (!decoder) throw TError("WebP error: the animation cannot be read");
  WebPAnimInfo info;
  if (!WebPAnimDecoderGetInfo(decoder.get(), &info)) throw TError("WebP error: the animation cannot be read");
  std::uint8_t* canvas = nullptr;
  int timestamp = 0;
  if (info.frame_count < 1 || !WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || canvas == nullptr) {
    throw TError("WebP error: the first frame cannot be decoded");
  }
  const int width = static_cast<int>(info.canvas_width), height = static_cast<int>(info.canvas_height);
  bitmap.SetSizeForOverwrite(width, height);
  for (int y = 0; y < height; ++y) {
    RgbaRowOnWhite(canvas + static_cast<std::ptrdiff_t>(y) * width * 4, bitmap.ScanLine(y), width);
  }
}

}  // namespace

void LoadWebp(std::span<const std::uint8_t> bytes, TWholePicture& picture) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) throw TError("WebP error: the library does not match its header");
  const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &config.input);
  if (status != VP8_STATUS_OK) Raise(status);
  // The size of the picture, or of an animation's canvas, which the animation decoder takes
  // memory for at once.
  CheckImageSize(config.input.width, config.input.height);
  TBitmap bitmap;
  if (config.input.has_animation) {
    FirstFrame(bytes, bitmap);
  } else {
    const int width = config.input.width, height = config.input.height;
    bitmap.SetSizeForOverwrite(width, height);
    std::vector<std::uint8_t> rgba;
    config.options.use_threads = 0;
    config.output.is_external_memory = 1;
    if (config.input.has_alpha) {
      rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
      config.output.colorspace = MODE_RGBA;
      config.output.u.RGBA.rgba = rgba.data();
      config.output.u.RGBA.stride = width * 4;
      config.output.u.RGBA.size = rgba.size();
    } else {
      // Straight into the bitmap's rows.
      config.output.colorspace = MODE_RGB;
      config.output.u.RGBA.rgba = bitmap.ScanLine(0);
      config.output.u.RGBA.stride = static_cast<int>(bitmap.RowStride());
      config.output.u.RGBA.size = static_cast<std::size_t>(bitmap.RowStride()) * static_cast<std::size_t>(height);
    }
    const VP8StatusCode decoded = WebPDecode(bytes.data(), bytes.size(), &config);
    WebPFreeDecBuffer(&config.output);  // frees nothing of external memory, but is the documented end
    if (decoded != VP8_STATUS_OK) Raise(decoded);
    if (config.input.has_alpha) {
      for (int y = 0; y < height; ++y) {
        RgbaRowOnWhite(rgba.data() + static_cast<std::ptrdiff_t>(y) * width * 4, bitmap.ScanLine(y), width);
      }
    }
  }
  picture.Pixels = std::move(bitmap);
  picture.Grey = false;
}

}  // namespace ql
