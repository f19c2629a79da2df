#include "app/PrintingTool.h"

#include "app/BatchRun.h"
#include "files/TextFile.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace telva {

std::string SiblingExecutablePath(const std::string& name, std::string& error) {
  // readlink does not say whether the path was cut: a buffer it did not fill holds it whole.
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) {
      error = "Nie można ustalić położenia programu telva-calc: " + SystemErrorReason(errno) + ".";
      return {};
    }
    const auto length = static_cast<std::size_t>(n);
    if (length < buffer.size()) {
      std::string self(buffer.data(), length);
      const std::size_t slash = self.rfind('/');
      if (slash == std::string::npos) {
        error = "Nie można ustalić położenia programu telva-calc: " + self + ".";
        return {};
      }
      return self.substr(0, slash + 1) + name;
    }
    buffer.resize(buffer.size() * 2);
  }
}

int ExecSiblingTool(const std::string& name, char** argv, std::FILE* err) {
  std::string error;
  const std::string path = SiblingExecutablePath(name, error);
  if (!path.empty()) {
    execv(path.c_str(), argv);
    error = "Wydruki PDF wykonuje program " + path +
            ", którego nie można uruchomić: " + SystemErrorReason(errno) + ".";
  }
  std::fputs((error + "\n").c_str(), err);
  std::fflush(err);
  return kExitBadInput;
}

}  // namespace telva
