// Exchange with GRADEX: its geometry file (.grx) read into the network table, as new data or
// as a correction of data imported before, and the pressures above terrain written back.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"

#include <string>
#include <vector>

namespace telva {

enum class GradexMode {
  NewData,     // "Nowe dane z GRADEX": the network table and the route are replaced
  Correction,  // "Poprawa i dołączanie": rows matched by segment key are updated, others appended
};

inline constexpr const char* kGradexReadError =
    "Błąd importu z GRADEX.\r\nPodany plik nie zawiera poprawnych danych";
inline constexpr const char* kGradexInvalidData = "Podany plik nie zawiera poprawnych danych";

// Imports a .grx file. The preparation of the mode runs first; a file that cannot be opened
// then shows "Nie znaleziono pliku <path>" and gives false. Otherwise as ImportGradexLines.
bool ImportGradex(Document& doc, const std::string& path, GradexMode mode, Dialogs& dialogs);

// The import on the UTF-8 lines of a .grx file: segment lines into the network table, the
// pipe catalogue after a line starting with "*", then the sources updated from the imported
// nodes and segments of length "0" appended between differently named nodes at one place.
// A lone CR ends a line too (files with CR-only line ends). A line that cannot be split or
// whose coordinates do not convert stops the reading with kGradexReadError and the line at
// fault ("Wiersz N pliku..."); what was read stays, the nodes are still handled and the
// result is false. A length or terrain that does not convert keeps the previous line's value,
// with a message naming the line and the value taken. Names longer than 16 characters are
// cut; every cut that makes two names of the file one is reported. Marks the data as
// modified and the analysis as stale, and hides the results.
bool ImportGradexLines(Document& doc, const std::vector<std::string>& lines, GradexMode mode,
                       Dialogs& dialogs);

// What the window must do after the import command.
struct GradexImportOutcome {
  bool success = false;
  // The rest applies on success only.
  std::string caption;             // "TELVA 14.1 <path>"
  Page page = Page::NetworkTable;  // page to show
  int helpContext = 80;            // opened when the guide mode holds
  bool hideResultsList = false;    // ListBoxWyni
  bool hideAnalysisList = false;   // ListBoxAnalizaDanych (new-data mode)
  bool clearReportLabels = false;  // LaRaport1, LaRaport2
  bool disableResultViews =
      false;  // "Rozkłady", "Rzędne linii ciśnień", "Wydruk tabeli wyników..."
  bool showTableMenus = false;  // "&Narzędzia", "Szukaj"
};

// The import command on the chosen file: sources counted, the import run, the report lists
// and the results cleared on success (the analysis list only in new-data mode); on failure
// "Podany plik nie zawiera poprawnych danych".
GradexImportOutcome ImportGradexCommand(Document& doc, const std::string& path, GradexMode mode,
                                        Dialogs& dialogs);

// The lines of the pressure file for GRADEX: a header with the lowest and highest elevation
// [m], then one line per row of the network table (withdrawn rows too) in the orientation in
// which the segment was entered: number, key, first and second node, pressures above terrain
// [m H2O] at them (columns 19, 20 swapped for a reversed row; an empty cell gives 0).
std::vector<std::string> GradexExportLines(const Document& doc, double lowestElevation,
                                           double highestElevation);

// Writes GradexExportLines atomically and shows "Wyniki zostały zapisane w pliku <path>".
// A failed write shows its message as an error, leaves the old file as it was and gives false.
bool ExportGradex(const Document& doc, const std::string& path, double lowestElevation,
                  double highestElevation, Dialogs& dialogs);

}  // namespace telva
