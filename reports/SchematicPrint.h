// The printout of the schematic on a paged device: the printer chosen in the print dialog or
// a PDF file of the batch tool.
#pragma once

#include "model/Document.h"
#include "reports/SchematicDrawing.h"

#include <string>

class QPagedPaintDevice;

namespace telva::qtdraw {

// Paints the one-page printout of the window `window` on a device already set to landscape;
// false with "Za mały fragment" when the window is too small, with an empty message when the
// device cannot be painted on.
bool PaintSchematicPage(QPagedPaintDevice& device, const Document& doc, const NetworkExtent& window,
                        const SchematicOptions& options, const std::string& date,
                        std::string& error);

// The printout of the plan window `window` (the view window, or a part of the plan) as a
// one-page A4 landscape PDF file. Starts a display-less Qt (the offscreen platform) when no
// application runs yet.
bool WriteSchematicPdf(const Document& doc, const SchematicOptions& options,
                       const NetworkExtent& window, const std::string& path, std::string& error);

// "dd.mm.yyyy" of today.
std::string TodayText();

}  // namespace telva::qtdraw
