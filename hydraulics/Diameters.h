// The pipe catalogue as the calculation reads it: inside diameters by nominal-diameter name,
// stepping to the next larger or smaller catalogue diameter, and the selection of a
// segment's diameter by velocity or by unit pressure loss.
#pragma once

#include "hydraulics/RunState.h"

#include <string>
#include <vector>

namespace telva {

struct SegmentTerms;

// One row of the pipe catalogue (RurGrid): name as the name rules read it, and the inside
// diameter Dzew − 2·gru [mm] when both cells hold numbers.
struct CatalogueRow {
  int row = 0;
  std::string name;
  bool numeric = false;  // Dzew and gru are numbers
  double insideDiameter = 0.0;
};

// Rows 1..PipeCount of RurGrid, read once per walk over the network, with the rows ordered
// by name for the lookups of every segment.
class PipeCatalogue {
public:
  PipeCatalogue() = default;
  explicit PipeCatalogue(std::vector<CatalogueRow> rows);

  const std::vector<CatalogueRow>& Rows() const { return m_rows; }
  bool Empty() const { return m_rows.empty(); }
  // Some row carries exactly this name (whether or not its numbers are valid).
  bool Contains(const std::string& name) const { return FirstOf(name) < m_rows.size(); }
  // Position in Rows() of the first row carrying exactly this name; Rows().size() without one.
  std::size_t FirstOf(const std::string& name) const;
  // Positions in Rows() that stepping up from 0 with NextLargerDiameter goes through.
  const std::vector<std::size_t>& Ladder() const { return m_ladder; }

private:
  std::vector<CatalogueRow> m_rows;
  std::vector<std::size_t> m_byName;  // positions in m_rows, by name and then position
  std::vector<std::size_t> m_ladder;
};

PipeCatalogue ReadPipeCatalogue(const Document& doc);

// Inside diameter d [mm] of a nominal-diameter name other than "0": the first row of that
// name decides (d ≤ 0 shows "Błąd w <row> wierszu katalogu rur" and gives 0; a row whose
// numbers do not read shows "Nie poprawna liczba w <row> wierszu katalogu rur" and the search
// goes on). A name no row carries is read as a number, the inside diameter itself; a name
// that is no number either shows "Brak średnicy nominalnej <name> w katalogu rur" and gives 0.
// `quiet`, when given, tells whether the lookup showed no message (then the same name gives
// the same diameter without one for as long as the catalogue stays as it is).
double CatalogueInsideDiameter(const PipeCatalogue& catalogue, const std::string& name,
                               Dialogs& dialogs, bool* quiet = nullptr);

// What stepping through the catalogue found.
struct CatalogueStep {
  bool found = false;
  std::string name;
  double insideDiameter = 0.0;  // [mm]
};

// Inside diameter NextLargerDiameter gives when the catalogue has no larger one.
inline constexpr double kNoLargerDiameter = 100000.0;

// Rows whose name begins with "I" or "i" are never chosen by stepping, and of rows with
// equal inside diameters the first one is. The smallest inside diameter strictly greater
// than the limit; without one, found is false and insideDiameter is kNoLargerDiameter.
CatalogueStep NextLargerDiameter(const PipeCatalogue& catalogue, double limit);
// The largest positive inside diameter strictly smaller than the limit; without one, found
// is false.
CatalogueStep NextSmallerDiameter(const PipeCatalogue& catalogue, double limit);

// The position in Ladder() of the smallest catalogue diameter in which the mass flow G [kg/s]
// runs below `vmax`, or of the largest one when none is (0 for an empty ladder).
std::size_t VelocityLadderStep(const PipeCatalogue& catalogue, double g, double density,
                               double vmax);

// Sets the segment's DnName and InsideDiameter to the smallest catalogue diameter in which
// the mass flow G [kg/s] runs below the segment's Vmax, or to the largest one when none is;
// leaves DnName and sets InsideDiameter 0 when the catalogue offers no diameter.
void SelectByVelocity(const PipeCatalogue& catalogue, NetSegment& seg, double g, double density);

// Starting from the segment's current diameter, moves through the catalogue to the smallest
// diameter whose unit loss keeps 0.8·UnitLoss below the limit `allowed` (AllowedUnitLoss of
// its mass flow), evaluating each diameter with SegmentHydraulics. When even the largest
// catalogue diameter is not enough, shows "Przydała by się większa średnica w katalogu rur"
// and keeps the largest. Sets DnName and InsideDiameter; stops early when a stage stops the
// run.
void SelectByUnitLoss(CalcContext& calc, const PipeCatalogue& catalogue, int segment,
                      const SegmentTerms& terms, double allowed);

}  // namespace telva
