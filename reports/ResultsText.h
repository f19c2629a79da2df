// The results report "Tabela Danych i Wyników" as a text file of fixed-width fields: the data
// and results of the last calculated variant, segment by segment in the order of the network
// table, with optional blocks of local losses, pump points and connection trees.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"

#include <chrono>
#include <string>
#include <vector>

namespace telva {

// The five check boxes of "Tabela Danych i Wyników ma  zawierać:" and the date in the header.
struct ResultsTextOptions {
  bool names = false;        // "Nazwy ulic": the segment name (column 2) in every row
  bool legend = false;       // "Objaśnienia skrótów i symboli"
  bool localLosses = false;  // "Dane dla oporów miejscowych"
  bool pumps = false;        // "Dane dla pomp (punkty na charakterystyce)"
  bool connections = false;  // "Przyłącza i rozgałęzienia przyłączy"
  std::chrono::year_month_day date{};
};

inline constexpr const char* kResultsTextSaved =
    "Tabela Danych i Wyników została poprawnie zapisana w pliku ";
inline constexpr const char* kResultsTextWriteError =
    "Błąd zapisu. Tabela Danych i Wyników nie została zapisana do pliku.";

// The report as UTF-8 lines without line ends. Reads the structure of the last calculation,
// the settings, the result messages and the records of columns 7, 8, 13 and 14; a row whose
// segment is not in the structure (a withdrawn row) is left out.
std::vector<std::string> ResultsTextLines(const Document& doc, const ResultsTextOptions& options);

// Writes ResultsTextLines as Windows-1250 with CR LF, replacing the file atomically. On failure
// returns false with the writer's message in `error` (the file then stays as it was).
bool WriteResultsText(const Document& doc, const ResultsTextOptions& options,
                      const std::string& path, std::string& error);

// The export command after the save dialog: writes the report and shows
// kResultsTextSaved + path as information, or kResultsTextWriteError as an error.
bool ExportResultsText(const Document& doc, const ResultsTextOptions& options,
                       const std::string& path, Dialogs& dialogs);

// "dd.mm.yyyy": two-digit day and month.
std::string ReportDateText(std::chrono::year_month_day date);

// Today's date in the local time zone of the machine.
std::chrono::year_month_day CurrentLocalDate();

}  // namespace telva
