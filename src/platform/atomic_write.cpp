#include "platform/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/file_system.h"

namespace ql {

namespace {

// A staged file is named "." + the target's name (at most kStagedNameBytes of it, to stay below
// the 255-byte limit of a name) + ".tmp-" + six letters and digits chosen by mkostemp.
constexpr std::size_t kStagedNameBytes = 200;
constexpr std::string_view kStagedInfix = ".tmp-";
constexpr std::size_t kStagedSuffixBytes = 6;

std::string TemporaryPattern(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() > kStagedNameBytes) name.resize(kStagedNameBytes);
  return dir + "." + name + std::string(kStagedInfix) + std::string(kStagedSuffixBytes, 'X');
}

// The process's file mode creation mask, read once. umask() can only be read by setting it,
// which would let a file created meanwhile on another thread escape the mask; the kernel also
// reports it in /proc/self/status, which is read instead where it is there.
mode_t ProcessUmask() {
  static const mode_t mask = [] {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
      if (key == "Umask:") {
        std::string octal;
        status >> octal;
        return static_cast<mode_t>(std::strtoul(octal.c_str(), nullptr, 8) & 0777);
      }
    }
    const mode_t m = umask(0);
    umask(m);
    return m;
  }();
  return mask;
}

// Writes what `fill` delivers into a new temporary file beside `target`. `fill(fd)` returns 0 or
// the errno of its failure; a failure of the source it reads raises on its own.
template <class Fill>
std::string StageFile(const std::string& target, TDurability durability, Fill&& fill) {
  if (target.empty() || target.back() == '/') throw TFileError(target, "not a file name");
  // Only a regular file (or a symbolic link, which the rename replaces) may be replaced: never a
  // device, a FIFO or a folder.
  struct stat existing {};
  if (lstat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
    throw TFileError(target, S_ISDIR(existing.st_mode) ? ErrnoText(EISDIR) : "not a regular file");
  }
  std::string temp = TemporaryPattern(target);
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) throw TFileError(target, ErrnoText(errno));

  auto fail = [&](int err, bool open) {
    if (open) close(fd);
    unlink(temp.c_str());
    throw TFileError(target, ErrnoText(err));
  };

  // mkostemp creates the file 0600; give it what a newly created file would get, or keep the
  // mode of the file it replaces.
  struct stat old {};
  const mode_t mode = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? old.st_mode & 07777
                                                                               : 0666 & ~ProcessUmask();
  if (fchmod(fd, mode) != 0) fail(errno, true);
  int err = 0;
  try {
    err = fill(fd);
  } catch (...) {
    close(fd);
    unlink(temp.c_str());
    throw;
  }
  if (err != 0) fail(err, true);
  if (durability == TDurability::Flushed && fdatasync(fd) != 0) fail(errno, true);
  if (close(fd) != 0) fail(errno, false);
  return temp;
}

// 0, or the errno of a failed write.
int WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t wrote = write(fd, bytes + done, size - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (wrote == 0) return ENOSPC;
    done += static_cast<std::size_t>(wrote);
  }
  return 0;
}

}  // namespace

TStagedFile::TStagedFile(TStagedFile&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::exchange(other.temporary_, std::string())) {}

TStagedFile& TStagedFile::operator=(TStagedFile&& other) noexcept {
  if (this != &other) {
    Discard();
    target_ = std::move(other.target_);
    temporary_ = std::exchange(other.temporary_, std::string());
  }
  return *this;
}

TStagedFile TStagedFile::Write(const std::string& target, std::span<const std::uint8_t> bytes,
                               TDurability durability) {
  TStagedFile staged;
  staged.temporary_ = StageFile(target, durability, [&](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); });
  staged.target_ = target;
  return staged;
}

TStagedFile TStagedFile::Copy(const std::string& source, const std::string& target, TDurability durability) {
  TFileReader reader(source);  // raises naming the source
  TStagedFile staged;
  staged.temporary_ = StageFile(target, durability, [&](int fd) {
    std::vector<std::uint8_t> chunk(std::size_t{1} << 16);
    for (;;) {
      const long got = reader.Read(chunk.data(), chunk.size());
      if (got < 0) throw TFileError(source, reader.ErrorText());
      if (got == 0) return 0;
      if (const int err = WriteAll(fd, chunk.data(), static_cast<std::size_t>(got))) return err;
    }
  });
  staged.target_ = target;
  return staged;
}

void TStagedFile::Commit() {
  if (Empty()) throw TFileError(target_, "nothing staged");
  if (rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int err = errno;
    Discard();
    throw TFileError(target_, ErrnoText(err));
  }
  temporary_.clear();
}

void TStagedFile::Discard() noexcept {
  if (temporary_.empty()) return;
  unlink(temporary_.c_str());
  temporary_.clear();
}

void WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes, TDurability durability) {
  TStagedFile::Write(path, bytes, durability).Commit();
}

void WriteFileAtomic(const std::string& path, std::string_view text, TDurability durability) {
  WriteFileAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), durability);
}

void CopyFileAtomic(const std::string& source, const std::string& target) {
  TStagedFile::Copy(source, target).Commit();
}

std::vector<std::string> LeftStagedFiles(const std::string& dir, const std::set<std::string>& targetNames) {
  std::vector<std::string> left;
  const auto names = ListAllNames(dir);
  if (!names) return left;
  constexpr std::size_t kTail = kStagedInfix.size() + kStagedSuffixBytes;
  for (const std::string& entry : *names) {
    if (entry.size() < 1 + 1 + kTail || entry[0] != '.') continue;
    if (std::string_view(entry).substr(entry.size() - kTail, kStagedInfix.size()) != kStagedInfix) continue;
    bool suffix = true;
    for (const char c : std::string_view(entry).substr(entry.size() - kStagedSuffixBytes)) {
      suffix = suffix && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    }
    if (!suffix) continue;
    // The target's name as the staged name holds it: whole, or its first kStagedNameBytes.
    const std::string target = entry.substr(1, entry.size() - 1 - kTail);
    bool known = targetNames.count(target) != 0;
    if (!known && target.size() == kStagedNameBytes) {
      const auto next = targetNames.lower_bound(target);
      known = next != targetNames.end() && next->compare(0, target.size(), target) == 0;
    }
    if (known) left.push_back(entry);
  }
  return left;
}

}  // namespace ql
