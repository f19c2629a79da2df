/*
 * Creates the folder with mkdtemp, which writes the final name over the X's of the pattern, and
 * deletes it without throwing.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace telva::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "telva-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

}  // namespace telva::test
