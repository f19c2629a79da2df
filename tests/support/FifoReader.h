// A reader at the other end of a FIFO that a test writes into.
#pragma once

#include <chrono>
#include <future>
#include <string>

namespace telva::test {

// Reads, on a thread of its own, everything writers put into the FIFO `path` until the last
// one closes it. It gives up with what it has when no writer comes within `wait` (as when the
// FIFO was replaced by a file), so that a test fails instead of waiting for ever.
std::future<std::string> ReadFifo(const std::string& path,
                                  std::chrono::milliseconds wait = std::chrono::seconds(20));

}  // namespace telva::test
