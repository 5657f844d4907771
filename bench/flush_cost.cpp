// What flushing a photo's outputs to the disk before they are renamed into place costs: the
// copies and thumbnails of a gallery written again into a scratch folder through staged files,
// flushed and not, in turns, the best of three rounds each, in milliseconds per photo.
//   ql_flush_cost GALLERY SCRATCH
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/atomic_write.h"
#include "platform/file_system.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ql_flush_cost GALLERY SCRATCH\n");
    return 2;
  }
  const std::string gallery = argv[1], scratch = argv[2];
  struct TOutput {
    std::string Name;
    std::vector<std::uint8_t> Bytes;
  };
  std::vector<TOutput> outputs;
  int photos = 0;
  for (const ql::TDirEntry& entry : ql::ListRegularFiles(gallery).value_or(std::vector<ql::TDirEntry>())) {
    if (ql::ExtractFileExt(entry.Name) != ".jpg") continue;
    outputs.push_back({entry.Name, ql::ReadFileBytes(ql::JoinPath(gallery, entry.Name))});
    photos += entry.Name.rfind("t_", 0) == 0 ? 1 : 0;
  }
  if (photos == 0) {
    std::fprintf(stderr, "ql_flush_cost: no thumbnails in %s\n", gallery.c_str());
    return 1;
  }
  ql::CreateFolderWithParents(scratch);
  double best[2] = {1e300, 1e300};
  for (int round = 0; round < 3; ++round) {
    for (const ql::TDurability durability : {ql::TDurability::Flushed, ql::TDurability::Cached}) {
      const auto start = std::chrono::steady_clock::now();
      for (const TOutput& out : outputs) {
        ql::TStagedFile::Write(ql::JoinPath(scratch, out.Name), out.Bytes, durability).Commit();
      }
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      double& b = best[durability == ql::TDurability::Flushed ? 0 : 1];
      b = std::min(b, ms / photos);
    }
  }
  std::printf("%d photos, %zu files: flushed %.2f ms per photo, not flushed %.2f ms, the flush %.2f ms\n", photos,
              outputs.size(), best[0], best[1], best[0] - best[1]);
  return 0;
}
