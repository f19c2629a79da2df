/*
 * Moves pipe prices between the pipe catalogue table of the document and a text file with one name
 * and price per row. Reading goes from file lines through a checked PriceList into the price
 * column; writing collects the column into a PriceList and formats it. The two commands neither
 * ask nor validate themselves, so ConfirmReadPriceList and PrepareWritePriceList have to be called
 * before them. PriceListModified links both directions: a successful command clears it, and the
 * question before reading depends on it.
 */
#include "files/PriceList.h"

#include "files/TextFile.h"
#include "model/CellText.h"
#include "model/NumberText.h"
#include "model/Tables.h"
#include "model/Utf8.h"
#include "model/Validation.h"

#include <cmath>
#include <set>

namespace telva {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

// An empty result means the price is acceptable; zero is. The finite test covers NaN, which would
// pass both comparisons below it.
std::string PipePriceFault(double price) {
  if (!std::isfinite(price)) return "cena nie jest liczbą";
  if (price < 0.0) return "cena ujemna";
  if (price > kMaxPipePrice) return "cena większa niż " + FormatFixed(kMaxPipePrice, 15, 2);
  return {};
}

// All or nothing: the first faulty entry empties the lines, so no partial list can reach the file.
// Names are compared after trimming, so " 100" and "100" count as duplicates.
bool PriceListLines(const PriceList& prices, std::vector<std::string>& lines, std::string& error) {
  lines.clear();
  std::set<std::string> seen;
  for (const PipePrice& entry : prices) {
    const std::string name = TrimSpaces(entry.name);
    std::string fault;
    if (name.empty()) {
      fault = "brak nazwy średnicy";
    } else if (Utf8Length(name) > static_cast<std::size_t>(kMaxNameLength)) {
      fault = "nazwa dłuższa niż " + IntText(kMaxNameLength) + " znaków";
    } else if (!seen.insert(name).second) {
      fault = "średnica podana drugi raz";
    } else {
      fault = PipePriceFault(entry.price);
    }
    if (!fault.empty()) {
      error = "Cennik rur nie może zostać zapisany: " + Quoted(entry.name) + " (" + fault + ")";
      lines.clear();
      return false;
    }
    // The length check above keeps this unsigned subtraction from wrapping. Padding counts
    // characters, not bytes, so names with Polish letters still line up.
    const std::size_t pad = static_cast<std::size_t>(kMaxNameLength) - Utf8Length(name);
    lines.push_back(" " + std::string(pad, ' ') + name + FormatField(entry.price, 12, 2));
  }
  return true;
}

bool ParsePriceListLines(const std::vector<std::string>& lines, const std::string& path,
                         PriceList& prices, std::string& error) {
  prices.clear();
  const std::size_t end = LinesBeforeTrailingBlanks(lines);
  std::set<std::string> seen;
  for (std::size_t i = 0; i < end; ++i) {
    const std::string& line = lines[i];
    // Emptying the list on each failure keeps the rows read so far from being taken for a whole
    // price list.
    const auto fail = [&](const std::string& what) {
      error = "Wiersz " + IntText(static_cast<long long>(i + 1)) + " pliku " + Quoted(path) + ": " +
              what;
      prices.clear();
      return false;
    };
    // The row is split from its right end, because a name may contain spaces: "DN 100 12.50" gives
    // the price "12.50" and the name "DN 100". A row with a single word has only a price and fails
    // for want of a name.
    std::size_t last = line.size();
    while (last > 0 && IsBlank(line[last - 1])) --last;
    std::size_t first = last;
    while (first > 0 && !IsBlank(line[first - 1])) --first;
    const std::string priceText = line.substr(first, last - first);
    std::size_t nameEnd = first;
    while (nameEnd > 0 && IsBlank(line[nameEnd - 1])) --nameEnd;
    const std::string name = TrimSpaces(std::string_view(line).substr(0, nameEnd));
    if (priceText.empty()) return fail("pusty wiersz, a cennik podaje w każdym nazwę i cenę");
    if (name.empty()) return fail("brak nazwy średnicy przed ceną " + Quoted(priceText));
    if (Utf8Length(name) > static_cast<std::size_t>(kMaxNameLength)) {
      return fail("nazwa średnicy " + Quoted(name) + " dłuższa niż " + IntText(kMaxNameLength) +
                  " znaków");
    }
    double price = 0.0;
    if (!StrToReal(priceText, price)) {
      return fail("błąd w zapisie ceny " + Quoted(priceText) + " średnicy " + Quoted(name));
    }
    if (const std::string fault = PipePriceFault(price); !fault.empty())
      return fail(fault + ": " + Quoted(priceText) + " średnicy " + Quoted(name));
    if (!seen.insert(name).second)
      return fail("cena średnicy " + Quoted(name) + " podana drugi raz");
    prices.push_back({name, price});
  }
  return true;
}

bool ReadPriceList(const std::string& path, PriceList& prices, std::string& error) {
  std::vector<std::string> lines;
  if (!ReadTextLines(path, lines, error)) {
    prices.clear();
    return false;
  }
  return ParsePriceListLines(lines, path, prices, error);
}

// The lines are built and checked in full before the file is touched, so a faulty list leaves an
// existing file alone.
bool WritePriceList(const std::string& path, const PriceList& prices, std::string& error) {
  std::vector<std::string> lines;
  if (!PriceListLines(prices, lines, error)) return false;
  return WriteTextLines(path, lines, error);
}

// Rows without a name or with an empty or unreadable price are skipped silently. Range is not
// checked here; PriceListLines does that on writing.
std::vector<std::pair<std::string, double>> TablePrices(const Document& doc) {
  std::vector<std::pair<std::string, double>> out;
  std::set<std::string> seen;
  for (int r = 1; r < doc.rurGrid.RowCount(); ++r) {
    const std::string name = TrimSpaces(doc.rurGrid.Text(r, RurGrid::Dn));
    const std::string text = TrimSpaces(doc.rurGrid.Text(r, RurGrid::Price));
    double price = 0.0;
    if (name.empty() || text.empty() || !StrToReal(text, price)) continue;
    // A name is recorded only once it has a readable price. With "100" unpriced in one row and
    // priced 12.50 in a later one, the later row supplies the price.
    if (!seen.insert(name).second) continue;
    out.emplace_back(name, price);
  }
  return out;
}

// Replaces the whole price column: a row whose name is not in the list loses its price, and rows
// sharing a name all get the same one. Returns the listed names that matched no row, in list
// order.
std::vector<std::string> ApplyPriceList(Document& doc, const PriceList& prices) {
  std::set<std::string> used;
  for (int r = 1; r < doc.rurGrid.RowCount(); ++r) {
    const std::string name = TrimSpaces(doc.rurGrid.Text(r, RurGrid::Dn));
    std::string text;
    for (const PipePrice& p : prices) {
      if (p.name != name || name.empty()) continue;
      text = FormatFixed(p.price, 15, 2);
      used.insert(name);
      break;
    }
    doc.rurGrid.SetText(r, RurGrid::Price, text);
  }
  std::vector<std::string> unknown;
  for (const PipePrice& p : prices) {
    if (used.count(p.name) == 0) unknown.push_back(p.name);
  }
  return unknown;
}

// Asks only when there are unsaved price changes and at least one readable price to lose;
// otherwise reading may go ahead without a question.
bool ConfirmReadPriceList(const Document& doc, Dialogs& dialogs) {
  if (!doc.flags.PriceListModified || TablePrices(doc).empty()) return true;
  return dialogs.AskYesNo(
      "Odczyt cennika rur z pliku spowoduje zniknięcie aktualnego cennika rur. Czy "
      "kontynuować odczyt?");
}

// The file is parsed into a local list first, so a faulty file leaves the table and the flag
// unchanged. Names missing from the catalogue are only reported; the read still counts as
// successful.
bool ReadPriceListCommand(Document& doc, const std::string& path, Dialogs& dialogs) {
  PriceList prices;
  std::string error;
  if (!ReadPriceList(path, prices, error)) {
    dialogs.Error("Podany plik nie zawiera poprawnego cennika rur.\n" + error);
    return false;
  }
  const std::vector<std::string> unknown = ApplyPriceList(doc, prices);
  doc.flags.PriceListModified = false;
  if (!unknown.empty()) {
    std::string names;
    for (const std::string& name : unknown) names += (names.empty() ? "" : ", ") + name;
    dialogs.Information(
        "Cennik podaje ceny średnic, których nie ma w katalogu rur (nie zostały "
        "wpisane): " +
        names);
  }
  return true;
}

bool PrepareWritePriceList(Document& doc, Dialogs& dialogs) {
  // Validation comes first because TablePrices passes over unreadable prices without a word.
  if (ValidateTable(doc, TableKind::PipeCatalogue, dialogs).hasErrors) {
    dialogs.Information("Błędy w katalogu rur");
    return false;
  }
  if (TablePrices(doc).empty()) {
    dialogs.Information("Brak cen w katalogu rur");
    return false;
  }
  return true;
}

// Returns the success message, or an empty string after showing the error. On failure the modified
// flag keeps its value, so a later read can still warn about unsaved prices.
std::string WritePriceListCommand(Document& doc, const std::string& path, Dialogs& dialogs) {
  PriceList prices;
  for (const auto& [name, price] : TablePrices(doc)) prices.push_back({name, price});
  std::string error;
  if (!WritePriceList(path, prices, error)) {
    dialogs.Error("Błąd zapisu. Cennik rur nie został zapisany.\n" + error);
    return {};
  }
  doc.flags.PriceListModified = false;
  return "Cennik rur został poprawnie zapisany w pliku " + path;
}

}  // namespace telva
