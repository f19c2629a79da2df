// The large loops over every segment that a run makes once (its results' texts, their CSV
// lines), split over the processor's cores: each part computes exactly what the whole loop
// would for its items. Starting the threads costs tens of microseconds, too much for the
// work of a single pass.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace telva {

// Items a part takes at least: below that a thread costs more than it saves.
inline constexpr std::size_t kParallelGrain = 1024;
// Parts at most, whatever the number of cores.
inline constexpr std::size_t kMaxParallelParts = 8;

// Calls work(begin, end) over [0, count) in contiguous parts of at least `grain` items, one
// part a core; the calling thread takes the first part. Returns when every part is done.
template <typename Work>
void ForParts(std::size_t count, const Work& work, std::size_t grain = kParallelGrain) {
  const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
  const std::size_t parts =
      std::min({cores, kMaxParallelParts, count / std::max<std::size_t>(grain, 1)});
  if (parts <= 1) {
    if (count > 0) work(std::size_t{0}, count);
    return;
  }
  const std::size_t size = (count + parts - 1) / parts;
  std::vector<std::jthread> threads;
  threads.reserve(parts - 1);
  for (std::size_t begin = size; begin < count; begin += size)
    threads.emplace_back([&work, begin, end = std::min(count, begin + size)] { work(begin, end); });
  work(std::size_t{0}, size);
}

}  // namespace telva
