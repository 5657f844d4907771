/*
 * Rebuilds an ICC profile from JPEG APP2 payloads. Each payload that carries the signature is
 * slotted by its 1-based sequence number into a table sized by the first chunk's count, and the
 * slots are then joined in order. Any inconsistency rejects the whole set rather than giving a
 * partial profile.
 */
#include "imaging/icc_profile.h"

#include <cstring>

namespace ql {

namespace {

constexpr std::uint8_t kSignature[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
// 14 bytes: the 12-byte signature with its terminating zero, then the sequence number and the
// chunk count.
constexpr std::size_t kChunkHeader = sizeof kSignature + 2;

}  // namespace

std::optional<std::vector<std::uint8_t>> AssembleIccProfile(std::span<const std::span<const std::uint8_t>> app2Payloads) {
  // The chunk of each sequence number, 1 to the number of chunks.
  std::vector<std::span<const std::uint8_t>> chunks;
  std::vector<bool> seen;
  int total = 0;
  for (const std::span<const std::uint8_t> payload : app2Payloads) {
    if (payload.size() < kChunkHeader || std::memcmp(payload.data(), kSignature, sizeof kSignature) != 0) continue;
    const int sequence = payload[12];
    const int count = payload[13];
    // The first signed payload fixes the count. A later one giving another count, say 3 and then
    // 2, rejects the set.
    if (count == 0 || (total != 0 && count != total)) return std::nullopt;
    if (total == 0) {
      total = count;
      chunks.resize(static_cast<std::size_t>(count));
      seen.resize(static_cast<std::size_t>(count), false);
    }
    // A repeated sequence number rejects the set instead of overwriting the earlier chunk.
    if (sequence < 1 || sequence > total || seen[static_cast<std::size_t>(sequence - 1)]) return std::nullopt;
    seen[static_cast<std::size_t>(sequence - 1)] = true;
    chunks[static_cast<std::size_t>(sequence - 1)] = payload.subspan(kChunkHeader);
  }
  if (total == 0) return std::nullopt;
  std::vector<std::uint8_t> profile;
  for (int i = 0; i < total; ++i) {
    if (!seen[static_cast<std::size_t>(i)]) return std::nullopt;
    profile.insert(profile.end(), chunks[static_cast<std::size_t>(i)].begin(), chunks[static_cast<std::size_t>(i)].end());
  }
  if (profile.empty()) return std::nullopt;
  return profile;
}

}  // namespace ql
