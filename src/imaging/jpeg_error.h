// The error manager shared by our libjpeg calls (internal to the imaging library): a fatal
// libjpeg error jumps back to the setjmp of the one small function that made the libjpeg call.
#pragma once

// jpeglib.h needs size_t and FILE declared first.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace ql::jpeg_internal {

// libjpeg reports a fatal error by calling error_exit, which must not return: ours jumps back
// to the setjmp of the one small function that made the libjpeg call. Those functions hold no
// C++ object of their own, so the jump skips no destructor; everything libjpeg allocated is
// released by the owner structs of the callers, which live outside the jump.
struct TJpegErrorManager {
  jpeg_error_mgr pub;  // first, so that libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf jump;
  int maxScans = 0;
  bool tooManyScans = false;
};

inline TJpegErrorManager& ErrorManagerOf(j_common_ptr cinfo) {
  return *reinterpret_cast<TJpegErrorManager*>(cinfo->err);
}

// Called by libjpeg during long operations, for progressive files once per scan at least: jumps
// out once the file has more scans than err.maxScans.
void ProgressMonitor(j_common_ptr cinfo);

// Fills `err` and hooks it into `slot` (cinfo.err): fatal errors jump, warnings are dropped.
void InitErrorManager(TJpegErrorManager& err, jpeg_error_mgr*& slot);

}  // namespace ql::jpeg_internal
