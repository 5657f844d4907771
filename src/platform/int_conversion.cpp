/*
 * Converts text to 32-bit integers in two ways. LeadingInt reads a leading integer the way the
 * size fields do: it stops at the first character that is not a digit, clamps to the int32 range
 * and never fails. StrictInt accepts only a whole text made of an optional sign and then decimal
 * digits, or a hexadecimal number after '$', 'x', 'X' or "0x". It answers nullopt for anything
 * else and for an overflow. Both skip leading spaces and tabs only.
 */
#include "platform/int_conversion.h"

#include <limits>

namespace ql {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit in either case, or -1 so that StrictInt can reject the
// character.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::int32_t LeadingInt(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  std::int64_t value = 0;
  // The magnitude is capped at 2^31, one past INT32_MAX, so "-2147483648" still yields the minimum
  // and the 64-bit value cannot overflow however many digits follow.
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
    value = value * 10 + (text[pos] - '0');
    if (value > kLimit) value = kLimit;
  }
  if (negative) return static_cast<std::int32_t>(-value);
  // A positive text at the cap, such as "9999999999", clamps to 2147483647; a text with no digits
  // gives 0.
  return static_cast<std::int32_t>(value == kLimit ? kLimit - 1 : value);
}

std::optional<std::int32_t> StrictInt(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';

  bool hex = false;
  if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
    hex = true;
    ++pos;
  } else if (text.size() - pos >= 2 && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
    hex = true;
    pos += 2;
  }
  // A text that is empty, only a sign, or only a prefix is not a number.
  if (pos == text.size()) return std::nullopt;

  std::uint64_t value = 0;
  if (hex) {
    for (; pos < text.size(); ++pos) {
      const int digit = HexValue(text[pos]);
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(digit);
      if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    // A hexadecimal text names the 32 bits themselves, so "$FFFFFFFF" is -1 and a minus sign
    // negates those bits in two's complement ("-$1" is -1, "-$FFFFFFFF" is 1).
    const std::int64_t bits = static_cast<std::int64_t>(value);
    const std::int64_t signedBits = negative ? -bits : bits;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(signedBits & 0xFFFFFFFF));
  }

  for (; pos < text.size(); ++pos) {
    if (!IsDigit(text[pos])) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(text[pos] - '0');
    // 2^31 is let through here so that "-2147483648" converts; the positive case is refused below.
    if (value > (std::uint64_t{1} << 31)) return std::nullopt;
  }
  if (negative) return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
  if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace ql
