// The printed results report: the page grid of Tabela Danych i Wyników.
#include "reports/PageGrid.h"
#include "reports/PrintBlocks.h"
#include "reports/ReportPages.h"
#include "reports/ReportRows.h"
#include "reports/TitleBlock.h"

#include "model/NumberText.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace telva {

namespace {

using pagegrid::Centre;
using pagegrid::HeadingBands;
using pagegrid::Left;
using pagegrid::Right;
using pagegrid::Small;

std::string General(double value) { return FormatGeneral(value, 8); }
std::string Fixed(double value, int decimals) { return FormatField(value, 0, decimals); }

// One object draws one report. The canvas, document, options and setup are held by reference and
// must outlive Render. The current line n() is the shared position: sections write at Y(n()) and
// move it on, so their order of calls is the order on the page.
class ResultsPage {
public:
  ResultsPage(draw::Canvas& canvas, const Document& doc, const ResultsTextOptions& options,
              const PageSetup& setup)
      : m_canvas(canvas),
        m_doc(doc),
        m_options(options),
        m_setup(setup),
        m_lines(ResultsLinesPerPage(setup), setup.height),
        m_a(ResultsAnchorsOf(setup.width, options.names)) {}

  void Render();

private:
  // Anchors run from 1 to 24; ResultsAnchorsOf assigns no element 0. The numbers do not run
  // strictly left to right: A(5) lies midway between A(3) and A(4).
  std::int64_t A(int i) const { return m_a.a[i]; }
  std::int64_t Y(int line) const { return m_lines.Y(line); }
  std::int64_t W(std::string_view text) const { return m_canvas.TextWidth(text); }
  std::int64_t RowPen() const { return m_setup.printing ? m_setup.printUnit / 2 : 1; }
  // A reference into m_lines, so that `n() += 2` moves the position the block writer also works
  // on.
  int& n() { return m_lines.n; }

  void Header();
  void Footer();
  void Legend();
  void FileAndFluid();
  void SourcesAndWarnings();
  void SourcesHeading();
  void Warnings(int from, std::int64_t x);
  void NewPage();
  void ColumnHeading();
  void SegmentRow(const ReportSegmentRow& r);
  pagegrid::BlockWriter Blocks();
  void Blocks(const ReportSegmentRow& r);

  draw::Canvas& m_canvas;
  const Document& m_doc;
  const ResultsTextOptions& m_options;
  const PageSetup& m_setup;
  pagegrid::Lines m_lines;
  ResultsAnchors m_a;
  // Handed to the row writers and printed by ShortenedList at the end of the report. Its row label
  // must be set before a row's names are written.
  pagegrid::ShortenedTexts m_shortened;
  // Valid for one column width only: SourcesAndWarnings wraps them again when they move from the
  // right-hand column to the full width.
  std::vector<std::string> m_warnings;  // the warnings' lines as wrapped
  double m_tableFont = 8.0;
  std::int64_t m_h = 0;  // the height of "A" in the table font
  // Makes NewPage repeat the column heading; true only while the segment table is being written.
  bool m_inSegments = false;
};

// Draws the whole report in page order, then closes the table with a rule and the list of
// shortened texts. An abort only ends the row loop: the closing rule and the list still follow.
void ResultsPage::Render() {
  m_canvas.pen = {draw::kBlack, m_setup.printUnit / 2};
  m_canvas.brush = draw::kWhite;
  m_canvas.transparent = true;
  // Header and Footer are drawn here once, on the first page; NewPage does not repeat them. Both
  // change the font size, so they come before the table font is set and measured.
  Header();
  Footer();
  m_tableFont = m_options.names ? 7.0 : 8.0;
  // Landscape printing has 50 lines to the page instead of 80, and its larger font replaces the 7
  // points chosen for street names as well.
  if (m_setup.printing && m_setup.landscape) m_tableFont = 10.0;
  m_canvas.fontPoints = m_tableFont;
  // Must follow the setting of the font: the heading bands take their upper margin, a quarter of
  // this height, from it.
  m_h = m_canvas.TextHeight();
  n() = 6;
  if (m_options.legend) Legend();
  FileAndFluid();
  SourcesAndWarnings();
  if (n() > m_lines.L - 14) NewPage();
  Left(m_canvas, m_a.x0, Y(n()),
       "Suma rozbiorów =" + FormatGeneral(m_doc.analysis.TotalDemand, 5) + " " +
           UnitName(m_doc.settings.FlowUnit));
  n() += 2;
  if (n() > m_lines.L - 12) NewPage();
  // Set only now, so that a page break before the table does not bring a column heading with it.
  m_inSegments = true;
  ColumnHeading();
  int written = 0;
  for (const ReportSegmentRow& r : ReportSegmentRows(m_doc)) {
    // The abort callback is optional, hence the test before the call; it is asked once per row.
    if (m_setup.aborted && m_setup.aborted()) break;
    SegmentRow(r);
    if (++written % 5 == 0) {
      m_canvas.pen = {draw::kBlack, RowPen()};
      m_canvas.DrawLine({A(17), Y(n())}, {A(17), Y(n() + 1)});
      ++n();
      if (n() >= m_lines.L - 6) NewPage();
    }
    Blocks(r);
  }
  m_canvas.pen = {draw::kBlack, m_setup.printUnit / 2};
  m_canvas.DrawLine({m_a.x0, Y(n())}, {A(24), Y(n())});
  // Cleared before the list of shortened texts, whose page breaks must not repeat the table's
  // heading.
  m_inSegments = false;
  pagegrid::ShortenedList(m_canvas, m_lines, m_a.x0, m_shortened, [this] { NewPage(); });
}

void ResultsPage::Header() {
  const std::int64_t width = m_setup.width;
  m_canvas.fontPoints = 8.0;
  // The two letters "AA" are measured with the date only to leave a margin at the right edge.
  Left(m_canvas, width - W(m_setup.date + "AA"), Y(1), m_setup.date);
  m_canvas.fontPoints = 10.0;
  const std::string& object = m_doc.settings.ObjectText;
  Centre(m_canvas, m_a.x0, width, Y(2) + m_lines.q / 2,
         (object.empty() ? std::string("Bez nazwy") : object) + " / Dane i wyniki symulacji");
  // The calculation line is left out only when both the text and the multiplier are empty.
  const std::string calc = m_doc.settings.CalcText + MultiplierText(m_doc);
  m_canvas.fontPoints = 8.0;
  if (!calc.empty()) Centre(m_canvas, m_a.x0, width, Y(4), "Obliczenie: " + calc);
  m_canvas.DrawLine({m_a.x0, Y(5)}, {A(24) + W("O"), Y(5)});
}

// The footer of the first page: the identification line between two rules. The lower rule
// lies on the last device line, inside the printable area.
void ResultsPage::Footer() {
  const std::int64_t width = m_setup.width;
  const std::int64_t height = m_setup.height;
  m_canvas.fontPoints = 7.0;
  m_canvas.DrawLine({m_a.x0, height - m_lines.q}, {width - 1, height - m_lines.q});
  m_canvas.DrawLine({m_a.x0, height - 1}, {width - 1, height - 1});
  Centre(m_canvas, m_a.x0, width, height - m_lines.q, kIdentificationLine);
}

void ResultsPage::Legend() {
  static constexpr std::array<std::array<const char*, 2>, 17> kLegend = {{
      {"Odc", "numer odcinka"},
      {"Pocz", "nazwa węzła początkowego odcinka"},
      {"Końc", "nazwa węzła końcowego odcinka"},
      {"Dn", "średnica nominalna"},
      {"Dw", "średnica wewnętrzna"},
      {"L", "długość odcinka"},
      {"Suma Z", "suma współczynników strat oporów miejscowych w odcinku"},
      {"Chrop", "chropowatość wewnętrznej ściany rury"},
      {nullptr, nullptr},  // the demands, two lines of their own
      {"(x , y)", "współrzędne węzła końcowego na schemacie sieci"},
      {"G", "strumień w odcinku (minus oznacza odwrotny kierunek)"},
      {"v", "prędkość liniowa w odcinku"},
      {"i", "jednostkowa strata ciśnienia [mH2O/1000m]"},
      {"Delta H", "strata ciśnienia w odcinku [mH2O]"},
      {"H(Końc)", "rzędna ciśnienia w węźle końcowym odcinka względem przyjętego zera"},
      {"H-T", "ciśnienie nad terenem w węźle końcowym odcinka"},
      {"H pmp", "ciśnienie wytwarzane przez pompę (wysokość podnoszenia)"},
  }};
  Left(m_canvas, A(4), Y(n()++), "Objaśnienie skrótów:");
  for (const auto& [abbreviation, meaning] : kLegend) {
    if (abbreviation == nullptr) {
      Left(m_canvas, m_a.x0, Y(n()++), "Rozbiory odcinkowy i węzłowy - pobory wody odpowiednio");
      Left(m_canvas, A(4), Y(n()++), "rozłożony na odcinku i skupiony w węźle końcowym");
      Left(m_canvas, m_a.x0, Y(n()++),
           "Rzędna terenu T - poziom terenu w węźle końcowym względem przyjętego zera");
      continue;
    }
    // A loss of another liquid is in metres of its column; the unit loss stays in m H2O.
    std::string text = meaning;
    constexpr std::string_view kWaterUnit = "[mH2O]";
    // The closing bracket is part of the search, so "[mH2O]" of Delta H is replaced while
    // "[mH2O/1000m]" of the unit loss does not match and stays.
    if (const std::size_t at = text.find(kWaterUnit); at != std::string::npos)
      text.replace(at, kWaterUnit.size(), std::string("[") + ColumnUnitName(m_doc.settings) + "]");
    Left(m_canvas, m_a.x0, Y(n()), abbreviation);
    Left(m_canvas, A(5), Y(n()), "-");
    Left(m_canvas, A(4), Y(n()), text);
    ++n();
  }
  // The second line of the last entry, "H pmp"; it has to stay directly after the loop.
  Left(m_canvas, A(4), Y(n()++), "odpowiadające punktowi pracy na charakterystyce");
  ++n();
}

void ResultsPage::FileAndFluid() {
  const NetworkSettings& s = m_doc.settings;
  const char* word = s.Fluid == FluidKind::Water ? " wody =" : " cieczy =";
  Left(m_canvas, m_a.x0, Y(n()++), "dane z pliku:       " + m_setup.dataFile);
  Left(m_canvas, m_a.x0, Y(n()++),
       std::string("Gęstość") + word + FormatFixed(s.Density, 5, 1) + " [kg/m^3]");
  Left(m_canvas, m_a.x0, Y(n()++),
       std::string("Lepkość") + word + FormatExponent(s.Viscosity, 3, 1) + " [Pa*s]");
  ++n();
}

void ResultsPage::NewPage() {
  m_canvas.PageBreak();
  ++m_lines.page;
  Left(m_canvas, A(22), Y(2) - 2 * m_setup.printUnit, "strona " + IntText(m_lines.page));
  n() = 3;
  if (m_inSegments) ColumnHeading();
}

// Takes four lines, the band title and three lines of labels, and leaves n() on the first source
// row.
void ResultsPage::SourcesHeading() {
  const std::int64_t x0 = m_a.x0;
  m_canvas.pen = {draw::kBlack, RowPen()};
  HeadingBands(m_canvas, {{x0, A(11), "D A N E  dla węzłów początkowych \"Pocz\""}},
               Y(n()) - m_h / 4, Y(n()), Y(n() + 1), Y(n() + 4));
  ++n();
  const std::int64_t y = Y(n());
  // Labels are placed by measuring a part of their own text: here the anchor falls after "Od", so
  // the label keeps its place over the column in whatever font size is set.
  Left(m_canvas, A(1) - W("Od"), y, "Odc");
  Right(m_canvas, A(3), y, "Pocz");
  Left(m_canvas, A(6) - W("Rzęd"), y, "Rzędna");
  Left(m_canvas, A(8) - W("Rzęd"), y, "Rzędna");
  Left(m_canvas, A(6) - W("lustr"), Y(n() + 1), "lustra");
  Left(m_canvas, A(8) - W("teren"), Y(n() + 1), "terenu");
  Left(m_canvas, m_a.s1 - W("x"), Y(n() + 1), "(x");
  Left(m_canvas, m_a.s2, Y(n() + 1), ",");
  Left(m_canvas, m_a.s3, Y(n() + 1), "y)");
  Left(m_canvas, A(6) - W("zędn"), Y(n() + 2), "H [m]");
  Left(m_canvas, A(8) - W("zędn"), Y(n() + 2), "T [m]");
  n() += 3;
}

// The warnings from line `from` at x, each wrapped within [x, A24].
void ResultsPage::Warnings(int from, std::int64_t x) {
  if (m_warnings.empty()) return;
  n() = from;
  Left(m_canvas, x, Y(n()), "Uwaga!");
  n() += 2;
  for (const std::string& line : m_warnings) {
    if (n() > m_lines.L - 5) NewPage();
    Left(m_canvas, x, Y(n()++), line);
  }
}

// The start-node block at the left and the warnings at the right from the same line; the
// report goes on below the longer of the two. Warnings that do not fit beside the block on
// its page follow below it across the page, so that many of them do not make a narrow column
// over pages.
void ResultsPage::SourcesAndWarnings() {
  const int from = n();
  const int page = m_lines.page;
  const std::vector<std::string> messages = ReportMessages(m_doc);
  const auto wrap = [&](std::int64_t x) {
    m_warnings.clear();
    for (const std::string& message : messages) {
      for (std::string& line : pagegrid::WrapText(m_canvas, message, A(24) - x))
        m_warnings.push_back(std::move(line));
    }
  };
  wrap(A(17));
  const bool beside = from + 2 + static_cast<int>(m_warnings.size()) <= m_lines.L - 5;
  SourcesHeading();
  for (const ReportSourceRow& source : ReportSources(m_doc)) {
    const NetNode& node = *source.node;
    pagegrid::RowWriter row(m_canvas, Y(n()), m_a.x0, &m_shortened);
    m_shortened.row = "Źródło: ";
    row.Right(A(1), source.number);
    const std::int64_t left = row.Cursor() + row.Gap();
    // The name may reach left to the end of the number, but no further than just right of A(1),
    // even when the number is empty or short.
    row.Name(A(3), node.Name, A(3) - std::max(left, A(1) + row.Gap()), draw::Anchor::TopRight,
             m_canvas.fontPoints);
    if (source.source) {
      row.Right(A(6), Fixed(node.SourceLevel, 1));
      row.Right(A(8), Fixed(node.Terrain, 1));
      row.SmallRight(m_a.s1, "(" + IntText(node.X));
      // Taking the gap back lets the next piece join the last one, so that "(x", "," and "y)" read
      // as one text.
      row.SetCursor(row.Cursor() - row.Gap());
      row.SmallLeft(m_a.s2, ",");
      row.SetCursor(row.Cursor() - row.Gap());
      row.SmallLeft(m_a.s3, IntText(node.Y) + ")");
    }
    ++n();
    // Checked after the row is written, so the last source can also open a new page with a
    // heading; the warnings then go below, across the page.
    if (n() >= m_lines.L - 5) {
      NewPage();
      SourcesHeading();
    }
  }
  m_canvas.pen = {draw::kBlack, RowPen()};
  m_canvas.DrawLine({m_a.x0, Y(n())}, {A(11), Y(n())});
  ++n();
  const int sourcesEnd = n();
  // A block that ran onto another page has no common first line left, so the warnings go below it
  // as they do when they are too many. They were wrapped for the narrow column and need wrapping
  // again for the full width.
  if (m_lines.page != page || !beside) {
    wrap(m_a.x0);
    Warnings(n(), m_a.x0);
    if (!m_warnings.empty()) ++n();
    return;
  }
  Warnings(from, A(17));
  if (m_lines.page == page) n() = std::max(n(), sourcesEnd);
}

// Writes the three bands and their labels over four lines, leaving n() on the first row below. It
// measures in the current font, so the table font must be set before it is called.
void ResultsPage::ColumnHeading() {
  const std::int64_t x0 = m_a.x0;
  const std::int64_t w0 = W("0");
  m_canvas.pen = {draw::kBlack, m_setup.printUnit / 2};
  // The bands are set apart by the width of one "0": the whole of it after A(11), and half on each
  // side of A(17), where the vertical rule of the rows runs.
  HeadingBands(m_canvas,
               {{x0, A(11), "D A N E  dla odcinków,"},
                {A(11) + w0, A(17) - w0 / 2, "dla węzłów \"Końc\""},
                {A(17) + w0 / 2, A(24), "W Y N I K I"}},
               Y(n()) - m_h / 4, Y(n()), Y(n() + 1), Y(n() + 4));
  const std::int64_t y1 = Y(n() + 1);
  const std::int64_t y2 = Y(n() + 2);
  const std::int64_t y3 = Y(n() + 3);
  const std::string unit = UnitName(m_doc.settings.FlowUnit);
  auto& c = m_canvas;
  Left(c, A(1) - W("Od"), y1, "Odc");
  Right(c, A(3), y1, "Pocz");
  Right(c, A(5), y1, "-");
  Left(c, A(4), y1, "Końc");
  Right(c, A(6), y1, "Dn");
  Left(c, A(7) - W("Dw0"), y1, "Dw");
  Left(c, A(7) - W("mm0"), y3, "mm");
  Left(c, A(8) - W("L0"), y1, "L");
  Left(c, A(8) - W("L0"), y3, "m");
  Right(c, A(9), y1, "Suma Z");
  Left(c, A(9) - W("Z"), y3, "-");
  Left(c, A(10) - W("C"), y1, "Chrop");
  Left(c, A(10), y3, "mm");
  Left(c, A(11) - W("Rozbióri"), y1, "Rozbiór");
  Left(c, A(11) - W("odcink.i"), y2, "odcink.");
  Left(c, A(11) - W("Rozbi"), y3, unit);
  Right(c, A(12), y1, "Rozbiór");
  Right(c, A(12), y2, "węzłowy");
  Left(c, A(12) - W("Rozbi"), y3, unit);
  Left(c, A(13) - W("Rzęd"), y1, "Rzędna");
  Left(c, A(13) - W("teren"), y2, "terenu");
  Left(c, A(13) - W("zędn"), y3, "T [m]");
  Left(c, A(14) - W("x"), y2, "(x");
  Left(c, A(15), y2, ",");
  Left(c, A(16), y2, "y)");
  Left(c, A(18) - W("G00"), y1, "G");
  Left(c, A(18) - W("G000"), y3, unit);
  Left(c, A(19) - W("V0"), y1, "v");
  Left(c, A(19) - W("V00"), y3, "m/s");
  Left(c, A(20) - W("i0"), y1, "i");
  Left(c, A(20) - W("00"), y3, "‰");
  Left(c, A(21) - W("Delt"), y1, "Delta");
  Left(c, A(21) - W("lta"), y2, "H");
  Left(c, A(21) - W("lta"), y3, "m");
  Left(c, A(22) - W("H0"), y1, "H");
  Left(c, A(22) - W("Konc"), y2, "Końc");
  Left(c, A(22) - W("H0"), y3, "m");
  Right(c, A(23), y1, "H-T");
  Left(c, A(23) - W("Konc"), y2, "Końc");
  Left(c, A(23) - W("H0"), y3, "m");
  Left(c, A(24) - W("H0"), y1, "H");
  Right(c, A(24), y2, "pmp");
  Left(c, A(24) - W("H0"), y3, "m");
  n() += 4;
}

// Writes one table line from left to right. The order of the calls matters: the row writer's
// cursor tells where the last field ended, and several later positions and widths are worked out
// from it.
void ResultsPage::SegmentRow(const ReportSegmentRow& r) {
  auto& c = m_canvas;
  const NetSegment& seg = *r.segment;
  const NetNode& end = *r.end;
  const NetworkSettings& s = m_doc.settings;
  const std::int64_t y = Y(n());
  pagegrid::RowWriter row(c, y, m_a.x0, &m_shortened);
  const double size = c.fontPoints;
  m_shortened.row = "Odc " + IntText(seg.Number) + ": ";
  row.Right(A(1), IntText(seg.Number));
  const std::int64_t room = W(" OPocz");
  const std::int64_t gap = row.Gap();
  // The street name, in smaller text, takes what the start node leaves of their room.
  if (m_options.names && !r.name.empty()) {
    // The start node is written after the street name but measured before it, so that the smaller
    // street name cannot use up its room.
    const std::int64_t startWidth = pagegrid::FittedWidth(c, r.start->Name, room);
    row.Name(A(2), r.name, A(3) - startWidth - gap - row.StartOf(A(2)), draw::Anchor::TopLeft,
             pagegrid::SmallPoints(c));
  }
  const std::int64_t startLeft = row.Cursor() + gap;
  // Right-aligned at A(3), the name gets at most the width of " OPocz", and less when the number
  // or street name before it reaches further.
  row.Name(A(3), r.start->Name, std::min(room, A(3) - startLeft), draw::Anchor::TopRight, size);
  row.Right(A(5), "-");
  const std::int64_t endRight = row.Name(A(4), end.Name, room, draw::Anchor::TopLeft, size);
  // The diameter name ends at A6, or follows the end node when both do not fit; it leaves the
  // inside diameter its room.
  const std::string inside = General(seg.InsideDiameter);
  const std::int64_t dnRight = A(7) - W(inside) - gap;
  // True when a diameter name ending at A(6) would run into the end node. With A(4) = 300, A(6) =
  // 433, a node name ending at 380, a gap of 5 and a diameter name 60 wide, 133 < 60 + 80 + 5, so
  // the name starts at 385 instead.
  if (A(6) - A(4) < W(seg.DnName) + (endRight - A(4)) + gap) {
    row.Name(endRight + gap, seg.DnName, dnRight - endRight - gap, draw::Anchor::TopLeft, size);
  } else {
    row.Name(A(6), seg.DnName, room, draw::Anchor::TopRight, size);
  }
  row.Right(A(7), inside);
  if (s.LossLengthPercent != 0.0) {
    row.Right(A(8), General(seg.Length));
    row.SetCursor(row.Cursor() - gap);  // the percentage stands right after the length
    row.SmallLeft(A(8), "+" + ReportFactorText(s.LossLengthPercent) + "%");
  } else {
    // With no percentage behind it, the length may end a little right of its anchor, by the width
    // of ".0".
    row.Right(A(8) + W(".0"), General(seg.Length));
  }
  // An exact zero is written "0", which tells it from a small sum that one decimal rounds to 0.0,
  // such as 0.04.
  if (seg.LocalLossSum == 0.0) {
    row.Left(A(9) - W("Z"), "0");
  } else {
    row.Right(A(9), Fixed(seg.LocalLossSum, 1));
  }
  if (seg.DeviceCoefficient > 0.0) {
    row.SetCursor(row.Cursor() - gap);
    row.SmallLeft(A(9), "+U");
  }
  row.Left(A(10), General(seg.Roughness));
  const double multiplier = s.DemandMultiplier;
  const std::string star = "*" + ReportFactorText(multiplier);
  // The segment demand ends "00" before its anchor when marked, the node demand "000".
  const auto demand = [&](std::int64_t anchor, std::string_view markedOffset, double value,
                          bool marked) {
    if (marked) {
      row.Right(anchor - W(markedOffset), General(value));
      row.SetCursor(row.Cursor() - gap);
      row.SmallLeft(anchor - W(markedOffset), star);
    } else {
      row.Right(anchor - W("0"), General(value));
    }
  };
  demand(A(11), "00", seg.SegmentDemand, multiplier != 1.0);
  // Node demands carry the mark only when the document multiplies them too; segment demands carry
  // it for any multiplier other than 1.
  demand(A(12), "000", end.NodeDemand, multiplier != 1.0 && m_doc.MultiplyNodeDemands);
  row.Right(A(13), Fixed(end.Terrain, 1));
  row.SmallRight(A(14), "(" + IntText(end.X));
  row.SetCursor(row.Cursor() - gap);
  row.SmallLeft(A(15), ",");
  row.SetCursor(row.Cursor() - gap);
  row.SmallLeft(A(16), IntText(end.Y) + ")");
  // The rule between the node data and the results moves with data that overflow it.
  const std::int64_t rule = std::max(A(17), row.Cursor() + gap / 2);
  // The results are laid out from the rule, wherever it came to stand, and not from the end of the
  // node data.
  row.SetCursor(rule);
  // Without a source the result fields stay blank.
  if (r.calculated) {
    const double q = seg.Flow;
    // Fewer decimals keep large flows within the column: 999.5 is written with two, 1234.56 as
    // 1234.6 and 12345.6 as 12346. The absolute value is tested because a reversed flow is
    // negative.
    const int flowDecimals = std::abs(q) >= 10000.0 ? 0 : std::abs(q) >= 1000.0 ? 1 : 2;
    row.Right(A(18) - W("0"), Fixed(q, flowDecimals));
    row.Right(A(19), Fixed(seg.Velocity, 2));
    row.Right(A(20), Fixed(seg.UnitLoss, 2));
    row.Right(A(21), Fixed(r.delta, 2));
    row.Right(A(22), Fixed(end.SourceLevel, 1));
    row.Right(A(23), Fixed(r.headAboveTerrain, 1));
    if (r.hasPump) row.Right(A(24), Fixed(r.pumpHead, 1));
  }
  c.pen = {draw::kBlack, RowPen()};
  // Drawn over the height of this line only, so successive rows join into one rule. It needs the y
  // taken before n() moves on.
  c.DrawLine({rule, y}, {rule, Y(n() + 1)});
  ++n();
}

pagegrid::BlockWriter ResultsPage::Blocks() {
  const pagegrid::BlockColumns columns{m_a.x0, A(1), A(3), A(6), A(8), m_a.az};
  return pagegrid::BlockWriter(m_canvas, m_lines, columns, m_setup.printUnit / 2, [this](int m) {
    if (n() >= m_lines.L - m) NewPage();
  });
}

// Writes the optional blocks below a segment's row: local losses, pump, then the connections of
// the segment and of its end node. The data are records attached to the cells of the table row
// r.row, and a cell without a record gives no block.
void ResultsPage::Blocks(const ReportSegmentRow& r) {
  const std::string number = IntText(r.segment->Number);
  pagegrid::BlockWriter blocks = Blocks();
  const TextGrid& grid = m_doc.grid;
  if (m_options.localLosses) {
    if (const TMOporList* losses = grid.Record<TMOporList>(r.row, Grid::LocalLosses))
      blocks.LocalLosses("Opory miejscowe w odcinku " + number + " :", *losses,
                         m_doc.settings.FlowUnit);
  }
  if (m_options.pumps) {
    const TPompaList* list = grid.Record<TPompaList>(r.row, Grid::Pump);
    // Only the pump chosen for the current variant is shown, though the cell holds a list of them;
    // a missing list or no pump for the variant leaves the block out.
    const TPompa* pump = list == nullptr ? nullptr : PumpForVariant(*list, m_doc.CurrentVariant);
    if (pump != nullptr) blocks.Pump("Pompa w odcinku " + number + ":", *pump);
  }
  if (m_options.connections) {
    const std::string unit = UnitName(m_doc.settings.FlowUnit);
    if (const TPrzylaczeList* tree = grid.Record<TPrzylaczeList>(r.row, Grid::SegmentDemand))
      blocks.Tree("Przyłącza odcinka " + number + ":", tree->Items, unit);
    if (const TPrzylaczeList* tree = grid.Record<TPrzylaczeList>(r.row, Grid::NodeDemand))
      blocks.Tree("Przyłącza węzła " + r.end->Name + ":", tree->Items, unit);
  }
}

}  // namespace

// Builds the columns one after another from the unit c, so changing one anchor shifts those
// derived from it. The divisions are whole: for width 2000 without names x0 = 100, c = 1900 / 21 =
// 90, A[1] = 145, A[3] = 235, A[17] = 1300 and A[24] = 1972, just inside the page.
ResultsAnchors ResultsAnchorsOf(std::int64_t width, bool names) {
  ResultsAnchors a;
  a.x0 = width / 20;
  // Street names need an extra column before the start node, so the width is shared among 23 units
  // instead of 21: for width 2000 c falls from 90 to 82.
  a.c = (width - a.x0) / (names ? 23 : 21);
  const std::int64_t c = a.c;
  a.c2 = c / 2;
  a.c3 = c / 3;
  a.c10 = c / 10;
  const std::int64_t c2 = a.c2, c3 = a.c3, c10 = a.c10;
  auto& A = a.a;
  A[1] = a.x0 + c2;
  A[2] = names ? A[1] + c2 : A[1];
  A[3] = A[2] + c + (names ? c : 0);
  A[4] = A[3] + c3;
  A[5] = (A[3] + A[4]) / 2;
  A[6] = A[4] + c + c3;
  A[7] = A[6] + c;
  A[8] = A[7] + c;
  A[9] = A[8] + c + c3;
  A[10] = A[9] + c10 + c3;
  A[11] = A[10] + 2 * c;
  A[12] = A[11] + 2 * c - c3 - 2 * c10;
  A[13] = A[12] + c - 2 * c10;
  A[14] = A[13] + c2 + c10 + c3 + c10;
  A[15] = A[14] + c10;
  A[16] = A[14] + 2 * c10;
  A[17] = A[16] + c2 + 4 * c10;
  A[18] = A[17] + c + c3;
  A[19] = A[18] + c;
  A[20] = A[19] + c;
  A[21] = A[20] + c;
  A[22] = A[21] + c + c3;
  A[23] = A[22] + c;
  A[24] = A[23] + c - 2 * c10;
  a.az = names ? A[10] : A[11];
  // The coordinates of the source block have places of their own, between A[9] and A[11], because
  // the segment table's coordinate columns lie to the right of that block. For width 2000 without
  // names they are 739, 748 and 757.
  a.s1 = A[9] + c2 + c10;
  a.s2 = a.s1 + c10;
  a.s3 = a.s1 + 2 * c10;
  return a;
}

int ResultsLinesPerPage(const PageSetup& setup) {
  return setup.printing && setup.landscape ? 50 : 80;
}

// Begins on the canvas's current page, without a page break before the first one. The page object
// lives only for this call, so its references to the arguments stay valid throughout.
void RenderResultsReport(draw::Canvas& canvas, const Document& doc,
                         const ResultsTextOptions& options, const PageSetup& setup) {
  ResultsPage(canvas, doc, options, setup).Render();
}

}  // namespace telva
