// Fuzz target: the update record reader on arbitrary bytes. It must end every input with a record
// or a TFileError; and since it accepts only the one spelling the writer gives, a record it
// accepts must write back to exactly the bytes it was read from.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "job/update_record.h"
#include "platform/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ql::TUpdateRecord record;
  try {
    record = ql::ParseUpdateRecord(text, "fuzz/.quorvalinde-update");
  } catch (const ql::TFileError&) {
    return 0;
  }
  if (ql::FormatUpdateRecord(record) != text) std::abort();
  return 0;
}
