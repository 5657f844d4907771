// The ICC colour profile embedded in a JPEG: APP2 sections that begin with "ICC_PROFILE\0",
// each holding one chunk of the profile (ICC.1:2010, annex B.4).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ql {

// The profile put together from the payloads of a file's APP2 sections, in the order of their
// sequence numbers. Each chunk: "ICC_PROFILE\0" (12 bytes), its sequence number (1 byte, from
// 1), the number of chunks (1 byte), then its part of the profile. APP2 sections of other kinds
// are passed over. A set that is broken or incomplete (chunks that disagree on their number, a
// sequence number of 0, beyond the number or given twice, one missing) or that holds no byte
// gives no profile.
std::optional<std::vector<std::uint8_t>> AssembleIccProfile(std::span<const std::span<const std::uint8_t>> app2Payloads);

}  // namespace ql
