// Threads kept for the length of a calculation run, for work that comes in every pass and is
// too short for threads started anew each time (the friction factors of a pass). The calling
// thread takes chunks too, so a worker that wakes late costs nothing but its share, and the
// work is done exactly as one loop over all items would do it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace telva {

class WorkerPool {
public:
  // Up to `workers` threads besides the caller's, started on first use; 0: all on the caller.
  explicit WorkerPool(std::size_t workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The cores this process may run on (at least 1).
  static std::size_t Cores();
  // The pool's size for this machine: a few cores, never more than it has.
  static std::size_t DefaultWorkers();

  // Calls work(begin, end) over [0, count) in chunks of `chunk` items, each chunk once, on
  // the caller and the workers; returns when every chunk is done. Without workers, or with
  // no more than one chunk, the caller takes [0, count) at once.
  template <typename Work>
  void ForChunks(std::size_t count, std::size_t chunk, const Work& work) {
    Run(count, chunk, &work, [](const void* w, std::size_t begin, std::size_t end) {
      (*static_cast<const Work*>(w))(begin, end);
    });
  }

private:
  using Call = void (*)(const void*, std::size_t, std::size_t);
  void Run(std::size_t count, std::size_t chunk, const void* work, Call call);
  // Takes chunks of the current job while it has any.
  void TakeChunks();
  void Serve();

  std::size_t m_workers;
  std::vector<std::thread> m_threads;
  std::atomic<std::uint32_t> m_generation{0};  // of the last job; what the workers wait on
  std::atomic<std::size_t> m_done{0};          // items of the current job finished
  std::atomic<bool> m_stop{false};
  // The current job and its next chunk, taken under the lock: a chunk is always taken from
  // the job whose data are read with it, and a job ends only when all its chunks are done.
  std::mutex m_lock;
  const void* m_work = nullptr;
  Call m_call = nullptr;
  std::size_t m_count = 0;
  std::size_t m_chunk = 1;
  std::size_t m_next = 0;
};

}  // namespace telva
