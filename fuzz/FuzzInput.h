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

// The lines of the input read as Windows-1250.
inline std::vector<std::string> InputLines(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  return SplitLines(Cp1250ToUtf8(bytes));
}

}  // namespace telva::fuzz
