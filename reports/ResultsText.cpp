/*
 * Builds the text report of a network calculation as a list of UTF-8 lines and passes it to the
 * file writer. ReportBuilder appends to one list in a fixed order: header, optional legend,
 * liquid, messages, sources, total demand, then the segment table with its optional detail blocks.
 * What to print comes from ReportMessages, ReportSources and ReportSegmentRows; the code here
 * mostly settles the layout. Table rows go through FieldLine, which keeps columns straight when a
 * text is too wide, while headings are padded with Right.
 */
#include "reports/ResultsText.h"

#include "reports/ReportRows.h"

#include "files/TextFile.h"
#include "hydraulics/Heads.h"
#include "hydraulics/LocalLosses.h"
#include "hydraulics/RunState.h"
#include "model/CellText.h"
#include "model/NumberText.h"
#include "model/Utf8.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <ctime>
#include <optional>
#include <string_view>

namespace telva {

namespace {

std::size_t At(int index) {
  assert(index >= 0);
  return static_cast<std::size_t>(index);
}

std::string Right(std::string_view text, std::size_t width) { return PadLeft(text, width); }

// ConnectionLines flattens the tree into rows that carry their depth, so no recursion is needed.
// Five columns per level make the indentation: position 3 at level 2 is right-aligned in ten
// columns.
void AppendTree(std::vector<std::string>& lines, const std::vector<TPrzylacze>& items) {
  for (const ConnectionLine& c : ConnectionLines(items)) {
    lines.push_back(Right(IntText(c.position), At(5 * c.level)) + " " + c.entry->Name + "  " +
                    FormatGeneral(c.entry->Flow, 8) + " *" + FormatGeneral(c.entry->Multiplier, 8));
  }
}

std::string Line39() { return std::string(39, '-'); }

// A line of fixed-width fields, each right-aligned in its width. A field wider than its width
// takes the room it needs, but keeps one blank from the field before it; the fields after it
// return to their columns as soon as they can. A mark ("+", "*", " -") joins the field after
// it without a blank.
class FieldLine {
public:
  // Works with two counters, the end of the column and the end of the written text. Six characters
  // in a first field of width 4 give m_column 4 and m_length 6; two characters in a next field of
  // width 5 then start at 7, after one blank, and end at 9, back in their column.
  void Field(std::string_view text, std::size_t width) {
    m_column += width;
    const std::size_t length = Utf8Length(text);
    // The counters are unsigned: the comparison keeps the subtraction from wrapping around, and as
    // start ends up no smaller than m_length, the blank count below cannot wrap either.
    std::size_t start = m_column > length ? m_column - length : 0;
    const std::size_t least = m_length + (m_length > 0 && !m_afterMark ? 1 : 0);
    start = std::max(start, least);
    m_line.append(start - m_length, ' ');
    m_line += text;
    m_length = start + length;
    m_afterMark = false;
  }
  void Number(double value, std::size_t width, int decimals) {
    Field(FormatField(value, 0, decimals), width);
  }
  void Integer(std::int64_t value, std::size_t width) { Field(IntText(value), width); }
  // A mark takes extra room: both counters grow by its length, so the columns after it move right
  // instead of losing a place to it.
  void Mark(std::string_view text) {
    m_line += text;
    const std::size_t length = Utf8Length(text);
    m_length += length;
    m_column += length;
    m_afterMark = true;
  }
  std::string Take() { return std::move(m_line); }

private:
  std::string m_line;
  std::size_t m_length = 0;  // characters written
  std::size_t m_column = 0;  // where the last field would end in its own column
  bool m_afterMark = false;
};

// Collects the report in m_lines while the section methods append to it. It keeps references to
// the document and the options, so both must outlive it.
class ReportBuilder {
public:
  ReportBuilder(const Document& doc, const ResultsTextOptions& options)
      : m_doc(doc), m_settings(doc.settings), m_options(options) {}

  std::vector<std::string> Build();

private:
  void Header();
  void Legend();
  void Fluid();
  void Messages();
  void Sources();
  void TableHeading();
  void Segments();
  void SegmentRow(const ReportSegmentRow& r);
  void LocalLossBlock(int row, const NetSegment& seg);
  void PumpBlock(int row, const NetSegment& seg);
  void ConnectionBlocks(int row, const NetSegment& seg, const NetNode& end);

  const Document& m_doc;
  const NetworkSettings& m_settings;
  const ResultsTextOptions& m_options;
  std::vector<std::string> m_lines;
};

std::vector<std::string> ReportBuilder::Build() {
  Header();
  if (m_options.legend) Legend();
  Fluid();
  Messages();
  Sources();
  m_lines.push_back("Suma rozbiorów =" + FormatField(m_doc.analysis.TotalDemand, 5, 1) + " " +
                    UnitName(m_settings.FlowUnit));
  m_lines.emplace_back();
  m_lines.emplace_back();
  m_lines.push_back("D A N E  i  W Y N I K I  dla odcinków i węzłów końcowych \"Konc\"");
  TableHeading();
  Segments();
  // A member is not moved implicitly on return; without std::move the list would be copied. The
  // builder is spent afterwards.
  return std::move(m_lines);
}

// Variants 2 and 3 are added as " / 2" or " / 3". The date is padded to 40 columns after the text,
// so a ten-character date follows 30 blanks and shifts with the text's length.
void ReportBuilder::Header() {
  std::string line = m_settings.CombinedText;
  if (m_doc.CurrentVariant == 2 || m_doc.CurrentVariant == 3)
    line += " / " + IntText(m_doc.CurrentVariant);
  m_lines.push_back(line + Right(ReportDateText(m_options.date), 40));
  m_lines.emplace_back();
}

void ReportBuilder::Legend() {
  static constexpr std::array<std::array<const char*, 2>, 18> kLegend = {{
      {"Odc", " - numer odcinka"},
      {"Pocz", " - nazwa węzła początkowego odcinka"},
      {"Konc", " - nazwa węzła końcowego odcinka"},
      {"Dn", " - średnica nominalna"},
      {"Dw", " - średnica wewnętrzna"},
      {"L", " - długość odcinka"},
      {"Suma Z", " - suma współczynnikow strat oporów miejscowych w odcinku"},
      {"Chrop", " - chropowatość wewnętrznej ściany rury"},
      {"Ro i Rw", " - rozbiory wody odpowiednio: rozłożony na odcinku i skupiony w węźle końcowym"},
      {"T", " - poziom terenu w węźle końcowym względem przyjętego zera"},
      {"X i Y", " - współrzędne węzła końcowego na schemacie sieci"},
      {"G", " - strumień w odcinku (minus oznacza odwrotny kierunek)"},
      {"v", " - prędkość liniowa w odcinku"},
      {"i", " - jednostkowa strata ciśnienia [m H2O/1000m]"},
      {"Delta", " - strata ciśnienia w odcinku [m H2O]"},
      {"H(Konc)", " - rzędna ciśnienia w węźle końcowym odcinka względem przyjętego zera"},
      {"H-T", " - ciśnienie nad terenem w węźle końcowym odcinka [m H2O]"},
      {"Hpmp", " - ciśnienie wytwarzane przez pompę (wysokość podnoszenia)[m H2O]"},
  }};
  m_lines.push_back("Objaśnienie skrótów:");
  // Heads and pressures of another liquid are in metres of its column; the unit loss stays a
  // pressure gradient in m H2O.
  constexpr std::string_view kWaterUnit = "[m H2O]";
  const std::string unit = std::string("[") + ColumnUnitName(m_settings) + "]";
  for (const auto& [abbreviation, meaning] : kLegend) {
    std::string text = meaning;
    // The search text includes the closing bracket, so "[m H2O/1000m]" does not match. Entries
    // without the unit pass unchanged.
    if (const std::size_t at = text.find(kWaterUnit); at != std::string::npos)
      text.replace(at, kWaterUnit.size(), unit);
    m_lines.push_back(Right(abbreviation, 10) + text);
  }
  // Continues the Hpmp entry: 13 blanks are the ten columns of the abbreviation plus the three
  // characters of " - ".
  m_lines.push_back(std::string(13, ' ') + "odpowiadające punktowi pracy na charakterystyce");
  m_lines.emplace_back();
}

void ReportBuilder::Fluid() {
  const char* word = m_settings.Fluid == FluidKind::Water ? " wody =" : " cieczy =";
  m_lines.push_back(std::string("Gęstość") + word + FormatFixed(m_settings.Density, 5, 1) +
                    " [kg/m^3]");
  m_lines.push_back(std::string("Lepkość") + word + FormatExponent(m_settings.Viscosity, 3, 1) +
                    " [Pa*s]");
  m_lines.emplace_back();
}

void ReportBuilder::Messages() {
  const std::vector<std::string> messages = ReportMessages(m_doc);
  if (!messages.empty()) {
    m_lines.push_back("Uwaga!");
    m_lines.insert(m_lines.end(), messages.begin(), messages.end());
    m_lines.emplace_back();
  }
  m_lines.emplace_back();
}

void ReportBuilder::Sources() {
  m_lines.push_back("D A N E  dla węzłów początkowych \"Pocz\"");
  m_lines.push_back(Right("Odc", 4) + Right("Pocz", 5) + Right("Rzędna_lustra", 14) +
                    Right("Rzędna_terenu", 14) + Right("X", 8) + Right("Y", 8));
  for (const ReportSourceRow& source : ReportSources(m_doc)) {
    const NetNode& node = *source.node;
    // The widths 4, 5, 11, 14, 11 and 8 add up to 53, like the caption widths 4, 5, 14, 14, 8 and
    // 8. X and Y end under their captions, the two levels three columns to the left of theirs.
    FieldLine line;
    line.Field(source.number, 4);
    line.Field(node.Name, 5);
    if (!source.source) {
      m_lines.push_back(line.Take());
      continue;
    }
    line.Number(node.SourceLevel, 11, 1);
    line.Number(node.Terrain, 14, 1);
    line.Integer(node.X, 11);
    line.Integer(node.Y, 8);
    m_lines.push_back(line.Take());
  }
  m_lines.emplace_back();
  m_lines.emplace_back();
  m_lines.emplace_back();
}

// The widths pair with those in SegmentRow: without names or extra marks, L ends in column 35 and
// i in column 104 in both. Change them together.
void ReportBuilder::TableHeading() {
  m_lines.push_back(std::string(130, '-'));
  m_lines.push_back(Right("Odc", 4) + Right("Pocz", m_options.names ? 20 : 5) + " -" +
                    Right("Konc", 4) + Right("Dn", 5) + Right("Dw", 7) + Right("L[m]", 8) +
                    Right("Suma Z", 7) + Right("Chrop", 6) + Right("Ro", 8) + Right("Rw", 8) +
                    Right("T", 7) + Right("X", 6) + Right("Y", 6) + Right("G", 8) + Right("v", 7) +
                    Right("i", 6) + Right("Delta", 8) + Right("H(konc)", 8) + Right("H-T", 5) +
                    Right("Hpmp", 7));
}

void ReportBuilder::Segments() {
  int written = 0;
  for (const ReportSegmentRow& r : ReportSegmentRows(m_doc)) {
    SegmentRow(r);
    ++written;
    // 50 is also a multiple of 5, so this test comes first: row 50 is followed by a heading, row
    // 45 by a blank line.
    if (written % 50 == 0) {
      TableHeading();
    } else if (written % 5 == 0) {
      m_lines.emplace_back();
    }
    const NetSegment& seg = *r.segment;
    if (m_options.localLosses) LocalLossBlock(r.row, seg);
    if (m_options.pumps) PumpBlock(r.row, seg);
    if (m_options.connections) ConnectionBlocks(r.row, seg, *r.end);
  }
}

// Fields are placed strictly from left to right, so leaving one out would pull the following ones
// into its place. The optional results therefore stand at the end, the pump head last.
void ReportBuilder::SegmentRow(const ReportSegmentRow& r) {
  const NetSegment& seg = *r.segment;
  const NetNode& end = *r.end;
  const double multiplier = m_settings.DemandMultiplier;

  FieldLine line;
  line.Integer(seg.Number, 4);
  if (m_options.names) line.Field(r.name, 20);
  line.Field(r.start->Name, 5);
  line.Mark(" -");
  line.Field(end.Name, 4);
  line.Field(seg.DnName, 5);
  line.Number(seg.InsideDiameter, 7, 1);
  line.Number(seg.Length, 8, 1);
  if (m_settings.LossLengthPercent != 0.0) {
    line.Mark("+");
    line.Field(ReportFactorText(m_settings.LossLengthPercent), 7);
  }
  line.Number(seg.LocalLossSum, 6, 1);
  line.Number(seg.Roughness, 7, 1);
  line.Number(seg.SegmentDemand, 8, 2);
  if (multiplier != 1.0) {
    line.Mark("*");
    line.Field(ReportFactorText(multiplier), 8);
  }
  line.Number(end.NodeDemand, 8, 2);
  // Node demands show the factor only when the document multiplies them; segment demands show it
  // whenever it differs from 1.
  if (multiplier != 1.0 && m_doc.MultiplyNodeDemands) {
    line.Mark("*");
    line.Field(ReportFactorText(multiplier), 8);
  }
  line.Number(end.Terrain, 7, 1);
  line.Integer(end.X, 6);
  line.Integer(end.Y, 6);
  if (r.calculated) {
    line.Number(seg.Flow, 8, 2);
    line.Number(seg.Velocity, 7, 2);
    line.Number(seg.UnitLoss, 6, 2);
    line.Number(r.delta, 6, 2);
    line.Number(end.SourceLevel, 7, 1);
    line.Number(r.headAboveTerrain, 7, 1);
    if (r.hasPump) line.Number(r.pumpHead, 7, 1);
  }
  // No source: the result fields, last in the line, are left out.
  m_lines.push_back(line.Take());
}

// Without a record or a listed loss not even the heading is printed. A record whose description is
// empty is skipped on its own.
void ReportBuilder::LocalLossBlock(int row, const NetSegment& seg) {
  const TMOporList* losses = m_doc.grid.Record<TMOporList>(row, Grid::LocalLosses);
  if (losses == nullptr) return;
  const std::vector<const TMOpor*> listed = ListedLocalLosses(*losses);
  if (listed.empty()) return;
  m_lines.push_back("Opory miejscowe w odcinku " + IntText(seg.Number) + " :");
  for (const TMOpor* record : listed) {
    std::string line = LocalLossDescription(*record, m_settings.FlowUnit, ReportForm::Text);
    if (!line.empty()) m_lines.push_back(std::move(line));
  }
  m_lines.push_back(Line39());
}

void ReportBuilder::PumpBlock(int row, const NetSegment& seg) {
  const TPompaList* list = m_doc.grid.Record<TPompaList>(row, Grid::Pump);
  if (list == nullptr) return;
  const TPompa* pump = PumpForVariant(*list, m_doc.CurrentVariant);
  if (pump == nullptr) return;
  m_lines.push_back("Pompa w odcinku " + IntText(seg.Number) + ":");
  if (PumpNameShown(*pump)) m_lines.push_back(pump->Name);
  const int points = PumpPoints(*pump);
  for (int i = 0; i < points; ++i) {
    const double q = pump->Q[At(i)];
    const double h = pump->H[At(i)];
    // The first point carries the labels, 10 + 8 columns for G and 10 + 8 for H. Later points use
    // two fields of 18, so the numbers end in columns 18 and 36 on each line while the label fits
    // its ten columns.
    if (i == 0) {
      m_lines.push_back(Right("G" + BracketUnit(pump->FlowUnit) + "=", 10) + FormatField(q, 8, 4) +
                        Right("H[m]=", 10) + FormatField(h, 8, 2));
    } else {
      m_lines.push_back(FormatField(q, 18, 4) + FormatField(h, 18, 2));
    }
  }
  m_lines.push_back(Line39());
}

// The two trees belong to different cells of the same row and are printed independently; a missing
// or empty one gets no heading.
void ReportBuilder::ConnectionBlocks(int row, const NetSegment& seg, const NetNode& end) {
  const TPrzylaczeList* segmentTree = m_doc.grid.Record<TPrzylaczeList>(row, Grid::SegmentDemand);
  if (segmentTree != nullptr && !segmentTree->Items.empty()) {
    m_lines.push_back("Przyłącza odcinka " + IntText(seg.Number) + ":");
    AppendTree(m_lines, segmentTree->Items);
  }
  const TPrzylaczeList* nodeTree = m_doc.grid.Record<TPrzylaczeList>(row, Grid::NodeDemand);
  if (nodeTree != nullptr && !nodeTree->Items.empty()) {
    m_lines.push_back("Przyłącza węzła " + end.Name + ":");
    AppendTree(m_lines, nodeTree->Items);
  }
}

}  // namespace

std::vector<std::string> ResultsTextLines(const Document& doc, const ResultsTextOptions& options) {
  return ReportBuilder(doc, options).Build();
}

// The whole report is built in memory before the writer is called, so the document is no longer
// read while the file is written.
bool WriteResultsText(const Document& doc, const ResultsTextOptions& options,
                      const std::string& path, std::string& error) {
  return WriteTextLines(path, ResultsTextLines(doc, options), error);
}

bool ExportResultsText(const Document& doc, const ResultsTextOptions& options,
                       const std::string& path, Dialogs& dialogs) {
  std::string error;
  if (!WriteResultsText(doc, options, path, error)) {
    dialogs.Error(kResultsTextWriteError);
    return false;
  }
  dialogs.Information(kResultsTextSaved + path);
  return true;
}

std::string ReportDateText(std::chrono::year_month_day date) {
  const auto twoDigits = [](unsigned value) {
    std::string text = IntText(value);
    return text.size() < 2 ? "0" + text : text;
  };
  return twoDigits(static_cast<unsigned>(date.day())) + "." +
         twoDigits(static_cast<unsigned>(date.month())) + "." +
         IntText(static_cast<int>(date.year()));
}

std::chrono::year_month_day CurrentLocalDate() {
  const std::time_t now = std::time(nullptr);
  // localtime_r fills this local struct instead of a static one shared between threads. Years
  // count from 1900 and months from 0: 124 and 2 become 2024 and March.
  std::tm local{};
  localtime_r(&now, &local);
  return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                     std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                     std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

}  // namespace telva
