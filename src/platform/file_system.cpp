/*
 * Wrappers over POSIX calls for paths, folder listings, file stamps and reads. The existence
 * tests, listings and folder operations report failure by false, nullopt or an errno, while the
 * readers raise TFileError; each listing holds its DIR in a DirHandle so it is closed on every
 * return. OpenRegularFile is the gate for reading: TFileReader takes its descriptor and size from
 * it, ReadFileBytesAtMost reads through a TFileReader, and ReadFileBytes is that read with the
 * largest limit.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <limits>
#include <memory>

#include "platform/errors.h"

namespace ql {

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path;
  path.reserve(dir.size() + 1 + name.size());
  path.append(dir);
  path.push_back('/');
  path.append(name);
  return path;
}

std::string_view ExtractFileName(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Only the name part is searched, so "a.b/c" has no extension, ".bashrc" gives ".bashrc" and "x."
// gives ".".
std::string_view ExtractFileExt(std::string_view path) {
  const std::string_view name = ExtractFileName(path);
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RegularFileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// lstat does not follow links, so a dangling symbolic link still counts.
bool PathExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && lstat(path.c_str(), &st) == 0;
}

std::optional<TFileStamp> FileStampOf(const std::string& path) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return std::nullopt;
  TFileStamp stamp;
  stamp.Device = static_cast<std::uint64_t>(st.st_dev);
  stamp.Inode = static_cast<std::uint64_t>(st.st_ino);
  stamp.Size = static_cast<std::int64_t>(st.st_size);
  // Seconds and nanoseconds joined in one count: 2 s and 5 ns give 2000000005.
  stamp.MTimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

bool SameDirectory(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (a.empty() || b.empty() || stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  // Two spellings of one folder, such as "a" and "a/.", compare equal by device and inode.
  return S_ISDIR(sa.st_mode) && S_ISDIR(sb.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// Stops at the terminator, so "." and ".." match while ".x" and "..x" do not.
bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

std::optional<std::vector<TDirEntry>> ListRegularFiles(const std::string& dir) {
  DirHandle handle(dir.empty() ? nullptr : opendir(dir.c_str()));
  if (!handle) return std::nullopt;
  const int dirFd = dirfd(handle.get());
  std::vector<TDirEntry> entries;
  while (const dirent* entry = readdir(handle.get())) {
    if (entry->d_name[0] == '.') continue;  // hidden files, "." and ".."
    const unsigned char type = entry->d_type;
    // Some file systems leave d_type as DT_UNKNOWN, so those entries are kept for fstatat to
    // decide.
    if (type != DT_REG && type != DT_LNK && type != DT_UNKNOWN) continue;
    // fstatat follows symbolic links, so a link counts when it leads to a regular file; a
    // dangling link or a link loop fails here and is left out.
    struct stat st {};
    if (fstatat(dirFd, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    entries.push_back({entry->d_name, st.st_mtime});
  }
  // std::string compares with char_traits<char>::compare, which is memcmp: unsigned byte order.
  std::sort(entries.begin(), entries.end(),
            [](const TDirEntry& x, const TDirEntry& y) { return x.Name < y.Name; });
  return entries;
}

// Stops at the first entry found, so a large folder is not read through.
std::optional<bool> HasAnyEntry(const std::string& dir) {
  DirHandle handle(dir.empty() ? nullptr : opendir(dir.c_str()));
  if (!handle) return std::nullopt;
  while (const dirent* entry = readdir(handle.get())) {
    if (!IsDotOrDotDot(entry->d_name)) return true;
  }
  return false;
}

std::optional<std::vector<std::string>> ListAllNames(const std::string& dir) {
  DirHandle handle(dir.empty() ? nullptr : opendir(dir.c_str()));
  if (!handle) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(handle.get())) {
    if (!IsDotOrDotDot(entry->d_name)) names.emplace_back(entry->d_name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

int RemoveFile(const std::string& path) {
  struct stat st {};
  // An empty path gives ENOENT without a system call; lstat judges a link itself rather than its
  // target.
  if (path.empty() || lstat(path.c_str(), &st) != 0) return path.empty() ? ENOENT : errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return EPERM;
  return unlink(path.c_str()) == 0 ? 0 : errno;
}

bool CreateFolderWithParents(std::string path) {
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (path.empty()) return false;
  if (DirectoryExists(path)) return true;
  const auto slash = path.rfind('/');
  // The parent goes first, so "a/b/c" creates "a", then "a/b", then "a/b/c"; slash > 0 stops at
  // "/x", whose parent is the root.
  if (slash != std::string::npos && slash > 0) CreateFolderWithParents(path.substr(0, slash));
  mkdir(path.c_str(), 0777);  // a failure shows later, when something is written there
  return true;
}

std::string CurrentDirectory() {
  // getcwd fails when the path does not fit in PATH_MAX bytes or the folder is gone; "." is
  // returned then.
  std::string buffer(PATH_MAX, '\0');
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return ".";
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  return *ReadFileBytesAtMost(path, std::numeric_limits<std::uint64_t>::max());
}

std::optional<std::vector<std::uint8_t>> ReadFileBytesAtMost(const std::string& path, std::uint64_t maxBytes) {
  TFileReader reader(path);
  // First check, by the size at open: a 5 MB file against a 1 MB limit is refused before any byte
  // is read.
  if (reader.Size() < 0 || static_cast<std::uint64_t>(reader.Size()) > maxBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(reader.Size()));
  std::uint8_t chunk[1 << 16];
  for (;;) {
    const long got = reader.Read(chunk, sizeof chunk);
    if (got < 0) throw TFileError(path, reader.ErrorText());
    if (got == 0) return bytes;
    // Second check, for a file that grew since it was opened; written as maxBytes - bytes.size()
    // so no sum can overflow, which holds because every insert keeps bytes.size() within maxBytes.
    if (static_cast<std::uint64_t>(got) > maxBytes - bytes.size()) return std::nullopt;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
}

TOpenFile OpenRegularFile(const std::string& path) {
  // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below as not a regular file.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw TFileError(path, ErrnoText(errno));
  struct stat st {};
  // errno is saved before close, which may change it.
  const int statError = fstat(fd, &st) != 0 ? errno : 0;
  if (statError != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    throw TFileError(path, statError != 0 ? ErrnoText(statError) : "not a regular file");
  }
  return {fd, static_cast<std::int64_t>(st.st_size)};
}

// fd_ is set only after OpenRegularFile succeeds; when it raises, so does the constructor, and the
// destructor that closes fd_ never runs.
TFileReader::TFileReader(const std::string& path) : path_(path) {
  const TOpenFile file = OpenRegularFile(path);
  fd_ = file.Descriptor;
  size_ = file.Size;
}

TFileReader::~TFileReader() { close(fd_); }

// Retries a read that a signal interrupted before any byte came; any other failure stores its text
// and gives -1.
long TFileReader::Read(void* buffer, std::size_t size) noexcept {
  for (;;) {
    const ssize_t got = read(fd_, buffer, size);
    if (got >= 0) return static_cast<long>(got);
    if (errno == EINTR) continue;
    try {
      error_ = ErrnoText(errno);
    } catch (...) {
      error_.clear();  // no memory for the text: the caller still sees the failure
    }
    return -1;
  }
}

// pread may return fewer bytes than asked, so it is repeated until `size` bytes came or the end is
// reached; it takes its own offset, leaving the position Read uses untouched.
long TFileReader::ReadAt(std::uint64_t position, void* buffer, std::size_t size) noexcept {
  std::size_t done = 0;
  while (done < size) {
    // Stops before an offset that off_t cannot hold and gives the count so far.
    if (position + done > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) break;
    const ssize_t got = pread(fd_, static_cast<char*>(buffer) + done, size - done, static_cast<off_t>(position + done));
    if (got == 0) break;
    if (got > 0) {
      done += static_cast<std::size_t>(got);
      continue;
    }
    if (errno == EINTR) continue;
    try {
      error_ = ErrnoText(errno);
    } catch (...) {
      error_.clear();
    }
    return -1;
  }
  return static_cast<long>(done);
}

}  // namespace ql
