/*
 * Makes a uniquely named folder under the system's temporary path and deletes it with the object.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include <sys/stat.h>

namespace telva::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "telva-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // Taken only now, as mkdtemp writes the unique name over the X's in pattern.
  m_path = pattern;
}

TempDir::~TempDir() {
  // With an error code a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::Device(const std::string& name, const std::string& system) const {
  struct stat info {};
  const std::string path = (m_path / name).string();
  if (::stat(system.c_str(), &info) == 0 && S_ISCHR(info.st_mode) &&
      ::mknod(path.c_str(), S_IFCHR | 0666, info.st_rdev) == 0)
    return path;
  return system;
}

}  // namespace telva::test
