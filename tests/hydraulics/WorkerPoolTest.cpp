#include "hydraulics/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace telva {
namespace {

// Every item of every job is worked on exactly once, whatever the sizes of the jobs and of
// their chunks, job after job as a run's passes give them (the workers wake late or are still
// busy), and with no workers at all.
TEST(WorkerPool, EveryItemOnceInEveryJob) {
  struct Case {
    std::size_t workers;
    std::size_t count;
    std::size_t chunk;
  };
  const Case cases[] = {{3, 0, 16},     {3, 1, 16},   {3, 16, 16},  {3, 17, 16}, {3, 1000, 7},
                        {3, 4097, 256}, {1, 999, 10}, {0, 500, 10}, {8, 300, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.workers) + " workers, " + std::to_string(c.count) + " items by " +
                 std::to_string(c.chunk));
    WorkerPool pool(c.workers);
    std::vector<std::atomic<int>> seen(c.count);
    for (int job = 1; job <= 200; ++job) {
      pool.ForChunks(c.count, c.chunk, [&](std::size_t begin, std::size_t end) {
        EXPECT_LT(begin, end);
        EXPECT_LE(end, c.count);
        if (c.workers > 0) {
          EXPECT_LE(end - begin, c.chunk);
        }
        for (std::size_t i = begin; i < end; ++i) seen[i].fetch_add(1);
      });
      for (std::size_t i = 0; i < c.count; ++i) {
        ASSERT_EQ(seen[i].load(), job) << "item " << i;
      }
    }
  }
}

}  // namespace
}  // namespace telva
