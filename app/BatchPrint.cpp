#include "app/BatchPrint.h"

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

}  // namespace telva
