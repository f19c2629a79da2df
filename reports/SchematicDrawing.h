// The network schematic and its printout as primitive lists: the network in both passes,
// graded segments, rotated segment labels, arrowheads, demand arrows, the printed key, the
// title block and the colour scale. The window, the printer, PDF files and the tests all draw
// through these routines.
#pragma once

#include "model/Document.h"
#include "reports/Primitives.h"
#include "reports/SchematicGeometry.h"
#include "reports/TitleBlock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace telva {

// What is drawn: the check boxes and the radio group of the window.
struct SchematicOptions {
  bool colour = false;  // a distribution coloured by classes
  DistributionKind kind = DistributionKind::Pressures;
  bool nodeDemands = false;       // "Nanieś rozbiory"
  bool describeSegments = false;  // "Opisz odcinki"
  bool describeNodes = false;     // "Opisz węzły"
  bool shortNamesOnly = false;    // "tylko krótkie nazwy" (else "wszystkie")
};

// Font sizes [points] of the drawing on screen and on paper.
inline constexpr double kScreenFontPoints = 8.0;
inline constexpr double kPrintFontPoints = 6.0;

inline constexpr const char* kSchematicJobTitle = "TELVA.Schemat sieci";

// The network drawn into `rect` of the canvas with the plan window `window`; `printUnit` is the
// print unit of the device (0 on screen, where the rectangle is first filled white). Empty
// when the window is too small ("Za mały fragment"), else the transform used.
std::optional<SchematicTransform> DrawNetwork(draw::Canvas& canvas, const Document& doc,
                                              const draw::DeviceRect& rect,
                                              const NetworkExtent& window,
                                              const SchematicOptions& options, bool printing,
                                              std::int64_t printUnit);

// The two rotated labels of a segment from p1 to p2; `small` selects the print size.
void DrawSegmentLabels(draw::Canvas& canvas, bool small, draw::Point p1, draw::Point p2,
                       std::string_view textAbove, std::string_view textBelow);

// The demand arrow at an end node with its text; nothing when the row's node demand cell is
// exactly "0".
void DrawDemandArrow(draw::Canvas& canvas, const Document& doc, draw::Point at, std::int64_t length,
                     std::string_view text, int row);

// The printed key of the node and segment descriptions; its explanations end before
// `pageRight`.
void DrawSymbolLegend(draw::Canvas& canvas, const Document& doc, bool describeNodes,
                      bool describeSegments, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                      std::int64_t step, std::int64_t printUnit, std::int64_t pageRight);

// The page the printout of the schematic is: the network, the frame, the title block with
// the object lines, date and identification line, the drawing title, the colour scale and
// the key. `pageWidth` × `pageHeight` is the printable area, `printUnit` round(dpi/72) of
// the printer, `date` the day.month.year text.
std::optional<SchematicTransform> DrawSchematicPage(draw::Canvas& canvas, const Document& doc,
                                                    std::int64_t pageWidth, std::int64_t pageHeight,
                                                    std::int64_t printUnit,
                                                    const NetworkExtent& window,
                                                    const SchematicOptions& options,
                                                    const std::string& date);

// The texts the window and the printout show for a distribution.
std::string DistributionCaption(DistributionKind kind);  // "Ciśnienia nad terenem", ...
std::string DistributionUnitLabel(DistributionKind kind, int flowUnit);  // "[m H2O]", ...
// The same; pressures of another liquid are in metres of its column (LiquidColumn).
std::string DistributionUnitLabel(DistributionKind kind, int flowUnit, bool liquidColumn);
std::string DrawingTitle(bool colour, DistributionKind kind);  // "Rozkład ciśnień w sieci", ...
std::string FlowUnitInBrackets(int flowUnit);                  // "[m3/h]"

}  // namespace telva
