/*
 * Finds a program in the folder of the running executable and puts it in the place of the current
 * process. After a success nothing following the call runs; after a failure the reason is printed
 * and an exit status comes back for main to return.
 */
#include "app/PrintingTool.h"

#include "app/BatchRun.h"
#include "files/TextFile.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace telva {

std::string SiblingExecutablePath(const std::string& name, std::string& error) {
  std::error_code code;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
  if (code) {
    error =
        "Nie można ustalić położenia programu telva-calc: " + SystemErrorReason(code.value()) + ".";
    return {};
  }
  return (self.parent_path() / name).string();
}

int ExecSiblingTool(const std::string& name, char** argv, std::FILE* err) {
  std::string error;
  const std::string path = SiblingExecutablePath(name, error);
  if (!path.empty()) {
    // Comes back only on failure, so its result needs no test. Text still in stdio buffers would
    // vanish with the replaced process, so the call belongs before any output.
    execv(path.c_str(), argv);
    error = "Wydruki PDF wykonuje program " + path +
            ", którego nie można uruchomić: " + SystemErrorReason(errno) + ".";
  }
  std::fputs((error + "\n").c_str(), err);
  std::fflush(err);
  return kExitBadInput;
}

}  // namespace telva
