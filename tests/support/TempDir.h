// A fresh temporary folder per test, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <string>

namespace telva::test {

class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

  // The character device `system` (as "/dev/full") made again under `name` in this folder
  // where the process may (as root), so that a write that wrongly replaces a device harms no
  // file of the system; the system's own path otherwise.
  std::string Device(const std::string& name, const std::string& system) const;

private:
  std::filesystem::path m_path;
};

}  // namespace telva::test
