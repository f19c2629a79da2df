/*
 * Translates the batch run's print requests into calls of the PDF writers in qtdraw, passing back
 * their success flag and error text.
 */
#include "app/BatchPrint.h"

#include "reports/PiezoChart.h"
#include "reports/PiezoPrint.h"
#include "reports/ReportPrint.h"
#include "reports/SchematicPrint.h"

namespace telva {

bool WriteBatchSchematic(const Document& doc, const SchematicPrintRequest& request,
                         std::string& error) {
  SchematicOptions options;
  // Asking for a distribution is what turns colour on. Without one, `kind` falls back to Pressures
  // while `colour` stays false.
  options.colour = request.distribution.has_value();
  options.kind = request.distribution.value_or(DistributionKind::Pressures);
  options.describeNodes = request.describeNodes;
  options.describeSegments = request.describeSegments;
  options.nodeDemands = request.nodeDemands;
  options.shortNamesOnly = request.shortNames;
  // Without a window of its own, the request prints the view stored in the document's schematic.
  return qtdraw::WriteSchematicPdf(doc, options, request.window.value_or(doc.schematic.View),
                                   request.path, error);
}

bool WriteBatchPiezo(const Document& doc, const PiezoPrintRequest& request, Dialogs& dialogs,
                     std::string& error) {
  return qtdraw::WritePiezoPdf(doc, request.routesPerPage, VariantLineColours({0, 4, 2}),
                               request.path, dialogs, error);
}

bool WriteBatchReport(const Document& doc, const ReportPrintRequest& request, std::string& error) {
  // There is no default label, so a compiler that checks switches over enumerations can point out
  // a kind added later without a case.
  switch (request.kind) {
    case ReportPrintout::Results:
      return qtdraw::WriteResultsPdf(doc, request.options, request.dataFile, request.path, error);
    case ReportPrintout::Data:
      return qtdraw::WriteDataPdf(doc, request.dataFile, request.path, error);
    case ReportPrintout::PipeSummary: return qtdraw::WritePipeSummaryPdf(doc, request.path, error);
  }
  return false;
}

}  // namespace telva
