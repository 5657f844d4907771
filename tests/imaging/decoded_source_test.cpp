// The decoded sources of a run: pixels decoded ahead on the worker are those of a decoding on
// the spot, are taken only for the file they came from and only while it is unchanged, and a
// file that cannot be decoded leaves nothing.
#include "imaging/decoded_source.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "imaging/jpeg_codec.h"
#include "imaging/test_images.h"
#include "support/temp_dir.h"

namespace ql {
namespace {

using test::MakeBitmap;
using test::PixelBytes;
using test::TRgb;

TBitmap Picture(int w, int h, int shift) {
  return MakeBitmap(w, h, [=](int x, int y) {
    return TRgb{static_cast<std::uint8_t>(x * 9 + shift), static_cast<std::uint8_t>(y * 5), 77};
  });
}

void WriteJpeg(const std::string& path, const TBitmap& b) {
  const std::vector<std::uint8_t> bytes = EncodeJpeg(b, 90);
  test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

TEST(DecodedSource, PixelsDecodedAheadAreTakenOnlyForTheirUnchangedFile) {
  test::TTempDir dir;
  const std::string p = dir / "p.jpg", q = dir / "q.JPG", bad = dir / "bad.jpg", none = dir / "none.jpg";
  WriteJpeg(p, Picture(33, 21, 0));
  WriteJpeg(q, Picture(33, 21, 40));
  test::WriteFile(bad, "not a JPEG");
  TBitmap expectedP, expectedQ;
  LoadSourcePixels(p, expectedP);
  LoadSourcePixels(q, expectedQ);

  struct TCase {
    const char* What;
    std::vector<std::string> Ahead;  // decoded ahead in this order, then taken
    std::string Find;
    const TBitmap* Expected;  // nullptr: nothing found
  };
  const TCase cases[] = {
      {"decoded ahead", {p}, p, &expectedP},
      {"another file asked for", {p}, q, nullptr},
      {"the later of two", {p, q}, q, &expectedQ},
      {"the earlier of two is dropped", {p, q}, p, nullptr},
      {"an undecodable file", {bad}, bad, nullptr},
      {"a missing file", {none}, none, nullptr},
  };
  for (const TCase& c : cases) {
    TDecodedSource decoded;
    for (const std::string& path : c.Ahead) decoded.DecodeAhead(path);
    decoded.TakeAhead();
    const TBitmap* found = decoded.Find(c.Find);
    if (c.Expected == nullptr) {
      EXPECT_EQ(found, nullptr) << c.What;
    } else {
      ASSERT_NE(found, nullptr) << c.What;
      EXPECT_EQ(PixelBytes(*found), PixelBytes(*c.Expected)) << c.What;
    }
  }
}

TEST(DecodedSource, AFileChangedAfterItWasDecodedAheadIsNotTaken) {
  test::TTempDir dir;
  const std::string p = dir / "p.jpg";
  WriteJpeg(p, Picture(20, 20, 0));
  TDecodedSource decoded;
  decoded.DecodeAhead(p);
  decoded.TakeAhead();
  ASSERT_NE(decoded.Find(p), nullptr);
  WriteJpeg(p, Picture(20, 20, 1));
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
  EXPECT_EQ(decoded.Find(p), nullptr);

  // Taking again when nothing was decoded ahead keeps what is kept; Finish drops it.
  const TBitmap& kept = decoded.Keep(p, *FileStampOf(p), Picture(2, 2, 0));
  decoded.TakeAhead();
  EXPECT_EQ(decoded.Find(p), &kept);
  decoded.DecodeAhead(p);
  decoded.Finish();
  EXPECT_EQ(decoded.Find(p), nullptr);
  decoded.TakeAhead();
  EXPECT_EQ(decoded.Find(p), nullptr);
}

}  // namespace
}  // namespace ql
