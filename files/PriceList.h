// The price list of the pipe catalogue, "Cennik rur" (.cen): Windows-1250, CR LF, one line
// per nominal diameter: a space, the name right-aligned in 16 characters, the price per
// metre [zł/m] 12:2. Readers take any line of a name, blanks and a price: the price is the
// last field of the line, the name what stands before it.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"

#include <string>
#include <vector>

namespace telva {

struct PipePrice {
  std::string name;    // as in column 1 of the pipe catalogue
  double price = 0.0;  // [zł/m]
};
using PriceList = std::vector<PipePrice>;

// The largest price a line holds (12:2).
inline constexpr double kMaxPipePrice = 999999999.99;

// What is wrong with a price, or empty: not a number of 0..kMaxPipePrice.
std::string PipePriceFault(double price);

// The lines of the file; false with a message naming the entry when a name is empty, longer
// than 16 characters or given twice, or a price cannot be written (PipePriceFault).
bool PriceListLines(const PriceList& prices, std::vector<std::string>& lines, std::string& error);
// The entries of the lines; `path` names the file in the messages ("Wiersz N pliku „path”:
// ..."). Blank lines at the end end the list; any other line without a name and a price,
// a name longer than 16 characters, a name given twice or a price that cannot be fails the
// read (prices then empty).
bool ParsePriceListLines(const std::vector<std::string>& lines, const std::string& path,
                         PriceList& prices, std::string& error);
// The two above on a file; the write replaces the file atomically (the old file stays on any
// failure).
bool ReadPriceList(const std::string& path, PriceList& prices, std::string& error);
bool WritePriceList(const std::string& path, const PriceList& prices, std::string& error);

// --- The price column of the pipe catalogue and the commands of "&Plik" -------------------

// The prices of the pipe table, column "Cena [zł/m]": every data row with a name and a price, in
// table order; a name given again keeps its first price.
std::vector<std::pair<std::string, double>> TablePrices(const Document& doc);

// Writes the prices into the price column of every row of the pipe table whose name they give;
// the other rows get an empty price. The names of the list that no row carries are returned.
std::vector<std::string> ApplyPriceList(Document& doc, const PriceList& prices);

inline constexpr const char* kPriceListFilter =
    "Cenniki rur (*.cen)|*.cen|Wszystkie pliki (*.*)|*.*";
inline constexpr const char* kReadPriceListTitle = "Odczyt cennika rur z pliku";
inline constexpr const char* kWritePriceListTitle = "Zapis cennika rur do pliku";

// "Odczyt cennika rur z pliku (*.cen)", before the open dialog: with prices in the table that
// were typed and not saved, asks whether to go on. False: the command is cancelled, no dialog
// opens.
bool ConfirmReadPriceList(const Document& doc, Dialogs& dialogs);
// "Odczyt cennika rur z pliku (*.cen)" on the chosen file: the prices go into the price column
// (ApplyPriceList). A file that does not read: error box "Podany plik nie zawiera poprawnego
// cennika rur" with the line at fault, the table unchanged. Names the catalogue lacks are told
// in an information box. True when the prices were written.
bool ReadPriceListCommand(Document& doc, const std::string& path, Dialogs& dialogs);
// "Zapis cennika rur do pliku", before the save dialog: the pipe table validated; with errors
// "Błędy w katalogu rur", without a price "Brak cen w katalogu rur" (information boxes). False:
// no dialog opens.
bool PrepareWritePriceList(Document& doc, Dialogs& dialogs);
// The write on the chosen file; the notice text on success (empty on failure, after the error
// box "Błąd zapisu. Cennik rur nie został zapisany." with the reason; the old file stays).
// PriceListModified is cleared by a read and by a save.
std::string WritePriceListCommand(Document& doc, const std::string& path, Dialogs& dialogs);

}  // namespace telva
