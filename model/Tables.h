// The tables of a network: their columns, headings and the texts of new rows.
#pragma once

#include "model/Settings.h"
#include "model/TextGrid.h"

#include <string>
#include <string_view>

namespace telva {

// Pipe catalogue "Katalog rur".
struct RurGrid {
  // Price: the price per metre [zł/m] of the price list "Cennik rur", empty without one.
  enum Column { Margin = 0, Dn = 1, OutsideDiameter = 2, WallThickness = 3, Price = 4 };
  static constexpr int kColCount = 5;
};

// Sources table "OPIS  ŹRÓDEŁ".
struct ZrodlaGrid {
  enum Column { Margin = 0, Name = 1, Surface = 2, Terrain = 3, X = 4, Y = 5 };
  static constexpr int kColCount = 6;
};

// Network description table "Tabela Opisu Sieci".
struct Grid {
  enum Column {
    Margin = 0,
    Number = 1,
    SegmentName = 2,
    StartNode = 3,
    EndNode = 4,
    Diameter = 5,
    Length = 6,
    SegmentDemand = 7,
    NodeDemand = 8,
    Terrain = 9,
    X = 10,
    Y = 11,
    Roughness = 12,
    LocalLosses = 13,
    Pump = 14,
    // Result columns, present only while results are shown.
    Flow = 15,
    Velocity = 16,
    UnitLoss = 17,
    EndHead = 18,
    StartPressure = 19,
    EndPressure = 20,
    NumberRepeated = 21,
  };
  static constexpr int kInputColCount = 15;
  static constexpr int kFullColCount = 22;
};

// Editing grid of one pump: Q in column 0, H in column 1, points on rows 1..10.
struct Pompgrid {
  static constexpr int kColCount = 2;
  static constexpr int kRowCount = 11;
};

// Segment numbers are 1..99999; the roots of the structure are numbered above them.
inline constexpr int kMaxSegmentNumber = 99999;
inline constexpr int kMaxNameLength = 16;
inline constexpr int kMaxPumpNameLength = 25;

// Heading texts; two-line headings hold "\n" between the lines.
std::string RurGridHeading(int col);
std::string ZrodlaGridHeading(int col);
// Headings of the network table depend on the flow unit (7, 8, 15) and on the sizing
// criterion (5).
std::string GridHeading(int col, const NetworkSettings& settings);
// Heading of the Q column of the pump grid for a volumetric unit 4..8.
std::string PompgridFlowHeading(int pumpUnit);
inline constexpr const char* kPompgridHeadHeading = " H [m]";

// Grids with their heading row and one empty first row with the new-row texts.
TextGrid MakeRurGrid();
TextGrid MakeZrodlaGrid();
TextGrid MakeGrid(const NetworkSettings& settings);
TextGrid MakePompgrid(int pumpUnit);

// Writes the headings of the network table for the current settings and column count.
void SetGridHeadings(TextGrid& grid, const NetworkSettings& settings);

// Fills a row with the texts a new row gets (sources: "0" in 3..5; network table: "0" in
// 7..11, the default roughness in 12, "0 szt" in 13, "-" in 14). Records are not touched.
void FillNewZrodlaRow(TextGrid& grid, int row);
void FillNewGridRow(TextGrid& grid, int row, const NetworkSettings& settings);

// The heading of the sub-editors opened for a row of the network table: number, a space, the
// segment name, " (", start node, " - ", end node, ")".
std::string SegmentTitle(const TextGrid& grid, int row);

// Text of the default roughness in column 12 of new rows.
std::string RoughnessText(const NetworkSettings& settings);

}  // namespace telva
