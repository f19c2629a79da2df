// The pipe summary "Zestawienie rur": the calculated segments grouped by nominal diameter,
// with the length of each group, the total length and the volume of the network.
#include "reports/PageGrid.h"
#include "reports/ReportPages.h"
#include "reports/TitleBlock.h"

#include "model/NumberText.h"

#include <algorithm>
#include <cctype>
#include <numbers>

namespace telva {

namespace {

using pagegrid::Centre;
using pagegrid::Left;
using pagegrid::Right;

// Names compared as text ignoring case: "100" before "25"; Polish letters by their bytes.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values, and
  // the bytes of Polish letters in UTF-8 are above 127, negative where char is signed.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Equality is derived from the ordering, so the grouping and the sort of the names can't disagree
// about which names are the same.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return !LessIgnoringCase(a, b) && !LessIgnoringCase(b, a);
}

// The segments of every source tree, depth first, with their start nodes.
template <typename Visit>
void WalkSegments(const NetworkStructure& net, Visit visit) {
  // Each root segment only leads to its source node; the walk starts below that node, and a root
  // without an end node is passed over. The visitor gets references into `net`, so their addresses
  // stay good as long as the network is unchanged.
  for (int root : net.roots) {
    const int sourceNode = net.segments[static_cast<std::size_t>(root)].EndNode;
    if (sourceNode == kNone) continue;
    net.ForEachSegmentBelow(sourceNode, [&](int s, int startNode) {
      const NetSegment& seg = net.segments[static_cast<std::size_t>(s)];
      if (seg.IsRoot()) return;
      visit(seg, net.nodes[static_cast<std::size_t>(startNode)]);
    });
  }
}

// Lays out the summary line by line. The line counter in m_lines is shared by all methods: Render
// writes at the current line, NextLine advances it and may call NewPage and ColumnHeading, which
// set it to where the rows go on. The canvas, document and setup are held by reference and must
// outlive the object.
class PipePage {
public:
  PipePage(draw::Canvas& canvas, const Document& doc, const PageSetup& setup)
      : m_canvas(canvas),
        m_doc(doc),
        m_setup(setup),
        m_lines(PipeSummaryLinesPerPage(setup), setup.height) {
    // Columns follow from the page width by integer division. A width of 2400 gives m_x0 = 120,
    // m_c = 190, c2 = 95 and c3 = 63, so m_p[1] to m_p[8] are 215, 405, 690, 880, 943, 911, 1386
    // and 1481. m_p[6] is the dash between the two node names, hence out of ascending order, and
    // m_p[8] is the right edge of the table.
    const std::int64_t width = setup.width;
    m_x0 = width / 20;
    m_c = (width - m_x0) / 12;
    const std::int64_t c2 = m_c / 2, c3 = m_c / 3;
    m_p[1] = m_x0 + c2;
    m_p[2] = m_p[1] + m_c;
    m_p[3] = m_p[2] + m_c + c2;
    m_p[4] = m_p[3] + m_c;
    m_p[5] = m_p[4] + c3;
    m_p[6] = (m_p[4] + m_p[5]) / 2;
    m_p[7] = m_p[5] + 2 * m_c + c3;
    m_p[8] = m_p[7] + c2;
  }

  void Render();

private:
  std::int64_t Y(int line) const { return m_lines.Y(line); }
  std::int64_t W(std::string_view text) const { return m_canvas.TextWidth(text); }
  int& n() { return m_lines.n; }
  void ColumnHeading();
  void NextLine(bool mayBreak = true);
  void NewPage();

  draw::Canvas& m_canvas;
  const Document& m_doc;
  const PageSetup& m_setup;
  pagegrid::Lines m_lines;
  // Handed to the row writer of every row and listed once, after the totals.
  pagegrid::ShortenedTexts m_shortened;
  std::int64_t m_x0 = 0, m_c = 0;
  std::int64_t m_p[9] = {};
};

void PipePage::Render() {
  const std::int64_t width = m_setup.width;
  m_canvas.pen = {draw::kBlack, m_setup.printUnit / 2};
  m_canvas.brush = draw::kWhite;
  m_canvas.transparent = true;
  m_canvas.fontPoints = 6.0;
  Right(m_canvas, width - m_x0, Y(1), m_setup.date);
  m_canvas.fontPoints = 8.0;
  Centre(m_canvas, m_x0, width, Y(2) + m_lines.q / 2,
         m_doc.settings.CombinedText + " / Zestawienie rur");
  m_canvas.fontPoints = 6.0;
  Centre(m_canvas, m_x0, width, Y(4), kIdentificationLine);
  m_canvas.DrawLine({m_x0, Y(5)}, {width - m_x0, Y(5)});
  m_canvas.fontPoints = 8.0;
  n() = 6;
  ColumnHeading();

  const PipeSummary summary = SummariseSegments(m_doc);
  for (const PipeGroup& group : summary.groups) {
    // The page on which this group's diameter was last written; when it differs from the current
    // page, the row writes the diameter again.
    int page = 0;
    for (std::size_t i = 0; i < group.segments.size(); ++i) {
      const NetSegment& seg = *group.segments[i];
      pagegrid::RowWriter row(m_canvas, Y(n()), m_x0, &m_shortened);
      // Labels the row with its segment number before any name is written, so that entries in the
      // list of shortened texts can be traced to their segment.
      m_shortened.row = "Odc " + IntText(seg.Number) + ": ";
      const std::int64_t gap = row.Gap();
      // The first line of the group, and its first line on every further page, name the
      // diameter.
      if (m_lines.page != page) {
        row.Name(m_p[1], group.dnName, m_p[2] - gap - m_p[1], draw::Anchor::TopLeft,
                 m_canvas.fontPoints);
        row.Left(m_p[2], FormatField(group.insideDiameter, 0, 1));
        page = m_lines.page;
      }
      const std::string number = IntText(seg.Number);
      row.Left(m_p[3] - W("0"), number);
      // Formatted before the names because its width limits the end node's name: the length is
      // right-aligned at m_p[7], and the name must stop a gap before it.
      const std::string length = FormatField(seg.Length, 0, 1);
      // This name is anchored at its right edge, so its room runs from the cursor behind the
      // segment number to m_p[4], less one gap.
      row.Name(m_p[4], group.starts[i]->Name, m_p[4] - row.Cursor() - gap, draw::Anchor::TopRight,
               m_canvas.fontPoints);
      row.Right(m_p[6], "-");
      row.Name(m_p[5], m_doc.network.nodes[static_cast<std::size_t>(seg.EndNode)].Name,
               m_p[7] - W(length) - gap - row.StartOf(m_p[5]), draw::Anchor::TopLeft,
               m_canvas.fontPoints);
      row.Right(m_p[7], length);
      // The group's sum stays with its last segment.
      NextLine(i + 1 < group.segments.size());
    }
    const std::int64_t y = Y(n());
    m_canvas.DrawLine({(m_p[5] + m_p[7]) / 2, y}, {m_p[8], y});
    const double size = m_canvas.fontPoints;
    // The size must change before W is called, since widths are measured in the current font. The
    // sample text reserves room for a sum as wide as 9999999.0 to the right of the label.
    m_canvas.fontPoints = 6.0;
    Left(m_canvas, m_p[7] - W("Razem m9999999.0"), y, "Razem");
    m_canvas.fontPoints = size;
    Right(m_canvas, m_p[7], y, FormatField(group.length, 0, 1));
    // The first step leaves the sum's line without a break; the second leaves one line blank
    // between groups and is where a new page may begin.
    NextLine(false);
    NextLine();
  }
  m_canvas.DrawLine({m_x0, Y(n())}, {m_p[8], Y(n())});
  ++n();
  Left(m_canvas, m_x0, Y(n()), "Sumaryczna długość sieci [m]");
  Left(m_canvas, m_p[5], Y(n()), "=");
  Right(m_canvas, m_p[7], Y(n()), FormatField(summary.totalLength, 0, 1));
  ++n();
  Left(m_canvas, m_x0, Y(n()), "Pojemność sieci [m3]");
  Left(m_canvas, m_p[5], Y(n()), "=");
  Right(m_canvas, m_p[7], Y(n()), FormatField(summary.volume, 0, 2));
  // Only a printout gets new pages for the list; elsewhere the callback does nothing and the list
  // runs on. NewPage is passed without ColumnHeading, as the column titles don't apply to this
  // list.
  if (m_setup.printing)
    pagegrid::ShortenedList(m_canvas, m_lines, m_x0, m_shortened, [this] { NewPage(); });
  else
    pagegrid::ShortenedList(m_canvas, m_lines, m_x0, m_shortened, [] {});
}

void PipePage::ColumnHeading() {
  m_canvas.pen = {draw::kBlack, m_setup.printUnit / 2};
  m_canvas.brush = pagegrid::kHeadingGrey;
  m_canvas.DrawRectangle({m_x0, Y(n()), m_p[8], Y(n() + 2)});
  const std::int64_t y = Y(n());
  Left(m_canvas, m_p[1], y, "Dn");
  Left(m_canvas, m_p[2], y, "Dw[mm]");
  Left(m_canvas, m_p[3] - W("O"), y, "Odc.");
  Right(m_canvas, m_p[4], y, "Pocz");
  Right(m_canvas, m_p[6], y, "-");
  Left(m_canvas, m_p[5], y, "Konc");
  Right(m_canvas, m_p[7], y, "L[m]");
  m_canvas.brush = draw::kWhite;
  n() += 3;
}

// The next line; on a printer a new page when the line passes L − 5 and `mayBreak`.
void PipePage::NextLine(bool mayBreak) {
  ++n();
  if (!mayBreak || !m_setup.printing || n() <= m_lines.L - 5) return;
  NewPage();
  ColumnHeading();
}

void PipePage::NewPage() {
  m_canvas.PageBreak();
  ++m_lines.page;
  m_canvas.fontPoints = 6.0;
  const std::int64_t right = m_setup.width - m_x0;
  Left(m_canvas, right - W("strona 5"), Y(2) - 2 * m_setup.printUnit,
       "strona " + IntText(m_lines.page));
  m_canvas.fontPoints = 8.0;
  n() = 3;
}

}  // namespace

// Works in two passes: the first collects the distinct diameter names, the second walks the
// network once per sorted name and gathers its segments. The first spelling met names the group.
// Groups hold pointers into `doc`, so the summary must not be used after the network changes.
PipeSummary SummariseSegments(const Document& doc) {
  PipeSummary summary;
  std::vector<std::string> names;
  WalkSegments(doc.network, [&](const NetSegment& seg, const NetNode&) {
    const bool known = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
      return SameIgnoringCase(name, seg.DnName);
    });
    if (!known) names.push_back(seg.DnName);
  });
  std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
  for (const std::string& name : names) {
    PipeGroup group;
    group.dnName = name;
    WalkSegments(doc.network, [&](const NetSegment& seg, const NetNode& start) {
      if (!SameIgnoringCase(seg.DnName, name)) return;
      // The first segment of the group sets the inside diameter, and the volume of the whole group
      // is computed from it.
      if (group.segments.empty()) group.insideDiameter = seg.InsideDiameter;
      group.segments.push_back(&seg);
      group.starts.push_back(&start);
      group.length += seg.Length;
    });
    // Millimetres to metres, so that the volume comes out in cubic metres: 1000 m of 100 mm pipe
    // gives 1000 · π · 0.1² / 4, about 7.85.
    const double d = group.insideDiameter / 1000.0;
    summary.totalLength += group.length;
    summary.volume += group.length * std::numbers::pi * d * d / 4.0;
    summary.groups.push_back(std::move(group));
  }
  return summary;
}

int PipeSummaryLinesPerPage(const PageSetup& setup) {
  return setup.printing && setup.landscape ? 50 : 90;
}

void RenderPipeSummary(draw::Canvas& canvas, const Document& doc, const PageSetup& setup) {
  PipePage(canvas, doc, setup).Render();
}

}  // namespace telva
