#include "files/Gradex.h"

#include "files/LineReader.h"
#include "files/TextFile.h"
#include "model/CellText.h"
#include "model/NumberText.h"
#include "model/Tables.h"
#include "model/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace telva {

namespace {

// Limit CutName applies to node names and diameter texts. The segment key is stored uncut, because
// corrections look rows up by it.
constexpr std::size_t kNameLength = 16;
// Order of the fields: number (not used), key, start node, end node, length, diameter, then x, y
// and terrain of the start node and the same three of the end node.
constexpr std::size_t kSegmentFieldCount = 12;
// Nominal diameter, outside diameter and wall thickness, copied as text without a numeric check.
constexpr std::size_t kCatalogueFieldCount = 3;
// Two nodes lie at one place when both exact coordinates differ by less than this.
constexpr double kSamePlaceTolerance = 0.5;

// Tabs become spaces, then leading and trailing spaces go.
std::string PrepareLine(std::string_view line) {
  std::string text(line);
  // Done before trimming, so a tab at either end goes too and SplitFields has to know only spaces.
  std::replace(text.begin(), text.end(), '\t', ' ');
  return TrimSpaces(text);
}

// Splits a prepared line into `count` fields: count - 1 words separated by runs of spaces,
// then the rest of the line. False when the line has fewer fields.
bool SplitFields(std::string_view line, std::size_t count, std::vector<std::string>& fields) {
  fields.clear();
  std::size_t pos = 0;
  // Takes all fields but the last. With count 3, "a  b c d" gives "a" and "b" here, and "c d"
  // below as the last field.
  while (fields.size() + 1 < count) {
    pos = line.find_first_not_of(' ', pos);
    if (pos == std::string_view::npos) return false;
    // The last word of a line has no space after it; min turns npos into the line's length.
    const std::size_t end = std::min(line.find(' ', pos), line.size());
    fields.emplace_back(line.substr(pos, end - pos));
    pos = end;
  }
  pos = line.find_first_not_of(' ', pos);
  if (pos == std::string_view::npos) return false;
  fields.emplace_back(line.substr(pos));
  return true;
}

std::string CutName(std::string_view text) { return std::string(Utf8Prefix(text, kNameLength)); }

// The lines of the file with a lone CR taken as a line end too, so that a file of CR-only
// line ends is read whole; a CR that ends a line (CR CR LF) is dropped.
std::vector<std::string_view> LinesAtEveryLineEnd(const std::vector<std::string>& lines) {
  std::vector<std::string_view> split;
  split.reserve(lines.size());
  for (const std::string& line : lines) {
    std::string_view rest = line;
    while (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    for (std::size_t cr = rest.find('\r'); cr != std::string_view::npos; cr = rest.find('\r')) {
      split.push_back(rest.substr(0, cr));
      rest.remove_prefix(cr + 1);
    }
    split.push_back(rest);
  }
  return split;
}

std::string LineText(std::size_t line) {
  return "Wiersz " + IntText(static_cast<long long>(line)) + " pliku";
}

// Names cut to 16 characters, told apart by the names they were cut from: two names of the
// file that become one would join two nodes (or give two diameters one name) unseen.
class CutNames {
public:
  // `kind` phrases the message: "Nazwy węzłów", "Symbole średnic"; `one` its end: "jeden
  // węzeł", "jedną średnicę".
  CutNames(const char* kind, const char* one) : m_kind(kind), m_one(one) {}

  // The cut name of `full` (read from `line`); a message in `notes` the first time a name
  // cuts to one that another name of the file gave.
  std::string Cut(const std::string& full, std::size_t line, std::vector<std::string>& notes) {
    std::string cut = CutName(full);
    const auto [first, added] = m_firstByCut.try_emplace(cut, full, line);
    if (!added && first->second.first != full && m_reported.insert(full).second) {
      notes.push_back(std::string(m_kind) + " „" + first->second.first + "” (wiersz " +
                      IntText(static_cast<long long>(first->second.second)) + ") i „" + full +
                      "” (wiersz " + IntText(static_cast<long long>(line)) +
                      ") skrócone do 16 znaków dają " + m_one + " „" + cut + "”.");
    }
    return cut;
  }

private:
  const char* m_kind;
  const char* m_one;
  std::unordered_map<std::string, std::pair<std::string, std::size_t>> m_firstByCut;
  std::unordered_set<std::string> m_reported;
};

// A coordinate: a real by the cell rule, rounded (halves to even) for the integer cells.
// False when the text does not convert or the rounded value does not fit an integer cell.
bool ReadCoordinate(std::string_view text, double& exact, std::int32_t& rounded) {
  // A bad coordinate makes the caller reject the whole line, and ReadLines shows the message for
  // that, so the conversion itself gets the silent dialogs.
  SilentDialogs silent;
  double value = 0.0;
  if (!ParseReal(text, value, silent)) return false;
  // 2.5 becomes 2 and 3.5 becomes 4. The range is checked in the wider type, before the cast could
  // change the value; both outputs stay untouched on failure.
  const long long r = RoundHalfEven(value);
  if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
    return false;
  exact = value;
  rounded = static_cast<std::int32_t>(r);
  return true;
}

std::string TerrainText(double terrain) { return FormatFixed(terrain, 15, 2); }

// One node position as GRADEX gives it.
struct Point {
  // The exact pair serves the same-place test, the rounded pair below fills the integer cells.
  // Both come from one ReadCoordinate call.
  double x = 0.0;
  double y = 0.0;
  std::int32_t xi = 0;
  std::int32_t yi = 0;
  double terrain = 0.0;  // [m]
};

// One segment in the direction of the file, which can be opposite to that of the table row it
// corrects.
struct SegmentLine {
  std::string key;
  std::string start;
  std::string end;
  std::string diameter;
  double length = 0.0;  // [m]
  Point startPoint;
  Point endPoint;
};

// Where a node of a row is, for the position tests.
struct NodeAt {
  // Without this flag a row lacking its record would count as a node at (0, 0) and match real
  // nodes near the origin.
  bool present = false;  // the row has the node record
  double x = 0.0;
  double y = 0.0;
};

// Demand, terrain and position of a node as an additional segment takes them.
struct NodeData {
  // Texts and numbers are both kept, because a joining row takes its end node as cell texts and
  // its start node as numbers in a record.
  std::string name;
  std::string demandText;
  std::string terrainText;
  std::string xText;
  std::string yText;
  double demand = 0.0;
  double terrain = 0.0;
  double xExact = 0.0;
  double yExact = 0.0;
};

// One import: the preparation of the mode, the lines, then the node tests on every row.
class GradexImport {
public:
  // Holds references only, so the document and the dialogs must outlive the import.
  GradexImport(Document& doc, GradexMode mode, Dialogs& dialogs)
      : m_doc(doc), m_grid(doc.grid), m_mode(mode), m_dialogs(dialogs) {}

  // Must come first: it sets the rows in use and the key map that ReadLines relies on.
  void Prepare();
  bool ReadLines(const std::vector<std::string>& lines);
  void UpdateSources();
  void AppendJoiningSegments();
  void StoreCounts() { m_doc.counts.SegmentRowCount = m_used; }

private:
  // Each false with the place and the reason in `where`.
  bool ReadSegmentLine(const std::string& prepared, std::size_t line, std::string& where);
  bool ReadCatalogueLine(const std::string& prepared, std::size_t line, std::string& where);
  // A length or terrain by the real rule; a text that does not convert keeps `value` (the
  // previous line's) and says so.
  void ReadKeptReal(const std::string& text, std::size_t line, const char* field, double& value);
  void AppendSegment(const SegmentLine& s);
  void CorrectRow(int row, const SegmentLine& s);
  // Next row for appending: the emptied first row, or a new one at the end.
  int AppendRow();
  std::string NextNumber(int row) const {
    return IntText(static_cast<long long>(CellInt(m_grid.Text(row - 1, Grid::Number))) + 1);
  }
  NodeData EndNodeOf(int row) const;
  NodeData StartNodeOf(int row) const;
  void Collect(const NodeData& start, const NodeData& end, const std::string& diameter);

  Document& m_doc;
  TextGrid& m_grid;
  GradexMode m_mode;
  Dialogs& m_dialogs;
  int m_used = 0;      // data rows in use; appended rows follow
  int m_existing = 0;  // rows present before reading (R), the ones correction may match
  std::unordered_map<std::string, std::vector<int>> m_rowsByKey;
  int m_lineNumber = 0;  // segment lines read
  // Length and terrains keep the previous line's value when their text does not convert.
  double m_length = 0.0;
  double m_startTerrain = 0.0;
  double m_endTerrain = 0.0;
  int m_catalogueRow = 0;
  std::vector<TDodatko> m_joins;
  CutNames m_nodeNames{"Nazwy węzłów", "jeden węzeł"};
  CutNames m_diameterNames{"Symbole średnic", "jedną średnicę"};
  std::vector<std::string> m_cutNotes;
};

// Changes the document before any line is read. ImportGradex calls it before opening the file, so
// after a failed read in new-data mode the table is already empty.
void GradexImport::Prepare() {
  m_doc.flags.DataModified = true;
  InvalidateResults(m_doc);
  if (m_mode == GradexMode::NewData) {
    // The header and one empty data row. With no rows in use, AppendRow fills that row instead of
    // adding another.
    m_grid.SetRowCount(2);
    m_grid.ClearRow(1);
    m_doc.route.clear();
    m_used = 0;
  } else {
    // Segments appended by the previous import carry the length "0".
    while (m_grid.RowCount() > 1 && m_grid.Text(m_grid.RowCount() - 1, Grid::Length) == "0") {
      // The last remaining data row is emptied, not removed, so the table keeps one. Its length is
      // then no longer "0", which ends the loop.
      if (m_grid.RowCount() > 2) {
        m_grid.RemoveRow(m_grid.RowCount() - 1);
      } else {
        m_grid.ClearRow(1);
      }
    }
    // The header is not counted: a grid of 5 rows has 4 in use.
    m_used = m_grid.RowCount() - 1;
    // A single row with nothing in its leading columns is the empty table: it is reused.
    if (m_used == 1) {
      bool empty = true;
      for (int c = Grid::Number; c <= Grid::Length; ++c)
        empty = empty && TrimSpaces(m_grid.Text(1, c)).empty();
      if (empty) m_used = 0;
    }
  }
  // Fixed before reading. Rows appended later are not in the key map, so two lines with the same
  // new key give two rows.
  m_existing = m_used;
  m_doc.counts.SegmentRowCount = m_used;
  if (m_mode == GradexMode::Correction) {
    for (int r = 1; r <= m_existing; ++r) {
      // A row without a direction record has no key and cannot be matched; its line in the file is
      // appended as a new row.
      if (const auto* dir = m_grid.Record<TkierunekOdcinka>(r, Grid::SegmentName))
        m_rowsByKey[TrimSpaces(dir->EnteredKey)].push_back(r);
    }
  }
}

bool GradexImport::ReadLines(const std::vector<std::string>& lines) {
  bool catalogue = false;
  const std::vector<std::string_view> split = LinesAtEveryLineEnd(lines);
  bool ok = true;
  for (std::size_t i = 0; i < split.size() && ok; ++i) {
    const std::size_t line = i + 1;
    const std::string prepared = PrepareLine(split[i]);
    std::string where;
    if (prepared.empty()) {
      where = LineText(line) + ": pusty wiersz";
      ok = false;
    } else if (prepared.front() == '*') {
      // Every "*" line (told after the preparation) restarts the pipe catalogue.
      catalogue = true;
      m_catalogueRow = 0;
      m_doc.counts.PipeCount = 0;
      continue;
    } else {
      ok = catalogue ? ReadCatalogueLine(prepared, line, where)
                     : ReadSegmentLine(prepared, line, where);
    }
    if (!ok) m_dialogs.Information(std::string(kGradexReadError) + "\r\n" + where);
  }
  for (const std::string& note : m_cutNotes) m_dialogs.Information(note);
  return ok;
}

void GradexImport::ReadKeptReal(const std::string& text, std::size_t line, const char* field,
                                double& value) {
  SilentDialogs quiet;
  if (ParseReal(text, value, quiet)) return;
  // ParseReal's own message, then where it was and what is taken instead.
  m_dialogs.Information("Błąd w zapisie liczby: " + CommaToPoint(TrimSpaces(text)) + "\r\n" +
                        LineText(line) + ", pole „" + field + "”: przyjęto " +
                        FormatGeneral(value, 8) +
                        (m_lineNumber > 0 ? " jak w poprzednim wierszu" : ""));
}

bool GradexImport::ReadSegmentLine(const std::string& prepared, std::size_t line,
                                   std::string& where) {
  std::vector<std::string> f;
  if (!SplitFields(prepared, kSegmentFieldCount, f)) {
    where = LineText(line) + ": mniej niż " + IntText(kSegmentFieldCount) + " pól odcinka";
    return false;
  }
  for (std::size_t i = 4; i < kSegmentFieldCount; ++i) f[i] = CommaToPoint(f[i]);

  SegmentLine s;
  s.key = f[1];
  s.start = f[2];
  s.end = f[3];
  s.diameter = f[5];
  auto coordinate = [&](std::size_t i, const char* field, double& exact, std::int32_t& rounded) {
    if (ReadCoordinate(f[i], exact, rounded)) return true;
    where = FieldLocation(line, field, f[i]);
    return false;
  };
  ReadKeptReal(f[4], line, "długość", m_length);
  if (!coordinate(6, "X węzła początkowego", s.startPoint.x, s.startPoint.xi)) return false;
  if (!coordinate(7, "Y węzła początkowego", s.startPoint.y, s.startPoint.yi)) return false;
  ReadKeptReal(f[8], line, "rzędna terenu węzła początkowego", m_startTerrain);
  if (!coordinate(9, "X węzła końcowego", s.endPoint.x, s.endPoint.xi)) return false;
  if (!coordinate(10, "Y węzła końcowego", s.endPoint.y, s.endPoint.yi)) return false;
  ReadKeptReal(f[11], line, "rzędna terenu węzła końcowego", m_endTerrain);
  s.length = m_length;
  s.startPoint.terrain = m_startTerrain;
  s.endPoint.terrain = m_endTerrain;
  ++m_lineNumber;

  s.diameter = m_diameterNames.Cut(s.diameter, line, m_cutNotes);
  if (m_mode == GradexMode::Correction) {
    if (auto it = m_rowsByKey.find(TrimSpaces(s.key)); it != m_rowsByKey.end()) {
      for (int row : it->second) CorrectRow(row, s);
      return true;
    }
  }
  // The names of matched rows stay as they are; appended rows take the cut names.
  s.start = m_nodeNames.Cut(s.start, line, m_cutNotes);
  s.end = m_nodeNames.Cut(s.end, line, m_cutNotes);
  AppendSegment(s);
  return true;
}

bool GradexImport::ReadCatalogueLine(const std::string& prepared, std::size_t line,
                                     std::string& where) {
  std::vector<std::string> f;
  if (!SplitFields(CommaToPoint(prepared), kCatalogueFieldCount, f)) {
    where = LineText(line) + ": mniej niż " + IntText(kCatalogueFieldCount) +
            " pola wiersza katalogu rur";
    return false;
  }
  ++m_catalogueRow;
  TextGrid& rur = m_doc.rurGrid;
  rur.SetRowCount(m_catalogueRow + 1);
  rur.SetText(m_catalogueRow, RurGrid::Dn, f[0]);
  rur.SetText(m_catalogueRow, RurGrid::OutsideDiameter, f[1]);
  rur.SetText(m_catalogueRow, RurGrid::WallThickness, f[2]);
  m_doc.counts.PipeCount = m_catalogueRow;
  m_doc.flags.PipeCatalogueModified = true;
  return true;
}

int GradexImport::AppendRow() {
  // With 4 rows in use in a grid of 5, row 5 does not exist and the grid grows to 6. With 0 in use
  // in a grid of 2, row 1 is there and is cleared for reuse.
  const int row = m_used + 1;
  if (row >= m_grid.RowCount()) {
    m_grid.SetRowCount(row + 1);
  } else {
    m_grid.ClearRow(row);
  }
  m_used = row;
  m_doc.counts.SegmentRowCount = m_used;
  return row;
}

void GradexImport::AppendSegment(const SegmentLine& s) {
  const int row = AppendRow();
  m_grid.SetText(row, Grid::Number,
                 m_mode == GradexMode::NewData ? IntText(m_lineNumber) : NextNumber(row));
  m_grid.SetText(row, Grid::StartNode, s.start);
  m_grid.SetText(row, Grid::EndNode, s.end);
  m_grid.SetText(row, Grid::Length, FormatGeneral(s.length, 8));
  m_grid.SetText(row, Grid::Diameter, s.diameter);
  // The file gives no roughness, local losses or demands, so the first comes from the settings and
  // the others start at zero.
  m_grid.SetText(row, Grid::Roughness, RoughnessText(m_doc.settings));
  m_grid.SetText(row, Grid::LocalLosses, "0");
  m_grid.SetText(row, Grid::SegmentDemand, "0");
  m_grid.SetText(row, Grid::NodeDemand, "0");
  // Terrain, X and Y cells belong to the end node; the start node's values go into the record set
  // below.
  m_grid.SetText(row, Grid::Terrain, TerrainText(s.endPoint.terrain));
  m_grid.SetText(row, Grid::X, IntText(s.endPoint.xi));
  m_grid.SetText(row, Grid::Y, IntText(s.endPoint.yi));
  // Sign 1 means the row runs as in the file. The key is kept for a later correction and for the
  // export.
  m_grid.SetRecord(row, Grid::SegmentName, TkierunekOdcinka{1, s.key});
  const Point& p = s.startPoint;
  m_grid.SetRecord(row, Grid::StartNode, TdaneNWP{p.xi, p.yi, p.x, p.y, p.terrain, 0.0});
  m_grid.SetRecord(row, Grid::EndNode, TdodatkoweDaneNWK{s.endPoint.x, s.endPoint.y});
}

// Takes over length, diameter, terrain and positions. Node names, roughness, local losses and
// demands stay as they are in the table.
void GradexImport::CorrectRow(int row, const SegmentLine& s) {
  m_grid.SetText(row, Grid::Length, FormatGeneral(s.length, 8));
  m_grid.SetText(row, Grid::Diameter, s.diameter);
  // A row reversed here runs from GRADEX's end node to its start node.
  const TkierunekOdcinka* dir = m_grid.Record<TkierunekOdcinka>(row, Grid::SegmentName);
  // For a line from A at 100 m to B at 120 m, a reversed row runs from B to A: its terrain cell
  // gets 100 and its start record 120. A row without the record counts as not reversed.
  const bool reversed = dir != nullptr && dir->Sign != 1;
  const Point& start = reversed ? s.endPoint : s.startPoint;
  const Point& end = reversed ? s.startPoint : s.endPoint;
  m_grid.SetText(row, Grid::Terrain, TerrainText(end.terrain));
  m_grid.SetText(row, Grid::X, IntText(end.xi));
  m_grid.SetText(row, Grid::Y, IntText(end.yi));
  m_grid.SetRecord(row, Grid::EndNode, TdodatkoweDaneNWK{end.x, end.y});
  // Edited in place, field by field, so the node demand already in the record is kept.
  TdaneNWP& node = m_grid.EnsureRecord<TdaneNWP>(row, Grid::StartNode);
  node.X = start.xi;
  node.Y = start.yi;
  node.XExact = start.x;
  node.YExact = start.y;
  node.Terrain = start.terrain;
}

// Gives each source the terrain and position of the network node with its name. Where several rows
// hold that node, the last one wins, and within a row the end node comes after the start node.
void GradexImport::UpdateSources() {
  TextGrid& src = m_doc.zrodlaGrid;
  // Sources that share a name are all updated.
  std::unordered_map<std::string, std::vector<int>> sourcesByName;
  for (int s = 1; s < src.RowCount(); ++s)
    sourcesByName[CellName(src.Text(s, ZrodlaGrid::Name))].push_back(s);
  for (int r = 1; r <= m_used; ++r) {
    if (const auto* node = m_grid.Record<TdaneNWP>(r, Grid::StartNode)) {
      if (auto it = sourcesByName.find(CellName(m_grid.Text(r, Grid::StartNode)));
          it != sourcesByName.end()) {
        for (int s : it->second) {
          src.SetText(s, ZrodlaGrid::Terrain, TerrainText(node->Terrain));
          src.SetText(s, ZrodlaGrid::X, IntText(node->X));
          src.SetText(s, ZrodlaGrid::Y, IntText(node->Y));
        }
      }
    }
    if (auto it = sourcesByName.find(CellName(m_grid.Text(r, Grid::EndNode)));
        it != sourcesByName.end()) {
      for (int s : it->second) {
        src.SetText(s, ZrodlaGrid::Terrain, m_grid.Text(r, Grid::Terrain));
        src.SetText(s, ZrodlaGrid::X, m_grid.Text(r, Grid::X));
        src.SetText(s, ZrodlaGrid::Y, m_grid.Text(r, Grid::Y));
      }
    }
  }
}

// The end node is read from the cells, with the exact position from its record. Without that
// record the exact position stays 0.
NodeData GradexImport::EndNodeOf(int row) const {
  NodeData n;
  n.name = CellName(m_grid.Text(row, Grid::EndNode));
  n.demandText = m_grid.Text(row, Grid::NodeDemand);
  n.terrainText = m_grid.Text(row, Grid::Terrain);
  n.xText = m_grid.Text(row, Grid::X);
  n.yText = m_grid.Text(row, Grid::Y);
  n.demand = CellReal(n.demandText);
  n.terrain = CellReal(n.terrainText);
  if (const auto* exact = m_grid.Record<TdodatkoweDaneNWK>(row, Grid::EndNode)) {
    n.xExact = exact->XExact;
    n.yExact = exact->YExact;
  }
  return n;
}

// The start node has no cells of its own for these values, so the texts are made from the record.
// Without a record everything but the name stays empty or zero.
NodeData GradexImport::StartNodeOf(int row) const {
  NodeData n;
  n.name = CellName(m_grid.Text(row, Grid::StartNode));
  if (const auto* node = m_grid.Record<TdaneNWP>(row, Grid::StartNode)) {
    n.demand = node->NodeDemand;
    n.terrain = node->Terrain;
    n.xExact = node->XExact;
    n.yExact = node->YExact;
    n.demandText = FormatGeneral(node->NodeDemand, 15);
    n.terrainText = TerrainText(node->Terrain);
    n.xText = IntText(node->X);
    n.yText = IntText(node->Y);
  }
  return n;
}

void GradexImport::Collect(const NodeData& start, const NodeData& end,
                           const std::string& diameter) {
  // A pair counts as joined in either direction: after A-B, neither A-B nor B-A is added. The
  // first one found keeps its diameter and direction.
  for (const TDodatko& d : m_joins) {
    if ((d.StartNode == start.name && d.EndNode == end.name) ||
        (d.StartNode == end.name && d.EndNode == start.name))
      return;
  }
  TDodatko d;
  d.StartNode = start.name;
  d.EndNode = end.name;
  d.Diameter = CutName(diameter);
  d.EndDemandText = end.demandText;
  d.EndTerrainText = end.terrainText;
  d.EndXText = end.xText;
  d.EndYText = end.yText;
  d.StartXText = start.xText;
  d.StartYText = start.yText;
  d.StartXExact = start.xExact;
  d.StartYExact = start.yExact;
  d.StartTerrain = start.terrain;
  d.StartDemand = start.demand;
  d.EndXExact = end.xExact;
  d.EndYExact = end.yExact;
  m_joins.push_back(std::move(d));
}

void GradexImport::AppendJoiningSegments() {
  // One extra slot lets the row number serve as the index; slot 0 stays unused.
  const auto count = static_cast<std::size_t>(m_used) + 1;
  std::vector<NodeAt> starts(count);
  std::vector<NodeAt> ends(count);
  std::vector<std::string> startNames(count);
  std::vector<std::string> endNames(count);
  for (int r = 1; r <= m_used; ++r) {
    const auto i = static_cast<std::size_t>(r);
    if (const auto* node = m_grid.Record<TdaneNWP>(r, Grid::StartNode))
      starts[i] = {true, node->XExact, node->YExact};
    if (const auto* exact = m_grid.Record<TdodatkoweDaneNWK>(r, Grid::EndNode))
      ends[i] = {true, exact->XExact, exact->YExact};
    startNames[i] = TrimSpaces(m_grid.Text(r, Grid::StartNode));
    endNames[i] = TrimSpaces(m_grid.Text(r, Grid::EndNode));
  }
  auto samePlace = [](const NodeAt& p, const std::string& pName, const NodeAt& q,
                      const std::string& qName) {
    // Differing names are required because nodes with the same name are one node already. The
    // limit is strict and per axis: x of 100.2 and 100.6 match, 100.0 and 100.5 do not.
    return p.present && q.present && std::fabs(p.x - q.x) < kSamePlaceTolerance &&
           std::fabs(p.y - q.y) < kSamePlaceTolerance && pName != qName;
  };

  // Compares each row with the rows above it, so a pair of rows is met once. The first match ends
  // the search, so a row brings at most one joining segment, with its own diameter.
  for (int a = 2; a <= m_used; ++a) {
    const auto ia = static_cast<std::size_t>(a);
    const std::string& diameter = m_grid.Text(a, Grid::Diameter);
    for (int b = 1; b < a; ++b) {
      const auto ib = static_cast<std::size_t>(b);
      if (samePlace(ends[ia], endNames[ia], ends[ib], endNames[ib])) {
        const NodeData endA = EndNodeOf(a);
        const NodeData endB = EndNodeOf(b);
        // Two end nodes meet: the joining segment runs from the earlier row's end node to the
        // later row's, and takes over the latter's demand.
        Collect(endB, endA, diameter);
        // Checked even when Collect has dropped the pair as a duplicate.
        if (endA.demand > 0.0 && endB.demand > 0.0) {
          m_doc.analysisReport.push_back("Tylko jeden z węzłów " + endA.name + " i " + endB.name +
                                         " może mieć rozbiór węzłowy większy od zera.");
        }
        break;
      }
      if (samePlace(ends[ia], endNames[ia], starts[ib], startNames[ib])) {
        // The joining segment leads from the end of row a to the start of row b, so the direction
        // of the two segments carries on through it.
        Collect(EndNodeOf(a), StartNodeOf(b), diameter);
        break;
      }
      if (samePlace(starts[ia], startNames[ia], ends[ib], endNames[ib])) {
        // The same with the roles exchanged: from the end of the earlier row to the start of this
        // one.
        Collect(EndNodeOf(b), StartNodeOf(a), diameter);
        break;
      }
    }
  }

  // Numbering restarts with each import, since Prepare has taken away the trailing joining rows of
  // the previous one.
  int key = 0;
  for (const TDodatko& d : m_joins) {
    const int row = AppendRow();
    const std::string name = "dodatkowy" + IntText(++key);
    m_grid.SetText(row, Grid::Number, NextNumber(row));
    m_grid.SetText(row, Grid::SegmentName, name);
    m_grid.SetText(row, Grid::StartNode, d.StartNode);
    m_grid.SetText(row, Grid::EndNode, d.EndNode);
    // Must stay exactly "0": Prepare compares this text to recognise the rows to remove before the
    // next import.
    m_grid.SetText(row, Grid::Length, "0");
    m_grid.SetText(row, Grid::Diameter, d.Diameter);
    m_grid.SetText(row, Grid::Roughness, RoughnessText(m_doc.settings));
    m_grid.SetText(row, Grid::LocalLosses, "0");
    m_grid.SetText(row, Grid::SegmentDemand, "0");
    // The joining row describes its end node, so that node's demand and terrain are repeated here
    // and not reset to zero.
    m_grid.SetText(row, Grid::NodeDemand, d.EndDemandText);
    m_grid.SetText(row, Grid::Terrain, d.EndTerrainText);
    m_grid.SetText(row, Grid::X, d.EndXText);
    m_grid.SetText(row, Grid::Y, d.EndYText);
    m_grid.SetRecord(row, Grid::StartNode,
                     TdaneNWP{CellInt(d.StartXText), CellInt(d.StartYText), d.StartXExact,
                              d.StartYExact, d.StartTerrain, d.StartDemand});
    m_grid.SetRecord(row, Grid::EndNode, TdodatkoweDaneNWK{d.EndXExact, d.EndYExact});
    // The generated name is also the key, so the export writes it like the key of an imported
    // segment.
    m_grid.SetRecord(row, Grid::SegmentName, TkierunekOdcinka{1, name});
  }
}

// The later steps run even when reading stopped early, so the rows read up to then still get their
// source positions and joining segments. Only the result tells the caller of the failure.
bool RunImport(GradexImport& import, const std::vector<std::string>& lines) {
  const bool ok = import.ReadLines(lines);
  import.UpdateSources();
  import.AppendJoiningSegments();
  import.StoreCounts();
  return ok;
}

}  // namespace

// For lines already in memory; differs from ImportGradex only in having no file to open.
bool ImportGradexLines(Document& doc, const std::vector<std::string>& lines, GradexMode mode,
                       Dialogs& dialogs) {
  GradexImport import(doc, mode, dialogs);
  import.Prepare();
  return RunImport(import, lines);
}

bool ImportGradex(Document& doc, const std::string& path, GradexMode mode, Dialogs& dialogs) {
  GradexImport import(doc, mode, dialogs);
  import.Prepare();
  std::vector<std::string> lines;
  std::string error;
  if (!ReadTextLines(path, lines, error)) {
    // Returns without the later steps, as no line was read. The message names the path and leaves
    // out the reader's own text.
    dialogs.Error("Nie znaleziono pliku " + path);
    return false;
  }
  return RunImport(import, lines);
}

GradexImportOutcome ImportGradexCommand(Document& doc, const std::string& path, GradexMode mode,
                                        Dialogs& dialogs) {
  // The header row of the source table is not counted.
  doc.counts.SourceCount = doc.zrodlaGrid.RowCount() - 1;
  GradexImportOutcome outcome;
  if (!ImportGradex(doc, path, mode, dialogs)) {
    // Comes after the more exact message of the failed step. The outcome returned keeps its
    // defaults, so success is not set here.
    dialogs.Information(kGradexInvalidData);
    return outcome;
  }
  // The import itself has set AnalysisStale and hidden the results.
  doc.resultsReport.clear();
  // New data carry no node demands, so the import itself has added nothing to this list.
  if (mode == GradexMode::NewData) doc.analysisReport.clear();
  outcome.success = true;
  outcome.caption = std::string(kProgramName) + " " + kProgramVersion + " " + path;
  outcome.hideResultsList = true;
  // In the other modes the list stays, because it can hold new warnings about two joined nodes
  // that both have a demand.
  outcome.hideAnalysisList = mode == GradexMode::NewData;
  outcome.clearReportLabels = true;
  outcome.disableResultViews = true;
  outcome.showTableMenus = true;
  return outcome;
}

std::vector<std::string> GradexExportLines(const Document& doc, double lowestElevation,
                                           double highestElevation) {
  const TextGrid& grid = doc.grid;
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(grid.RowCount()));
  lines.push_back(FormatField(lowestElevation, 10, 4) + " " + FormatField(highestElevation, 10, 4) +
                  " " + FormatField(0.0, 10, 4) + " mH2O");
  // The file's pressures are in m H2O; another liquid's table gives metres of its column.
  const double toWater = ColumnDensity(doc.settings) / 1000.0;
  auto pressure = [&grid, toWater](int row, int col) {
    return col < grid.ColCount() ? CellReal(grid.Text(row, col)) * toWater : 0.0;
  };
  for (int r = 1; r < grid.RowCount(); ++r) {
    std::string start = CellName(grid.Text(r, Grid::StartNode));
    std::string end = CellName(grid.Text(r, Grid::EndNode));
    double startPressure = pressure(r, Grid::StartPressure);
    double endPressure = pressure(r, Grid::EndPressure);
    // The analysis gives every row its direction record; without one the row is taken as
    // BuildNodeObjects would make it: as entered, keyed "start-end".
    std::string key;
    if (const auto* dir = grid.Record<TkierunekOdcinka>(r, Grid::SegmentName)) {
      key = dir->EnteredKey;
      if (dir->Sign != 1) {
        std::swap(start, end);
        std::swap(startPressure, endPressure);
      }
    } else {
      key = start + "-" + TrimSpaces(grid.Text(r, Grid::EndNode));
    }
    lines.push_back(IntText(CellInt(grid.Text(r, Grid::Number))) + " " + PadLeft(key, 20) + " " +
                    PadLeft(start, 10) + " " + PadLeft(end, 10) + " " +
                    FormatField(startPressure, 10, 4) + " " + FormatField(endPressure, 10, 4));
  }
  return lines;
}

bool ExportGradex(const Document& doc, const std::string& path, double lowestElevation,
                  double highestElevation, Dialogs& dialogs) {
  std::string error;
  if (!WriteTextLines(path, GradexExportLines(doc, lowestElevation, highestElevation), error)) {
    dialogs.Error(error);
    return false;
  }
  // Rows of a part without a source have no results: the file's 0 there is no pressure.
  long long unknown = 0;
  const TextGrid& grid = doc.grid;
  if (doc.flags.ResultsShown && grid.ColCount() > Grid::EndPressure) {
    for (int r = 1; r < grid.RowCount(); ++r) {
      if (!SegmentIsWithdrawn(grid, r) && !TrimSpaces(grid.Text(r, Grid::Number)).empty() &&
          TrimSpaces(grid.Text(r, Grid::EndPressure)).empty())
        ++unknown;
    }
  }
  std::string text = "Wyniki zostały zapisane w pliku " + path;
  if (unknown > 0) {
    text += "\nOdcinki bez połączenia ze źródłem: " + IntText(unknown) +
            " (nie mają wyników; ich ciśnienia zapisano jako 0).";
  }
  dialogs.Information(text);
  return true;
}

}  // namespace telva
