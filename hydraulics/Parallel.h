// The large loops over every segment that a run makes once (its results' texts, their CSV
// lines), split over the processor's cores: each part computes exactly what the whole loop
// would for its items. Starting the threads costs tens of microseconds, too much for the
// work of a single pass: the passes keep a WorkerPool of their own.
#pragma once

#include "hydraulics/WorkerPool.h"

#include <algorithm>
#include <cstddef>

namespace telva {

// Items a part takes at least: below that a thread costs more than it saves.
inline constexpr std::size_t kParallelGrain = 1024;
// Parts at most, whatever the number of cores.
inline constexpr std::size_t kMaxParallelParts = 8;

// Calls work(begin, end) over [0, count) in contiguous parts of at least `grain` items, one
// part a core, on threads started for the call and the calling thread. Returns when every
// part is done.
template <typename Work>
void ForParts(std::size_t count, const Work& work, std::size_t grain = kParallelGrain) {
  const std::size_t parts =
      std::min({WorkerPool::Cores(), kMaxParallelParts, count / std::max<std::size_t>(grain, 1)});
  if (parts <= 1) {
    if (count > 0) work(std::size_t{0}, count);
    return;
  }
  WorkerPool workers(parts - 1);
  workers.ForChunks(count, (count + parts - 1) / parts, work);
}

}  // namespace telva
