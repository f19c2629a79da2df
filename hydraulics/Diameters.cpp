/*
 * Reads the pipe catalogue grid into rows once and answers questions about diameters from them.
 * The constructor derives two indexes over the rows: one by name for lookups and a ladder of
 * choosable diameters in rising order. Selection by velocity walks the ladder, since velocity
 * follows directly from the diameter. Selection by unit loss has to evaluate the whole segment at
 * each diameter, so it steps through the rows and lets SegmentHydraulics refresh the segment each
 * time. Both write their choice into the segment's DnName and InsideDiameter.
 */
#include "hydraulics/Diameters.h"

#include "hydraulics/Friction.h"
#include "hydraulics/Resistances.h"
#include "model/CellText.h"
#include "model/NumberText.h"

#include <algorithm>
#include <utility>

namespace telva {

namespace {

// A catalogue number read as the cells are read (blank or "-" is 0, "," is "."), without a
// message.
bool CatalogueNumber(const std::string& text, double& value) {
  SilentDialogs silent;
  return ParseReal(text, value, silent);
}

// Applies to stepping and to the ladder only: CatalogueInsideDiameter still finds such a row when
// a segment names it. An empty name does not exclude a row.
bool NeverChosen(const std::string& name) {
  return !name.empty() && (name.front() == 'I' || name.front() == 'i');
}

}  // namespace

PipeCatalogue::PipeCatalogue(std::vector<CatalogueRow> rows) : m_rows(std::move(rows)) {
  m_byName.resize(m_rows.size());
  for (std::size_t i = 0; i < m_byName.size(); ++i) m_byName[i] = i;
  // The sort must be stable: rows of equal name keep their catalogue order, and FirstOf relies on
  // that to land on the first of them.
  std::stable_sort(m_byName.begin(), m_byName.end(),
                   [&](std::size_t a, std::size_t b) { return m_rows[a].name < m_rows[b].name; });
  // The rows stepping upwards from 0 goes through: of each positive inside diameter the first
  // row that may be chosen, smallest first.
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    const CatalogueRow& row = m_rows[i];
    if (row.numeric && !NeverChosen(row.name) && row.insideDiameter > 0.0) m_ladder.push_back(i);
  }
  std::stable_sort(m_ladder.begin(), m_ladder.end(), [&](std::size_t a, std::size_t b) {
    return m_rows[a].insideDiameter < m_rows[b].insideDiameter;
  });
  // Of each run of equal diameters the first stays, which is the earliest catalogue row because
  // the sort above is stable. Rows of 50, 40 and 50 mm give the ladder {1, 0}; position 2 is
  // dropped. The diameters on the ladder therefore rise strictly.
  m_ladder.erase(std::unique(m_ladder.begin(), m_ladder.end(),
                             [&](std::size_t a, std::size_t b) {
                               return m_rows[a].insideDiameter == m_rows[b].insideDiameter;
                             }),
                 m_ladder.end());
}

std::size_t PipeCatalogue::FirstOf(const std::string& name) const {
  const auto at =
      std::lower_bound(m_byName.begin(), m_byName.end(), name,
                       [&](std::size_t i, const std::string& key) { return m_rows[i].name < key; });
  return at != m_byName.end() && m_rows[*at].name == name ? *at : m_rows.size();
}

PipeCatalogue ReadPipeCatalogue(const Document& doc) {
  const TextGrid& grid = doc.rurGrid;
  // Grid row 0 is not read, so at most RowCount() − 1 rows count, whatever PipeCount says. An
  // empty grid gives −1, which the reserve below must not receive.
  const int count = std::min(doc.counts.PipeCount, grid.RowCount() - 1);
  std::vector<CatalogueRow> rows;
  rows.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int r = 1; r <= count; ++r) {
    CatalogueRow row;
    row.row = r;
    row.name = CellName(grid.Text(r, RurGrid::Dn));
    double outside = 0.0;
    double wall = 0.0;
    row.numeric = CatalogueNumber(grid.Text(r, RurGrid::OutsideDiameter), outside) &&
                  CatalogueNumber(grid.Text(r, RurGrid::WallThickness), wall);
    // 60.3 outside with a wall of 2.9 gives 54.5. A row that does not read keeps 0 and stays in
    // the list, so that a lookup by its name can report its row number.
    if (row.numeric) row.insideDiameter = outside - 2.0 * wall;
    rows.push_back(std::move(row));
  }
  return PipeCatalogue(std::move(rows));
}

double CatalogueInsideDiameter(const PipeCatalogue& catalogue, const std::string& name,
                               Dialogs& dialogs, bool* quiet) {
  if (quiet != nullptr) *quiet = true;
  auto show = [&](const std::string& text) {
    dialogs.Information(text);
    if (quiet != nullptr) *quiet = false;
  };
  // Rows before the first of the name are passed over without a message.
  const std::vector<CatalogueRow>& rows = catalogue.Rows();
  // Rows() is in catalogue order, so rows of one name need not be adjacent and the others between
  // them are skipped. An unknown name starts at rows.size() and goes straight to the reading as a
  // number.
  for (std::size_t i = catalogue.FirstOf(name); i < rows.size(); ++i) {
    const CatalogueRow& row = rows[i];
    if (row.name != name) continue;
    if (!row.numeric) {
      show("Nie poprawna liczba w " + IntText(row.row) + " wierszu katalogu rur");
      continue;
    }
    // This ends the search even if a later row of the same name is valid, unlike an unreadable
    // row, which passes the decision on.
    if (row.insideDiameter <= 0.0) {
      show("Błąd w " + IntText(row.row) + " wierszu katalogu rur");
      return 0.0;
    }
    return row.insideDiameter;
  }
  double d = 0.0;
  // Also reached when the name has rows but none of them is readable; `quiet` is then already
  // false, even if the name reads as a number.
  if (StrToReal(name, d)) return d;
  show("Brak średnicy nominalnej " + name + " w katalogu rur");
  return 0.0;
}

CatalogueStep NextLargerDiameter(const PipeCatalogue& catalogue, double limit) {
  CatalogueStep step;
  step.insideDiameter = kNoLargerDiameter;
  for (const CatalogueRow& row : catalogue.Rows()) {
    if (!row.numeric || NeverChosen(row.name) || !(row.insideDiameter > limit)) continue;
    // The strict comparison keeps the first of equal diameters. Testing `found` instead of relying
    // on kNoLargerDiameter lets a row above that value be found too.
    if (!step.found || row.insideDiameter < step.insideDiameter) {
      step.found = true;
      step.name = row.name;
      step.insideDiameter = row.insideDiameter;
    }
  }
  return step;
}

CatalogueStep NextSmallerDiameter(const PipeCatalogue& catalogue, double limit) {
  CatalogueStep step;
  for (const CatalogueRow& row : catalogue.Rows()) {
    if (!row.numeric || NeverChosen(row.name) || !(row.insideDiameter > 0.0) ||
        !(row.insideDiameter < limit))
      continue;
    if (!step.found || row.insideDiameter > step.insideDiameter) {
      step.found = true;
      step.name = row.name;
      step.insideDiameter = row.insideDiameter;
    }
  }
  return step;
}

// Velocity falls with the square of the diameter, so the first rung below Vmax is the smallest one
// that will do. The top rung is returned without being tested. A result of 0 can also mean an
// empty ladder, so the caller has to check for that before using it as an index.
std::size_t VelocityLadderStep(const PipeCatalogue& catalogue, double g, double density,
                               double vmax) {
  // Stepping with NextLargerDiameter from 0 climbs the ladder: the first diameter with a
  // velocity below Vmax, or the largest.
  const std::vector<std::size_t>& ladder = catalogue.Ladder();
  if (ladder.empty()) return 0;
  std::size_t step = 0;
  while (step + 1 < ladder.size() &&
         !(FlowVelocity(g, catalogue.Rows()[ladder[step]].insideDiameter, density) < vmax))
    ++step;
  return step;
}

void SelectByVelocity(const PipeCatalogue& catalogue, NetSegment& seg, double g, double density) {
  // No diameter at all without a ladder.
  const std::vector<std::size_t>& ladder = catalogue.Ladder();
  if (ladder.empty()) {
    seg.InsideDiameter = 0.0;
    return;
  }
  // Two indexes in a row: the step is a position in the ladder, and the ladder entry is a position
  // in Rows().
  const CatalogueRow& chosen =
      catalogue.Rows()[ladder[VelocityLadderStep(catalogue, g, density, seg.Vmax)]];
  seg.DnName = chosen.name;
  seg.InsideDiameter = chosen.insideDiameter;
}

// The first evaluation fixes the direction, and the search ends when the comparison turns round or
// the catalogue runs out. With a limit of 5, a loss of 8 gives 6.4 and climbs; a next loss of 6
// gives 4.8 and that diameter is kept. Starting at a loss of 5 gives 4 and descends; a next loss
// of 7 gives 5.6, so the previous diameter comes back.
void SelectByUnitLoss(CalcContext& calc, const PipeCatalogue& catalogue, int segment,
                      const SegmentTerms& terms, double allowed) {
  NetSegment& seg = calc.net().segments[static_cast<std::size_t>(segment)];
  int searchDirection = 0;  // +1 climbing to larger diameters, −1 descending
  std::string previousName;
  double previousDiameter = 0.0;
  for (;;) {
    SegmentHydraulics(calc, segment, terms);
    // The segment keeps the diameter that was being tried when the run stopped.
    if (calc.run.StopFlag) return;
    const int direction = 0.8 * seg.UnitLoss >= allowed ? 1 : -1;
    if (searchDirection == 0) {
      searchDirection = direction;
    } else if (direction != searchDirection) {
      // Descending, the last step went one too far: back to the previous diameter.
      // Climbing, the current diameter is the first one that is enough.
      if (searchDirection < 0) {
        // Only the name and the diameter go back; the segment is not evaluated again here.
        seg.DnName = previousName;
        seg.InsideDiameter = previousDiameter;
      }
      return;
    }
    previousName = seg.DnName;
    previousDiameter = seg.InsideDiameter;
    // The starting diameter need not be in the catalogue, since both steps compare with its value.
    // They are strict and the direction stays fixed, so no diameter comes up twice and the loop
    // ends.
    const CatalogueStep next = searchDirection > 0
                                   ? NextLargerDiameter(catalogue, previousDiameter)
                                   : NextSmallerDiameter(catalogue, previousDiameter);
    // Running out downwards needs no message: the smallest diameter is already enough.
    if (!next.found) {
      if (searchDirection > 0)
        calc.dialogs.Information("Przydała by się większa średnica w katalogu rur");
      return;
    }
    seg.DnName = next.name;
    seg.InsideDiameter = next.insideDiameter;
  }
}

}  // namespace telva
