// The batch calculation behind telva-calc, callable in-process by the tests.
#pragma once

#include "app/BatchLeastCost.h"
#include "model/Dialogs.h"
#include "model/Document.h"
#include "reports/ResultsCsv.h"
#include "reports/ResultsText.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace telva {

// Exit statuses of the batch tool.
inline constexpr int kExitFinished = 0;  // the calculation finished
inline constexpr int kExitStopped = 1;   // the analysis or a calculation stopped
inline constexpr int kExitBadInput = 2;  // bad arguments or unreadable files

struct BatchOptions {
  std::vector<std::string> files;
  int variants = 1;
  std::vector<std::string> multipliers;  // texts, one per variant
  bool segmentDemandsOnly = false;
  std::optional<std::string> report;
  bool names = false, legend = false, losses = false, pumps = false, connections = false;
  std::optional<std::string> csv;
  std::optional<std::string> grx;
  std::optional<std::string> save;
  // Exchange with EPANET: the calculated network written as .inp; an .inp read as new data
  // before the files; the pipe catalogue in force written after reading.
  std::optional<std::string> inp, fromInp, savePipes;
  // A GRADEX file imported as new data after the files, as the menu command imports it into
  // what is open: the sources and settings of a data file stay, its network is replaced.
  std::optional<std::string> fromGrx;
  // The schematic printout as a PDF file, coloured by a distribution when one is given, with
  // the descriptions of the window's check boxes.
  std::optional<std::string> printSchematic;
  std::optional<DistributionKind> distribution;
  bool describeNodes = false, describeSegments = false, nodeDemands = false, shortNames = false;
  // The part of the plan printed instead of the whole view window, as a zoom window would.
  std::optional<NetworkExtent> schematicWindow;
  // The piezometric charts of every route as a PDF file, `routesPerPage` charts a page.
  std::optional<std::string> printPiezo;
  int routesPerPage = 1;
  // The printed results report (with the blocks of --report's options), the working data
  // printout and the pipe summary as PDF files.
  std::optional<std::string> printResults;
  std::optional<std::string> printData;
  std::optional<std::string> printPipes;
  // The least-cost design of the rows of diameter "0" (or of every row) before the
  // calculation, from the price list given.
  std::optional<LeastCostBatchOptions> leastCost;
  bool help = false;
};

// What the schematic printout shows, as the window's controls would.
struct SchematicPrintRequest {
  std::string path;
  std::optional<DistributionKind> distribution;
  bool describeNodes = false, describeSegments = false, nodeDemands = false, shortNames = false;
  std::optional<NetworkExtent> window;  // the plan window printed; the view window without it
};

// Writes the schematic printout of a calculated document; false with a message. The tool
// passes the Qt printer; without one the printout is refused.
using SchematicPdfWriter = std::function<bool(
    const Document& doc, const SchematicPrintRequest& request, std::string& error)>;

// What the printout of the piezometric charts holds: every route of the last variant.
struct PiezoPrintRequest {
  std::string path;
  int routesPerPage = 1;
};

// Writes the charts' printout; messages of the charts go to `dialogs`; false with a message.
using PiezoPdfWriter = std::function<bool(const Document& doc, const PiezoPrintRequest& request,
                                          Dialogs& dialogs, std::string& error)>;

// The printouts of the report chooser and of the data page.
enum class ReportPrintout { Results, Data, PipeSummary };

struct ReportPrintRequest {
  ReportPrintout kind = ReportPrintout::Results;
  std::string path;
  ResultsTextOptions options;  // the results report's blocks
  std::string dataFile;        // the network data file, as given
};

// Writes one of them as a PDF file; false with a message. As with the schematic, the tool
// passes the Qt printer.
using ReportPdfWriter =
    std::function<bool(const Document& doc, const ReportPrintRequest& request, std::string& error)>;

// Reads the options; false with a Polish message when they are wrong.
bool ParseBatchOptions(const std::vector<std::string>& args, BatchOptions& options,
                       std::string& error);

// True when the arguments are valid and ask for a PDF printout (and not for --help): the run
// then needs the Qt half of the reports.
bool BatchRunPrints(const std::vector<std::string>& args);

// The usage text of --help.
std::string BatchUsage();

// The whole batch run; prints to `out` the lines of the program (the analysis report, the
// calculation's labels and messages, what was written where) and to `err` the errors (usage,
// files that cannot be read or written).
// A failed write to either stream, or memory running out, ends it with kExitBadInput and a
// message on `err`.
int RunBatch(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
             const SchematicPdfWriter& writeSchematic = {}, const PiezoPdfWriter& writePiezo = {},
             const ReportPdfWriter& writeReport = {});

// RunBatch for a process that ends with it: ends the process with RunBatch's exit status,
// leaving the document to the process's end instead of freeing it piece by piece.
[[noreturn]] void RunBatchToExit(const std::vector<std::string>& args, std::FILE* out,
                                 std::FILE* err, const SchematicPdfWriter& writeSchematic = {},
                                 const PiezoPdfWriter& writePiezo = {},
                                 const ReportPdfWriter& writeReport = {});

}  // namespace telva
