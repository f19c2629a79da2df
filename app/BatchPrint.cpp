#include "app/BatchPrint.h"

#include "reports/PiezoChart.h"
#include "reports/PiezoPrint.h"
#include "reports/SchematicPrint.h"

namespace telva {

bool WriteBatchSchematic(const Document& doc, const SchematicPrintRequest& request,
                         std::string& error) {
  SchematicOptions options;
  options.colour = request.distribution.has_value();
  options.kind = request.distribution.value_or(DistributionKind::Pressures);
  options.describeNodes = request.describeNodes;
  options.describeSegments = request.describeSegments;
  options.nodeDemands = request.nodeDemands;
  options.shortNamesOnly = request.shortNames;
  return qtdraw::WriteSchematicPdf(doc, options, request.path, error);
}

bool WriteBatchPiezo(const Document& doc, const PiezoPrintRequest& request, Dialogs& dialogs,
                     std::string& error) {
  return qtdraw::WritePiezoPdf(doc, request.routesPerPage, VariantLineColours({0, 4, 2}),
                               request.path, dialogs, error);
}

}  // namespace telva
