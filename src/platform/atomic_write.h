// Writing a whole file so that a failure never leaves a half-written file under the target's
// name: the bytes go to a temporary file in the target's folder, every write is checked, and
// only then is the temporary file renamed over the target.
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ql {

// Whether a staged file's bytes are flushed to the disk before the file is put in place. Flushed:
// after a power cut its name holds the old file or the whole new one, never a file whose data
// did not reach the disk. Cached leaves that to the kernel, for files that are written anew on
// every run anyway.
enum class TDurability { Flushed, Cached };

// A file written in full under a temporary, hidden name in its target's folder ("." + name +
// ".tmp-" + six characters, so that no listing takes it for a picture), and put in place by
// Commit. Until then the target keeps what it held; a staged file that is never committed is
// removed when its owner lets it go. Staging and committing may happen on different threads.
class TStagedFile {
 public:
  TStagedFile() = default;
  TStagedFile(TStagedFile&& other) noexcept;
  TStagedFile& operator=(TStagedFile&& other) noexcept;
  ~TStagedFile() { Discard(); }

  // Stages `bytes` as the whole content of `target`. Raises TFileError naming `target` and the
  // cause (for example "No space left on device"); no temporary file remains then.
  static TStagedFile Write(const std::string& target, std::span<const std::uint8_t> bytes,
                           TDurability durability = TDurability::Flushed);
  // Stages a byte-for-byte copy of `source`. Raises TFileError naming the file that failed (the
  // source when it cannot be read, else the target).
  static TStagedFile Copy(const std::string& source, const std::string& target,
                          TDurability durability = TDurability::Flushed);

  bool Empty() const { return temporary_.empty(); }
  const std::string& Target() const { return target_; }
  const std::string& TemporaryPath() const { return temporary_; }

  // Renames the temporary file over the target; the object is empty afterwards. Raises
  // TFileError naming the target; the temporary file is removed then.
  void Commit();
  // Removes the temporary file, if any.
  void Discard() noexcept;

 private:
  std::string target_;
  std::string temporary_;
};

// Writes `bytes` as the whole content of `path`, replacing a file of that name. Raises
// TFileError naming `path` and the cause (for example "No space left on device"); the previous
// file, if any, is then left as it was and no temporary file remains.
void WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes,
                     TDurability durability = TDurability::Flushed);
void WriteFileAtomic(const std::string& path, std::string_view text, TDurability durability = TDurability::Flushed);

// Copies `source` byte for byte to `target` through a staged file. Raises TFileError naming
// the file that failed (the source when it cannot be read, else the target).
void CopyFileAtomic(const std::string& source, const std::string& target);

// The names of the files in `dir` that were staged for a target named in `targetNames` (names
// without folder) and never committed nor discarded: what a process killed while writing leaves
// behind. Empty when the folder cannot be listed.
std::vector<std::string> LeftStagedFiles(const std::string& dir, const std::set<std::string>& targetNames);

}  // namespace ql
