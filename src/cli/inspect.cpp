/*
 * Prints one JSON line per named file, saying what the metadata reader found in it. InspectFiles
 * uses one TimgData reader for all the files. It checks each file's readability first and reports
 * a problem on `err` with status 1, yet still runs ReadPhotoMetadata and prints that file's line.
 * The helpers turn text, bytes, dates and numbers into JSON values, with zero read as "absent" and
 * printed as null.
 */
#include "cli/inspect.h"

#include <cstdio>
#include <fstream>

#include "exif/img_data.h"
#include "imaging/colour_transform.h"
#include "imaging/photo_metadata.h"
#include "platform/date_time.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace ql::cli {

namespace {

// A JSON string: quotes, backslashes and control characters escaped, UTF-8 kept, and every
// byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t pos = 0; pos < text.size();) {
    const TChar c = CharAt(text, pos);
    const auto byte = static_cast<unsigned char>(text[pos]);
    // A character of length 1 whose byte is 0x80 or above is the case that is replaced by U+FFFD.
    if (c.Length == 1 && byte >= 0x80) {
      AppendUtf8(out, U'\uFFFD');
    } else if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out.append(text.substr(pos, c.Length));
    }
    pos += c.Length;
  }
  return out + "\"";
}

// Writes two lowercase digits per byte, high half first, so 0xA5 gives "a5". The comment bytes are
// printed this way whatever their encoding.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string DateText(TDateTime value) {
  // A zero TDateTime means the reader found no date, and it is written as JSON null.
  if (value == 0) return "null";
  const TDateTimeParts p = DecodeDateTime(value);
  char text[40];
  std::snprintf(text, sizeof text, "\"%04d-%02d-%02dT%02d:%02d:%02d\"", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                p.Second);
  return text;
}

// A real value of zero cannot be told apart from a missing one here; both print null.
std::string NumberOrNull(std::int32_t value) { return value == 0 ? "null" : std::to_string(value); }

const char* Bool(bool value) { return value ? "true" : "false"; }

// Empty when the file can be read, else why not.
std::string ReadProblem(const std::string& path) {
  // The checks run from broadest to narrowest, so a missing path is reported as missing rather
  // than as unopenable.
  if (!PathExists(path)) return "No such file or directory";
  if (!RegularFileExists(path)) return "not a regular file";
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot be opened for reading";
  return {};
}

}  // namespace

int InspectFiles(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  TimgData reader(0);
  int status = 0;
  for (const std::string& file : files) {
    // A problem does not skip the file; its line is still printed, so every named file gets
    // exactly one JSON line.
    const std::string problem = ReadProblem(file);
    if (!problem.empty()) {
      err << "quorvalinde-cli: " << file << ": " << problem << '\n';
      status = 1;
    }
    std::vector<std::uint8_t> profile;
    const bool processed = ReadPhotoMetadata(file, reader, &profile);
    // ImageInfo may be null; its fields then fall back to 0, which prints as null, and the
    // orientation falls back to 1.
    const TImageInfo* info = reader.ImageInfo.get();
    const std::string description = profile.empty() ? std::string() : ProfileDescription(profile);
    out << "{\"file\":" << JsonString(file) << ",\"processed\":" << Bool(processed)
        << ",\"exif\":" << Bool(reader.HasEXIF()) << ",\"jfif\":" << Bool(reader.JfifSection != nullptr)
        << ",\"iptc\":" << Bool(reader.HasIPTC()) << ",\"comment\":" << Bool(reader.HasComment())
        << ",\"sections\":" << reader.SectionsRead << ",\"date\":" << DateText(info ? info->GetImgDateTime() : 0)
        << ",\"width\":" << NumberOrNull(info ? info->Width : 0) << ",\"height\":" << NumberOrNull(info ? info->Height : 0)
        << ",\"comment_hex\":" << (reader.HasComment() ? "\"" + Hex(reader.GetCommentStr()) + "\"" : "null")
        << ",\"orientation\":" << (info ? info->Orientation : 1) << ",\"gps\":" << Bool(info && info->HasGps())
        << ",\"icc_profile\":" << (profile.empty() ? "null" : JsonString(description)) << "}\n";
  }
  // The status is 1 when any file had a read problem; a false "processed" alone leaves it at 0.
  return status;
}

}  // namespace ql::cli
