// The update record: its one spelling, what it refuses as a whole, and reading it from a file.
#include "job/update_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <limits>

#include "platform/errors.h"
#include "support/temp_dir.h"

namespace ql {
namespace {

using test::TTempDir;
using test::WriteFile;

// The first line of every record: version 1, ending in LF, 28 bytes long.
const std::string kHead = "QuorvaLinde update record 1\n";

TEST(UpdateRecord, WritesItsOneSpellingAndReadsItBack) {
  // Each entry holds a recipe, a size and a time; the entries cover a name that needs escapes, an
  // empty recipe, and both 64-bit extremes.
  const TUpdateRecord record = {
      {"photo 1.jpg", {"quorvalinde=1.22 source=Photo%201.JPG", 73418, 1700000000123456789}},
      {std::string("Gr\xFC\xDF" "e%\t.jpg"), {"", 0, -1}},
      {"img1.htm", {"page", std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}},
  };
  const std::string text = FormatUpdateRecord(record);
  // Lines come out in byte order of the names and as name, size, time, recipe. A space, '%', tab
  // or byte above ASCII in a name becomes %XX in upper-case hexadecimal. The recipe is written as
  // it is, so an empty recipe leaves the line ending in a tab. The end line carries the count, 3.
  EXPECT_EQ(text, kHead +
                      "Gr%FC%DFe%25%09.jpg\t0\t-1\t\n"
                      "img1.htm\t9223372036854775807\t-9223372036854775808\tpage\n"
                      "photo%201.jpg\t73418\t1700000000123456789\tquorvalinde=1.22 source=Photo%201.JPG\n"
                      "end 3\n");
  // Parsing the text gives back an equal record, extremes included.
  EXPECT_EQ(ParseUpdateRecord(text, "r"), record);
  // A record with no entries also survives formatting and parsing.
  EXPECT_TRUE(ParseUpdateRecord(FormatUpdateRecord({}), "r").empty());
}

// Anything but a whole record in its one spelling is refused as a whole, naming the file and
// what is wrong.
TEST(UpdateRecord, RefusesAnythingButAWholeRecord) {
  const std::string entry = "a.jpg\t1\t2\tx\n";
  // Rules for names: a name is non-empty, does not start with a dot, has no slash or NUL, uses
  // escapes only where needed and in upper-case hex, fits kMaxRecordNameBytes, and names strictly
  // rise. Size and time are decimal with no leading zeros and must fit in 64 bits, with no minus
  // on a size and no -0. A recipe is printable ASCII within kMaxRecipeBytes.
  const struct {
    const char* Case;
    std::string Text;
    const char* Reason;
  } cases[] = {
      {"empty file", "", "not an update record"},
      {"another file", "[QuorvaLinde]\n", "not an update record"},
      {"another format", "QuorvaLinde update record 2\nend 0\n", "another format (2)"},
      {"head cut short", "QuorvaLinde update record 1", "not an update record"},
      {"no end line", kHead + entry, "cut short after line 2"},
      {"last line without its LF", kHead + entry + "end 1", "cut short after line 2"},
      {"wrong count", kHead + entry + "end 2\n", "line 3: the count of files is wrong"},
      {"count with a leading zero", kHead + entry + "end 01\n", "count of files is wrong"},
      {"text after the end", kHead + entry + "end 1\nb.jpg\t1\t2\tx\n", "text after the end"},
      {"three fields", kHead + "a.jpg\t1\t2\nend 1\n", "line 2: not four fields"},
      {"five fields", kHead + "a.jpg\t1\t2\tx\ty\nend 1\n", "not four fields"},
      {"CR LF line ends", std::string("QuorvaLinde update record 1\r\nend 0\r\n"), "another format"},
      {"a name with a folder", kHead + "..%2Fetc%2Fpasswd\t1\t2\tx\nend 1\n", "not a file name"},
      {"a parent folder", kHead + "..\t1\t2\tx\nend 1\n", "not a file name"},
      {"a hidden name", kHead + ".quorvalinde-update\t1\t2\tx\nend 1\n", "not a file name"},
      {"an empty name", kHead + "\t1\t2\tx\nend 1\n", "not a file name"},
      {"a NUL byte", kHead + "a%00b\t1\t2\tx\nend 1\n", "not a file name"},
      {"a byte escaped without need", kHead + "%41.jpg\t1\t2\tx\nend 1\n", "not a file name"},
      {"lower-case hexadecimal", kHead + "a%2f\t1\t2\tx\nend 1\n", "not a file name"},
      {"an escape cut short", kHead + "a%2\t1\t2\tx\nend 1\n", "not a file name"},
      {"a space unescaped", kHead + "a b\t1\t2\tx\nend 1\n", "not a file name"},
      {"names out of order", kHead + "b.jpg\t1\t2\tx\n" + entry + "end 2\n", "line 3: names out of order"},
      {"a name twice", kHead + entry + entry + "end 2\n", "names out of order or repeated"},
      {"a negative size", kHead + "a.jpg\t-1\t2\tx\nend 1\n", "not a number"},
      {"a size with a leading zero", kHead + "a.jpg\t01\t2\tx\nend 1\n", "not a number"},
      {"a size beyond 64 bits", kHead + "a.jpg\t9223372036854775808\t2\tx\nend 1\n", "not a number"},
      {"a time of -0", kHead + "a.jpg\t1\t-0\tx\nend 1\n", "not a number"},
      {"a time below 64 bits", kHead + "a.jpg\t1\t-9223372036854775809\tx\nend 1\n", "not a number"},
      {"an empty time", kHead + "a.jpg\t1\t\tx\nend 1\n", "not a number"},
      {"a recipe with a control byte", kHead + "a.jpg\t1\t2\tx\ry\nend 1\n", "not printable"},
      {"a recipe with a UTF-8 byte", kHead + "a.jpg\t1\t2\t\xC3\xA4\nend 1\n", "not printable"},
      {"a recipe too long", kHead + "a.jpg\t1\t2\t" + std::string(kMaxRecipeBytes + 1, 'x') + "\nend 1\n",
       "not printable"},
      {"a name too long", kHead + std::string(kMaxRecordNameBytes + 1, 'n') + "\t1\t2\tx\nend 1\n", "not a file name"},
  };
  // Each case must throw TFileError naming the path that was passed in; any parse that returns
  // counts as a failure, whatever it returns.
  for (const auto& c : cases) {
    try {
      ParseUpdateRecord(c.Text, "out/.quorvalinde-update");
      ADD_FAILURE() << c.Case << ": accepted";
    } catch (const TFileError& e) {
      EXPECT_EQ(e.File(), "out/.quorvalinde-update") << c.Case;
      EXPECT_NE(e.Reason().find(c.Reason), std::string::npos) << c.Case << ": " << e.Reason();
    }
  }
}

// A missing file gives nullopt; any other failure to read a whole record throws.
TEST(UpdateRecord, ReadsAFileOrTellsWhyItCannot) {
  TTempDir dir;
  EXPECT_EQ(ReadUpdateRecord(dir / "none"), std::nullopt);
  const TUpdateRecord record = {{"a.jpg", {"x", 1, 2}}};
  WriteUpdateRecord(dir / "record", record);
  // Writing and reading use the same format, so the record comes back equal.
  EXPECT_EQ(ReadUpdateRecord(dir / "record"), record);

  mkdir((dir / "folder").c_str(), 0755);
  EXPECT_THROW(ReadUpdateRecord(dir / "folder"), TFileError);
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  EXPECT_THROW(ReadUpdateRecord(dir / "fifo"), TFileError);  // refused, never waited on
  // A sparse file beyond the bound is refused before it is read.
  const int fd = open((dir / "huge").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // ftruncate sets the size to one byte over kMaxRecordBytes without writing any data, so the
  // refusal can come only from the size.
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kMaxRecordBytes) + 1), 0);
  close(fd);
  try {
    ReadUpdateRecord(dir / "huge");
    ADD_FAILURE() << "accepted";
  } catch (const TFileError& e) {
    // The reason must match this exact text, not just contain it.
    EXPECT_EQ(e.Reason(), "larger than an update record can be");
  }
  // The head is 28 bytes and the entry a.jpg\t1\t2\tx\n is 12, so the first 40 bytes stop just
  // before the end line.
  WriteFile(dir / "truncated", FormatUpdateRecord(record).substr(0, 40));
  EXPECT_THROW(ReadUpdateRecord(dir / "truncated"), TFileError);
}

}  // namespace
}  // namespace ql
