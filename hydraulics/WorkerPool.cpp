/*
 * Shares one job at a time, an index range cut into chunks, between the caller and threads that
 * stay alive from job to job. Run publishes the job under m_lock and raises m_generation, which
 * brings the workers from Serve into TakeChunks, where the caller draws chunks too. Run returns
 * once m_done reaches the item count, so the work object need only live until then. The fields
 * hold a single job, so Run must not be entered again while one is under way.
 */
#include "hydraulics/WorkerPool.h"

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#endif

namespace telva {

namespace {

// How long a worker keeps looking for the next job before it sleeps: about the time a
// thread takes to wake.
constexpr int kSpins = 4000;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

WorkerPool::WorkerPool(std::size_t workers) : m_workers(workers) {}

WorkerPool::~WorkerPool() {
  if (m_threads.empty()) return;
  // Set before the generation rises: a woken worker reads m_stop next, and if it found false it
  // would go back to waiting and the joins would never end.
  m_stop.store(true);
  m_generation.fetch_add(1, std::memory_order_release);
  m_generation.notify_all();
  for (std::thread& t : m_threads) t.join();
}

std::size_t WorkerPool::Cores() {
  std::size_t cores = std::thread::hardware_concurrency();
#if defined(__linux__)
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    cores = static_cast<std::size_t>(CPU_COUNT(&allowed));
#endif
  return std::max<std::size_t>(cores, 1);
}

std::size_t WorkerPool::DefaultWorkers() {
  const std::size_t cores = Cores();
  // One core is left for the caller: 8 cores give min(7, 3) = 3 workers, 2 give 1, and a single
  // core gives 0.
  return cores > 1 ? std::min<std::size_t>(cores - 1, 3) : 0;
}

void WorkerPool::Run(std::size_t count, std::size_t chunk, const void* work, Call call) {
  chunk = std::max<std::size_t>(chunk, 1);
  if (m_workers == 0 || count <= chunk) {
    if (count > 0) call(work, 0, count);
    return;
  }
  if (m_threads.empty()) {
    for (std::size_t w = 0; w < m_workers; ++w) m_threads.emplace_back([this] { Serve(); });
  }
  {
    // A worker still looping from the previous job may ask for a chunk right now. Under the lock
    // it sees either that job used up or this one whole, never a mixture.
    const std::lock_guard<std::mutex> lock(m_lock);
    m_work = work;
    m_call = call;
    m_count = count;
    m_chunk = chunk;
    m_next = 0;
    m_done.store(0, std::memory_order_relaxed);
  }
  m_generation.fetch_add(1, std::memory_order_release);
  m_generation.notify_all();
  TakeChunks();
  // The chunks the workers took are being worked on by threads that are awake; on a machine
  // with fewer cores than threads one of them may wait for this one's core.
  for (int spin = 0; m_done.load(std::memory_order_acquire) < count; ++spin) {
    if (spin < kSpins) {
      Pause();
    } else {
      std::this_thread::yield();
    }
  }
}

void WorkerPool::TakeChunks() {
  for (;;) {
    const void* work = nullptr;
    Call call = nullptr;
    std::size_t begin = 0;
    std::size_t end = 0;
    {
      const std::lock_guard<std::mutex> lock(m_lock);
      if (m_next >= m_count) return;
      work = m_work;
      call = m_call;
      begin = m_next;
      end = std::min(m_count, begin + m_chunk);
      m_next = end;
    }
    call(work, begin, end);
    // Counted only after the call returns; the release pairs with the acquire load in Run, so the
    // caller sees what the chunks wrote.
    m_done.fetch_add(end - begin, std::memory_order_release);
  }
}

void WorkerPool::Serve() {
  std::uint32_t seen = 0;
  for (;;) {
    std::uint32_t generation = m_generation.load(std::memory_order_acquire);
    for (int spin = 0; generation == seen && spin < kSpins; ++spin) {
      Pause();
      generation = m_generation.load(std::memory_order_acquire);
    }
    if (generation == seen) {
      m_generation.wait(seen, std::memory_order_acquire);
      continue;
    }
    // A worker that slept through several jobs takes up only the latest; the earlier ones were
    // finished without it.
    seen = generation;
    if (m_stop.load()) return;
    TakeChunks();
  }
}

}  // namespace telva
