// How many processors this process may run on.
#pragma once

namespace ql {

// The processors of this process's affinity mask (what `taskset` allows), or else the online
// processors; at least 1.
int ProcessorCount();

}  // namespace ql
