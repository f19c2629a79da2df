// Small documents built row by row for the model tests.
#pragma once

#include "model/Document.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace telva::test {

// Sets the rows of a grid from lists of texts for columns 1, 2, ... (the grid grows to the
// number of rows given, column 0 is left alone).
inline void SetRows(TextGrid& grid, const std::vector<std::vector<std::string>>& rows) {
  grid.SetRowCount(static_cast<int>(rows.size()) + 1);
  int r = 1;
  for (const std::vector<std::string>& cells : rows) {
    for (std::size_t c = 0; c < cells.size(); ++c)
      grid.SetText(r, static_cast<int>(c) + 1, cells[c]);
    ++r;
  }
}

// A network row: number, name, start, end, diameter, length, segment demand, node demand,
// terrain, X, Y, roughness, local losses, pump.
inline std::vector<std::string> NetRow(std::string number, std::string start, std::string end,
                                       std::string length = "100", std::string nodeDemand = "0",
                                       std::string terrain = "0", std::string x = "0",
                                       std::string y = "0") {
  return {std::move(number),
          "",
          std::move(start),
          std::move(end),
          "100",
          std::move(length),
          "0",
          std::move(nodeDemand),
          std::move(terrain),
          std::move(x),
          std::move(y),
          "0.1",
          "0 szt",
          "-"};
}

}  // namespace telva::test
