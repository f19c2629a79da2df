/*
 * Turns the text of a network file into the document's sources, network rows with their records,
 * and route, and turns those tables back into text. Reading has a fixed order, because each stage
 * sets what the next one needs: the header gives the version and with it the layout, the sources
 * give the width of name fields, and the rows and route use both. A field that cannot be read
 * throws StageFailure, which ends its stage with a message while everything stored before stays in
 * the document. Writing produces only the current layout, and its field widths and line order must
 * mirror what the row reader takes.
 */
#include "files/NetworkFile.h"

#include "files/LineReader.h"
#include "files/TextFile.h"
#include "hydraulics/Pumps.h"
#include "model/CellText.h"
#include "model/NumberText.h"
#include "model/Tables.h"
#include "model/Utf8.h"
#include "model/Validation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

namespace telva {

namespace {

constexpr const char* kHeaderError = "Błąd odczytu części wstępnej";
constexpr const char* kSourcesError = "Błąd odczytu tabeli źródeł";
constexpr const char* kRowsError = "Błąd odczytu Tabeli Opisu Sieci lub Trasy";
constexpr const char* kHpaNotice =
    "Ta wersja programu nie obsługuje jednostek hPa. W celu przejścia na [m H2O] podzielić "
    "ciśnienia wyrażone w hPa przez 98";
constexpr const char* kDosNotice =
    "Jeżeli w danych utworzonych przez wersję DOS były wyszczególnione następujące opory "
    "miejscowe:  trójniki, zwężenia i rozszerzenia oraz zasuwy, to może zaistnieć potrzeba "
    "korekty.";
constexpr const char* kSourceCellError = "Były błędy w tabeli źródeł";
constexpr const char* kNetworkCellError = "Były błędy w Tabeli Opisu Sieci";

constexpr int kNameField = 16;    // s16
constexpr int kDosNameField = 4;  // names in line B of the oldest generation
// Added to the point count of the first pump to tell how many variants follow: 25 is two variants
// with 5 points in the first, 33 is three with 3. The coding is unambiguous only while the first
// of several pumps has at most 10 points.
constexpr int kPumpTwoVariants = 20;
constexpr int kPumpThreeVariants = 30;
constexpr int kDeviceLossCode = 21;
constexpr int kDosGateValveCode = 15;

// What a generation holds, by its version.
struct Generation {
  bool segmentNames = false;  // line A; names of the width told by the sources
  bool connections = false;   // "Pro=" and "Prw=" lists
  bool nodeLines = false;     // lines C, D, E
  bool oldest() const { return !segmentNames; }
};

// Versions other than 10, 11 and 12 get no flag and are read in the oldest layout. The flags build
// on each other: 11 adds the connection lists to the named segments of 10, and 12 adds the node
// lines.
Generation GenerationOf(int version) {
  Generation g;
  g.segmentNames = version == 10 || version == 11 || version == 12;
  g.connections = version == 11 || version == 12;
  g.nodeLines = version == 12;
  return g;
}

// A field that cannot be read ends the reading stage it belongs to; `where` names the line
// of the file and the field, for the line after the stage's message.
struct StageFailure {
  std::string where;
};

// The field at the reader's last token is wrong, or the text ended before it.
[[noreturn]] void FailAt(const LineReader& in, std::string_view field) {
  // Reading a token skips blanks and line ends, so after a failed read an empty token can only
  // mean that the text ended.
  const std::string_view token = in.LastToken();
  throw StageFailure{
      FieldLocation(in.LastTokenLine(), field, token.empty() ? kFileEndsBeforeField : token)};
}

std::int32_t NeedInt(LineReader& in, std::string_view field) {
  std::int32_t value = 0;
  if (!in.ReadInt(value)) FailAt(in, field);
  return value;
}

double NeedReal(LineReader& in, std::string_view field) {
  double value = 0.0;
  if (!in.ReadReal(value)) FailAt(in, field);
  return value;
}

// Takes the line to its end and moves to the next one, so a caller must not call NextLine after
// it. An empty rest is accepted; only a text that has ended fails.
std::string_view NeedRest(LineReader& in, std::string_view field) {
  std::string_view text;
  if (!in.ReadRest(text))
    throw StageFailure{
        FieldLocation(std::max<std::size_t>(in.LineCount(), 1), field, kFileEndsBeforeField)};
  return text;
}

// An integer in 0..max read as a count of entries.
std::int32_t NeedCount(LineReader& in, std::string_view field, std::int32_t max = INT32_MAX) {
  const std::int32_t count = NeedInt(in, field);
  if (count < 0 || count > max) FailAt(in, field);
  return count;
}

// A name field of `width` characters: trimmed and cut to 16 characters.
std::string ReadName(LineReader& in, int width) {
  // The width counts UTF-8 characters, not bytes, so Polish letters do not shift the columns.
  // ReadChars stops at the line end, so a short line gives a shorter or empty name and no failure
  // here.
  return CellName(in.ReadChars(static_cast<std::size_t>(width)));
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The text after the first `count` characters of `text`.
std::string_view SkipChars(std::string_view text, std::size_t count) {
  return text.substr(Utf8Prefix(text, count).size());
}

// Vmax: the first token of the rest of line B, 1.0 when there is none.
double VmaxOfRest(const LineReader& in, std::string_view rest) {
  std::size_t start = 0;
  while (start < rest.size() && IsBlank(rest[start])) ++start;
  if (start == rest.size()) return 1.0;
  std::size_t end = start;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  double vmax = 0.0;
  if (!StrToReal(rest.substr(start, end - start), vmax)) {
    // The rest was the line before the one the reader is at now.
    throw StageFailure{FieldLocation(in.LineNumber() - 1, "Vmax", rest.substr(start, end - start))};
  }
  return vmax;
}

// The row a read row goes to: the row after the counted ones, reused when it is empty,
// else a new row put in before it.
int NextTableRow(TextGrid& grid, int count) {
  const int row = count + 1;
  // The range test comes first because the counted rows may fill the table: with 4 rows including
  // row 0 and a count of 3, row 4 does not exist yet and is inserted at the end.
  if (row < grid.RowCount() && ValidateRow(grid, row).status == RowStatus::Empty) {
    grid.ClearRow(row);
  } else {
    grid.InsertRow(row);
  }
  return row;
}

// The lengths RouteSegment gives for pairs of nodes, kept up to date while rows are
// appended, so that a long route line does not scan the whole table once per node.
class RouteLengths {
public:
  // Length of the last row joining a and b in either direction (0 when none joins them).
  double Between(const TextGrid& grid, const std::string& a, const std::string& b) {
    // Built at the first lookup, so files without a route never pay for it. The scan covers the
    // whole table, including rows that were there before an appending read.
    if (m_indexedRows < 0) {
      m_lengths.clear();
      m_indexedRows = 0;
      for (int r = 1; r < grid.RowCount(); ++r) Add(grid, r);
    }
    const auto found = m_lengths.find(Key(a, b));
    return found != m_lengths.end() ? found->second : 0.0;
  }

  // A row was put in at `row`: appended rows extend the index, others make it rebuild.
  void RowStored(const TextGrid& grid, int row) {
    if (m_indexedRows < 0) return;
    // With rows 1 to 5 indexed, a new last row 6 is simply added. If a route line came before the
    // first segment, the placeholder row 1 is already indexed; filling it fails this test and the
    // next lookup scans again.
    if (row == m_indexedRows + 1 && row == grid.RowCount() - 1) {
      Add(grid, row);
    } else {
      m_indexedRows = -1;
    }
  }

private:
  static std::string Key(const std::string& a, const std::string& b) {
    // The smaller name goes first, so A-B and B-A share one key. The separator keeps the pair
    // "ab", "c" apart from "a", "bc".
    return a < b ? a + '\n' + b : b + '\n' + a;
  }
  void Add(const TextGrid& grid, int row) {
    const std::string key =
        Key(CellName(grid.Text(row, Grid::StartNode)), CellName(grid.Text(row, Grid::EndNode)));
    double& length = m_lengths[key];
    // A later row overwrites the length of an earlier one for the same pair, which makes the last
    // row win. The length found so far, 0 for a new pair, is what CellReal falls back on.
    length = CellReal(grid.Text(row, Grid::Length), length);
    m_indexedRows = row;
  }

  std::unordered_map<std::string, double> m_lengths;
  int m_indexedRows = -1;  // rows 1..m_indexedRows are in the index; -1 before it is built
};

// State passed through all reading stages. The document is written directly, not through a copy,
// so a failed stage leaves the parts already stored. ReadSources settles nameWidth before segment
// names and route nodes are read with it.
struct Reading {
  Document& doc;
  LineReader in;
  Dialogs& dialogs;
  Generation generation;
  int nameWidth = kNameField;
  RouteLengths routeLengths;
};

// --- Header -------------------------------------------------------------------------

// Reads the two header lines into the settings, field by field. True when the version was
// read (it selects the generation even when a later field fails).
bool ReadHeader(Reading& r, bool& failed) {
  // Each value goes straight into the settings as it is read. A density that does not convert
  // therefore leaves the new temperature in place, while density and viscosity keep the values
  // they had before.
  NetworkSettings& s = r.doc.settings;
  bool versionRead = false;
  try {
    s.CombinedText = NeedRest(r.in, "tytuł");
    SplitCombinedText(s.CombinedText, s.ObjectText, s.CalcText);
    const std::int32_t version = NeedInt(r.in, "wersja pliku");
    // Checked before the cast to a byte: 260 would become 4 and pass for another version,
    // selecting the wrong layout.
    if (version < 0 || version > UINT8_MAX) FailAt(r.in, "wersja pliku");
    s.FileVersion = static_cast<std::uint8_t>(version);
    versionRead = true;
    const std::int32_t unit = NeedInt(r.in, "jednostka strumienia");
    if (unit < 1 || unit > kFlowUnitCount) FailAt(r.in, "jednostka strumienia");
    s.FlowUnit = static_cast<std::uint8_t>(unit);
    s.DefaultRoughness = NeedReal(r.in, "chropowatość");
    s.LossLengthPercent = NeedReal(r.in, "długość zastępująca opory miejscowe");
    s.DemandMultiplier = NeedReal(r.in, "mnożnik rozbiorów");
    const std::int32_t fluid = NeedInt(r.in, "rodzaj cieczy");
    if (fluid != static_cast<int>(FluidKind::Water) &&
        fluid != static_cast<int>(FluidKind::OtherLiquid)) {
      FailAt(r.in, "rodzaj cieczy");
    }
    s.Fluid = static_cast<FluidKind>(fluid);
    s.Temperature = NeedReal(r.in, "temperatura");
    s.Density = NeedReal(r.in, "gęstość");
    s.Viscosity = NeedReal(r.in, "lepkość");
  } catch (const StageFailure& failure) {
    r.dialogs.Information(std::string(kHeaderError) + "\r\n" + failure.where);
    failed = true;
  }
  // Runs after a failure too, because the flow unit may already have changed before the field that
  // failed.
  UpdateFlowFactor(s);
  // Drops what is left of the line holding the last field, so that the sources stage begins at the
  // start of a line even when the header stopped halfway.
  r.in.NextLine();
  return versionRead;
}

// --- Sources ------------------------------------------------------------------------

void ClearSources(Document& doc) {
  // Row 0 and one data row remain. With the count at 0, AppendSource begins at row 1.
  doc.zrodlaGrid.SetRowCount(2);
  doc.zrodlaGrid.ClearRow(1);
  FillNewZrodlaRow(doc.zrodlaGrid, 1);
  doc.counts.SourceCount = 0;
}

void AppendSource(Document& doc, const std::string& name, double level, double terrain,
                  std::int32_t x, std::int32_t y) {
  TextGrid& grid = doc.zrodlaGrid;
  const int row = NextTableRow(grid, doc.counts.SourceCount);
  grid.SetText(row, ZrodlaGrid::Name, name);
  grid.SetText(row, ZrodlaGrid::Surface, FormatFixed(level, 4, 2));
  grid.SetText(row, ZrodlaGrid::Terrain, FormatFixed(terrain, 4, 2));
  grid.SetText(row, ZrodlaGrid::X, IntText(x));
  grid.SetText(row, ZrodlaGrid::Y, IntText(y));
  // Raised only after the row is filled, since NextTableRow derives its position from the count:
  // with 2 sources counted, the new one goes to row 3.
  ++doc.counts.SourceCount;
}

// The first source line, read whole: the name from the 2nd character, then level,
// terrain, X and Y split at blanks and read as cells are (a decimal comma is a point, "-"
// is 0). A field that is missing or does not convert fails the stage, as in every other
// line.
void ReadFirstSource(Reading& r, std::string_view line, std::size_t lineNumber) {
  const std::string_view afterLead = SkipChars(line, 1);
  const std::size_t width = static_cast<std::size_t>(r.nameWidth);
  std::string name;
  ParseName(Utf8Prefix(afterLead, width), name, r.dialogs);
  const std::string_view rest = SkipChars(afterLead, width);
  std::vector<std::string_view> parts;
  for (std::size_t p = 0; p < rest.size();) {
    while (p < rest.size() && IsBlank(rest[p])) ++p;
    const std::size_t start = p;
    while (p < rest.size() && !IsBlank(rest[p])) ++p;
    if (p > start) parts.push_back(rest.substr(start, p - start));
  }
  auto part = [&parts](std::size_t i) { return i < parts.size() ? parts[i] : std::string_view(); };
  SilentDialogs quiet;
  auto real = [&](std::size_t i, const char* field) {
    double value = 0.0;
    // The index is tested before the conversion, so a missing field fails here whatever the cell
    // rules make of an empty text. part(i) is then empty and the message says that the value is
    // missing.
    if (i >= parts.size() || !ParseReal(part(i), value, quiet))
      throw StageFailure{FieldLocation(lineNumber, field, part(i))};
    return value;
  };
  auto integer = [&](std::size_t i, const char* field) {
    std::int32_t value = 0;
    if (i >= parts.size() || !ParseInt(part(i), value, quiet))
      throw StageFailure{FieldLocation(lineNumber, field, part(i))};
    return value;
  };
  // All four values are converted before AppendSource is called, so a faulty line adds neither a
  // row nor a count.
  const double level = real(0, "rzędna zwierciadła");
  const double terrain = real(1, "rzędna terenu");
  const std::int32_t x = integer(2, "X");
  const std::int32_t y = integer(3, "Y");
  AppendSource(r.doc, name, level, terrain, x, y);
}

void ReadSources(Reading& r, int version) {
  const std::int32_t count = NeedCount(r.in, "liczba źródeł");
  r.in.NextLine();
  if (count == 0) {
    // No source line exists to show the width, so the version alone decides: 16 characters for the
    // current version, 4 for others. Segment and route names still need a width.
    r.nameWidth = version == kNetworkFileVersion ? kNameField : kDosNameField;
    return;
  }
  // Taken before NeedRest, which already moves the reader to the following line.
  const std::size_t firstLine = r.in.LineNumber();
  const std::string_view first = NeedRest(r.in, "źródło");
  // The current generation always writes names of 16 characters; a name holding spaces
  // would make the rule of the older ones guess another width.
  r.nameWidth = version == kNetworkFileVersion ? kNameField : DetectNameWidth(first);
  ReadFirstSource(r, first, firstLine);
  // The first source was handled as a whole line because its layout reveals the width; the others
  // are read in place with that width. Their numbers go through the reader's strict conversion,
  // not the cell rules. When one fails, the sources before it stay in the table.
  for (std::int32_t i = 1; i < count; ++i) {
    r.in.ReadChars(1);
    const std::string name = ReadName(r.in, r.nameWidth);
    const double level = NeedReal(r.in, "rzędna zwierciadła");
    const double terrain = NeedReal(r.in, "rzędna terenu");
    const std::int32_t x = NeedInt(r.in, "X");
    const std::int32_t y = NeedInt(r.in, "Y");
    r.in.NextLine();
    AppendSource(r.doc, name, level, terrain, x, y);
  }
}

// --- Rows and route -----------------------------------------------------------------

void ClearNetwork(Document& doc) {
  // Must run after the header is read, because the placeholder row is filled from the settings.
  // The asterisk in the margin marks row 1, as ReadRowBlock does when it fills that row.
  doc.grid.SetRowCount(2);
  doc.grid.ClearRow(1);
  FillNewGridRow(doc.grid, 1, doc.settings);
  doc.grid.SetText(1, Grid::Margin, "*");
  doc.route.clear();
  doc.counts.SegmentRowCount = 0;
}

// A route line after its negative count: `nodes` nodes, each one character and a name.
void ReadRouteLine(Reading& r, long long nodes) {
  // Each route item holds the length of the segment leading to it from the previous node, so the
  // first item gets 0. Lengths are looked up in the rows stored so far, hence a segment that
  // follows the route line in the file contributes 0.
  std::string previous;
  for (long long k = 0; k < nodes; ++k) {
    // Needed because ReadChars yields empty text at the line end: a count larger than the names
    // present would otherwise fill the route with empty nodes, up to two thousand million of them.
    if (r.in.AtLineEnd()) throw StageFailure{FieldLocation(r.in.LineNumber(), "węzeł trasy", {})};
    r.in.ReadChars(1);
    std::string name = ReadName(r.in, r.nameWidth);
    // As RouteSegment without messages; 0 also when no segment joins the two nodes.
    const double length = k > 0 ? r.routeLengths.Between(r.doc.grid, previous, name) : 0.0;
    previous = name;
    r.doc.route.push_back({std::move(name), TMojaTr{length}});
  }
  r.in.NextLine();
}

// A pump's unit line: the unit, one character, the name to the end of the line.
void ReadPumpUnitLine(LineReader& in, TPompa& pump) {
  const std::int32_t unit = NeedInt(in, "jednostka strumienia pompy");
  // Units index the flow-unit table; anything else would break every later use.
  if (unit < 1 || unit > kFlowUnitCount) FailAt(in, "jednostka strumienia pompy");
  pump.FlowUnit = unit;
  in.ReadChars(1);
  pump.Name = NeedRest(in, "nazwa pompy");
}

// A value at the reader's last token that reads but cannot be: `fault` says why.
void FailIf(const LineReader& in, std::string_view field, const std::string& fault) {
  if (fault.empty()) return;
  throw StageFailure{FieldLocation(in.LastTokenLine(), field, in.LastToken()) + " (" + fault + ")"};
}

// The caller must keep points within kPumpPointCapacity, as Q and H are indexed without a check
// here. The pump's flow unit must be set beforehand, because each flow is judged in that unit.
void ReadPumpPoints(LineReader& in, TPompa& pump, std::int32_t points) {
  for (std::int32_t i = 0; i < points; ++i) {
    const auto at = static_cast<std::size_t>(i);
    pump.Q[at] = NeedReal(in, "Q pompy");
    FailIf(in, "Q pompy", PumpFlowFault(pump.Q[at], pump.FlowUnit));
    pump.H[at] = NeedReal(in, "H pompy");
    FailIf(in, "H pompy", PumpHeadFault(pump.H[at]));
    in.NextLine();
  }
}

// The pumps after the count line P; empty for P = 0.
TPompaList ReadPumps(Reading& r, std::int32_t p) {
  TPompaList list;
  if (p == 0) return list;
  // P carries both the number of variants and the points of the first pump. For example 24 gives
  // two variants with 4 points in the first, 31 gives three with 1, and 20 or less means a single
  // pump with P points.
  int variants = 1;
  std::int32_t firstPoints = p;
  if (p > kPumpThreeVariants) {
    variants = 3;
    firstPoints = p - kPumpThreeVariants;
  } else if (p > kPumpTwoVariants) {
    variants = 2;
    firstPoints = p - kPumpTwoVariants;
  }
  // This also catches a negative P, which falls through as one variant with a negative count. The
  // caller has moved to the next line, but the reader's last token is still P, so the message
  // names the right line and value.
  if (firstPoints < 1 || firstPoints > kPumpPointCapacity) FailAt(r.in, "liczba punktów pompy");
  for (int v = 0; v < variants; ++v) {
    TPompa pump;
    std::int32_t points = firstPoints;
    // Later variants have a plain count line of their own, without the coded offset, and may have
    // 0 points.
    if (v > 0) {
      points = NeedCount(r.in, "liczba punktów pompy", kPumpPointCapacity);
      r.in.NextLine();
      ReadPumpUnitLine(r.in, pump);
    } else if (r.generation.oldest()) {
      // The oldest layout has no unit line for its first pump, so the unit comes from the header,
      // which must have been read by now, and the pump gets a fixed name.
      pump.FlowUnit = r.doc.settings.FlowUnit;
      pump.Name = "jest";
    } else {
      ReadPumpUnitLine(r.in, pump);
    }
    ReadPumpPoints(r.in, pump, points);
    if (v == 0 && r.generation.oldest()) {
      // The oldest generation's own curve coefficients; the refit replaces them.
      NeedReal(r.in, "współczynnik charakterystyki pompy");
      NeedReal(r.in, "współczynnik charakterystyki pompy");
      r.in.NextLine();
    }
    FitCharacteristic(pump);
    list.Variants.push_back(std::move(pump));
  }
  return list;
}

// `count` connection entries of `level` (1..4) with their children.
std::vector<TPrzylacze> ReadConnectionEntries(LineReader& in, std::int32_t count, int level) {
  // Recursion is bounded by the level, not by the file: entries of the last level have no child
  // count and end the descent. The count is not used to reserve memory, so an excessive one merely
  // fails at the first missing entry.
  std::vector<TPrzylacze> entries;
  for (std::int32_t i = 0; i < count; ++i) {
    TPrzylacze entry;
    NeedInt(in, "numer przyłącza");  // the position, written for readability only
    // Together the two calls pass the 8 characters "  pobor=" written by WriteConnectionEntries;
    // the 4 characters after the flow are "  * ". They are skipped by number and not compared, so
    // writer and reader must change together.
    in.ReadChars(4);
    in.ReadChars(4);
    entry.Flow = NeedReal(in, "pobór przyłącza");
    in.ReadChars(4);
    entry.Multiplier = NeedReal(in, "mnożnik przyłącza");
    in.ReadChars(1);
    entry.Name = NeedRest(in, "nazwa przyłącza");
    if (level < kDemandTreeMaxLevels) {
      const std::int32_t children = NeedCount(in, "liczba przyłączy");
      in.NextLine();
      entry.Children = ReadConnectionEntries(in, children, level + 1);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// A "Pro=" or "Prw=" list; nullopt for a list of 0 entries.
std::optional<TPrzylaczeList> ReadConnectionList(LineReader& in) {
  // The four-character tag is skipped without being checked. Only the order tells the lists apart:
  // segment connections first, node connections second.
  in.ReadChars(4);
  const std::int32_t count = NeedCount(in, "liczba przyłączy");
  in.NextLine();
  TPrzylaczeList list;
  list.Items = ReadConnectionEntries(in, count, 1);
  if (list.Items.empty()) return std::nullopt;
  return list;
}

// Pairs of lines until the pieces read reach N: kind code; Param1, Param2, Count.
TMOporList ReadLocalLosses(Reading& r, std::int32_t pieces) {
  TMOporList list = NewLocalLossList();
  // Wide enough that adding 32-bit counts cannot overflow. The loop cannot hang on entries with a
  // count of 0, because each round consumes tokens or fails at the end of the text.
  long long total = 0;
  while (total < pieces) {
    const std::int32_t code = NeedInt(r.in, "kod oporu miejscowego");
    r.in.NextLine();
    const double param1 = NeedReal(r.in, "parametr oporu miejscowego");
    const double param2 = NeedReal(r.in, "parametr oporu miejscowego");
    const std::int32_t count = NeedInt(r.in, "liczba oporów miejscowych");
    r.in.NextLine();
    // The range is tested before the cast, as 266 would otherwise turn into kind 10. A code
    // without a place in the list gives -1; its values are read and dropped.
    const int index =
        code >= 0 && code <= UINT8_MAX ? LocalLossIndexOfKind(static_cast<std::uint8_t>(code)) : -1;
    if (index >= 0) {
      TMOpor& item = list.Items[static_cast<std::size_t>(index)];
      item.Param1 = param1;
      item.Param2 = param2;
      item.Count = count;
      // The oldest generation stored a fully open gate valve as H/d = 0.
      if (r.generation.oldest() && code == kDosGateValveCode && param1 == 0.0 && count > 0)
        item.Param1 = 1.0;
    }
    // Dropped kinds are counted too, otherwise the loop would go on into the lines of the next
    // row. The device counts as one whatever its Count: 3 gate valves and a device with Count 5
    // make 4 pieces, matching WrittenPieces.
    total += code == kDeviceLossCode ? 1 : count;
  }
  return list;
}

// One row block after its segment number; the row is appended only when read whole.
void ReadRowBlock(Reading& r, std::int32_t number) {
  const Generation& g = r.generation;
  LineReader& in = r.in;
  std::string segmentName;
  std::string start, end, diameter;
  if (g.segmentNames) {
    // The segment number was read from this same line, so its rest is the name. In the oldest
    // layout no name is stored and the node names follow the number directly.
    segmentName = TrimSpaces(NeedRest(in, "nazwa odcinka"));
    start = ReadName(in, r.nameWidth);
    in.ReadChars(1);
    end = ReadName(in, r.nameWidth);
    in.ReadChars(1);
    diameter = ReadName(in, r.nameWidth);
  } else {
    in.ReadChars(2);
    start = ReadName(in, kDosNameField);
    in.ReadChars(2);
    end = ReadName(in, kDosNameField);
    in.ReadChars(2);
    diameter = ReadName(in, kDosNameField);
  }
  const double length = NeedReal(in, "długość");
  // The number of loss pieces stands in the middle of this line, but the losses themselves close
  // the block, so it is kept until pumps and connections have been read.
  const std::int32_t pieces = NeedInt(in, "liczba oporów miejscowych");
  const double roughness = NeedReal(in, "chropowatość");
  const double segmentDemand = NeedReal(in, "rozbiór odcinkowy");
  const double nodeDemand = NeedReal(in, "rozbiór węzłowy");
  const double terrain = NeedReal(in, "rzędna terenu");
  const std::int32_t x = NeedInt(in, "X");
  const std::int32_t y = NeedInt(in, "Y");
  const double vmax = VmaxOfRest(in, NeedRest(in, "Vmax"));

  // The key entered is the file's own in line C, else the one the row was made with.
  TkierunekOdcinka direction{1, g.nodeLines ? std::string() : start + "-" + end};
  TdaneNWP startNode;
  // The whole-number coordinates serve as exact ones for layouts without node lines; otherwise the
  // last node line replaces them.
  TdodatkoweDaneNWK endNode{static_cast<double>(x), static_cast<double>(y)};
  if (g.nodeLines) {
    direction.Sign = NeedInt(in, "kierunek odcinka");
    std::string_view key = NeedRest(in, "kierunek odcinka");
    // Removes only the single space the writer puts between the sign and the key; further spaces
    // belong to the key.
    if (!key.empty() && key.front() == ' ') key.remove_prefix(1);
    direction.EnteredKey = key;
    startNode.X = NeedInt(in, "X węzła początkowego");
    startNode.Y = NeedInt(in, "Y węzła początkowego");
    startNode.XExact = NeedReal(in, "X węzła początkowego");
    startNode.YExact = NeedReal(in, "Y węzła początkowego");
    startNode.Terrain = NeedReal(in, "rzędna terenu węzła początkowego");
    startNode.NodeDemand = NeedReal(in, "rozbiór węzłowy węzła początkowego");
    in.NextLine();
    endNode.XExact = NeedReal(in, "X węzła końcowego");
    endNode.YExact = NeedReal(in, "Y węzła końcowego");
    in.NextLine();
  }
  const std::int32_t p = NeedInt(in, "liczba punktów pompy");
  in.NextLine();
  TPompaList pumps = ReadPumps(r, p);
  std::optional<TPrzylaczeList> segmentConnections;
  std::optional<TPrzylaczeList> nodeConnections;
  if (g.connections) {
    segmentConnections = ReadConnectionList(in);
    nodeConnections = ReadConnectionList(in);
  }
  std::optional<TMOporList> losses;
  if (pieces > 0) losses = ReadLocalLosses(r, pieces);

  Document& doc = r.doc;
  TextGrid& grid = doc.grid;
  std::array<CellRecord, Grid::kInputColCount> records;
  // The sign of the length carries the withdrawn mark: -120.5 in the file sets the mark, and the
  // cell shows 120.5.
  records[Grid::Number] = TWycof{length < 0.0};
  records[Grid::SegmentName] = std::move(direction);
  records[Grid::StartNode] = startNode;
  records[Grid::EndNode] = endNode;
  if (segmentConnections) records[Grid::SegmentDemand] = std::move(*segmentConnections);
  if (nodeConnections) records[Grid::NodeDemand] = std::move(*nodeConnections);
  if (losses) records[Grid::LocalLosses] = std::move(*losses);
  const std::string numberText = IntText(number);
  const std::string diameterText =
      DiameterCellText(diameter, vmax, doc.settings.SizingCriterion, kVmaxPaddingFile);
  const std::string lengthText = FormatGeneral(std::fabs(length), 8);
  const std::string segmentDemandText = FormatGeneral(segmentDemand, 8);
  const std::string nodeDemandText = FormatGeneral(nodeDemand, 8);
  const std::string terrainText = FormatFixed(terrain, 15, 2);
  const std::string xText = IntText(x);
  const std::string yText = IntText(y);
  const std::string roughnessText = FormatGeneral(roughness, 8);
  const std::string piecesText = IntText(pieces) + " szt";
  std::string pumpText = "-";
  if (!pumps.Variants.empty()) {
    // The cell text must be made before the list is moved into the record.
    pumpText = PumpCellText(pumps);
    records[Grid::Pump] = std::move(pumps);
  }

  // Every field of the block has been read by now, so a failure leaves the table and the count
  // untouched. The row must be known before the texts are put together, since only row 1 gets the
  // asterisk.
  const int row = NextTableRow(grid, doc.counts.SegmentRowCount);
  // The texts are matched to columns by position, so their order must follow the Grid columns; the
  // assertion below only ensures that the pump is the last one. They are views, so the strings
  // they refer to must live until SetRow returns.
  const std::array<std::string_view, Grid::kInputColCount> texts = {
      row == 1 ? "*" : "", numberText,        segmentName,    start,       end,   diameterText,
      lengthText,          segmentDemandText, nodeDemandText, terrainText, xText, yText,
      roughnessText,       piecesText,        pumpText};
  static_assert(Grid::Pump == Grid::kInputColCount - 1);
  grid.SetRow(row, texts, records);
  // Must follow SetRow, because the index reads the names and the length back from the cells.
  r.routeLengths.RowStored(grid, row);
  ++doc.counts.SegmentRowCount;
}

void ReadRows(Reading& r) {
  // Trailing blank lines count as the end; without this test NeedInt would fail on them.
  while (!r.in.OnlyBlanksLeft()) {
    const std::int32_t u = NeedInt(r.in, "numer odcinka");
    if (u < 0) {
      // The first integer tells the kinds of line apart: -7 opens a route of 7 nodes, while 0 or
      // more is a segment number. Widening before the negation matters because the negative of the
      // smallest 32-bit integer does not fit in 32 bits.
      ReadRouteLine(r, -static_cast<long long>(u));
    } else {
      ReadRowBlock(r, u);
    }
  }
}

// --- Writer -------------------------------------------------------------------------

// Cell conversions of the writer: a cell that does not convert is reported and gives 0.
struct CellWriter {
  Dialogs& dialogs;
  SilentDialogs quiet;

  // The conversion's own messages go to the silent dialogs and one general message is shown for
  // each bad cell. Unlike a bad source, a bad cell here does not stop the writing.
  double Real(const std::string& text) {
    double value = 0.0;
    if (!ParseReal(text, value, quiet)) {
      dialogs.Information(kNetworkCellError);
      value = 0.0;
    }
    return value;
  }
  std::int32_t Int(const std::string& text) {
    std::int32_t value = 0;
    if (!ParseInt(text, value, quiet)) {
      dialogs.Information(kNetworkCellError);
      value = 0;
    }
    return value;
  }
};

std::string ViscosityField(double viscosity) {
  return PadLeft(FormatExponent(viscosity, 9, 2), 15);
}

std::string ExactField(double value) { return PadLeft(ExactCoordinateText(value), kNameField); }

std::string Name16(std::string_view name) {
  return PadLeft(CellName(name), static_cast<std::size_t>(kNameField));
}

bool WriteSources(const Document& doc, std::vector<std::string>& lines, Dialogs& dialogs) {
  const TextGrid& grid = doc.zrodlaGrid;
  // The count written must equal the number of source lines that follow, as the reader takes
  // exactly that many; a count beyond the table is therefore limited to its rows.
  const int count = std::clamp(doc.counts.SourceCount, 0, grid.RowCount() - 1);
  lines.push_back(IntText(count));
  SilentDialogs quiet;
  for (int s = 1; s <= count; ++s) {
    double level = 0.0;
    double terrain = 0.0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    const bool converted = ParseReal(grid.Text(s, ZrodlaGrid::Surface), level, quiet) &&
                           ParseReal(grid.Text(s, ZrodlaGrid::Terrain), terrain, quiet) &&
                           ParseInt(grid.Text(s, ZrodlaGrid::X), x, quiet) &&
                           ParseInt(grid.Text(s, ZrodlaGrid::Y), y, quiet);
    if (!converted) {
      dialogs.Information(kSourceCellError);
      // The lines added so far stay in the vector, so a caller must not use them after false.
      return false;
    }
    lines.push_back(" " + Name16(grid.Text(s, ZrodlaGrid::Name)) + " " + FormatField(level, 10, 5) +
                    " " + FormatField(terrain, 8, 2) + " " + IntText(x) + " " + IntText(y));
  }
  return true;
}

// Pieces of line B: the pieces of the kinds written (Count ≥ 1), the device as one.
long long WrittenPieces(const TMOporList& list) {
  // Must give the same total that ReadLocalLosses adds up from the lines written, or the reader
  // would stop too early or run into the next row. Kinds with a count below 1 are neither counted
  // here nor written by WriteRow.
  long long pieces = 0;
  for (int i = 0; i < kDeviceLossKey; ++i) {
    const std::int32_t count = list.Items[static_cast<std::size_t>(i)].Count;
    if (count >= 1) pieces += count;
  }
  if (list.Items[kDeviceLossKey].Count >= 1) ++pieces;
  return pieces;
}

void WriteConnectionEntries(const std::vector<TPrzylacze>& entries, int level,
                            std::vector<std::string>& lines) {
  // The growing width only indents the tree, 11 columns at level 1 and 21 at level 2; the reader
  // takes this number in free format.
  const int positionWidth = 10 * level + 1;
  int position = 0;
  for (const TPrzylacze& entry : entries) {
    lines.push_back(FormatIntField(++position, positionWidth) +
                    "  pobor=" + FormatField(entry.Flow, 10, 5) + "  * " +
                    FormatField(entry.Multiplier, 10, 5) + " " + entry.Name);
    // The child count is written even when it is 0, because the reader expects that line after
    // each entry above the last level.
    if (level < kDemandTreeMaxLevels) {
      lines.push_back(
          FormatIntField(static_cast<long long>(entry.Children.size()), 10 * (level + 1)));
      WriteConnectionEntries(entry.Children, level + 1, lines);
    }
  }
}

void WriteConnectionList(const char* tag, const TPrzylaczeList* list,
                         std::vector<std::string>& lines) {
  const std::size_t count = list != nullptr ? list->Items.size() : 0;
  // A missing list still gets its line with 0, since the reader expects both lists in every row
  // block.
  lines.push_back(tag + FormatIntField(static_cast<long long>(count), 3));
  if (list != nullptr) WriteConnectionEntries(list->Items, 1, lines);
}

void WritePumps(const TPompaList* list, std::vector<std::string>& lines) {
  const std::size_t variants =
      list != nullptr ? std::min<std::size_t>(list->Variants.size(), kVariantCount) : 0;
  if (variants == 0) {
    lines.push_back("0");
    return;
  }
  auto pointsOf = [](const TPompa& pump, bool first) {
    // A first pump without a valid point keeps its first point, so that P stays readable.
    return std::clamp<std::int32_t>(pump.PointCount, first ? 1 : 0, kPumpPointCapacity);
  };
  const std::int32_t firstPoints = pointsOf(list->Variants[0], true);
  // The first count line carries the number of variants as well: three variants with 4 points in
  // the first give 34. The counts of later variants are written plain.
  const std::int32_t offset =
      variants == 1 ? 0 : (variants == 2 ? kPumpTwoVariants : kPumpThreeVariants);
  lines.push_back(IntText(firstPoints + offset));
  for (std::size_t v = 0; v < variants; ++v) {
    const TPompa& pump = list->Variants[v];
    const std::int32_t points = pointsOf(pump, v == 0);
    if (v > 0) lines.push_back(IntText(points));
    lines.push_back(IntText(pump.FlowUnit) + " " + pump.Name);
    for (std::int32_t i = 0; i < points; ++i) {
      const auto at = static_cast<std::size_t>(i);
      lines.push_back(FormatField(pump.Q[at], 20, 5) + " " + FormatField(pump.H[at], 20, 5));
    }
  }
}

// The start-node record a row without one is written with, built as BuildNodeObjects
// builds it without sources: from the first row ending in the start node, else zero.
class StartNodeFallback {
public:
  StartNodeFallback(const TextGrid& grid, int rowCount) : m_grid(grid), m_rowCount(rowCount) {}

  // The name must already have passed through CellName, as the keys have. The index is built once
  // at the first call, so the table must not change while this object is in use.
  TdaneNWP For(const std::string& start) {
    if (!m_built) {
      for (int e = 1; e <= m_rowCount; ++e)
        m_firstEnd.emplace(CellName(m_grid.Text(e, Grid::EndNode)), e);
      m_built = true;
    }
    TdaneNWP node;
    const auto found = m_firstEnd.find(start);
    if (found == m_firstEnd.end()) return node;
    const int e = found->second;
    node.NodeDemand = CellReal(m_grid.Text(e, Grid::NodeDemand));
    node.X = CellInt(m_grid.Text(e, Grid::X));
    node.Y = CellInt(m_grid.Text(e, Grid::Y));
    node.Terrain = CellReal(m_grid.Text(e, Grid::Terrain));
    if (const auto* exact = m_grid.Record<TdodatkoweDaneNWK>(e, Grid::EndNode)) {
      node.XExact = exact->XExact;
      node.YExact = exact->YExact;
    } else {
      node.XExact = CellReal(m_grid.Text(e, Grid::X));
      node.YExact = CellReal(m_grid.Text(e, Grid::Y));
    }
    return node;
  }

private:
  const TextGrid& m_grid;
  int m_rowCount;
  bool m_built = false;
  std::unordered_map<std::string, int> m_firstEnd;
};

void WriteRow(const Document& doc, int r, CellWriter& cells, StartNodeFallback& fallback,
              std::vector<std::string>& lines) {
  const TextGrid& grid = doc.grid;
  const std::int32_t number = cells.Int(grid.Text(r, Grid::Number));
  const std::string start = CellName(grid.Text(r, Grid::StartNode));
  const std::string end = CellName(grid.Text(r, Grid::EndNode));
  std::string diameter;
  double vmax = 1.0;
  if (!ParseDiameter(grid.Text(r, Grid::Diameter), diameter, vmax, cells.quiet))
    cells.dialogs.Information(kNetworkCellError);
  // Read as a plain number first; its sign is then settled by the withdrawn mark further down.
  double length = cells.Real(grid.Text(r, Grid::Length));
  const double segmentDemand = cells.Real(grid.Text(r, Grid::SegmentDemand));
  const double nodeDemand = cells.Real(grid.Text(r, Grid::NodeDemand));
  const double terrain = cells.Real(grid.Text(r, Grid::Terrain));
  const std::int32_t x = cells.Int(grid.Text(r, Grid::X));
  const std::int32_t y = cells.Int(grid.Text(r, Grid::Y));
  const double roughness = cells.Real(grid.Text(r, Grid::Roughness));
  const auto* losses = grid.Record<TMOporList>(r, Grid::LocalLosses);
  const long long pieces = losses != nullptr ? WrittenPieces(*losses) : 0;
  // The sign of the length is the withdrawn mark, whatever the cell says.
  length = SegmentIsWithdrawn(grid, r) ? -std::fabs(length) : std::fabs(length);

  // From here on the lines must come in the order ReadRowBlock takes them: number and name, the
  // main line, direction, start node, end node, pumps, two connection lists, losses.
  lines.push_back(IntText(number) + " " + grid.Text(r, Grid::SegmentName));
  // The reader takes these names by character count, so each must fill exactly 16 characters with
  // one separator after it. The numbers behind them are in free format and may outgrow their
  // widths.
  lines.push_back(Name16(start) + " " + Name16(end) + " " + Name16(diameter) + " " +
                  FormatField(length, 8, 2) + " " + IntText(pieces) + " " +
                  FormatField(roughness, 7, 3) + " " + FormatField(segmentDemand, 8, 3) + " " +
                  FormatField(nodeDemand, 8, 3) + " " + FormatField(terrain, 7, 2) + " " +
                  IntText(x) + " " + IntText(y) + " " + FormatField(vmax, 5, 1));

  if (const auto* direction = grid.Record<TkierunekOdcinka>(r, Grid::SegmentName)) {
    // The record keeps the key as it was first entered, which need not match the current node
    // names; without a record the row counts as entered in its present direction.
    lines.push_back(IntText(direction->Sign) + " " + direction->EnteredKey);
  } else {
    lines.push_back("1 " + start + "-" + TrimSpaces(grid.Text(r, Grid::EndNode)));
  }
  const auto* startRecord = grid.Record<TdaneNWP>(r, Grid::StartNode);
  const TdaneNWP startNode = startRecord != nullptr ? *startRecord : fallback.For(start);
  lines.push_back(IntText(startNode.X) + " " + IntText(startNode.Y) + " " +
                  ExactField(startNode.XExact) + " " + ExactField(startNode.YExact) + " " +
                  FormatField(startNode.Terrain, 7, 2) + " " +
                  FormatField(startNode.NodeDemand, 8, 3));
  const auto* endRecord = grid.Record<TdodatkoweDaneNWK>(r, Grid::EndNode);
  const TdodatkoweDaneNWK endNode = endRecord != nullptr ? *endRecord : TdodatkoweDaneNWK{};
  lines.push_back(ExactField(endNode.XExact) + " " + ExactField(endNode.YExact));

  WritePumps(grid.Record<TPompaList>(r, Grid::Pump), lines);
  WriteConnectionList("Pro=", grid.Record<TPrzylaczeList>(r, Grid::SegmentDemand), lines);
  WriteConnectionList("Prw=", grid.Record<TPrzylaczeList>(r, Grid::NodeDemand), lines);
  if (losses != nullptr) {
    for (int i = 0; i < kLocalLossKindCount; ++i) {
      const TMOpor& item = losses->Items[static_cast<std::size_t>(i)];
      if (item.Count < 1) continue;
      lines.push_back(FormatIntField(kLocalLossKinds[static_cast<std::size_t>(i)], 5));
      lines.push_back(FormatField(item.Param1, 10, 4) + " " + FormatField(item.Param2, 10, 4) +
                      FormatIntField(item.Count, 10));
    }
  }
}

}  // namespace

// Relies on names being right-aligned from position 2, so that a field's last character is filled
// and a space follows it. " ZB01 12" has a space at 6 but not at 5 and gives 4; " ZBIORNIK 12" is
// filled at 9 with a space at 10 and gives 8. A space at 9 rules out a field of 8 and gives 16, as
// does a line that fits no pattern.
int DetectNameWidth(std::string_view line) {
  // Positions count characters, so that a Polish letter is one.
  auto isSpaceAt = [line](std::size_t position) {
    const std::string_view rest = SkipChars(line, position - 1);
    return !rest.empty() && rest.front() == ' ';
  };
  if (!isSpaceAt(5) && isSpaceAt(6)) return 4;
  if (isSpaceAt(9)) return 16;
  if (isSpaceAt(10)) return 8;
  return 16;
}

std::string ExactCoordinateText(double value) {
  std::string text = ShortestText(value);
  if (text.size() <= static_cast<std::size_t>(kNameField)) return text;
  // Drops significant digits until the text fits the field. 1234567.123456789 takes 17 characters;
  // 16 digits change nothing, and 15 give 1234567.12345679, which fits.
  for (int digits = 16; digits >= 1; --digits) {
    double rounded = value;
    if (!StrToReal(FormatGeneral(value, digits), rounded)) continue;
    // Formatted again from the value the shortened text stands for, so that a coordinate once
    // shortened, read back and written again gives the same text.
    text = ShortestText(rounded);
    if (text.size() <= static_cast<std::size_t>(kNameField)) return text;
  }
  return text;
}

namespace {

bool ReadNetwork(Document& doc, LineReader in, bool replace, Dialogs& dialogs) {
  // Rows read go after the counted ones; counts beyond the tables would point nowhere.
  doc.counts.SourceCount = std::clamp(doc.counts.SourceCount, 0, doc.zrodlaGrid.RowCount() - 1);
  doc.counts.SegmentRowCount = std::clamp(doc.counts.SegmentRowCount, 0, doc.grid.RowCount() - 1);
  Reading r{doc, std::move(in), dialogs, Generation{}, kNameField, RouteLengths{}};
  bool failed = false;

  const bool versionRead = ReadHeader(r, failed);
  // When the version could not be read, this is still the document's previous version, and the
  // layout is chosen by it. The notices below are then held back.
  const int version = doc.settings.FileVersion;
  r.generation = GenerationOf(version);
  if (versionRead && version == 2) dialogs.Information(kHpaNotice);
  if (versionRead && r.generation.oldest()) dialogs.Information(kDosNotice);

  if (replace) ClearSources(doc);
  bool skipRest = false;
  try {
    ReadSources(r, version);
  } catch (const StageFailure& failure) {
    dialogs.Information(std::string(kSourcesError) + "\r\n" + failure.where);
    failed = true;
    // Without the sources neither the position in the text nor the name width can be relied on, so
    // the rows are not tried. A failed header has no such effect.
    skipRest = true;
  }

  // Done even when the rows are skipped, so that old segments do not remain beside newly read
  // sources.
  if (replace) ClearNetwork(doc);
  if (!skipRest) {
    try {
      ReadRows(r);
    } catch (const StageFailure& failure) {
      dialogs.Information(std::string(kRowsError) + "\r\n" + failure.where);
      failed = true;
    }
  }

  // Only the current version stores the start-node data in its rows; for others the node records
  // are built from the tables. This happens after a failure too, for the rows that were stored.
  if (version != kNetworkFileVersion)
    BuildNodeObjects(doc, doc.counts.SourceCount, doc.counts.SegmentRowCount, true);
  return !failed;
}

}  // namespace

bool ReadNetworkLines(Document& doc, const std::vector<std::string>& lines, bool replace,
                      Dialogs& dialogs) {
  return ReadNetwork(doc, LineReader(lines), replace, dialogs);
}

bool ReadNetworkFile(Document& doc, const std::string& path, bool replace, Dialogs& dialogs) {
  std::string text;
  std::string error;
  // An unreadable file returns before anything is cleared, so the document stays as it was.
  if (!ReadTextFile(path, text, error)) {
    dialogs.Error(error);
    return false;
  }
  return ReadNetwork(doc, LineReader::OfText(std::move(text)), replace, dialogs);
}

bool NetworkFileLines(Document& doc, std::vector<std::string>& lines, Dialogs& dialogs) {
  // Producing the lines changes the document: it takes on the current version, and the node
  // records are refreshed before any row is written, because WriteRow reads them.
  doc.settings.FileVersion = kNetworkFileVersion;
  RefreshNodeObjects(doc);
  lines.clear();
  const NetworkSettings& s = doc.settings;
  lines.push_back(s.CombinedText);
  // The fields must keep the order in which ReadHeader takes them.
  lines.push_back(IntText(kNetworkFileVersion) + FormatIntField(s.FlowUnit, 3) + " " +
                  FormatField(s.DefaultRoughness, 7, 3) + " " +
                  FormatField(s.LossLengthPercent, 8, 3) + " " +
                  FormatField(s.DemandMultiplier, 8, 3) + " " + IntText(static_cast<int>(s.Fluid)) +
                  " " + FormatField(s.Temperature, 8, 3) + " " + FormatField(s.Density, 10, 4) +
                  " " + ViscosityField(s.Viscosity));
  if (!WriteSources(doc, lines, dialogs)) return false;

  const int rows = std::clamp(doc.counts.SegmentRowCount, 0, doc.grid.RowCount() - 1);
  CellWriter cells{dialogs, {}};
  StartNodeFallback fallback(doc.grid, rows);
  // Rows go out before the route, whose line holds only names: the reader works out route lengths
  // from the rows it has already stored.
  for (int r = 1; r <= rows; ++r) WriteRow(doc, r, cells, fallback, lines);

  if (!doc.route.empty()) {
    // A route of 3 nodes starts with -3 and is followed by three names, each after one space, all
    // on one line because ReadRouteLine does not continue past its end. An empty route writes
    // nothing, since 0 would be read as a segment number.
    std::string line = IntText(-static_cast<long long>(doc.route.size()));
    for (const RouteItem& item : doc.route) line += " " + Name16(item.node);
    lines.push_back(std::move(line));
  }
  return true;
}

bool WriteNetworkFile(Document& doc, const std::string& path, Dialogs& dialogs) {
  std::vector<std::string> lines;
  // Returns before the path is touched, so a source that does not convert leaves an existing file
  // unchanged.
  if (!NetworkFileLines(doc, lines, dialogs)) return false;
  std::string error;
  if (!WriteTextLines(path, lines, error)) {
    dialogs.Error(error);
    return false;
  }
  return true;
}

}  // namespace telva
