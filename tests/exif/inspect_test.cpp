// quorvalinde-cli --inspect: the JSON line per file and the exit status.
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "cli/inspect.h"
#include "exif/reader_fixture.h"

namespace ql::test {
namespace {

// The exit status, each stdout line without its newline, and all of stderr as one string.
struct TInspected {
  int status;
  std::vector<std::string> lines;
  std::string err;
};

TInspected Inspect(const std::vector<std::string>& files) {
  std::ostringstream out, err;
  // A braced initialiser is evaluated left to right, so err.str() is read only after InspectFiles
  // has written to err.
  TInspected result{cli::InspectFiles(files, out, err), {}, err.str()};
  std::istringstream lines(out.str());
  // getline drops the newlines and yields no empty last line, so a file count can be compared with
  // lines.size().
  for (std::string line; std::getline(lines, line);) result.lines.push_back(line);
  return result;
}

TEST(InspectTest, OneLinePerFile) {
  TTempDir dir;
  TTiffBuilder tiff(false);
  const int exif = tiff.AddDirectory();
  tiff.Ascii(0, tagDateTime, "2005:06:07 12:34:56").Pointer(0, tagExifOffset, exif);
  tiff.Short(exif, tagExifImageWidth, 3072).Short(exif, tagExifImageLength, 2304);
  // The comment ends in a NUL, which comment_hex keeps as a trailing 00.
  const TBytes full = TJpegBuilder().Jfif().Exif(tiff).Iptc("x").Comment(std::string("Sunset\0", 7)).Scan().Get();
  const TBytes plain = TJpegBuilder().Jfif().Dqt().Dqt().Sof().Dht().Scan().Get();
  // An empty big-endian TIFF and an empty comment: the comment flag is true while comment_hex is
  // "", and date, width and height are null.
  const TBytes noDate = TJpegBuilder().Exif(TTiffBuilder(true)).Comment("").Scan().Get();
  WriteFile(dir / "full.jpg", std::string(full.begin(), full.end()));
  WriteFile(dir / "plain.jpg", std::string(plain.begin(), plain.end()));
  WriteFile(dir / "nodate.jpg", std::string(noDate.begin(), noDate.end()));
  // JPEG bytes under a .bmp name give sections 0 and no EXIF, so the name, not the content,
  // decides how a file is read.
  WriteFile(dir / "x.bmp", std::string(full.begin(), full.end()));

  const TInspected got = Inspect({dir / "full.jpg", dir / "plain.jpg", dir / "nodate.jpg", dir / "x.bmp"});
  // Unprocessed files do not change the status; only the cases in the missing-file test make it 1.
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.err, "");
  ASSERT_EQ(got.lines.size(), 4u);
  EXPECT_EQ(got.lines[0], "{\"file\":\"" + dir / "full.jpg" +
                              "\",\"processed\":true,\"exif\":true,\"jfif\":true,\"iptc\":true,\"comment\":true,"
                              "\"sections\":5,\"date\":\"2005-06-07T12:34:56\",\"width\":3072,\"height\":2304,"
                              "\"comment_hex\":\"53756e73657400\",\"orientation\":1,\"gps\":false,\"icc_profile\":null}");
  EXPECT_EQ(got.lines[1], "{\"file\":\"" + dir / "plain.jpg" +
                              "\",\"processed\":false,\"exif\":false,\"jfif\":true,\"iptc\":false,\"comment\":false,"
                              "\"sections\":5,\"date\":null,\"width\":null,\"height\":null,\"comment_hex\":null,"
                              "\"orientation\":1,\"gps\":false,\"icc_profile\":null}");
  EXPECT_EQ(got.lines[2], "{\"file\":\"" + dir / "nodate.jpg" +
                              "\",\"processed\":true,\"exif\":true,\"jfif\":false,\"iptc\":false,\"comment\":true,"
                              "\"sections\":3,\"date\":null,\"width\":null,\"height\":null,\"comment_hex\":\"\","
                              "\"orientation\":1,\"gps\":false,\"icc_profile\":null}");
  EXPECT_EQ(got.lines[3], "{\"file\":\"" + dir / "x.bmp" +
                              "\",\"processed\":false,\"exif\":false,\"jfif\":false,\"iptc\":false,\"comment\":false,"
                              "\"sections\":0,\"date\":null,\"width\":null,\"height\":null,\"comment_hex\":null,"
                              "\"orientation\":1,\"gps\":false,\"icc_profile\":null}");
}

// A phone's photograph: its orientation, its GPS position and the description of its profile.
TEST(InspectTest, OrientationGpsAndProfileOfARealPhoneFile) {
  const std::string file = DataFile("exif/jpeg-real/Apple iPhone 4.jpg");
  const TInspected got = Inspect({file});
  ASSERT_EQ(got.lines.size(), 1u);
  // The suffix ends in the closing brace, so these three fields must be the last ones on the line.
  EXPECT_NE(got.lines[0].find(",\"orientation\":1,\"gps\":true,\"icc_profile\":\"sRGB IEC61966-2.1\"}"),
            std::string::npos)
      << got.lines[0];
}

// The photos of the other formats: the date, orientation and GPS of the EXIF block each
// container holds, and the description of each container's profile.
TEST(InspectTest, DateOrientationGpsAndProfileOfEveryFormat) {
  const std::pair<const char*, const char*> cases[] = {
      {"dated.png", ",\"date\":\"2021-03-05T10:00:00\""},  {"dated.tif", ",\"date\":\"2021-03-04T10:00:00\""},
      {"dated.webp", ",\"date\":\"2021-03-03T10:00:00\""}, {"dated.heic", ",\"date\":\"2021-03-02T10:00:00\""},
      {"dated.avif", ",\"date\":\"2021-03-01T10:00:00\""}, {"adobe.png", ""},
      {"adobe.tif", ""},                                  {"adobe.webp", ""},
      {"adobe.heic", ""},                                 {"adobe.avif", ""},
  };
  for (const auto& [name, date] : cases) {
    // An empty date marks the adobe files, which carry no EXIF and expect the Adobe profile
    // description instead.
    const bool dated = *date != 0;
    const TInspected got = Inspect({DataFile(std::string("imaging/formats/") + name)});
    ASSERT_EQ(got.lines.size(), 1u);
    const std::string& line = got.lines[0];
    EXPECT_NE(line.find(dated ? ",\"processed\":true,\"exif\":true," : ",\"processed\":false,\"exif\":false,"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find(dated ? date : ",\"date\":null"), std::string::npos) << line;
    EXPECT_NE(line.find(dated ? ",\"orientation\":6,\"gps\":true,\"icc_profile\":null}"
                              : ",\"orientation\":1,\"gps\":false,\"icc_profile\":\"Wide RGB (Adobe RGB primaries)\"}"),
              std::string::npos)
        << line;
  }
}

TEST(InspectTest, FileNamesAreJsonEscaped) {
  TTempDir dir;
  // A quote, a backslash, a tab, control byte 0x01, a valid two-byte UTF-8 letter, then a lone
  // 0xFF and a lone 0xC3. The expected line escapes the first four and puts U+FFFD (EF BF BD) for
  // each invalid byte.
  const std::string name = std::string("q\"b\\s\tt\x01 \xC3\xBC \xFF\xC3.jpg");
  WriteFile(dir / name, "not a JPEG");
  const TInspected got = Inspect({dir / name});
  EXPECT_EQ(got.status, 0);
  ASSERT_EQ(got.lines.size(), 1u);
  // Only the file field is compared, up to the start of ,"processed".
  EXPECT_EQ(got.lines[0].substr(0, got.lines[0].find(",\"processed\"")),
            "{\"file\":\"" + dir.Path() + "/q\\\"b\\\\s\\u0009t\\u0001 \xC3\xBC \xEF\xBF\xBD\xEF\xBF\xBD.jpg\"");
}

TEST(InspectTest, MissingOrUnreadableFilesGiveStatusOne) {
  TTempDir dir;
  WriteFile(dir / "ok.bmp", "BM");
  // A directory named like a JPEG, which cannot be read as a file.
  ASSERT_EQ(mkdir((dir / "folder.jpg").c_str(), 0700), 0);
  const TInspected got = Inspect({dir / "missing.jpg", dir / "ok.bmp", dir / "folder.jpg"});
  // A missing file or a directory gives status 1 and a stderr message naming it. An existing .bmp
  // that is not processed adds neither, as the last check shows on its own.
  EXPECT_EQ(got.status, 1);
  ASSERT_EQ(got.lines.size(), 3u);
  for (const std::string& line : got.lines) EXPECT_NE(line.find("\"processed\":false"), std::string::npos) << line;
  EXPECT_NE(got.err.find("missing.jpg"), std::string::npos);
  EXPECT_NE(got.err.find("folder.jpg"), std::string::npos);
  EXPECT_EQ(got.err.find("ok.bmp"), std::string::npos);
  EXPECT_EQ(Inspect({dir / "ok.bmp"}).status, 0);
}

// Regular files below folder, recursively. Sorting gives a fixed order, and the output lines
// follow the input order.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(InspectTest, EveryRealFileIsInspected) {
  // The camera files, and every good and damaged file of the BMP suite the imaging tests keep.
  const std::vector<std::string> folders = {DataFile("exif/jpeg-real"), DataFile("exif/bmp"),
                                            DataFile("imaging/bmpsuite")};
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    const std::vector<std::string> files = FilesIn(folder);
    ASSERT_FALSE(files.empty());
    const TInspected got = Inspect(files);
    EXPECT_EQ(got.status, 0) << got.err;
    ASSERT_EQ(got.lines.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
      // Every .jpg in these folders must carry EXIF; the BMP files, good or damaged, must all come
      // back unprocessed and still leave status 0.
      const bool jpeg = files[i].ends_with(".jpg");
      EXPECT_NE(got.lines[i].find(jpeg ? "\"processed\":true,\"exif\":true" : "\"processed\":false"), std::string::npos)
          << got.lines[i];
    }
  }
}

}  // namespace
}  // namespace ql::test
