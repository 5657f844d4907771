/*
 * Checks the atomic file writers. A target is replaced as a whole and keeps its mode; when a write
 * fails, the target stays as it was and no temporary is left beside it. Errors are TFileError
 * naming the file at fault. A staged write waits under a hidden temporary name next to its target
 * until it is committed, and LeftStagedFiles finds such names for the targets it is given.
 */
#include "platform/atomic_write.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace ql {
namespace {

using test::ListNames;
using test::ReadFile;
using test::TTempDir;
using test::WriteFile;

TEST(WriteFileAtomic, WritesAndReplaces) {
  TTempDir dir;
  WriteFileAtomic(dir / "page1.htm", std::string_view("first"));
  EXPECT_EQ(ReadFile(dir / "page1.htm"), "first");
  // The mode is changed between the two writes to show that the replacement takes it over.
  chmod((dir / "page1.htm").c_str(), 0640);
  WriteFileAtomic(dir / "page1.htm", std::string_view("second"));
  EXPECT_EQ(ReadFile(dir / "page1.htm"), "second");
  struct stat st {};
  ASSERT_EQ(stat((dir / "page1.htm").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the replaced file's mode is kept
  // Only the target remains, so no staging file was left behind.
  EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{"page1.htm"});
}

TEST(WriteFileAtomic, AFailureKeepsTheOldFileAndLeavesNoTemporary) {
  TTempDir dir;
  mkdir((dir / "page2.htm").c_str(), 0755);  // a folder where the file should go
  EXPECT_THROW(WriteFileAtomic(dir / "page2.htm", std::string_view("x")), TFileError);
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);  // never replaced by a regular file
  EXPECT_THROW(WriteFileAtomic(dir / "fifo", std::string_view("x")), TFileError);
  // After both refusals the folder holds only what was there before, with no staging files.
  EXPECT_EQ(ListNames(dir.Path()), (std::vector<std::string>{"fifo", "page2.htm"}));

  try {
    // The parent folder does not exist; the error names the target and carries the system text for
    // ENOENT.
    WriteFileAtomic(dir / "missing/page1.htm", std::string_view("x"));
    FAIL();
  } catch (const TFileError& e) {
    EXPECT_EQ(e.File(), dir / "missing/page1.htm");
    EXPECT_EQ(e.Reason(), "No such file or directory");
  }
}

TEST(CopyFileAtomic, CopiesByteForByteAndNamesTheFailingFile) {
  TTempDir dir;
  // Ten bytes with a NUL inside them; passing the length keeps the NUL in the string, so a copy
  // that stopped at it would not match.
  const std::string bytes("\xFF\xD8\0\x01 binary", 10);
  WriteFile(dir / "src.jpg", bytes);
  WriteFile(dir / "dst.jpg", "old");
  CopyFileAtomic(dir / "src.jpg", dir / "dst.jpg");
  EXPECT_EQ(ReadFile(dir / "dst.jpg"), bytes);
  try {
    // A missing source is reported under the source's name, not the destination's.
    CopyFileAtomic(dir / "gone.jpg", dir / "dst.jpg");
    FAIL();
  } catch (const TFileError& e) {
    EXPECT_EQ(e.File(), dir / "gone.jpg");
  }
  // The failed copy left the destination as the earlier copy made it.
  EXPECT_EQ(ReadFile(dir / "dst.jpg"), bytes);
}

// A process killed between staging and committing leaves "." + name + ".tmp-" + six letters or
// digits; only such names of the targets asked about are reported.
TEST(LeftStagedFiles, FindsWhatAKilledWriterLeftForTheNamedTargetsOnly) {
  TTempDir dir;
  const std::string longName = std::string(230, 'n') + ".jpg";  // staged under its first 200 bytes
  // Writing an empty span stages a file that stays uncommitted while these objects live, so its
  // temporary name exists and must be reported.
  TStagedFile live = TStagedFile::Write(dir / "b.jpg", std::span<const std::uint8_t>());
  TStagedFile longLive = TStagedFile::Write(dir / longName, std::span<const std::uint8_t>());
  const std::string staged(ExtractFileName(live.TemporaryPath()));
  const std::string longStaged(ExtractFileName(longLive.TemporaryPath()));
  // Only the first and last names fit the pattern for a target asked about. The others have five
  // or seven characters, an underscore, a target not asked about, or no leading dot.
  for (const char* name : {".a.jpg.tmp-Ab3xY9", ".a.jpg.tmp-abcde", ".a.jpg.tmp-ab_def", ".a.jpg.tmp-abcdefg",
                           ".notes.txt.tmp-abcdef", "a.jpg.tmp-abcdef", ".page1.htm.tmp-000000"}) {
    WriteFile(dir / name, "");
  }
  const std::set<std::string> targets = {"a.jpg", "b.jpg", "page1.htm", longName};
  std::vector<std::string> expected = {".a.jpg.tmp-Ab3xY9", ".page1.htm.tmp-000000", staged, longStaged};
  // The result is compared as a sorted list.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(LeftStagedFiles(dir.Path(), targets), expected);
  // Targets with nothing staged find nothing, even long ones, and a missing folder gives an empty
  // list rather than an error.
  EXPECT_TRUE(LeftStagedFiles(dir.Path(), {"c.jpg", std::string(230, 'm')}).empty());
  EXPECT_TRUE(LeftStagedFiles(dir / "missing", targets).empty());
}

}  // namespace
}  // namespace ql
