// One photo of a gallery run: ConvertPhoto of the 24-megapixel photo into the resized copy
// (800 × 600 box, Lanczos3, quality 85, metadata carried) and the thumbnail (140 × 140 box,
// quality 85), in one sweep on one thread, as a worker of a run makes them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/bench_photo.h"
#include "imaging/convert_photo.h"
#include "imaging/filter_kernels.h"

namespace {

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/ql-bench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

void BM_ConvertPhoto(benchmark::State& state) {
  const std::string destDir = TempFolder();
  const ql::TPhotoRequest request{ql::bench::BenchPhotoPath(),
                                  {{destDir + "/photo.jpg", 800, 600, ql::kLanczos3FilterIndex, 85, true},
                                   {destDir + "/t_photo.jpg", 140, 140, ql::kLanczos3FilterIndex, 85, false}}};
  ql::TConversionWorkspace workspace;  // kept from photo to photo, as by a run's worker
  for (auto _ : state) {
    ql::TPhotoResult result = ql::ConvertPhoto(request, workspace);
    if (result.Error) state.SkipWithError("the conversion failed");
    for (ql::TStagedFile& file : result.Files) file.Commit();
  }
  std::remove((destDir + "/photo.jpg").c_str());
  std::remove((destDir + "/t_photo.jpg").c_str());
  std::remove(destDir.c_str());
}
BENCHMARK(BM_ConvertPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
