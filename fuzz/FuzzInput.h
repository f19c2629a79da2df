// What every fuzz target starts from: a failed property ends the run, and the input bytes
// are read as a Windows-1250 text file.
#pragma once

#include "files/TextFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace telva::fuzz {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

// The lines of the input read as Windows-1250; false when the bytes do not convert.
inline bool InputLines(const std::uint8_t* data, std::size_t size,
                       std::vector<std::string>& lines) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string utf8;
  if (!Cp1250ToUtf8(bytes, utf8)) return false;
  lines = SplitLines(utf8);
  return true;
}

}  // namespace telva::fuzz
