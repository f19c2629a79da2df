/*
 * Builds the starting grids of the program's tables and the texts that go into their headings and
 * new rows. The Make functions size a grid, write row 0 from the heading functions and, for the
 * sources and the network table, fill row 1 with the new-row texts. Headings are looked up by
 * column number, so the arrays follow the order of the Column enums. The network table's headings
 * and new rows also depend on the settings passed in, so its headings must be written again when
 * the flow unit or the sizing criterion changes.
 */
#include "model/Tables.h"

#include "model/NumberText.h"

#include <array>
#include <cassert>

namespace telva {

std::string RurGridHeading(int col) {
  static constexpr std::array<const char*, RurGrid::kColCount> kHeadings = {
      "", "  Dn", " Dzew [mm]", " gru [mm]", "Cena [zł/m]"};
  assert(col >= 0 && col < RurGrid::kColCount);
  return kHeadings[static_cast<std::size_t>(col)];
}

std::string ZrodlaGridHeading(int col) {
  static constexpr std::array<const char*, ZrodlaGrid::kColCount> kHeadings = {
      "", "Nazwa\nwęzła", "Rzędna lustra\nH[m]", "Rzędna terenu\nT[m]", "X", "Y"};
  assert(col >= 0 && col < ZrodlaGrid::kColCount);
  return kHeadings[static_cast<std::size_t>(col)];
}

std::string GridHeading(int col, const NetworkSettings& settings) {
  // One entry for each column number. The diameter entry is null because its text depends on the
  // criterion; a column added to the enum without a text here would be null too, and a std::string
  // cannot be built from that.
  static constexpr std::array<const char*, Grid::kFullColCount> kHeadings = {
      "",
      "Nr\nodcinka",
      "Nazwa\nodcinka",
      "Węzeł\npoczątkowy",
      "Węzeł\nkońcowy",
      nullptr,
      "Długość odcinka\nL[m]",
      "R. odcinkowy\n",
      "R. węzłowy w węźle końcowym\n",
      "Rzędna terenu\nT[m]",
      "  X",
      "  Y",
      "Chropowatość\n mm",
      "Opory\nmiejscowe",
      "Pompa",
      "Strumień\n",
      "Prędkość\nm/s",
      " i\n ‰",
      "H końc.\n  m",
      "H-T pocz.\n  m",
      "H-T końc.\n  m",
      "Nr\nodcinka",
  };
  assert(col >= 0 && col < Grid::kFullColCount);
  // Must return before the array is read, since the entry of this column is null.
  if (col == Grid::Diameter) return settings.SizingCriterion ? " Dn" : "Dn/Vmax";
  std::string heading = kHeadings[static_cast<std::size_t>(col)];
  if (col == Grid::SegmentDemand || col == Grid::NodeDemand || col == Grid::Flow) {
    // These three texts end in a line break, so the unit becomes the second line of the heading.
    heading += FlowUnitOf(settings.FlowUnit).heading;
  }
  return heading;
}

std::string PompgridFlowHeading(int pumpUnit) {
  assert(pumpUnit >= kFirstVolumetricUnit && pumpUnit <= kFlowUnitCount);
  return std::string(" Q [") + FlowUnitOf(pumpUnit).name + "]";
}

std::string RoughnessText(const NetworkSettings& settings) {
  return SettingText(settings.DefaultRoughness);
}

TextGrid MakeRurGrid() {
  TextGrid grid(2, RurGrid::kColCount);
  for (int c = 0; c < RurGrid::kColCount; ++c) grid.SetText(0, c, RurGridHeading(c));
  return grid;
}

TextGrid MakeZrodlaGrid() {
  TextGrid grid(2, ZrodlaGrid::kColCount);
  for (int c = 0; c < ZrodlaGrid::kColCount; ++c) grid.SetText(0, c, ZrodlaGridHeading(c));
  FillNewZrodlaRow(grid, 1);
  return grid;
}

TextGrid MakeGrid(const NetworkSettings& settings) {
  // The result columns are held from the start and shown only with results.
  TextGrid grid(2, Grid::kFullColCount);
  // Narrows the view to 15 columns while 22 stay stored, so the headings written next also reach
  // the hidden result columns.
  grid.SetColCount(Grid::kInputColCount);
  SetGridHeadings(grid, settings);
  FillNewGridRow(grid, 1, settings);
  grid.SetText(1, Grid::Margin, "*");
  return grid;
}

TextGrid MakePompgrid(int pumpUnit) {
  TextGrid grid(Pompgrid::kRowCount, Pompgrid::kColCount);
  grid.SetText(0, 0, PompgridFlowHeading(pumpUnit));
  grid.SetText(0, 1, kPompgridHeadHeading);
  return grid;
}

void SetGridHeadings(TextGrid& grid, const NetworkSettings& settings) {
  // Goes by the stored count, not the shown one: hidden result columns follow a change of flow
  // unit too.
  for (int c = 0; c < grid.StoredColCount(); ++c) grid.SetText(0, c, GridHeading(c, settings));
}

void FillNewZrodlaRow(TextGrid& grid, int row) {
  for (int c = ZrodlaGrid::Terrain; c <= ZrodlaGrid::Y; ++c) grid.SetText(row, c, "0");
}

void FillNewGridRow(TextGrid& grid, int row, const NetworkSettings& settings) {
  // Relies on the columns from 7 to 11 being adjacent in the enum.
  for (int c = Grid::SegmentDemand; c <= Grid::Y; ++c) grid.SetText(row, c, "0");
  grid.SetText(row, Grid::Roughness, RoughnessText(settings));
  grid.SetText(row, Grid::LocalLosses, "0 szt");
  grid.SetText(row, Grid::Pump, "-");
}

std::string SegmentTitle(const TextGrid& grid, int row) {
  return grid.Text(row, Grid::Number) + " " + grid.Text(row, Grid::SegmentName) + " (" +
         grid.Text(row, Grid::StartNode) + " - " + grid.Text(row, Grid::EndNode) + ")";
}

}  // namespace telva
