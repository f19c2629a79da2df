// Exchange with EPANET through its input file (.inp): a network written for EPANET to solve,
// and an .inp file read as new data.
//
// Export: sources as reservoirs, nodes as junctions (terrain as elevation, the demand the
// calculation gives the node), segments not withdrawn as Darcy-Weisbach pipes with the
// local-loss sum as minor loss, a segment with a pump as a pump followed by the pipe, the
// schematic coordinates, the fluid. Names EPANET cannot hold get generated ids and travel in
// the line's comment ("TELVA N=<name>"), with the terrain of a source ("TELVA T=<terrain>").
//
// Import: the network as EPANET sees it at time 0 (junctions with their demands at the
// pattern start, reservoirs, tanks as sources at their initial level, pipes, pumps with
// EPANET's head curve at their speed, statuses and the controls that act then, coordinates)
// becomes a new network; a pipe catalogue is built from the distinct diameters. H-W and C-M
// roughness is matched at each pipe's calculated flow. A file EPANET refuses is refused
// whole, every bad line named; what is not taken over is reported once per kind with its
// count and lines.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "model/Settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace telva {

// --- Export ------------------------------------------------------------------------------

// The lines of the .inp file for the network of the document, with the demands of the
// current multiplier and mode, the diameters, local-loss sums and pumps of the last
// calculation when results are shown. False with a Polish message in `refusal` when the
// network cannot be written without a calculation (a diameter left to selection, local
// losses whose coefficients come from the calculation) or has no segment. `notes` gets a
// line for everything EPANET will see otherwise than TELVA does.
bool EpanetInpLines(const Document& doc, std::vector<std::string>& lines,
                    std::vector<std::string>& notes, std::string& refusal);

// EpanetInpLines written atomically as UTF-8 with CR LF. False with the message in `error`.
bool WriteEpanetInp(const Document& doc, const std::string& path, std::vector<std::string>& notes,
                    std::string& error);

// --- Import ------------------------------------------------------------------------------

// The import on the text of an .inp file (UTF-8, or Windows-1250 when the bytes are not
// valid UTF-8): on success the network table, the sources, the pipe catalogue, the route and
// the settings are replaced and `report` holds the lines about what was not taken over. On
// failure (lines EPANET refuses, no pipe, too many) the document is not touched and `report`
// names every bad line and, last, why.
bool ImportEpanetText(Document& doc, std::string_view bytes, std::vector<std::string>& report);

// A refusal whose one report line says all (a network larger than TELVA holds): shown
// alone, without kEpanetImportFailed.
bool EpanetRefusalSaysAll(const std::vector<std::string>& report);

// ImportEpanetText over a file; a file that cannot be read gives false with its message.
bool ImportEpanetFile(Document& doc, const std::string& path, std::vector<std::string>& report);

// --- Commands ----------------------------------------------------------------------------

inline constexpr const char* kEpanetImportTitle = "Import danych z programu EPANET";
inline constexpr const char* kEpanetExportTitle = "Eksport sieci do programu EPANET";
inline constexpr const char* kEpanetFilter = "Pliki EPANET (*.inp)";
inline constexpr const char* kEpanetExtension = "inp";
inline constexpr const char* kEpanetImportFailed = "Podany plik nie zawiera sieci EPANET";
inline constexpr const char* kPipeCatalogueLossQuestion =
    "Katalog rur nie został zapamiętany! Czy może zniknąć?";
// Report lines shown in the message box after an import; the rest are counted.
inline constexpr std::size_t kEpanetReportShown = 25;

// What the window does after "Import z EPANET (*.inp)...".
struct EpanetImportOutcome {
  bool success = false;
  std::string caption;  // "TELVA 14.1 <path>"
  SettingsView settingsView;
  std::vector<std::string> report;
};

// Before the open dialog of the import: unsaved data and an unsaved pipe catalogue would be
// replaced, so the user is asked about each. False cancels the command.
bool ConfirmEpanetImport(const Document& doc, Dialogs& dialogs);

// The import command on the chosen file (the window asks ConfirmEpanetImport first):
// on success the report lists are emptied and the results hidden, the settings applied and
// the report shown in one information box (its first kEpanetReportShown lines, then their
// count); on failure the error box kEpanetImportFailed with the reason.
EpanetImportOutcome ImportEpanetCommand(Document& doc, const std::string& path, Dialogs& dialogs);

// "Eksport do EPANET (*.inp)...", before the save dialog: false with its message when the
// network cannot be exported now.
bool PrepareEpanetExport(const Document& doc, Dialogs& dialogs);

// The export on the chosen file: "Sieć została zapisana w pliku <path>" with the notes, or the
// error box of a failed write (the old file stays).
bool ExportEpanetCommand(const Document& doc, const std::string& path, Dialogs& dialogs);

}  // namespace telva
