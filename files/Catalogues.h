// The pipe catalogue (.rur) and pump catalogue (.pmp) files, and the four menu commands that
// read and write them.
//
// Pipe catalogue: one line per row of the pipe table, no header: a space, the nominal
// diameter name right-aligned in 16 characters, Dzew 10:2, gru 10:2 (37 characters).
// Pump catalogue: four lines per pump: the point count; the flow unit, a space and the
// name; a space and Q 8:2 per point; a space and H 8:2 per point.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"

#include <optional>
#include <string>
#include <vector>

namespace telva {

// --- Files -------------------------------------------------------------------------------

// The lines of the pipe catalogue, from every data row of the pipe table: the name is the
// cell text cut to 16 characters, Dzew and gru the strict reals of columns 2 and 3. A cell
// that does not convert shows the error box "Błąd w zapisie liczby lub nazwy: <name>  <Dzew>
// <gru>" and gives false (lines then incomplete); so does, with "Wiersz N katalogu rur nie
// może zostać zapisany: ...", a row whose fields would read back as no pipe
// (PipeDimensionFault: too wide for the field, no bore, ...).
bool PipeCatalogueLines(const Document& doc, std::vector<std::string>& lines, Dialogs& dialogs);

// Replaces the pipe table with the catalogue lines: the table is emptied (one empty row,
// PipeCount 0), then each line of L characters gives a row: the name of w = L - 21
// characters from the second one (ParseName), Dzew the 10 characters after it, gru the 10
// characters from the 13th after the name (ParseReal; the field's first character is
// skipped, which is a space in every file our writer makes). Diameters go into the table
// fixed with 2 decimals. Blank lines at the end of the text end the catalogue. A line shorter
// than 21 characters (blank lines in the middle too), a name or number the parse rules
// refuse, or dimensions no pipe has (PipeDimensionFault) end the read with false after
// "Błąd odczytu katalogu rur" and the line, field and text at fault; the rows read before
// it stay and are counted.
bool ReadPipeCatalogueLines(Document& doc, const std::vector<std::string>& lines, Dialogs& dialogs);

// PipeCatalogueLines written atomically to `path`. False on a bad cell or when the file cannot
// be written (the text file layer's message shown as an error box; the old file stays).
bool WritePipeCatalogue(const Document& doc, const std::string& path, Dialogs& dialogs);

// ReadPipeCatalogueLines over the file. A file that cannot be read shows the text file
// layer's message as an error box, leaves the table as it was and gives false.
bool ReadPipeCatalogue(Document& doc, const std::string& path, Dialogs& dialogs);

// The lines of the pump catalogue, every pump of the list in order (the record's name; point
// counts outside 0..10 are clamped).
std::vector<std::string> PumpCatalogueLines(const Document& doc);

// Appends the pumps of the catalogue lines to the list (the list is not emptied first). Per
// pump: the point count (0..10; the rest of its line skipped), the flow unit (1..8), one
// character and a name of at most 25 characters (the rest of the line skipped), the flows
// and the heads in free format, each group followed by a skip to the next line; then the
// characteristic is fitted and the pump appended under its name. A count outside 0..10, a
// unit outside 1..8, a number that cannot be read or a point no pump has (PumpFlowFault,
// PumpHeadFault) ends the read with false after "Błąd odczytu katalogu pomp" and the line,
// field and text at fault: the pump being read is dropped, the pumps read before it stay.
// Blank lines at the end end the catalogue.
bool ReadPumpCatalogueLines(Document& doc, const std::vector<std::string>& lines, Dialogs& dialogs);

// PumpCatalogueLines written atomically. False when the file cannot be written (message
// shown as an error box; the old file stays).
bool WritePumpCatalogue(const Document& doc, const std::string& path, Dialogs& dialogs);

// ReadPumpCatalogueLines over the file. A file that cannot be read shows the text file
// layer's message as an error box, leaves the list as it was and gives false.
bool ReadPumpCatalogue(Document& doc, const std::string& path, Dialogs& dialogs);

// --- Commands ----------------------------------------------------------------------------

inline constexpr const char* kPipeCatalogueFilter = "Katalogi rur (*.rur)";
inline constexpr const char* kPumpCatalogueFilter = "Katalogi pomp (*.pmp)";

// The file dialog a catalogue command opens.
struct CatalogueFileDialog {
  const char* title;
  int filterIndex;  // 1: pipe catalogues, 2: pump catalogues (the window's filter list)
  const char* defaultExtension;
  bool overwritePrompt;
};

inline constexpr CatalogueFileDialog kReadPipeCatalogueDialog = {"Odczyt katalogu rur z pliku", 1,
                                                                 "", false};
inline constexpr CatalogueFileDialog kReadPumpCatalogueDialog = {"Odczyt katalogu pomp z pliku", 2,
                                                                 "", false};
inline constexpr CatalogueFileDialog kWritePipeCatalogueDialog = {"Zapis katalogu rur do pliku", 1,
                                                                  "rur", true};
inline constexpr CatalogueFileDialog kWritePumpCatalogueDialog = {"Zapis katalogu pomp do pliku", 2,
                                                                  "pmp", true};

enum class CatalogueFocus { None, PipeTable, PumpGrid };

// What the window must do after a catalogue command ran on the chosen file. Everything but
// `success` applies on success only.
struct CatalogueOutcome {
  bool success = false;
  std::optional<Page> page;     // page to make current
  bool hideTableMenus = false;  // "&Edycja", "&Narzędzia", "Szukaj"
  CatalogueFocus focus = CatalogueFocus::None;
  int helpContext = 0;          // help page shown when the help guide is on; 0: none
  bool showFirstPump = false;   // select the first pump of ListBoxPomp and show it in Pompgrid
  bool disableAddPump = false;  // BBDodajPompe ("Umieść pompę w katalogu")
  std::string notice;           // ShowNotice text (7 s) after a save
};

// "Odczyt katalogu r&ur z pliku (*.rur)", before the open dialog: with the pipe catalogue
// modified asks whether to go on. False: the command is cancelled, no dialog opens.
bool ConfirmReadPipeCatalogue(const Document& doc, Dialogs& dialogs);
// The read on the chosen file. Success: analysis stale, results hidden, page "Katalog rur".
// Failure: error box "Podany plik nie zawiera poprawnego katalogu rur"; when the file was read
// at all the table has changed, so the analysis is marked stale and the results hidden too.
CatalogueOutcome ReadPipeCatalogueCommand(Document& doc, const std::string& path, Dialogs& dialogs);

// "Odczyt katalogu p&omp z pliku (*.pmp)" on the chosen file (no question before the dialog).
// Success: page "Katalog pomp" with the first pump shown. Failure: error box "Podany plik nie
// zawiera poprawnego katalogu pomp" (the pumps read before the fault stay).
CatalogueOutcome ReadPumpCatalogueCommand(Document& doc, const std::string& path, Dialogs& dialogs);

// "Zapis katalogu &rur do pliku", before the save dialog: validates the pipe table (empty rows
// removed, PipeCount set); with errors "Błędy w katalogu rur", with no pipe "Brak katalogu
// rur" (information boxes). False: no dialog opens.
bool PrepareWritePipeCatalogue(Document& doc, Dialogs& dialogs);
// The write on the chosen file. Success: PipeCatalogueModified cleared and the notice
// "Katalog rur został poprawnie zapisany w pliku <path>". Failure: error box "Błąd zapisu.
// Zmiana dokonana w katalogu rur nie została zapisana."; the old file stays as it was.
CatalogueOutcome WritePipeCatalogueCommand(Document& doc, const std::string& path,
                                           Dialogs& dialogs);

// "Zapis katalogu &pomp do pliku", before the save dialog: with no pump "Brak katalogu pomp"
// (information box). False: no dialog opens.
bool PrepareWritePumpCatalogue(const Document& doc, Dialogs& dialogs);
// The write on the chosen file. Success: PumpCatalogueModified cleared and the notice
// "Katalog pomp został poprawnie zapisany w pliku <path>". Failure: error box "Błąd zapisu.
// Zmiana dokonana w katalogu pomp nie została zapisana."; the old file stays as it was.
CatalogueOutcome WritePumpCatalogueCommand(Document& doc, const std::string& path,
                                           Dialogs& dialogs);

}  // namespace telva
