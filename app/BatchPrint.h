// The printouts of the batch tool, painted by the Qt half of the reports without a display.
#pragma once

#include "app/BatchRun.h"

#include <string>

namespace telva {

// The schematic printout of a calculated document as a PDF file.
bool WriteBatchSchematic(const Document& doc, const SchematicPrintRequest& request,
                         std::string& error);

// The piezometric charts of every route of a calculated document as a PDF file, in the
// default colours of the three variants' lines.
bool WriteBatchPiezo(const Document& doc, const PiezoPrintRequest& request, Dialogs& dialogs,
                     std::string& error);

// The printed results report, the data printout or the pipe summary as a PDF file.
bool WriteBatchReport(const Document& doc, const ReportPrintRequest& request, std::string& error);

}  // namespace telva
