// The record an update run keeps in its output folder: for every file it wrote or kept there,
// what made it (its recipe) and the size and modification time the file had then. The next
// update run makes a file again only when its recipe or the file changed, and removes the files
// it no longer makes.
//
// The file is untrusted input (anyone may edit the output folder); it is read whole or not at
// all. Layout (ASCII, LF line ends):
//
//   QuorvaLinde update record 1
//   <name> TAB <size> TAB <mtime-ns> TAB <recipe>      one line per file, names in byte order
//   end <count of files>
//
// <name> is the file's name in the output folder, every byte outside "!" to "~" and every "%"
// written as "%" and two upper-case hexadecimal digits; <size> and <mtime-ns> are decimal
// (no leading zeros, a "-" only before a non-zero mtime); <recipe> is printable ASCII. Only this
// one spelling of a record is accepted, so reading and writing back gives the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ql {

// The record's name in the output folder; hidden, so no listing takes it for a picture.
inline constexpr std::string_view kUpdateRecordName = ".quorvalinde-update";

// Bounds of a record that is read: a gallery of the largest image table lists about 40 000
// files (copies, thumbnails, image pages, index pages).
inline constexpr std::size_t kMaxRecordBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxRecordEntries = 200000;
inline constexpr std::size_t kMaxRecordNameBytes = 255;
inline constexpr std::size_t kMaxRecipeBytes = 16384;

struct TRecordEntry {
  std::string Recipe;        // what made the file; see job/output_recipe.h
  std::int64_t Size = 0;     // the file's size when it was written or last found up to date
  std::int64_t MTimeNs = 0;  // its modification time then, in nanoseconds since 1970
  bool operator==(const TRecordEntry&) const = default;
};

// The files of a record by their names in the output folder.
using TUpdateRecord = std::map<std::string, TRecordEntry>;

// Whether `name` may be listed: a plain name in the output folder (not empty, no "/", no NUL,
// not hidden, so never "." or ".." nor a record or staged file), at most kMaxRecordNameBytes.
bool IsRecordableName(std::string_view name);

// Whether `recipe` may be listed: printable ASCII (space to "~"), at most kMaxRecipeBytes.
bool IsRecordableRecipe(std::string_view recipe);

// The text of `record`. Every name and recipe must be recordable.
std::string FormatUpdateRecord(const TUpdateRecord& record);

// The record `text` holds. Raises TFileError naming `path` and what is wrong (another format
// version, a malformed or truncated line) when the text is not a whole record.
TUpdateRecord ParseUpdateRecord(std::string_view text, const std::string& path);

// The record of the file `path`; nullopt when there is no entry of that name. Raises TFileError
// naming the file and the cause when it cannot be read or is not a record.
std::optional<TUpdateRecord> ReadUpdateRecord(const std::string& path);

// Writes `record` to `path` through a staged, flushed file. Raises TFileError.
void WriteUpdateRecord(const std::string& path, const TUpdateRecord& record);

// `text` with every byte outside "!" to "~", every "%" and every byte of `alsoEscaped` written as
// "%XX" (upper-case hexadecimal): one field without blanks, tabs or line breaks, and different
// texts never spell the same.
std::string PercentEscape(std::string_view text, std::string_view alsoEscaped = {});

}  // namespace ql
