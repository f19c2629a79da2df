// What every fuzz target starts from: a failed property ends the run, and the input bytes
// are read as a Windows-1250 text file.
#pragma once

#include "files/TextFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace telva::fuzz {

// The failed property's line goes to the log before the run ends, so that a crash report
// names it.
inline void Check(bool condition, const char* file = __builtin_FILE(),
                  int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "Property failed at %s:%d\n", file, line);
  std::abort();
}

// The lines of the input read as Windows-1250.
inline std::vector<std::string> InputLines(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  return SplitLines(Cp1250ToUtf8(bytes));
}

}  // namespace telva::fuzz
