// Bytes read at any position: a file and the same bytes in memory answer alike.
#include "platform/byte_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/errors.h"
#include "support/temp_dir.h"

namespace ql {
namespace {

// Runs the same reads against memory and a file that hold the same ten bytes.
TEST(ByteSource, AFileAndItsBytesInMemoryAnswerAlike) {
  test::TTempDir dir;
  const std::string text = "0123456789";
  test::WriteFile(dir / "f", text);
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  const TByteSource memory(bytes), file(dir / "f");
  using TBytes = std::vector<std::uint8_t>;
  // A read stops at the end: five bytes from position 8 give two. A read at or past the size, at a
  // huge position or with a count of zero gives nothing.
  const struct {
    std::uint64_t Position;
    std::size_t Count;
    TBytes Expected;
  } cases[] = {
      {0, 3, {'0', '1', '2'}}, {7, 3, {'7', '8', '9'}}, {8, 5, {'8', '9'}}, {10, 1, {}}, {1u << 31, 4, {}},
      {~std::uint64_t{0}, 4, {}}, {4, 0, {}},
  };
  for (const TByteSource* source : {&memory, &file}) {
    EXPECT_EQ(source->Size(), 10u);
    for (const auto& c : cases) EXPECT_EQ(source->Read(c.Position, c.Count), c.Expected) << c.Position;
  }
  EXPECT_EQ(file.Name(), dir / "f");
}

// A fifo, a missing path and a folder each make the constructor throw TFileError naming that path.
TEST(ByteSource, WhatIsNoRegularFileIsRefusedNamingIt) {
  test::TTempDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const std::string& path : {dir / "fifo", dir / "missing", dir.Path()}) {
    try {
      TByteSource source(path);
      ADD_FAILURE() << path << " was opened";
    } catch (const TFileError& e) {
      EXPECT_EQ(e.File(), path);
    }
  }
}

}  // namespace
}  // namespace ql
