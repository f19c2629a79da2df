// Helpers for table-driven tests: cases named and printed by their labels, and a file's bytes.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

namespace telva::test {

// Test names from the cases' labels (or names).
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  if constexpr (requires { param.param.label; }) {
    return param.param.label;
  } else {
    return param.param.name;
  }
}

// The whole content of a file, byte for byte ("" when it cannot be read).
inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace telva::test

namespace telva {

// Cases print as their labels.
template <typename Case>
requires requires(const Case& c) { c.label; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

}  // namespace telva
