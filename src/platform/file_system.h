// Files and folders: existence, listing, creation, paths. Paths are UTF-8 byte strings joined
// with "/".
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ql {

// dir + "/" + name, exactly one separator added whatever dir ends with.
std::string JoinPath(std::string_view dir, std::string_view name);

// The text after the last "/" (the whole text when there is none).
std::string_view ExtractFileName(std::string_view path);

// The text from the last "." that follows the last "/", to the end; empty when there is none.
std::string_view ExtractFileExt(std::string_view path);

bool DirectoryExists(const std::string& path);
// A regular file, or a symbolic link to one.
bool RegularFileExists(const std::string& path);
// Any entry of that name (file, folder, link, device...).
bool PathExists(const std::string& path);

// True when both name the same existing folder on disk (same device and inode).
bool SameDirectory(const std::string& a, const std::string& b);

struct TDirEntry {
  std::string Name;     // the name without folder
  std::time_t MTime;    // last-modification time
};

// The regular files of `dir` (symbolic links to regular files included), without hidden files
// (names beginning with "."), in byte order of their names. nullopt when the folder cannot be
// listed.
std::optional<std::vector<TDirEntry>> ListRegularFiles(const std::string& dir);

// Whether `dir` holds any entry besides "." and "..", hidden ones included. nullopt when the
// folder cannot be listed.
std::optional<bool> HasAnyEntry(const std::string& dir);

// The names of every entry of `dir` but "." and "..", hidden ones and folders included, in byte
// order. nullopt when the folder cannot be listed.
std::optional<std::vector<std::string>> ListAllNames(const std::string& dir);

// Removes `path` when it is a regular file or a symbolic link (the link, not what it leads to);
// a folder or any other kind of entry is left alone. 0 when it was removed, else the errno of
// the failure (ENOENT when there is nothing of that name, EISDIR for a folder, EPERM for other
// kinds).
int RemoveFile(const std::string& path);

// Creates `path` and its missing parents. One trailing "/" is dropped first; the walk ends at an
// existing folder or at the root. Only an empty name is reported (false); a folder that cannot be
// created is not.
bool CreateFolderWithParents(std::string path);

std::string CurrentDirectory();

// What tells one state of a file's contents from another: device, inode, size and the
// modification time in nanoseconds.
struct TFileStamp {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::int64_t Size = 0;
  std::int64_t MTimeNs = 0;
  bool operator==(const TFileStamp&) const = default;
};

// The stamp of the file `path` leads to; nullopt when it cannot be read.
std::optional<TFileStamp> FileStampOf(const std::string& path);

// The whole file. Raises TFileError naming the file and the cause.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
// The whole file, or nullopt when it holds more than `maxBytes`: refused before it is read by
// its size, and while it is read when it grew since. Raises TFileError as ReadFileBytes.
std::optional<std::vector<std::uint8_t>> ReadFileBytesAtMost(const std::string& path, std::uint64_t maxBytes);

// Opens `path` for reading when it leads to a regular file, and gives the open descriptor, which
// the caller closes, and the file's size. The open does not wait on a FIFO, and everything else
// that is not a regular file is refused. Raises TFileError naming the file and the cause.
struct TOpenFile {
  int Descriptor = -1;
  std::int64_t Size = 0;
};
TOpenFile OpenRegularFile(const std::string& path);

// A regular file read from start to end in pieces, for readers that need not hold it whole.
class TFileReader {
 public:
  // Opens `path` as ReadFileBytes does (a FIFO is refused without waiting on it). Raises
  // TFileError naming the file and the cause.
  explicit TFileReader(const std::string& path);
  ~TFileReader();
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;

  // Up to `size` next bytes into `buffer`: their count, 0 at the end of the file, or -1 after a
  // read error, whose cause ErrorText() then gives. Raises nothing, so C callbacks may call it.
  long Read(void* buffer, std::size_t size) noexcept;
  // Up to `size` bytes at `position` of the file into `buffer`, leaving the position of Read as
  // it is: their count (fewer only at the end of the file), or -1 after a read error, as Read.
  long ReadAt(std::uint64_t position, void* buffer, std::size_t size) noexcept;
  const std::string& Path() const { return path_; }
  std::int64_t Size() const { return size_; }  // when opened
  const std::string& ErrorText() const { return error_; }

 private:
  std::string path_;
  std::string error_;
  int fd_ = -1;
  std::int64_t size_ = 0;
};

}  // namespace ql
