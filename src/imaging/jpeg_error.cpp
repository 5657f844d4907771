/*
 * Supplies the libjpeg callbacks behind TJpegErrorManager. Fatal errors and the scan limit longjmp
 * to the jump buffer set by the calling function, and every message is discarded.
 */
#include "imaging/jpeg_error.h"

namespace ql::jpeg_internal {

namespace {

void ErrorExit(j_common_ptr cinfo) { std::longjmp(ErrorManagerOf(cinfo).jump, 1); }
void EmitMessage(j_common_ptr, int) {}  // warnings (and trace messages) are dropped
void OutputMessage(j_common_ptr) {}

}  // namespace

void ProgressMonitor(j_common_ptr cinfo) {
  TJpegErrorManager& err = ErrorManagerOf(cinfo);
  // The cast is valid only for a decompressor, which is why that check comes first.
  if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > err.maxScans) {
    err.tooManyScans = true;
    std::longjmp(err.jump, 1);
  }
}

void InitErrorManager(TJpegErrorManager& err, jpeg_error_mgr*& slot) {
  slot = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.emit_message = EmitMessage;
  err.pub.output_message = OutputMessage;
}

}  // namespace ql::jpeg_internal
