#include "hydraulics/Diameters.h"

#include "hydraulics/Friction.h"
#include "hydraulics/Resistances.h"

#include "tests/model/ModelFixtures.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace telva {
namespace {

using test::ScriptedDialogs;
using test::SetRows;

using Rows = std::initializer_list<std::vector<std::string>>;

// A document whose pipe catalogue holds the rows (name, Dzew, gru), all of them counted.
Document CatalogueDocument(Rows rows) {
  Document doc = NewDocument();
  SetRows(doc.rurGrid, rows);
  doc.counts.PipeCount = static_cast<int>(rows.size());
  return doc;
}

// Rows with faults of every kind; inside diameters in the comments.
const Rows kFaultyCatalogue = {
    {"DN80", "90", "5"},      // 80
    {"DN100", "110", "5"},    // 100
    {"DN100", "120", "5"},    // 110, never reached: the first row of a name decides
    {"BAD", "50", "25"},      // 0
    {"TXT", "abc", "5"},      // no number
    {"TXT", "60,5", "0,25"},  // 60: cells read "," as "."
    {"GAP", "x", "1"},        // no number, and no other row of the name
    {"IPE100", "110", "5"},   // 100: found by name, whatever its first letter
    {"LATE", "110", "5"},     // beyond the counted rows
};

TEST(CatalogueInsideDiameter, LookupByName) {
  struct Case {
    const char* name;
    double d;
    std::vector<std::string> dialogs;
  };
  const Case cases[] = {
      {"DN100", 100.0, {}},
      {"BAD", 0.0, {"Błąd w 4 wierszu katalogu rur"}},
      {"TXT", 60.0, {"Nie poprawna liczba w 5 wierszu katalogu rur"}},
      {"GAP",
       0.0,
       {"Nie poprawna liczba w 7 wierszu katalogu rur",
        "Brak średnicy nominalnej GAP w katalogu rur"}},
      {"IPE100", 100.0, {}},
      // Not in the catalogue but a number: the inside diameter itself.
      {"150", 150.0, {}},
      {"150.5", 150.5, {}},
      // Names are compared exactly.
      {"dn100", 0.0, {"Brak średnicy nominalnej dn100 w katalogu rur"}},
      {"LATE", 0.0, {"Brak średnicy nominalnej LATE w katalogu rur"}},
  };
  Document doc = CatalogueDocument(kFaultyCatalogue);
  doc.counts.PipeCount = 8;
  const PipeCatalogue catalogue = ReadPipeCatalogue(doc);
  for (const Case& c : cases) {
    ScriptedDialogs dialogs;
    bool quiet = false;
    EXPECT_EQ(CatalogueInsideDiameter(catalogue, c.name, dialogs, &quiet), c.d) << c.name;
    EXPECT_EQ(dialogs.Texts(), c.dialogs) << c.name;
    // A lookup is quiet exactly when it shows nothing.
    EXPECT_EQ(quiet, c.dialogs.empty()) << c.name;
  }
}

TEST(CatalogueInsideDiameter, EmptyCatalogueReadsNamesAsInsideDiameters) {
  const PipeCatalogue catalogue = ReadPipeCatalogue(NewDocument());
  ASSERT_TRUE(catalogue.Empty());
  ScriptedDialogs dialogs;
  EXPECT_EQ(CatalogueInsideDiameter(catalogue, "80", dialogs), 80.0);
  EXPECT_EQ(CatalogueInsideDiameter(catalogue, "DN80", dialogs), 0.0);
  EXPECT_EQ(dialogs.Texts(),
            std::vector<std::string>{"Brak średnicy nominalnej DN80 w katalogu rur"});
}

// Inside diameters in the comments; rows beginning with "I" or "i" are never stepped to.
const Rows kSteppingCatalogue = {
    {"DN50", "60", "5"},    // 50
    {"I80", "90", "5"},     // 80, first of its diameter but excluded
    {"DN80", "90", "5"},    // 80
    {"A100", "110", "5"},   // 100
    {"B100", "114", "7"},   // 100, tie: the first row wins
    {"i125", "135", "5"},   // 125, excluded
    {"DN150", "160", "5"},  // 150
    {"ZERO", "10", "5"},    // 0
    {"TXT", "x", "1"},      // no number
    {"I200", "210", "5"},   // 200, excluded
};

TEST(CatalogueStepping, NextLargerAndNextSmaller) {
  struct Case {
    const char* name;
    bool larger;
    double limit;
    bool found;
    const char* dn;
    double d;
  };
  const Case cases[] = {
      {"larger from nothing", true, 0.0, true, "DN50", 50.0},
      {"larger skips the I row", true, 50.0, true, "DN80", 80.0},
      {"larger just below", true, 79.9, true, "DN80", 80.0},
      {"larger tie goes to the first row", true, 80.0, true, "A100", 100.0},
      {"larger skips the i row", true, 100.0, true, "DN150", 150.0},
      {"larger none: I200 is excluded", true, 150.0, false, "", kNoLargerDiameter},
      {"smaller from above", false, 1000.0, true, "DN150", 150.0},
      {"smaller skips the i row and ties", false, 150.0, true, "A100", 100.0},
      {"smaller skips the I row", false, 100.0, true, "DN80", 80.0},
      {"smaller none: zero is no diameter", false, 50.0, false, "", 0.0},
  };
  const PipeCatalogue catalogue = ReadPipeCatalogue(CatalogueDocument(kSteppingCatalogue));
  for (const Case& c : cases) {
    const CatalogueStep step =
        c.larger ? NextLargerDiameter(catalogue, c.limit) : NextSmallerDiameter(catalogue, c.limit);
    EXPECT_EQ(step.found, c.found) << c.name;
    EXPECT_EQ(step.name, c.dn) << c.name;
    EXPECT_EQ(step.insideDiameter, c.d) << c.name;
  }
}

TEST(SelectByVelocity, SmallestDiameterBelowVmax) {
  const double atVmax = FlowVelocity(2.0, 50.0, 1000.0);  // 1.0186 m/s in DN50
  struct Case {
    const char* name;
    double g;  // [kg/s]
    double vmax;
    const char* dn;
    double d;
  };
  const Case cases[] = {
      // 2 kg/s: 1.019 m/s in 50 mm, 0.398 m/s in 80 mm.
      {"first below 1 m/s", 2.0, 1.0, "DN80", 80.0},
      {"velocity equal to Vmax is too much", 2.0, atVmax, "DN80", 80.0},
      {"velocity just below Vmax", 2.0, atVmax * 1.000001, "DN50", 50.0},
      // 6 kg/s: 1.19 m/s in 80 mm, 0.76 m/s in 100 mm (two rows, the first named).
      {"tie named by the first row", 6.0, 1.0, "A100", 100.0},
      {"segment's own Vmax", 6.0, 2.0, "DN80", 80.0},
      // 100 kg/s: 5.7 m/s even in 150 mm; the excluded 200 mm is not offered.
      {"none below: the largest", 100.0, 1.0, "DN150", 150.0},
      {"no flow", 0.0, 1.0, "DN50", 50.0},
  };
  const PipeCatalogue catalogue = ReadPipeCatalogue(CatalogueDocument(kSteppingCatalogue));
  for (const Case& c : cases) {
    NetSegment seg;
    seg.DnName = "0";
    seg.Vmax = c.vmax;
    SelectByVelocity(catalogue, seg, c.g, 1000.0);
    EXPECT_EQ(seg.DnName, c.dn) << c.name;
    EXPECT_EQ(seg.InsideDiameter, c.d) << c.name;
  }

  NetSegment seg;
  seg.DnName = "0";
  SelectByVelocity(ReadPipeCatalogue(NewDocument()), seg, 2.0, 1000.0);
  EXPECT_EQ(seg.DnName, "0");
  EXPECT_EQ(seg.InsideDiameter, 0.0);
}

// The selection climbs the catalogue as NextLargerDiameter steps it from 0, on catalogues with
// equal diameters, names never chosen, faulty rows and rows out of order.
TEST(SelectByVelocity, ClimbsAsNextLargerDiameterSteps) {
  std::mt19937 random(7);
  for (int n = 0; n < 30; ++n) {
    Document doc = NewDocument();
    const int rows = 1 + static_cast<int>(random() % 9);
    doc.rurGrid.SetRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
      const auto kind = random() % 6;
      const std::string name = (kind == 0 ? "I" : "P") + std::to_string(r);
      const std::string outside = kind == 1 ? "x" : std::to_string(40 + 10 * (random() % 8));
      const std::string wall = kind == 2 ? "30" : std::to_string(2 + random() % 4);
      doc.rurGrid.SetText(r, 1, name);
      doc.rurGrid.SetText(r, 2, outside);
      doc.rurGrid.SetText(r, 3, wall);
    }
    doc.counts.PipeCount = rows;
    const PipeCatalogue catalogue = ReadPipeCatalogue(doc);
    for (const double g : {0.0, 0.5, 2.0, 5.0, 20.0}) {
      NetSegment seg;
      seg.DnName = "0";
      seg.Vmax = 0.5 + static_cast<double>(random() % 4) * 0.5;
      // Stepping by hand.
      double limit = 0.0;
      CatalogueStep chosen;
      for (;;) {
        const CatalogueStep step = NextLargerDiameter(catalogue, limit);
        if (!step.found) break;
        chosen = step;
        if (FlowVelocity(g, step.insideDiameter, 1000.0) < seg.Vmax) break;
        limit = step.insideDiameter;
      }
      SelectByVelocity(catalogue, seg, g, 1000.0);
      EXPECT_EQ(seg.DnName, chosen.found ? chosen.name : "0") << "catalogue " << n << ", G " << g;
      EXPECT_EQ(seg.InsideDiameter, chosen.insideDiameter) << "catalogue " << n << ", G " << g;
    }
  }
}

// One segment of 100 m, k = 0.1 mm, carrying G kg/s of a liquid of 1000 kg/m3 and
// 1.3 mPa·s, to be selected from the catalogue.
struct UnitLossFixture {
  Document doc;
  RunState run;
  ScriptedDialogs dialogs;
  CalcContext calc{doc, run, dialogs};
  PipeCatalogue catalogue;

  UnitLossFixture(Rows rows, double g, double vmax) : doc(CatalogueDocument(rows)) {
    SetFlowUnit(doc.settings, 3);  // kg/s
    doc.settings.Density = 1000.0;
    doc.settings.Viscosity = 1.3e-3;
    SetRows(doc.grid, {test::NetRow("1", "Z", "A")});
    NetSegment seg;
    seg.Row = 1;
    seg.Number = 1;
    seg.DnName = "0";
    seg.Vmax = vmax;
    seg.Length = 100.0;
    seg.Roughness = 0.1;
    seg.Flow = g;
    doc.network.segments.push_back(seg);
    run.PassNumber = 1;
    catalogue = ReadPipeCatalogue(doc);
  }
  UnitLossFixture(const UnitLossFixture&) = delete;
  UnitLossFixture& operator=(const UnitLossFixture&) = delete;

  const NetSegment& Select() {
    NetSegment& seg = doc.network.segments[0];
    const double g = seg.Flow;
    SelectByVelocity(catalogue, seg, g, doc.settings.Density);
    SelectByUnitLoss(calc, catalogue, 0, SegmentTerms{LazySegmentLabel(doc, 1), 0.0},
                     AllowedUnitLoss(g));
    return seg;
  }
};

// Unit losses [m H2O per 1000 m] at 10 kg/s (Darcy with Colebrook–White, worked out
// separately): 80 mm 57.0, 100 mm 18.4, 110 mm 11.4, 125 mm 5.98, 150 mm 2.41; the limit at
// 10 kg/s is 10, so 0.8·J < 10 first holds at 110 mm, and at 125 mm without it.
const Rows kUnitLossCatalogue = {
    {"DN50", "60", "5"},   {"DN80", "90", "5"},    {"DN100", "110", "5"}, {"I110", "120", "5"},
    {"DN125", "135", "5"}, {"DN125B", "137", "6"}, {"DN150", "160", "5"}, {"DN200", "210", "5"},
    {"DN250", "260", "5"}, {"DN300", "310", "5"},
};

TEST(SelectByUnitLoss, SmallestDiameterWithinTheLimitFromAnyStart) {
  struct Case {
    const char* name;
    double vmax;  // decides where the search starts
  };
  const Case cases[] = {
      {"starts at 80 mm and climbs", 5.0},
      {"starts at 125 mm, one step down and back", 1.0},
      {"starts at 300 mm and descends", 0.2},
  };
  for (const Case& c : cases) {
    UnitLossFixture f(kUnitLossCatalogue, 10.0, c.vmax);
    const NetSegment& seg = f.Select();
    EXPECT_EQ(seg.DnName, "DN125") << c.name;  // not I110, not the second 125 mm row
    EXPECT_EQ(seg.InsideDiameter, 125.0) << c.name;
    EXPECT_FALSE(f.run.StopFlag) << c.name;
    EXPECT_TRUE(f.dialogs.Texts().empty()) << c.name;
  }
}

TEST(SelectByUnitLoss, TheIRuleDecides) {
  // The same catalogue with the 110 mm row named otherwise: then it is chosen.
  UnitLossFixture f({{"DN100", "110", "5"}, {"X110", "120", "5"}, {"DN125", "135", "5"}}, 10.0,
                    1.0);
  EXPECT_EQ(f.Select().DnName, "X110");
}

TEST(SelectByUnitLoss, NoDiameterLargeEnough) {
  // 300 kg/s: the limit is 5, and even 300 mm loses 48.9 m per 1000 m.
  UnitLossFixture f(kUnitLossCatalogue, 300.0, 1.0);
  const NetSegment& seg = f.Select();
  EXPECT_EQ(seg.DnName, "DN300");
  EXPECT_EQ(seg.InsideDiameter, 300.0);
  EXPECT_FALSE(f.run.StopFlag);
  EXPECT_EQ(f.dialogs.Texts(),
            std::vector<std::string>{"Przydała by się większa średnica w katalogu rur"});
}

}  // namespace
}  // namespace telva
