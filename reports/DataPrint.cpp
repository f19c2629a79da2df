// The working printout of the input data: the sources table and the network table exactly as
// typed, with the objects of their cells.
#include "reports/PageGrid.h"
#include "reports/PrintBlocks.h"
#include "reports/ReportPages.h"
#include "reports/ReportRows.h"

#include "model/CellText.h"
#include "model/NumberText.h"

#include <algorithm>
#include <array>

namespace telva {

namespace {

using pagegrid::Centre;
using pagegrid::HeadingBands;
using pagegrid::Left;
using pagegrid::Right;
using pagegrid::Small;

// The diameter cell as the user typed it: the calculation hides a velocity limit of 1.0 behind
// blanks after the diameter it selected ("90" + blanks + "/1.0"), which the table does not
// show; a hidden limit is printed only when it is not that default.
std::string DiameterAsTyped(std::string_view text) {
  // The blank before the slash decides: "90    /1.0" gives "90", "90    /1.5" gives "90/1.5",
  // while "90/1.0" has no blank there and stays whole. The test for a slash at 0 must come before
  // text[slash - 1] is read.
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos || slash == 0 || text[slash - 1] != ' ')
    return std::string(TrimSpaces(text));
  const std::string name(TrimSpaces(text.substr(0, slash)));
  const std::string limit(TrimSpaces(text.substr(slash + 1)));
  double value = 0.0;
  // When StrToReal returns false the limit is printed as it stands.
  if (StrToReal(limit, value) && value == 1.0) return name;
  return name + "/" + limit;
}

// A row of a table that holds nothing at all in the given columns (the empty new row).
bool EmptyRow(const TextGrid& grid, int row, int lastColumn) {
  // Column 0 is not looked at, and a cell of blanks counts as empty.
  for (int col = 1; col <= lastColumn; ++col) {
    if (!TrimSpaces(grid.Text(row, col)).empty()) return false;
  }
  return true;
}

// A cell's text without the blanks around it and with each run of blanks inside as one: the
// padding of a cell typed as "90    /1.0" takes no room on paper.
std::string Collapsed(std::string_view text) {
  std::string out;
  for (char ch : TrimSpaces(text)) {
    // A blank is dropped when the last character kept is one too, so "90    /1.0" becomes "90
    // /1.0".
    if (ch == ' ' && !out.empty() && out.back() == ' ') continue;
    out += ch;
  }
  return out;
}

// Writes the printout from top to bottom with one line counter, n(), which the headings, rows and
// blocks move on and NewPage sets back. Whatever may cross a page end sets m_section first, since
// NewPage repeats the heading of that section. The canvas, document and setup are held by
// reference and must outlive the object.
class DataPage {
public:
  // The line height is a whole number: a page 7000 units high with 80 lines gets lines of 87 and
  // leaves 40 units free at the bottom.
  DataPage(draw::Canvas& canvas, const Document& doc, const PageSetup& setup)
      : m_canvas(canvas),
        m_doc(doc),
        m_setup(setup),
        m_lines(setup.landscape ? 50 : 80, setup.height),
        m_b(DataAnchorsOf(setup.width)) {}

  void Render();

private:
  // Valid for 1 to 15, the anchors that DataAnchorsOf fills.
  std::int64_t B(int i) const { return m_b.b[i]; }
  std::int64_t Y(int line) const { return m_lines.Y(line); }
  std::int64_t W(std::string_view text) const { return m_canvas.TextWidth(text); }
  int& n() { return m_lines.n; }

  void Header();
  void SourcesHeading();
  void Sources();
  void NewPage();
  void ColumnHeading();
  void Row(int row);
  void Blocks(int row);

  draw::Canvas& m_canvas;
  const Document& m_doc;
  const PageSetup& m_setup;
  pagegrid::Lines m_lines;
  DataAnchors m_b;
  pagegrid::ShortenedTexts m_shortened;
  double m_font = 8.0;
  // Text height in the base font. Render measures it after setting the font and before Header,
  // which needs it for the underline and for raising the larger texts.
  std::int64_t m_h = 0;
  // Header stands for a part without a repeated heading: NewPage then writes the page number
  // alone.
  enum class Section { Header, Sources, Table } m_section = Section::Header;
};

void DataPage::Render() {
  m_font = m_setup.landscape ? 10.0 : 8.0;
  m_canvas.fontPoints = m_font;
  m_canvas.pen = {draw::kBlack, m_setup.printUnit / 2};
  m_canvas.brush = draw::kWhite;
  m_canvas.transparent = true;
  m_h = m_canvas.TextHeight();
  Header();
  Sources();
  // Sources has left m_section at Header, so a break here does not repeat the sources heading; the
  // column heading is written below in either case.
  if (n() > m_lines.L - 14) NewPage();
  ++n();
  if (n() > m_lines.L - 12) NewPage();
  m_section = Section::Table;
  ColumnHeading();
  const TextGrid& grid = m_doc.grid;
  int written = 0;
  for (int row = 1; row < grid.RowCount(); ++row) {
    // A skipped row gets no blocks and does not count towards the groups of five.
    if (EmptyRow(grid, row, Grid::LocalLosses)) continue;
    Row(row);
    if (++written % 5 == 0) {
      ++n();
      if (n() >= m_lines.L - 6) NewPage();
    }
    Blocks(row);
  }
  m_canvas.pen = {draw::kBlack, m_setup.printUnit / 2};
  m_canvas.DrawLine({m_b.x0, Y(n())}, {m_b.r, Y(n())});
  // The list of shortened texts may run over to new pages, which must not get the column heading.
  m_section = Section::Header;
  pagegrid::ShortenedList(m_canvas, m_lines, m_b.x0, m_shortened, [this] { NewPage(); });
}

void DataPage::Header() {
  const NetworkSettings& s = m_doc.settings;
  const std::int64_t x0 = m_b.x0;
  Right(m_canvas, m_b.r, Y(2), m_setup.date);
  const std::string title = "D A N E   D O   P R O G R A M U   \"T E L V A\"";
  Centre(m_canvas, x0, m_b.r, Y(4), title);
  const std::int64_t middle = (x0 + m_b.r) / 2;
  const std::int64_t half = W(title) / 2;
  const std::int64_t underline = Y(4) + m_h;
  m_canvas.DrawLine({middle - half, underline}, {middle + half, underline});
  // The label is measured before the font grows, so the bold text starts exactly where the label
  // ends. The base font is put back because the later lines, and the widths taken with W, rely on
  // it.
  const auto boldAfter = [this, x0](int line, const std::string& label, const std::string& text) {
    Left(m_canvas, x0, Y(line), label);
    const std::int64_t at = x0 + W(label);
    m_canvas.fontPoints = m_font + 2.0;
    m_canvas.bold = true;
    // The larger text stands on the same baseline region: its top raised by the difference.
    Left(m_canvas, at, Y(line) - (m_canvas.TextHeight() - m_h) / 2, text);
    m_canvas.bold = false;
    m_canvas.fontPoints = m_font;
  };
  boldAfter(6, "Obiekt: ", s.ObjectText);
  const std::string calc = s.CalcText + MultiplierText(m_doc);
  if (!calc.empty()) boldAfter(8, "Obliczenie: ", calc);
  const char* word = s.Fluid == FluidKind::Water ? " wody =" : " cieczy =";
  Left(m_canvas, x0, Y(10), "dane z pliku:       " + m_setup.dataFile);
  Left(m_canvas, x0, Y(11),
       std::string("Gęstość") + word + FormatFixed(s.Density, 5, 1) + " [kg/m^3]");
  Left(m_canvas, x0, Y(12),
       std::string("Lepkość") + word + FormatExponent(s.Viscosity, 3, 1) + " [Pa*s]");
  n() = 14;
}

// Moves the counter by four lines, one for the title band and three for the column names, so it
// ends on the bottom edge of the frame: from 14 to 18.
void DataPage::SourcesHeading() {
  const std::int64_t x0 = m_b.x0;
  m_canvas.pen = {draw::kBlack, m_setup.printUnit / 2};
  HeadingBands(m_canvas, {{x0, B(10), "D A N E  dla węzłów początkowych \"Pocz\""}},
               Y(n()) - m_h / 4, Y(n()), Y(n() + 1), Y(n() + 4));
  ++n();
  Right(m_canvas, B(3), Y(n()), "Pocz");
  Right(m_canvas, B(6), Y(n()), "Rzędna");
  Right(m_canvas, B(7), Y(n()), "Rzędna");
  Right(m_canvas, B(6), Y(n() + 1), "lustra");
  Right(m_canvas, B(7), Y(n() + 1), "terenu");
  Right(m_canvas, B(6), Y(n() + 2), "H [m]");
  Right(m_canvas, B(7), Y(n() + 2), "T [m]");
  Right(m_canvas, m_b.t1, Y(n() + 1), "(x");
  Left(m_canvas, m_b.t2, Y(n() + 1), ",");
  Left(m_canvas, m_b.t3, Y(n() + 1), "y)");
  n() += 3;
}

void DataPage::Sources() {
  // Set before the rows, so that a page break among them repeats this heading.
  m_section = Section::Sources;
  SourcesHeading();
  const TextGrid& sources = m_doc.zrodlaGrid;
  for (int row = 1; row < sources.RowCount(); ++row) {
    if (EmptyRow(sources, row, ZrodlaGrid::Y)) continue;
    pagegrid::RowWriter w(m_canvas, Y(n()), m_b.x0, &m_shortened);
    // Must be set before Name, which stores it with a shortened text. The label is the same for
    // all sources, so one long name standing in two rows is listed once.
    m_shortened.row = "Źródło: ";
    // The room reaches from the frame's left edge plus a gap to B(3), so a long name shrinks or is
    // cut instead of pushing the row right.
    w.Name(B(3), TrimSpaces(sources.Text(row, ZrodlaGrid::Name)), B(3) - m_b.x0 - w.Gap(),
           draw::Anchor::TopRight, m_canvas.fontPoints);
    w.Right(B(6), TrimSpaces(sources.Text(row, ZrodlaGrid::Surface)));
    w.Right(B(7), TrimSpaces(sources.Text(row, ZrodlaGrid::Terrain)));
    w.SmallRight(m_b.t1, "(" + TrimSpaces(sources.Text(row, ZrodlaGrid::X)));
    // Takes back the gap that the next text would keep, so the comma may stand directly after a
    // long x; the same is done before y.
    w.SetCursor(w.Cursor() - w.Gap());
    w.SmallLeft(m_b.t2, ",");
    w.SetCursor(w.Cursor() - w.Gap());
    w.SmallLeft(m_b.t3, TrimSpaces(sources.Text(row, ZrodlaGrid::Y)) + ")");
    ++n();
    // Looked at after each source, since the rows here are not grouped.
    if (n() >= m_lines.L - 5) NewPage();
  }
  m_canvas.DrawLine({m_b.x0, Y(n())}, {B(10), Y(n())});
  ++n();
  // From here a page break belongs to neither table.
  m_section = Section::Header;
}

// The line counter restarts at 3, and a repeated heading takes it on to 7. The first page does not
// pass through here and so carries no number. The font must be the base one when this is called,
// as the headings are written in the current size.
void DataPage::NewPage() {
  m_canvas.PageBreak();
  ++m_lines.page;
  Left(m_canvas, B(13), Y(2) - 2 * m_setup.printUnit, "strona " + IntText(m_lines.page));
  n() = 3;
  if (m_section == Section::Sources) SourcesHeading();
  if (m_section == Section::Table) ColumnHeading();
}

// Like SourcesHeading it takes four lines, but the counter moves at the end; until then y1 to y3
// are the three lines inside the frame.
void DataPage::ColumnHeading() {
  const std::int64_t x0 = m_b.x0;
  const std::int64_t w0 = W("0");
  m_canvas.pen = {draw::kBlack, m_setup.printUnit / 2};
  // The two bands are parted by the width of one digit.
  HeadingBands(
      m_canvas,
      {{x0, B(10), "D A N E  dla odcinków,"}, {B(10) + w0, m_b.r - w0 / 2, "dla węzłów \"Konc\""}},
      Y(n()) - m_h / 4, Y(n()), Y(n() + 1), Y(n() + 4));
  const std::int64_t y1 = Y(n() + 1);
  const std::int64_t y2 = Y(n() + 2);
  const std::int64_t y3 = Y(n() + 3);
  const std::string unit = UnitName(m_doc.settings.FlowUnit);
  auto& c = m_canvas;
  // Shifted so that "Od" ends at B(1), where the numbers below end; the "c" stands out to the
  // right.
  Left(c, B(1) - W("Od"), y1, "Odc");
  Right(c, B(3), y1, "Pocz");
  Right(c, B(5), y1, "-");
  Left(c, B(4), y1, "Konc");
  Right(c, B(6), y1, "Dn");
  Right(c, B(7), y1, "L");
  Right(c, B(7), y3, "m");
  Right(c, B(8), y1, "Suma Z");
  Right(c, B(8), y3, "-");
  Left(c, B(9), y1, "Chrop");
  Left(c, B(9), y3, "mm");
  Right(c, B(10), y1, "Rozbiór");
  Right(c, B(10), y2, "odcink.");
  Right(c, B(10), y3, unit);
  Right(c, B(11), y1, "Rozbiór");
  Right(c, B(11), y2, "węzłowy");
  Right(c, B(11), y3, unit);
  Right(c, B(12), y1, "Rzędna");
  Right(c, B(12), y2, "terenu");
  Right(c, B(12), y3, "T [m]");
  Right(c, B(13), y2, "(x");
  Left(c, B(14), y2, ",");
  Left(c, B(15), y2, "y)");
  n() += 4;
}

// Cells as typed, without the blanks around them. Names fit their columns (FitText); numbers
// keep their size and push the rest of the row right when they overflow.
void DataPage::Row(int row) {
  const TextGrid& g = m_doc.grid;
  auto& c = m_canvas;
  const std::int64_t y = Y(n());
  const auto cell = [&g, row](int col) { return Collapsed(g.Text(row, col)); };
  // The usual width of a node name, taken from a sample text so that it follows the font.
  const std::int64_t room = W(" OPocz");
  const double size = c.fontPoints;
  pagegrid::RowWriter w(c, y, m_b.x0, &m_shortened);
  const std::int64_t gap = w.Gap();
  m_shortened.row = "Odc " + cell(Grid::Number) + ": ";
  w.Right(B(1), cell(Grid::Number));
  const std::string name = cell(Grid::SegmentName);
  if (!name.empty()) {
    // The start node is written later but measured first, since it ends at B(3) and the segment
    // name gets what is left. With B(3) at 1000, a node 200 wide, a gap of 20 and the name
    // starting at 500, the room is 280.
    const std::int64_t startWidth = pagegrid::FittedWidth(c, cell(Grid::StartNode), room);
    w.Name(B(2), name, B(3) - startWidth - gap - w.StartOf(B(2)), draw::Anchor::TopLeft,
           pagegrid::SmallPoints(c));
  }
  // Measured from the cursor, so a number or segment name that ran long narrows the node instead
  // of being overwritten.
  w.Name(B(3), cell(Grid::StartNode), std::min(room, B(3) - w.Cursor() - gap),
         draw::Anchor::TopRight, size);
  w.Right(B(5), "-");
  const std::string diameter = DiameterAsTyped(g.Text(row, Grid::Diameter));
  // The end node and the diameter share the space from B(4) to B(6), and the diameter may claim
  // only so much that half a usual name remains. With 400 units, room 300 and gap 20 its limit is
  // 230: a diameter 100 wide leaves the node 280, one 350 wide leaves it 150.
  const std::int64_t dnRoom = B(6) - B(4) - room / 2 - gap;
  const std::int64_t dnWidth = std::min(W(diameter), std::max<std::int64_t>(dnRoom, 0));
  w.Name(B(4), cell(Grid::EndNode), std::min(room, B(6) - dnWidth - gap - B(4)),
         draw::Anchor::TopLeft, size);
  // Gets the space actually left after the end node, which may be more than was reserved.
  w.Name(B(6), diameter, B(6) - w.Cursor() - gap, draw::Anchor::TopRight, size);
  w.Right(B(7), cell(Grid::Length));
  w.Right(B(8), cell(Grid::LocalLosses));
  w.Left(B(9), cell(Grid::Roughness));
  w.Right(B(10), cell(Grid::SegmentDemand));
  w.Right(B(11), cell(Grid::NodeDemand));
  w.Right(B(12), cell(Grid::Terrain));
  w.SmallRight(B(13), "(" + cell(Grid::X));
  w.SetCursor(w.Cursor() - gap);
  w.SmallLeft(B(14), ",");
  w.SetCursor(w.Cursor() - gap);
  w.SmallLeft(B(15), cell(Grid::Y) + ")");
  // Stands outside the table's right edge.
  if (SegmentIsWithdrawn(g, row)) w.SmallLeft(m_b.r + W("00"), "wycofany");
  ++n();
}

// Prints the objects attached to the row's cells below it; a cell without one gives a null record
// and is passed over. The writer shares m_lines, so the counter moves on for the next row.
void DataPage::Blocks(int row) {
  const TextGrid& grid = m_doc.grid;
  const std::string number = TrimSpaces(grid.Text(row, Grid::Number));
  const pagegrid::BlockColumns columns{m_b.x0, B(1), B(3), B(6), B(8), B(10)};
  // Called with the number of lines to keep free at the page end; a break here repeats the column
  // heading, as m_section is Table.
  pagegrid::BlockWriter blocks(m_canvas, m_lines, columns, m_setup.printUnit / 2, [this](int m) {
    if (n() >= m_lines.L - m) NewPage();
  });
  if (const TMOporList* losses = grid.Record<TMOporList>(row, Grid::LocalLosses))
    blocks.LocalLosses("Opory miejscowe w odcinku " + number + ":", *losses,
                       m_doc.settings.FlowUnit, m_doc.flags.ResultsShown);
  if (const TPompaList* pumps = grid.Record<TPompaList>(row, Grid::Pump)) {
    static constexpr std::array<const char*, 3> kOrdinals = {
        " dla pierwszego wariantu:", " dla drugiego wariantu:", " dla trzeciego wariantu:"};
    // At most three variants are printed, as there are three ordinals to index; a single variant
    // gets a plain colon.
    const std::size_t variants = std::min<std::size_t>(pumps->Variants.size(), kOrdinals.size());
    for (std::size_t v = 0; v < variants; ++v) {
      const std::string title =
          "Pompa w odcinku " + number + (variants == 1 ? std::string(":") : kOrdinals[v]);
      blocks.Pump(title, pumps->Variants[v]);
    }
  }
  const std::string unit = UnitName(m_doc.settings.FlowUnit);
  if (const TPrzylaczeList* tree = grid.Record<TPrzylaczeList>(row, Grid::SegmentDemand))
    blocks.Tree("Przyłącza odcinka " + number + ":", tree->Items, unit);
  if (const TPrzylaczeList* tree = grid.Record<TPrzylaczeList>(row, Grid::NodeDemand))
    blocks.Tree("Przyłącza węzła " + TrimSpaces(grid.Text(row, Grid::EndNode)) + ":", tree->Items,
                unit);
}

}  // namespace

// Builds each anchor on earlier ones in whole units, so the order of the lines matters. A width of
// 3000 gives x0 = 150, c = 203, c2 = 101, c3 = 67 and c10 = 20, hence b[1] = 251, b[2] = 352, b[3]
// = 656 and, at the end, r = 2661. The rest of the width is free for the mark of withdrawn
// segments.
DataAnchors DataAnchorsOf(std::int64_t width) {
  DataAnchors a;
  a.x0 = width / 20;
  a.c = (width - a.x0) / 14;
  const std::int64_t c = a.c;
  a.c2 = c / 2;
  a.c3 = c / 3;
  a.c10 = c / 10;
  const std::int64_t c2 = a.c2, c3 = a.c3, c10 = a.c10;
  auto& B = a.b;
  B[1] = a.x0 + c2;
  B[2] = B[1] + c2;
  B[3] = B[2] + c2 + c;
  B[4] = B[3] + c3;
  B[5] = (B[3] + B[4]) / 2;
  B[6] = B[4] + c + c3;
  B[7] = B[6] + c;
  B[8] = B[7] + c;
  B[9] = B[8] + c10 + c3;
  B[10] = B[9] + c + c2;
  B[11] = B[10] + c + c2;
  B[12] = B[11] + c;
  B[13] = B[12] + c;
  B[14] = B[13] + c10;
  B[15] = B[13] + 2 * c10;
  a.r = B[15] + c2 + c10;
  // The coordinates of the sources table, placed between b[8] and b[10] because that table ends at
  // b[10].
  a.t1 = B[8] + c2 + c10;
  a.t2 = a.t1 + c10;
  a.t3 = a.t1 + 2 * c10;
  return a;
}

// The font, pen and brush set while printing are not put back on the canvas.
void RenderDataTable(draw::Canvas& canvas, const Document& doc, const PageSetup& setup) {
  DataPage(canvas, doc, setup).Render();
}

}  // namespace telva
