/*
 * Writes and reads the update record in exactly one spelling. FormatUpdateRecord emits the head,
 * one tab-separated line per entry in map order, and an end line with the count. ParseUpdateRecord
 * walks the text line by line and throws a TFileError at the first deviation. The strictness rests
 * on the helpers turning down every other spelling: needless escapes, lower-case hexadecimal,
 * leading zeros, "-0", wrong field counts, and names out of order or repeated.
 */
#include "job/update_record.h"

#include <limits>
#include <vector>

#include "platform/atomic_write.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace ql {

namespace {

constexpr std::string_view kHeadPrefix = "QuorvaLinde update record ";
constexpr std::string_view kFormat = "1";
constexpr std::string_view kEndPrefix = "end ";
constexpr char kHex[] = "0123456789ABCDEF";

// Plain bytes are written as they are: "!" to "~" without "%". Space, tab, LF and every byte above
// 127 are therefore always escaped.
bool IsPlain(unsigned char c) { return c > ' ' && c <= '~' && c != '%'; }

std::string EscapeName(std::string_view name) { return PercentEscape(name); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower-case digits are not the one spelling
}

// The name an escaped field stands for; nullopt unless the field is spelled exactly as
// EscapeName spells it.
std::optional<std::string> UnescapeName(std::string_view field) {
  std::string name;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto c = static_cast<unsigned char>(field[i]);
    if (c != '%') {
      if (!IsPlain(c)) return std::nullopt;
      name.push_back(field[i]);
      continue;
    }
    // Fewer than three bytes from the "%" on means no two digits follow; for example, "a%4" fails
    // here.
    if (field.size() - i < 3) return std::nullopt;
    const int high = HexValue(field[i + 1]);
    const int low = HexValue(field[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    const auto byte = static_cast<unsigned char>(high * 16 + low);
    // For example, "%41" decodes to "A", which is plain, so the field is rejected because
    // EscapeName would have written "A". "%20" stays a space.
    if (IsPlain(byte)) return std::nullopt;  // escaped without need
    name.push_back(static_cast<char>(byte));
    i += 2;
  }
  return name;
}

// A decimal number as FormatUpdateRecord writes it: "0", or digits without a leading zero, with
// a "-" in front when `allowNegative`; within int64.
std::optional<std::int64_t> ParseDecimal(std::string_view text, bool allowNegative) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) {
    if (!allowNegative) return std::nullopt;
    text.remove_prefix(1);
  }
  // At most 19 digits, which cannot overflow uint64 in the loop. A lone "0" passes, while "007"
  // and "-0" fail here.
  if (text.empty() || text.size() > 19 || (text[0] == '0' && (text.size() > 1 || negative))) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');  // 19 digits never wrap
  }
  // The negative limit is one above int64's maximum, so "-9223372036854775808" maps to int64 min,
  // which negating a positive int64 could not reach.
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  if (value > limit) return std::nullopt;
  if (negative) return value == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(value);
  return static_cast<std::int64_t>(value);
}

// Splits `line` at its tabs; nullopt unless there are exactly `count` fields.
std::optional<std::vector<std::string_view>> Fields(std::string_view line, std::size_t count) {
  std::vector<std::string_view> fields;
  for (;;) {
    const auto tab = line.find('\t');
    // With no tab, substr takes the rest of the line. An empty line therefore gives one empty
    // field.
    fields.push_back(line.substr(0, tab));
    // Stops as soon as there is one field too many, instead of splitting a line of many tabs to
    // the end.
    if (fields.size() > count) return std::nullopt;
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  if (fields.size() != count) return std::nullopt;
  return fields;
}

}  // namespace

std::string PercentEscape(std::string_view text, std::string_view alsoEscaped) {
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // A byte of alsoEscaped is escaped even though it is plain; for example, with "=" the text
    // "a=b" becomes "a%3Db".
    if (IsPlain(c) && alsoEscaped.find(ch) == std::string_view::npos) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      // High nibble, then low: a tab (0x09) becomes "%09".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

bool IsRecordableName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxRecordNameBytes && name[0] != '.' &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool IsRecordableRecipe(std::string_view recipe) {
  if (recipe.size() > kMaxRecipeBytes) return false;
  for (const char c : recipe) {
    // A byte above 127 fails one of the two tests whether char is signed or not.
    if (c < ' ' || c > '~') return false;
  }
  return true;
}

std::string FormatUpdateRecord(const TUpdateRecord& record) {
  std::string text = std::string(kHeadPrefix) + std::string(kFormat) + "\n";
  for (const auto& [name, entry] : record) {
    text += EscapeName(name) + "\t" + std::to_string(entry.Size) + "\t" + std::to_string(entry.MTimeNs) + "\t" +
            entry.Recipe + "\n";
  }
  // The count lets the parser detect lost lines even when every remaining line is well formed.
  text += std::string(kEndPrefix) + std::to_string(record.size()) + "\n";
  return text;
}

TUpdateRecord ParseUpdateRecord(std::string_view text, const std::string& path) {
  std::size_t lineNumber = 0;
  auto fail = [&](const std::string& what) -> TFileError {
    // lineNumber is captured by reference, so each message names the line just taken; 0 means none
    // was taken yet.
    return TFileError(path, lineNumber == 0 ? what : "line " + std::to_string(lineNumber) + ": " + what);
  };
  if (text.size() > kMaxRecordBytes) throw fail("larger than an update record can be");

  // Takes the next line without its LF; nullopt at the end of the text or before a last line
  // that has no LF (a record cut short).
  auto nextLine = [&]() -> std::optional<std::string_view> {
    const auto lf = text.find('\n');
    // The final line must end with LF, so a file cut inside its end line is caught as cut short.
    if (lf == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(0, lf);
    text.remove_prefix(lf + 1);
    ++lineNumber;
    return line;
  };

  const std::optional<std::string_view> head = nextLine();
  if (!head || head->substr(0, kHeadPrefix.size()) != kHeadPrefix) throw fail("not an update record");
  if (const std::string_view format = head->substr(kHeadPrefix.size()); format != kFormat) {
    const bool number = ParseDecimal(format, false).has_value();
    // Only a suffix that is itself a plain number is quoted; for example, a head ending in "2"
    // reports "(2)".
    throw fail("an update record of another format" + (number ? " (" + std::string(format) + ")" : std::string()));
  }

  TUpdateRecord record;
  for (;;) {
    const std::optional<std::string_view> line = nextLine();
    if (!line) throw TFileError(path, "cut short after line " + std::to_string(lineNumber));
    // A data line can never begin with "end ", because a name escapes its spaces and is followed
    // by a tab.
    if (line->substr(0, kEndPrefix.size()) == kEndPrefix) {
      const auto count = ParseDecimal(line->substr(kEndPrefix.size()), false);
      if (!count || static_cast<std::uint64_t>(*count) != record.size()) throw fail("the count of files is wrong");
      if (!text.empty()) throw fail("text after the end of the record");
      return record;
    }
    // The limit is checked before the line is parsed, so a listed file past the limit is never
    // stored.
    if (record.size() >= kMaxRecordEntries) throw fail("more files than an update record can list");
    const auto fields = Fields(*line, 4);
    if (!fields) throw fail("not four fields separated by tabs");
    const auto name = UnescapeName((*fields)[0]);
    if (!name || !IsRecordableName(*name)) throw fail("not a file name of the output folder");
    // Requiring a strictly greater name enforces byte order. It also rejects duplicates that the
    // map would otherwise merge without notice.
    if (!record.empty() && *name <= record.rbegin()->first) throw fail("names out of order or repeated");
    const auto size = ParseDecimal((*fields)[1], false);
    const auto mtime = ParseDecimal((*fields)[2], true);
    if (!size || !mtime) throw fail("a size or time that is not a number");
    if (!IsRecordableRecipe((*fields)[3])) throw fail("a recipe that is not printable text");
    // The names increase, so the end of the map is always the right hint.
    record.emplace_hint(record.end(), *name, TRecordEntry{std::string((*fields)[3]), *size, *mtime});
  }
}

std::optional<TUpdateRecord> ReadUpdateRecord(const std::string& path) {
  if (!PathExists(path)) return std::nullopt;
  // An empty result is reported as too large; the bytes are parsed only when a whole file within
  // the bound was read.
  const auto bytes = ReadFileBytesAtMost(path, kMaxRecordBytes);
  if (!bytes) throw TFileError(path, "larger than an update record can be");
  return ParseUpdateRecord(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path);
}

void WriteUpdateRecord(const std::string& path, const TUpdateRecord& record) {
  // The text goes to a staged file that replaces the record, so a reader sees either the old
  // record or the new one.
  WriteFileAtomic(path, FormatUpdateRecord(record), TDurability::Flushed);
}

}  // namespace ql
