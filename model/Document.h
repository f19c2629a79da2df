// Everything the program's tables hold, in one object: the main window owns one, tests
// make as many as they like.
#pragma once

#include "model/History.h"
#include "model/NetworkStructure.h"
#include "model/Records.h"
#include "model/Settings.h"
#include "model/Tables.h"
#include "model/TextGrid.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace telva {

inline constexpr const char* kProgramName = "TELVA";
inline constexpr const char* kProgramVersion = "14.1";

// The pages of the main window, by index.
enum class Page {
  Title = 0,          // "Strona tytułowa"
  PipeCatalogue = 1,  // "Katalog rur"
  PumpCatalogue = 2,  // "Katalog pomp"
  DataI = 3,          // "Dane cz.I"
  NetworkTable = 4,   // "Tabela opisu sieci"
  Route = 5,          // "Moja trasa"
  Calculation = 6,    // "Obliczenia"
};

// Window caption after a data file was read or written: "TELVA 14.1 - <path>".
std::string DataFileCaption(const std::string& path);

// One pump of the catalogue list: the item text is the pump name.
struct PumpItem {
  std::string name;
  TPompa pump;
  bool operator==(const PumpItem&) const = default;
};

// One node of "Moja trasa".
struct RouteItem {
  std::string node;
  TMojaTr record;
  bool operator==(const RouteItem&) const = default;
};

struct StateFlags {
  bool DataModified = false;
  bool AnalysisStale = true;
  bool ResultsShown = false;
  bool NodeDataStale = false;
  bool PipeCatalogueModified = false;
  bool PumpCatalogueModified = false;
  // The prices of the pipe catalogue changed since the price list was last read or saved
  // (they are no part of the catalogue file).
  bool PriceListModified = false;
  bool operator==(const StateFlags&) const = default;
};

// Counts held beside the tables: valid rows after the last validation or file read.
struct TableCounts {
  int PipeCount = 0;
  int SourceCount = 0;
  int SegmentRowCount = 0;
  bool operator==(const TableCounts&) const = default;
};

// Error flags of the last validation of each table.
struct ValidationFlags {
  bool PipeErrors = false;
  bool SourceErrors = false;
  bool NetworkErrors = false;
  bool operator==(const ValidationFlags&) const = default;
};

// End-node data a reversal took from the network table, kept so that reversing a later row
// can give them back.
struct DisplacedEndNode {
  std::string name;
  std::string demand, terrain, x, y;  // texts of columns 8..11
  bool operator==(const DisplacedEndNode&) const = default;
};

inline constexpr int kDisplacedEndNodeCapacity = 100;

struct DisplacedEndNodes {
  std::vector<DisplacedEndNode> entries;
  int nextSlot = 0;  // the slot the next entry goes to; runs around the capacity
  bool operator==(const DisplacedEndNodes&) const = default;
};

// Counts and totals of the last preliminary analysis, and the count table it fills
// ("Taką sieć widzi program").
struct AnalysisState {
  bool AnalysisFailed = false;
  bool RestartNeeded = false;
  double TotalDemand = 0.0;  // [FlowUnit]
  double MaxDistance = 0.0;  // [m]
  double TerrainMin = 0.0;   // [m]
  double TerrainMax = 0.0;   // [m]
  std::array<std::array<std::string, 5>, 3> GridOsie{};
  int Passes = 0;  // generation passes of the last analysis
  // Row reversed last by the summation rule (0: none), so that it is not reversed twice.
  int SumReversedRow = 0;
};

// What the last calculation run left for the page and the drawings.
struct CalculationResults {
  std::string Report1;  // LaRaport1
  std::string Report2;  // LaRaport2
  // The report line of a run whose last pass still changed the flows; empty when they settled.
  std::string Unsettled;
  // Extremes of the heads over the variants calculated, and of the flows of the last one.
  double LowestHead = 0.0;
  double HighestHead = 0.0;
  double LargestFlow = 0.0;
};

// Bounding box of the node coordinates of the schematic, or the part of it that is drawn.
struct NetworkExtent {
  std::int32_t XMin = 0;
  std::int32_t XMax = 0;
  std::int32_t YMin = 0;
  std::int32_t YMax = 0;
  // The coordinates span too little for a schematic (both spans at most 5).
  bool SchematicUnavailable = false;
  // The spans in 64 bits: a file's coordinates cover the whole 32-bit range.
  std::int64_t XSpan() const { return std::int64_t{XMax} - XMin; }
  std::int64_t YSpan() const { return std::int64_t{YMax} - YMin; }
};

// Distribution kinds of the schematic: the rows of ClassBounds.
enum class DistributionKind { Pressures = 1, Velocities = 2, Flows = 3 };

inline constexpr int kClassBoundCount = 4;
using ClassBoundRow = std::array<double, kClassBoundCount>;

// What the schematic window shares with the rest of the program: kept while the program
// runs, never stored in files.
struct SchematicState {
  // The view window: the window of plan coordinates that is drawn.
  NetworkExtent View;
  bool ColourMode = false;  // distributions (true) or the black-and-white schematic
  bool ShowPressures = true;
  bool ShowVelocities = false;
  bool ShowFlows = false;
  // Bounds of the five colour classes, one row per distribution kind: pressures above
  // terrain [m H2O], velocities [m/s], flows [FlowUnit] (set by every calculation to 0,
  // ¼, ½ and ¾ of the largest flow); the fourth row stays 0.
  std::array<ClassBoundRow, 4> ClassBounds = {{
      {0.0, 20.0, 40.0, 60.0},
      {0.05, 0.5, 1.0, 3.0},
      {0.0, 0.0, 0.0, 0.0},
      {0.0, 0.0, 0.0, 0.0},
  }};
};

struct Document {
  NetworkSettings settings;
  TextGrid rurGrid = MakeRurGrid();
  TextGrid zrodlaGrid = MakeZrodlaGrid();
  TextGrid grid = MakeGrid(settings);
  std::vector<PumpItem> pumps;                 // ListBoxPomp
  int pumpUnit = 5;                            // unit of the pump editing grid
  TextGrid pompgrid = MakePompgrid(pumpUnit);  // Pompgrid
  std::vector<RouteItem> route;                // LBMojaTrasa
  TableCounts counts;
  StateFlags flags;
  ValidationFlags errors;
  std::vector<std::string> analysisReport;  // ListBoxAnalizaDanych
  std::vector<std::string> resultsReport;   // ListBoxWyni
  DisplacedEndNodes displaced;
  NetworkStructure network;  // the structure of the last analysis; empty when none
  AnalysisState analysis;
  CalculationResults calc;
  SchematicState schematic;
  int CurrentVariant = 1;
  // The demand multiplier with which each variant was last calculated.
  std::array<double, kVariantCount> VariantMultiplier{};
  // "mnożyć rozbiory odcinkowe i węzłowe" (true) or "mnożyć tylko rozbiory odcinkowe".
  bool MultiplyNodeDemands = true;
  // "Cofnij" and "Ponów": the changes of the tables, settings, pumps and route.
  History history;

  int PumpCount() const { return static_cast<int>(pumps.size()); }
  int RouteNodeCount() const { return static_cast<int>(route.size()); }
};

// A new document as the program starts: default settings applied, one empty row in each
// table with the new-row texts.
Document NewDocument();

// True when column 1 of the row has a withdrawn mark that is set.
bool SegmentIsWithdrawn(const TextGrid& grid, int row);

// Marks the input as changed: analysis stale, results no longer shown (the network table
// shrinks back to its input columns).
void InvalidateResults(Document& doc);

// Shows or hides the result columns of the network table; hidden results stay stored.
void ShowResultColumns(Document& doc, bool shown);

}  // namespace telva
