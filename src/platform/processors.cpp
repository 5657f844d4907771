/*
 * Counts the processors in this process's affinity mask, falling back to hardware concurrency and
 * then to 1.
 */
#include "platform/processors.h"

#include <sched.h>

#include <thread>

namespace ql {

int ProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

}  // namespace ql
