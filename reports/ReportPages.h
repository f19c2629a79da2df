// The printed pages of the results report "Tabela Danych i Wyników", of the working data
// printout and of the pipe summary "Zestawienie rur", as primitive lists: the page grid of
// lines, the anchors of the columns, line and page breaks. The printer, PDF files, the
// clipboard bitmaps and the tests all draw through these routines.
#pragma once

#include "model/Document.h"
#include "reports/Primitives.h"
#include "reports/ResultsText.h"

#include <cstdint>
#include <functional>
#include <string>

namespace telva {

inline constexpr const char* kResultsJobTitle = "TELVA.tabela wyników";
inline constexpr const char* kDataJobTitle = "TELVA.Tabela danych";
inline constexpr const char* kPipeSummaryJobTitle = "TELVA.Zestawienie rur";

// The page a printout is laid out on.
struct PageSetup {
  std::int64_t width = 0;   // printable width [device units]
  std::int64_t height = 0;  // printable height
  // round(LOGPIXELSY / 72) of the printer; 0 on screen.
  std::int64_t printUnit = 0;
  // On a printer (true) or into a bitmap for the clipboard.
  bool printing = true;
  // The printer is set to landscape: fewer, larger lines.
  bool landscape = false;
  std::string date;      // "dd.mm.yyyy"
  std::string dataFile;  // the name of the current data file
  // Asked before each segment row: the user aborted the print job.
  std::function<bool()> aborted;
};

// The column anchors of the printed results report (device units).
struct ResultsAnchors {
  std::int64_t x0 = 0, c = 0, c2 = 0, c3 = 0, c10 = 0;
  std::int64_t a[25] = {};  // a[1] .. a[24]
  std::int64_t az = 0;
  std::int64_t s1 = 0, s2 = 0, s3 = 0;
};
ResultsAnchors ResultsAnchorsOf(std::int64_t width, bool names);

// Lines per page: 80, or 50 on a printer set to landscape.
int ResultsLinesPerPage(const PageSetup& setup);

// The printed report of the last calculated variant with the options' blocks.
void RenderResultsReport(draw::Canvas& canvas, const Document& doc,
                         const ResultsTextOptions& options, const PageSetup& setup);

// The column anchors of the data printout.
struct DataAnchors {
  std::int64_t x0 = 0, c = 0, c2 = 0, c3 = 0, c10 = 0;
  std::int64_t b[16] = {};  // b[1] .. b[15]
  std::int64_t r = 0;
  std::int64_t t1 = 0, t2 = 0, t3 = 0;
};
DataAnchors DataAnchorsOf(std::int64_t width);

// The working printout of the sources table and the network table as typed, with every
// row's local losses, pumps of all variants and connection trees.
void RenderDataTable(draw::Canvas& canvas, const Document& doc, const PageSetup& setup);

// A diameter group of the pipe summary.
struct PipeGroup {
  std::string dnName;
  double insideDiameter = 0.0;  // [mm] of the first segment of the group met
  double length = 0.0;          // [m]
  std::vector<const NetSegment*> segments;
  std::vector<const NetNode*> starts;  // start node of each segment
};

struct PipeSummary {
  std::vector<PipeGroup> groups;  // by diameter name, compared as text ignoring case
  double totalLength = 0.0;       // [m]
  double volume = 0.0;            // [m3]
};

PipeSummary SummariseSegments(const Document& doc);

// Lines per page of the pipe summary: 90, or 50 on a printer set to landscape.
int PipeSummaryLinesPerPage(const PageSetup& setup);

// The pipe summary; without printing (the clipboard) one page of 90 lines.
void RenderPipeSummary(draw::Canvas& canvas, const Document& doc, const PageSetup& setup);

}  // namespace telva
