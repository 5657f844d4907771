#include "imaging/jpeg_decoder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "imaging/jpeg_error.h"

#include <jerror.h>

#include "imaging/bitmap.h"
#include "imaging/colour_transform.h"
#include "imaging/icc_profile.h"
#include "imaging/image_limits.h"
#include "imaging/pixel_samples.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace ql {

using jpeg_internal::InitErrorManager;
using jpeg_internal::ProgressMonitor;
using jpeg_internal::TJpegErrorManager;

namespace {

// A source that reads the file piece by piece instead of holding it whole. At the end of the
// file it does what libjpeg's memory source does at the end of its bytes (a warning and an
// inserted end-of-image marker), so a file decodes to the same pixels either way.
struct TFileSource {
  jpeg_source_mgr pub{};  // first, so that libjpeg's pointer to it is a pointer to the whole
  TFileReader* reader = nullptr;
  std::vector<JOCTET> buffer;
  bool readFailed = false;
  bool started = false;  // a byte has been read
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  TFileSource& src = *reinterpret_cast<TFileSource*>(cinfo->src);
  const long got = src.reader->Read(src.buffer.data(), src.buffer.size());
  if (got < 0) {
    src.readFailed = true;
    ERREXIT(cinfo, JERR_FILE_READ);
  }
  std::size_t count = static_cast<std::size_t>(got);
  if (count == 0) {
    if (!src.started) ERREXIT(cinfo, JERR_INPUT_EMPTY);  // as the memory source refuses no bytes
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src.buffer[0] = 0xFF;
    src.buffer[1] = JPEG_EOI;
    count = 2;
  }
  src.started = true;
  src.pub.next_input_byte = src.buffer.data();
  src.pub.bytes_in_buffer = count;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr& src = *cinfo->src;
  if (count <= 0) return;
  while (count > static_cast<long>(src.bytes_in_buffer)) {
    count -= static_cast<long>(src.bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  src.next_input_byte += count;
  src.bytes_in_buffer -= static_cast<std::size_t>(count);
}

}  // namespace

// Everything libjpeg works with for one file, owned in one place so that every way out of a
// libjpeg call, a jump included, leaves it to the destructor.
struct TJpegDecoder::TState {
  jpeg_decompress_struct cinfo{};
  TJpegErrorManager err{};
  jpeg_progress_mgr progress{};
  std::unique_ptr<TFileReader> reader;
  TFileSource fileSource;
  std::vector<JSAMPLE> cmykRow;
  const TColourTransform* cmykTransform = nullptr;

  explicit TState(int maxScans) {
    InitErrorManager(err, cinfo.err);
    err.maxScans = maxScans;
  }
  ~TState() { jpeg_destroy_decompress(&cinfo); }  // safe also when creation failed
  TState(const TState&) = delete;
  TState& operator=(const TState&) = delete;
};

namespace {

using TState = TJpegDecoder::TState;

// Each function below returns false after a libjpeg error; the caller raises it. They hold no
// C++ object of their own, so the jump from libjpeg skips no destructor.

// Reads the headers from the file source, or else from the `size` bytes at `data`.
bool ReadHeader(TState& d, const std::uint8_t* data, std::size_t size, long maxMemory) {
  if (setjmp(d.err.jump)) return false;
  jpeg_create_decompress(&d.cinfo);
  if (maxMemory > 0) d.cinfo.mem->max_memory_to_use = maxMemory;
  d.cinfo.progress = &d.progress;
  d.progress.progress_monitor = ProgressMonitor;
  // The APP2 sections, for an ICC profile; libjpeg keeps them for us.
  jpeg_save_markers(&d.cinfo, JPEG_APP0 + 2, 0xFFFF);
  if (!d.reader) {
    jpeg_mem_src(&d.cinfo, data, static_cast<unsigned long>(size));
  } else {
    TFileSource& src = d.fileSource;
    src.pub.init_source = InitSource;
    src.pub.fill_input_buffer = FillInputBuffer;
    src.pub.skip_input_data = SkipInputData;
    src.pub.resync_to_restart = jpeg_resync_to_restart;
    src.pub.term_source = TermSource;
    d.cinfo.src = &src.pub;
  }
  jpeg_read_header(&d.cinfo, TRUE);
  return true;
}

bool StartDecompress(TState& d) {
  if (setjmp(d.err.jump)) return false;
  const J_COLOR_SPACE source = d.cinfo.jpeg_color_space;
  d.cinfo.out_color_space = source == JCS_CMYK || source == JCS_YCCK ? JCS_CMYK : JCS_RGB;
  d.cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&d.cinfo);
  return true;
}

// Reads up to `count` rows into rows[0 ..]; `*delivered` says how many came. Fewer than asked
// (short of the last row) only when the decoder delivers nothing more.
bool ReadScanlines(TState& d, std::uint8_t* const* rows, int count, int* delivered) {
  *delivered = 0;
  if (setjmp(d.err.jump)) return false;
  const bool cmyk = !d.cmykRow.empty();
  while (*delivered < count && d.cinfo.output_scanline < d.cinfo.output_height) {
    JSAMPROW target = cmyk ? d.cmykRow.data() : rows[*delivered];
    JSAMPARRAY targets = cmyk ? &target : const_cast<JSAMPARRAY>(rows + *delivered);
    const JDIMENSION want = cmyk ? 1 : static_cast<JDIMENSION>(count - *delivered);
    const JDIMENSION got = jpeg_read_scanlines(&d.cinfo, targets, want);
    if (got == 0) break;  // cannot happen with our sources, which never suspend
    if (cmyk && d.cmykTransform != nullptr) {
      d.cmykTransform->Row(d.cmykRow.data(), rows[*delivered], static_cast<int>(d.cinfo.output_width));
    } else if (cmyk) {
      CmykRowToRgb(d.cmykRow.data(), rows[*delivered], static_cast<int>(d.cinfo.output_width),
                   d.cinfo.saw_Adobe_marker);
    }
    *delivered += static_cast<int>(got);
  }
  return true;
}

}  // namespace

TJpegDecoder::TJpegDecoder(std::unique_ptr<TState> state) : state_(std::move(state)) {}

TJpegDecoder::~TJpegDecoder() = default;

std::unique_ptr<TJpegDecoder> TJpegDecoder::OpenFile(const std::string& path, int maxScans, long maxMemory) {
  auto state = std::make_unique<TState>(maxScans);
  state->reader = std::make_unique<TFileReader>(path);
  state->fileSource.reader = state->reader.get();
  state->fileSource.buffer.resize(std::size_t{1} << 16);
  std::unique_ptr<TJpegDecoder> decoder(new TJpegDecoder(std::move(state)));
  if (!ReadHeader(*decoder->state_, nullptr, 0, maxMemory)) decoder->Raise();
  return decoder;
}

std::unique_ptr<TJpegDecoder> TJpegDecoder::OpenMemory(std::span<const std::uint8_t> bytes, int maxScans,
                                                       long maxMemory) {
  std::unique_ptr<TJpegDecoder> decoder(new TJpegDecoder(std::make_unique<TState>(maxScans)));
  if (!ReadHeader(*decoder->state_, bytes.data(), bytes.size(), maxMemory)) decoder->Raise();
  return decoder;
}

int TJpegDecoder::Width() const { return static_cast<int>(state_->cinfo.image_width); }
int TJpegDecoder::Height() const { return static_cast<int>(state_->cinfo.image_height); }

std::optional<std::vector<std::uint8_t>> TJpegDecoder::IccProfile() const {
  std::vector<std::span<const std::uint8_t>> payloads;
  for (jpeg_saved_marker_ptr m = state_->cinfo.marker_list; m != nullptr; m = m->next) {
    if (m->marker == JPEG_APP0 + 2) payloads.emplace_back(m->data, m->data_length);
  }
  return AssembleIccProfile(payloads);
}

bool TJpegDecoder::Grey() const { return state_->cinfo.jpeg_color_space == JCS_GRAYSCALE; }

bool TJpegDecoder::Cmyk() const {
  return state_->cinfo.jpeg_color_space == JCS_CMYK || state_->cinfo.jpeg_color_space == JCS_YCCK;
}

bool TJpegDecoder::CmykInverted() const { return state_->cinfo.saw_Adobe_marker != 0; }

void TJpegDecoder::SetCmykTransform(const TColourTransform* transform) { state_->cmykTransform = transform; }

void TJpegDecoder::Start() {
  CheckImageSize(state_->cinfo.image_width, state_->cinfo.image_height);
  if (!StartDecompress(*state_)) Raise();
  if (state_->cinfo.out_color_space == JCS_CMYK) {
    state_->cmykRow.resize(static_cast<std::size_t>(state_->cinfo.output_width) * 4);
  }
}

int TJpegDecoder::ReadRows(std::uint8_t* const* rows, int count) {
  count = std::clamp(count, 0, Height() - rowsRead_);
  int delivered = 0;
  if (!ended_ && !ReadScanlines(*state_, rows, count, &delivered)) Raise();
  if (delivered < count) ended_ = true;
  // Rows the decoder did not deliver are black, never what the memory held before.
  const std::size_t bytes = static_cast<std::size_t>(Width()) * 3;
  for (int r = delivered; r < count; ++r) std::fill_n(rows[r], bytes, std::uint8_t{0});
  rowsRead_ += count;
  return count;
}

void TJpegDecoder::Raise() const {
  const TState& d = *state_;
  if (d.reader && d.fileSource.readFailed) throw TFileError(d.reader->Path(), d.reader->ErrorText());
  if (d.err.tooManyScans) throw TError("JPEG error: more than " + std::to_string(d.err.maxScans) + " scans");
  // libjpeg refuses a side beyond 65500 itself, after the frame header has given the size:
  // report it as the size limit, naming the size claimed.
  if (d.err.pub.msg_code == JERR_IMAGE_TOO_BIG) CheckImageSize(d.cinfo.image_width, d.cinfo.image_height);
  std::string text = "JPEG error #" + std::to_string(d.err.pub.msg_code);
  // Beyond the memory limit set for the decoder: libjpeg says it is out of memory, or, for the
  // coefficients a progressive file keeps, that it has no backing store to put them in.
  const bool memory = d.err.pub.msg_code == JERR_OUT_OF_MEMORY || d.err.pub.msg_code == JERR_NO_BACKING_STORE;
  if (memory && d.cinfo.mem != nullptr && d.cinfo.mem->max_memory_to_use > 0) {
    const long kib = d.cinfo.mem->max_memory_to_use >> 10;
    text += kib >= 1024 ? ": the decoder would need more than " + std::to_string(kib >> 10) + " MB"
                        : ": the decoder would need more than " + std::to_string(kib) + " KB";
  }
  throw TError(text);
}

void DecodeAllRows(TJpegDecoder& decoder, TBitmap& bitmap) {
  TBitmap decoded;
  decoded.SetSizeForOverwrite(decoder.Width(), decoder.Height());
  constexpr int kStrip = 16;
  std::uint8_t* rows[kStrip];
  while (decoder.RowsRead() < decoder.Height()) {
    const int first = decoder.RowsRead();
    const int count = std::min(kStrip, decoder.Height() - first);
    for (int r = 0; r < count; ++r) rows[r] = decoded.ScanLine(first + r);
    decoder.ReadRows(rows, count);
  }
  bitmap = std::move(decoded);
}

}  // namespace ql
