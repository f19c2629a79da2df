// The files named on the command line, opened at start-up after the main window is set up.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "model/Settings.h"

#include <optional>
#include <string>
#include <vector>

namespace telva {

// What the window must apply after the command-line files were opened. Each successful read
// sets the page it leaves current, so the last one wins; nothing is set when nothing was read.
struct CommandLineOutcome {
  std::optional<Page> page;
  // "TELVA 14.1 - <argument>" after a network data file was read (the last one).
  std::optional<std::string> caption;
  // The settings page texts after a network data file was read (the last one).
  std::optional<SettingsView> settings;
  // A pump catalogue was read: select the first pump of ListBoxPomp and show it in Pompgrid.
  bool showFirstPump = false;
  // The last file of each kind read, as given: the file commands offer it next.
  std::optional<std::string> pipeFile;
  std::optional<std::string> pumpFile;
  std::optional<std::string> priceFile;
  std::optional<std::string> dataFile;
  // Arguments whose file could not be read, and those of no known kind, in order.
  std::vector<std::string> failed;
  std::vector<std::string> ignored;
};

// Opens every argument in order by its last three characters, upper-cased: "RUR" a pipe
// catalogue (page "Katalog rur"), "PMP" a pump catalogue appended to the list (page "Katalog
// pomp"), "CEN" a price list of the pipe catalogue, its prices written into the price column
// (page "Katalog rur"; ignored unless `priceLists`), "TLV" a network data file read with
// replace (settings applied, DataModified cleared, AnalysisStale set, results hidden, page
// "Dane cz.I"); anything else is ignored. A failed read shows the information box "Podany
// plik nie zawiera poprawnego katalogu rur", "... katalogu pomp" or "Podany plik nie zawiera
// poprawnych danych" (a price list: the error box "Podany plik nie zawiera poprawnego cennika
// rur." with the line at fault) and the next argument follows; after a failed network file
// the data count as modified and the results are hidden, since part of the file may be in
// the tables.
CommandLineOutcome OpenCommandLineFiles(Document& doc, const std::vector<std::string>& args,
                                        Dialogs& dialogs, bool priceLists = true);

}  // namespace telva
