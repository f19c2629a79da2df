#include "tests/support/FifoReader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace telva::test {

std::future<std::string> ReadFifo(const std::string& path, std::chrono::milliseconds wait) {
  return std::async(std::launch::async, [path, wait] {
    std::string received;
    // Opened without waiting for a writer; poll then waits for one to write or to close.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return received;
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(wait.count())) == 1) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      char buffer[4096];
      for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        received.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return received;
  });
}

}  // namespace telva::test
