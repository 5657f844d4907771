// Bytes read at any position, from a file or from memory: what the metadata readers of container
// formats (PNG chunks, RIFF chunks, TIFF directories, HEIF boxes) walk, each jump going where
// the previous record says. A file is never read whole for its metadata.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ql {

class TFileReader;

class TByteSource {
 public:
  // The bytes in memory; they must outlive the source.
  explicit TByteSource(std::span<const std::uint8_t> memory);
  // Opens the file as TFileReader does (a FIFO is refused without waiting on it). Raises
  // TFileError naming the file and the cause.
  explicit TByteSource(const std::string& path);
  ~TByteSource();
  TByteSource(const TByteSource&) = delete;
  TByteSource& operator=(const TByteSource&) = delete;

  // The size of the bytes (of the file when it was opened).
  std::uint64_t Size() const { return size_; }
  // The `count` bytes at `position`, fewer when the end comes first, none at or beyond the end.
  // Raises TFileError naming the file when it cannot be read.
  std::vector<std::uint8_t> Read(std::uint64_t position, std::size_t count) const;
  // Reads into `out`: how many bytes came (fewer than out.size() only at the end).
  std::size_t ReadInto(std::uint64_t position, std::span<std::uint8_t> out) const;
  // The file's name, or "memory".
  const std::string& Name() const { return name_; }

 private:
  std::span<const std::uint8_t> memory_;
  std::unique_ptr<TFileReader> file_;
  std::uint64_t size_ = 0;
  std::string name_;
};

}  // namespace ql
