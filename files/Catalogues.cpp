/*
 * Turns the pipe table and the pump list of a Document into text lines and back, and wraps that in
 * the steps behind the four menu commands. Reading goes from the file to a vector of lines, then
 * line by line into the Document; writing builds and checks the lines first and touches the file
 * last. Pipes are cut by character position and replace the table, while pumps are read as tokens
 * through one LineReader and are added to the list. A failed read is not rolled back: what was
 * taken before the fault stays. The Confirm and Prepare functions run before a file dialog, the
 * Command functions after it, and these return a CatalogueOutcome for the window to carry out.
 */
#include "files/Catalogues.h"

#include "files/LineReader.h"
#include "files/TextFile.h"
#include "hydraulics/Pumps.h"
#include "model/CellText.h"
#include "model/NumberText.h"
#include "model/Utf8.h"
#include "model/Validation.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace telva {

namespace {

// Only the writer uses this width. The reader derives the name width from the length of each line,
// so a line with a wider or narrower name column still reads.
constexpr std::size_t kPipeNameWidth = 16;
constexpr std::size_t kPipeNumberWidth = 10;
// Characters of a pipe line besides the name: the leading space and the two 10:2 fields.
constexpr std::size_t kPipeLineFixed = 21;
constexpr int kPumpNumberWidth = 8;
constexpr int kLowestFlowUnit = 1;

// `count` characters of UTF-8 text from character `start` (0-based); fewer at the end.
std::string_view Utf8Mid(std::string_view text, std::size_t start, std::size_t count) {
  // The size of the prefix is in bytes, so it is the byte offset of character `start` even after
  // two-byte Polish letters. It cannot exceed the text, so substr does not throw; a start past the
  // end gives an empty view.
  const std::string_view rest = text.substr(Utf8Prefix(text, start).size());
  return Utf8Prefix(rest, count);
}

// Row 0 holds the headings. Going down to that row alone first drops row 1 as well, so the row
// added next is blank instead of keeping the cells of the old first pipe.
void EmptyPipeTable(Document& doc) {
  doc.rurGrid.SetRowCount(1);
  doc.rurGrid.SetRowCount(2);
  doc.counts.PipeCount = 0;
}

constexpr const char* kPipeReadError = "Błąd odczytu katalogu rur";
constexpr const char* kPumpReadError = "Błąd odczytu katalogu pomp";

// FieldLocation of a value that reads but cannot be, with the reason.
std::string Impossible(std::size_t line, std::string_view field, std::string_view text,
                       const std::string& fault) {
  return FieldLocation(line, field, TrimSpacesView(text)) + " (" + fault + ")";
}

// Line `number` of the pipe catalogue into the next row of the table. False when it cannot
// be a row, with the place and the reason in `where`.
bool ReadPipeLine(Document& doc, const std::string& line, std::size_t number, std::string& where) {
  // The length is counted in characters, as the columns are. In bytes, a Polish letter in the name
  // would make it too large and shift both number fields.
  const std::size_t length = Utf8Length(line);
  if (length < kPipeLineFixed) {
    where = "Wiersz " + IntText(static_cast<long long>(number)) +
            " pliku: " + IntText(static_cast<long long>(length)) +
            " znaków, a wiersz katalogu ma co najmniej " +
            IntText(static_cast<long long>(kPipeLineFixed));
    return false;
  }
  // A line of 37 characters gives 37 - 21 = 16. The name is then characters 1 to 16 counted from
  // 0, the outside diameter 17 to 26, and the wall is read from 28 to the end of the line at 36.
  const std::size_t width = length - kPipeLineFixed;
  const std::string_view nameText = Utf8Mid(line, 1, width);
  const std::string_view outsideText = Utf8Mid(line, width + 1, kPipeNumberWidth);
  const std::string_view wallText = Utf8Mid(line, width + 12, kPipeNumberWidth);
  // The parsers report to a silent object, so a bad field brings up no box of its own. The caller
  // shows one message made from `where`.
  SilentDialogs quiet;
  std::string name;
  double outside = 0.0;
  double wall = 0.0;
  if (!ParseName(nameText, name, quiet)) {
    where = Impossible(number, "średnica nominalna", nameText,
                       "nazwa dłuższa niż " + IntText(kMaxNameLength) + " znaków");
    return false;
  }
  if (!ParseReal(outsideText, outside, quiet)) {
    where = FieldLocation(number, "średnica zewnętrzna", TrimSpacesView(outsideText));
    return false;
  }
  if (!ParseReal(wallText, wall, quiet)) {
    where = FieldLocation(number, "grubość ścianki", TrimSpacesView(wallText));
    return false;
  }
  // The table keeps two decimals: the row must be a pipe as the table holds it.
  const std::string outsideCell = FormatFixed(outside, 15, 2);
  const std::string wallCell = FormatFixed(wall, 15, 2);
  // Reading the formatted cells back makes the check below see the rounded values: a wall of 0.004
  // in the file is tested as 0.00.
  StrToReal(outsideCell, outside);
  StrToReal(wallCell, wall);
  if (const std::string fault = PipeDimensionFault(outside, wall); !fault.empty()) {
    // This only picks the field to blame. An outside diameter that is zero, negative, not a number
    // or above the limit is named itself; every other fault, such as a wall that leaves no bore,
    // is put on the wall.
    const bool ofOutside = !(outside > 0.0) || outside > kMaxPipeOutsideDiameter;
    where = ofOutside ? Impossible(number, "średnica zewnętrzna", outsideText, fault)
                      : Impossible(number, "grubość ścianki", wallText, fault);
    return false;
  }

  // The first pipe fills the blank row left by EmptyPipeTable, and each later one needs a new row:
  // with one pipe stored, row is 2 and RowCount is 2, so a row is added at the end. Nothing is
  // written to the table before all checks have passed, so a refused line leaves no half-filled
  // row.
  const int row = doc.counts.PipeCount + 1;
  if (row >= doc.rurGrid.RowCount()) doc.rurGrid.InsertRow(doc.rurGrid.RowCount());
  doc.rurGrid.SetText(row, RurGrid::Dn, name);
  doc.rurGrid.SetText(row, RurGrid::OutsideDiameter, outsideCell);
  doc.rurGrid.SetText(row, RurGrid::WallThickness, wallCell);
  ++doc.counts.PipeCount;
  return true;
}

// Where the reader's last token is, for a field that did not read (or the text ended).
std::string AtToken(const LineReader& reader, std::string_view field) {
  const std::string_view token = reader.LastToken();
  return FieldLocation(reader.LastTokenLine(), field, token.empty() ? kFileEndsBeforeField : token);
}

// The point values of one group (flows or heads) in free format, then the rest of the line
// skipped; the skip may meet the end of the text. `fault` tells a value that cannot be.
template <typename Fault>
bool ReadPointGroup(LineReader& reader, std::int32_t count,
                    std::array<double, kPumpPointCapacity>& values, std::string_view field,
                    Fault fault, std::string& where) {
  for (std::int32_t i = 0; i < count; ++i) {
    // There is no bounds check here: the caller must pass a count within kPumpPointCapacity, which
    // ReadPump has checked before it calls.
    double& value = values[static_cast<std::size_t>(i)];
    if (!reader.ReadReal(value)) {
      where = AtToken(reader, field);
      return false;
    }
    if (const std::string why = fault(value); !why.empty()) {
      where = AtToken(reader, field) + " (" + why + ")";
      return false;
    }
  }
  // This is needed even for a count of 0: the writer still puts out an empty line for the group,
  // and the next group or pump starts after it.
  reader.NextLine();
  return true;
}

// Reads one pump from the current position and leaves the reader at the start of the next one. The
// count and the unit are checked before they are stored or used, since the count later indexes the
// point arrays. On false the pump may be partly filled and must be dropped.
bool ReadPump(LineReader& reader, TPompa& pump, std::string& where) {
  std::int32_t count = 0;
  if (!reader.ReadInt(count) || count < 0 || count > kPumpPointCapacity) {
    where = AtToken(reader, "liczba punktów");
    // The allowed range is added only when there was a token to judge; at the end of the text
    // AtToken already says that the file ended.
    if (!reader.LastToken().empty())
      where += " (od 0 do " + IntText(kPumpPointCapacity) + " punktów)";
    return false;
  }
  reader.NextLine();
  std::int32_t unit = 0;
  if (!reader.ReadInt(unit) || unit < kLowestFlowUnit || unit > kFlowUnitCount) {
    where = AtToken(reader, "jednostka strumienia");
    if (!reader.LastToken().empty()) where += " (od 1 do " + IntText(kFlowUnitCount) + ")";
    return false;
  }
  // Takes the single character between the unit and the name. For "3 Alfa" the unit is 3, this
  // call takes the space and the name is "Alfa"; without it the name would begin with the space.
  reader.ReadChars(1);
  pump.Name = reader.ReadChars(kMaxPumpNameLength);
  pump.FlowUnit = unit;
  pump.PointCount = count;
  // Drops whatever the line holds beyond the longest name, so that the flows are read from the
  // next line.
  reader.NextLine();
  // The flows come first and the heads are read only if they succeed, as the order in the file
  // demands. The unit is captured because the check of a flow depends on it.
  return ReadPointGroup(
             reader, count, pump.Q, "Q", [unit](double q) { return PumpFlowFault(q, unit); },
             where) &&
         ReadPointGroup(reader, count, pump.H, "H", PumpHeadFault, where);
}

// Each point takes a space and 8 characters. The space keeps neighbours apart even when a number
// such as 12345.67 fills its field, which the free-format reader relies on. A count of 0 gives an
// empty line.
std::string PointLine(const std::array<double, kPumpPointCapacity>& values, std::int32_t count) {
  std::string line;
  for (std::int32_t i = 0; i < count; ++i) {
    line += ' ';
    line += FormatField(values[static_cast<std::size_t>(i)], kPumpNumberWidth, 2);
  }
  return line;
}

// The error box with the cause is shown here, so a command that fails afterwards adds its own
// general message as a second box.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines, Dialogs& dialogs) {
  std::string error;
  if (WriteTextLines(path, lines, error)) return true;
  dialogs.Error(error);
  return false;
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines, Dialogs& dialogs) {
  std::string error;
  if (ReadTextLines(path, lines, error)) return true;
  dialogs.Error(error);
  return false;
}

// The notice is passed in ready made but is kept only after a successful write.
CatalogueOutcome WriteOutcome(bool written, const std::string& notice) {
  CatalogueOutcome outcome;
  outcome.success = written;
  if (written) outcome.notice = notice;
  return outcome;
}

}  // namespace

// --- Files -------------------------------------------------------------------------------

bool PipeCatalogueLines(const Document& doc, std::vector<std::string>& lines, Dialogs& dialogs) {
  const TextGrid& grid = doc.rurGrid;
  lines.clear();
  for (int r = 1; r < grid.RowCount(); ++r) {
    // The cut is made by characters, so a two-byte letter at the limit is not split into invalid
    // text.
    const std::string name(Utf8Prefix(grid.Text(r, RurGrid::Dn), kPipeNameWidth));
    const std::string& outsideText = grid.Text(r, RurGrid::OutsideDiameter);
    const std::string& wallText = grid.Text(r, RurGrid::WallThickness);
    double outside = 0.0;
    double wall = 0.0;
    if (!StrToReal(outsideText, outside) || !StrToReal(wallText, wall)) {
      dialogs.Error("Błąd w zapisie liczby lub nazwy: " + name + "  " + outsideText + "  " +
                    wallText);
      return false;
    }
    // The row as the reader will read it must be a pipe: a number too wide for its field
    // would shift the fields, a dimension no pipe has would be refused.
    const std::string outsideField = FormatField(outside, kPipeNumberWidth, 2);
    const std::string wallField = FormatField(wall, kPipeNumberWidth, 2);
    double outsideRead = 0.0;
    double wallRead = 0.0;
    StrToReal(outsideField, outsideRead);
    StrToReal(wallField, wallRead);
    if (const std::string fault = PipeDimensionFault(outsideRead, wallRead); !fault.empty()) {
      dialogs.Error("Wiersz " + IntText(r) + " katalogu rur nie może zostać zapisany: " + name +
                    "  " + outsideText + "  " + wallText + " (" + fault + ")");
      return false;
    }
    // 1 + 16 + 10 + 10 gives 37 characters, from which the reader works out the name width as 37 -
    // 21 = 16. Any change to these widths must be made in ReadPipeLine too.
    lines.push_back(" " + PadLeft(name, kPipeNameWidth) + outsideField + wallField);
  }
  return true;
}

namespace {

// The prices of the table by catalogue name, as typed, taken before the table is emptied.
std::vector<std::pair<std::string, std::string>> PriceTexts(const Document& doc) {
  std::vector<std::pair<std::string, std::string>> prices;
  for (int r = 1; r < doc.rurGrid.RowCount(); ++r) {
    std::string name = TrimSpaces(doc.rurGrid.Text(r, RurGrid::Dn));
    std::string price = TrimSpaces(doc.rurGrid.Text(r, RurGrid::Price));
    // Leaving out rows without a name also keeps a blank row of the new table from matching a
    // price in KeepPrices.
    if (!name.empty() && !price.empty()) prices.emplace_back(std::move(name), std::move(price));
  }
  return prices;
}

// Gives the read catalogue the prices its names had, and names the prices no row takes:
// reading a catalogue never drops a price without a word.
void KeepPrices(Document& doc, const std::vector<std::pair<std::string, std::string>>& prices,
                Dialogs& dialogs) {
  if (prices.empty()) return;
  std::vector<bool> taken(prices.size(), false);
  for (int r = 1; r < doc.rurGrid.RowCount(); ++r) {
    const std::string name = TrimSpaces(doc.rurGrid.Text(r, RurGrid::Dn));
    // The first price of a name wins. If the old table had the same name twice, with 10 and 12,
    // every read row of that name gets 10 and the 12 is reported as dropped. Several read rows may
    // take the same price.
    for (std::size_t i = 0; i < prices.size(); ++i) {
      if (prices[i].first != name) continue;
      doc.rurGrid.SetText(r, RurGrid::Price, prices[i].second);
      taken[i] = true;
      break;
    }
  }
  std::string dropped;
  for (std::size_t i = 0; i < prices.size(); ++i) {
    if (taken[i]) continue;
    dropped += (dropped.empty() ? "" : ", ") + prices[i].first + " (" + prices[i].second + ")";
  }
  if (dropped.empty()) return;
  // The price list changes only when a price is lost; prices carried over to the new rows leave
  // the flag alone.
  doc.flags.PriceListModified = true;
  dialogs.Information(
      "Odczytany katalog rur nie zawiera średnic, dla których podano ceny; "
      "ceny te zostały pominięte: " +
      dropped);
}

}  // namespace

bool ReadPipeCatalogueLines(Document& doc, const std::vector<std::string>& lines,
                            Dialogs& dialogs) {
  const std::vector<std::pair<std::string, std::string>> prices = PriceTexts(doc);
  EmptyPipeTable(doc);
  const std::size_t end = LinesBeforeTrailingBlanks(lines);
  for (std::size_t i = 0; i < end; ++i) {
    std::string where;
    if (!ReadPipeLine(doc, lines[i], i + 1, where)) {
      dialogs.Information(std::string(kPipeReadError) + "\r\n" + where);
      // Prices are given back after a failure too, because the rows read before the bad line stay
      // in the table. Prices of names from that line onwards are then listed as dropped.
      KeepPrices(doc, prices, dialogs);
      return false;
    }
  }
  KeepPrices(doc, prices, dialogs);
  return true;
}

bool WritePipeCatalogue(const Document& doc, const std::string& path, Dialogs& dialogs) {
  std::vector<std::string> lines;
  // A row that cannot be written stops this before the file is opened, so the old catalogue is not
  // replaced by an incomplete one.
  return PipeCatalogueLines(doc, lines, dialogs) && WriteLines(path, lines, dialogs);
}

bool ReadPipeCatalogue(Document& doc, const std::string& path, Dialogs& dialogs) {
  std::vector<std::string> lines;
  return ReadLines(path, lines, dialogs) && ReadPipeCatalogueLines(doc, lines, dialogs);
}

std::vector<std::string> PumpCatalogueLines(const Document& doc) {
  std::vector<std::string> lines;
  lines.reserve(doc.pumps.size() * 4);
  for (const PumpItem& item : doc.pumps) {
    const TPompa& pump = item.pump;
    // The clamped count is used both for the count line and for the point lines, so they agree and
    // the arrays are not read past their end.
    const std::int32_t count = std::clamp(pump.PointCount, 0, kPumpPointCapacity);
    lines.push_back(IntText(count));
    lines.push_back(IntText(pump.FlowUnit) + " " + pump.Name);
    lines.push_back(PointLine(pump.Q, count));
    lines.push_back(PointLine(pump.H, count));
  }
  return lines;
}

bool ReadPumpCatalogueLines(Document& doc, const std::vector<std::string>& lines,
                            Dialogs& dialogs) {
  LineReader reader(lines);
  while (!reader.OnlyBlanksLeft()) {
    // A fresh record for each pass: no points of the previous pump carry over, and a pump that
    // fails is simply left behind.
    TPompa pump;
    std::string where;
    if (!ReadPump(reader, pump, where)) {
      dialogs.Information(std::string(kPumpReadError) + "\r\n" + where);
      return false;
    }
    // The fit must come before the push, because the list stores a copy of the record.
    FitCharacteristic(pump);
    doc.pumps.push_back({pump.Name, pump});
  }
  return true;
}

bool WritePumpCatalogue(const Document& doc, const std::string& path, Dialogs& dialogs) {
  return WriteLines(path, PumpCatalogueLines(doc), dialogs);
}

bool ReadPumpCatalogue(Document& doc, const std::string& path, Dialogs& dialogs) {
  std::vector<std::string> lines;
  return ReadLines(path, lines, dialogs) && ReadPumpCatalogueLines(doc, lines, dialogs);
}

// --- Commands ----------------------------------------------------------------------------

bool ConfirmReadPipeCatalogue(const Document& doc, Dialogs& dialogs) {
  // The question is asked only when the table holds changes not yet saved, as the flag is cleared
  // by a successful write.
  if (!doc.flags.PipeCatalogueModified) return true;
  return dialogs.AskYesNo(
      "Odczyt katalogu rur z pliku spowoduje zniknięcie aktualnego katalogu rur. Czy "
      "kontynuować odczyt?");
}

CatalogueOutcome ReadPipeCatalogueCommand(Document& doc, const std::string& path,
                                          Dialogs& dialogs) {
  CatalogueOutcome outcome;
  std::vector<std::string> lines;
  // The two steps are called separately here because the single false of ReadPipeCatalogue would
  // not tell an unreadable file, which leaves the table alone, from a bad line, after which the
  // table has already been replaced and the results no longer match it.
  if (ReadLines(path, lines, dialogs)) {
    outcome.success = ReadPipeCatalogueLines(doc, lines, dialogs);
    InvalidateResults(doc);
  }
  if (!outcome.success) {
    dialogs.Error("Podany plik nie zawiera poprawnego katalogu rur");
    return outcome;
  }
  outcome.page = Page::PipeCatalogue;
  outcome.hideTableMenus = true;
  outcome.focus = CatalogueFocus::PipeTable;
  outcome.helpContext = 50;
  return outcome;
}

CatalogueOutcome ReadPumpCatalogueCommand(Document& doc, const std::string& path,
                                          Dialogs& dialogs) {
  CatalogueOutcome outcome;
  // The pumps are added to those already listed, so reading the same file twice lists its pumps
  // twice.
  outcome.success = ReadPumpCatalogue(doc, path, dialogs);
  if (!outcome.success) {
    dialogs.Error("Podany plik nie zawiera poprawnego katalogu pomp");
    return outcome;
  }
  outcome.page = Page::PumpCatalogue;
  outcome.hideTableMenus = true;
  outcome.focus = CatalogueFocus::PumpGrid;
  outcome.helpContext = 60;
  outcome.showFirstPump = true;
  outcome.disableAddPump = true;
  return outcome;
}

bool PrepareWritePipeCatalogue(Document& doc, Dialogs& dialogs) {
  const TableValidation validation = ValidateTable(doc, TableKind::PipeCatalogue, dialogs);
  if (validation.hasErrors) {
    dialogs.Information("Błędy w katalogu rur");
    return false;
  }
  // The count is looked at after the validation, which removes empty rows and sets it; before that
  // it could be out of date.
  if (doc.counts.PipeCount == 0) {
    dialogs.Information("Brak katalogu rur");
    return false;
  }
  return true;
}

CatalogueOutcome WritePipeCatalogueCommand(Document& doc, const std::string& path,
                                           Dialogs& dialogs) {
  const bool written = WritePipeCatalogue(doc, path, dialogs);
  if (written) {
    // After a failed write the flag stays set, so ConfirmReadPipeCatalogue still asks before the
    // unsaved table is replaced.
    doc.flags.PipeCatalogueModified = false;
  } else {
    dialogs.Error("Błąd zapisu. Zmiana dokonana w katalogu rur nie została zapisana.");
  }
  return WriteOutcome(written, "Katalog rur został poprawnie zapisany w pliku " + path);
}

bool PrepareWritePumpCatalogue(const Document& doc, Dialogs& dialogs) {
  if (doc.PumpCount() > 0) return true;
  dialogs.Information("Brak katalogu pomp");
  return false;
}

CatalogueOutcome WritePumpCatalogueCommand(Document& doc, const std::string& path,
                                           Dialogs& dialogs) {
  const bool written = WritePumpCatalogue(doc, path, dialogs);
  if (written) {
    // Cleared only once the file is written; after a failure the pump list still counts as
    // changed.
    doc.flags.PumpCatalogueModified = false;
  } else {
    dialogs.Error("Błąd zapisu. Zmiana dokonana w katalogu pomp nie została zapisana.");
  }
  return WriteOutcome(written, "Katalog pomp został poprawnie zapisany w pliku " + path);
}

}  // namespace telva
