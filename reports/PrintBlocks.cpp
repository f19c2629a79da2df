/*
 * Writes the blocks of a printed report for local losses, pumps and connection trees, each as a
 * title, its lines and a closing rule. All of them advance the shared line counter in m_lines and
 * call m_newPageWhen before a title and between lines, so a vertical position must be taken from
 * the counter only after that call.
 */
#include "reports/PrintBlocks.h"

#include "model/NumberText.h"
#include "reports/ReportRows.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace telva::pagegrid {

namespace {

// "INNY": the coefficient the user types.
constexpr std::uint8_t kFreeLocalLossKind = 20;

std::string General(double value) { return FormatGeneral(value, 8); }

}  // namespace

// Draws at the current line without advancing the counter, and leaves the canvas pen changed for
// whatever is drawn next.
void BlockWriter::Rule(std::int64_t right) {
  m_canvas.pen = {draw::kBlack, m_pen};
  m_canvas.DrawLine({m_columns.x0, m_lines.Y(m_lines.n)}, {right, m_lines.Y(m_lines.n)});
}

void BlockWriter::LocalLosses(const std::string& title, const TMOporList& list, int networkUnit,
                              bool calculated) {
  const std::vector<const TMOpor*> listed = ListedLocalLosses(list);
  if (listed.empty()) return;
  m_newPageWhen(3);
  Left(m_canvas, m_columns.x0, m_lines.Y(m_lines.n++), title);
  std::vector<std::string> texts;
  // Runs parallel to `texts`: losses without a description are left out of both, so index i means
  // the same loss in each and the page test below counts only printed lines.
  std::vector<const TMOpor*> shown;
  for (const TMOpor* loss : listed) {
    std::string text = LocalLossDescription(*loss, networkUnit, ReportForm::Print);
    if (text.empty()) continue;
    texts.push_back(std::move(text));
    shown.push_back(loss);
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The last line and the closing rule stay with the line before: the lines kept free at
    // the foot of the page hold them.
    if (i > 0 && i + 1 < texts.size()) m_newPageWhen(5);
    Left(m_canvas, m_columns.first, m_lines.Y(m_lines.n), texts[i]);
    // The free coefficient is typed in its first parameter, which the calculation copies.
    std::string coefficient;
    // Before a calculation only the free kind has a coefficient to show; for other kinds the
    // string stays empty.
    if (calculated) {
      coefficient = LocalLossCoefficient(*shown[i]);
    } else if (shown[i]->Kind == kFreeLocalLossKind) {
      coefficient = "z=" + FormatField(shown[i]->Param1, 0, 4);
    }
    Left(m_canvas, m_columns.coefficient, m_lines.Y(m_lines.n), coefficient);
    ++m_lines.n;
  }
  // The rule's end comes from a sample text, so its length doesn't depend on the values printed
  // above it.
  Rule(m_columns.coefficient + m_canvas.TextWidth("z=0.00000"));
}

void BlockWriter::Pump(const std::string& title, const TPompa& pump) {
  m_newPageWhen(5);
  Left(m_canvas, m_columns.x0, m_lines.Y(m_lines.n++), title);
  if (PumpNameShown(pump)) Left(m_canvas, m_columns.first, m_lines.Y(m_lines.n++), pump.Name);
  const std::string label = "G" + BracketUnit(pump.FlowUnit) + "=";
  // Both value columns are placed behind their labels once, before the loop. The labels appear
  // only in the first row, and the later values line up under the first.
  const std::int64_t qAt = m_columns.first + m_canvas.TextWidth(label);
  const std::int64_t hAt = m_columns.level3 + m_canvas.TextWidth("H[m]=");
  const int points = PumpPoints(pump);
  for (int i = 0; i < points; ++i) {
    // With four points the page is tested before the second and third only: the first stays with
    // the title and the last with the closing rule.
    if (i > 0 && i + 1 < points) m_newPageWhen(5);
    const std::int64_t y = m_lines.Y(m_lines.n);
    if (i == 0) {
      Left(m_canvas, m_columns.first, y, label);
      Left(m_canvas, m_columns.level3, y, "H[m]=");
    }
    Left(m_canvas, qAt, y, General(pump.Q[static_cast<std::size_t>(i)]));
    Left(m_canvas, hAt, y, General(pump.H[static_cast<std::size_t>(i)]));
    ++m_lines.n;
  }
  Rule(m_columns.level3 + m_canvas.TextWidth("H[m]=00.00"));
}

void BlockWriter::Tree(const std::string& title, const std::vector<TPrzylacze>& items,
                       const std::string& unit) {
  if (items.empty()) return;
  m_newPageWhen(5);
  Left(m_canvas, m_columns.x0, m_lines.Y(m_lines.n++), title);
  const std::array<std::int64_t, 4> starts = {m_columns.x0, m_columns.level2, m_columns.level3,
                                              m_columns.level4};
  const std::vector<ConnectionLine> lines = ConnectionLines(items);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ConnectionLine& line = lines[i];
    if (i > 0 && i + 1 < lines.size()) m_newPageWhen(5);
    const TPrzylacze& e = *line.entry;
    std::string text = IntText(line.position) + ". " + e.Name + "  " + General(e.Flow);
    // A multiplier other than 1 takes the place of the unit: a multiplier of 3 ends the line with
    // " *3", while 1 ends it with the unit.
    text += e.Multiplier != 1.0 ? " *" + General(e.Multiplier) : " " + unit;
    // Keeps the index inside `starts`: level 0 is indented like level 1, and level 6 like level 4.
    const std::size_t level = static_cast<std::size_t>(std::clamp(line.level, 1, 4) - 1);
    Left(m_canvas, starts[level], m_lines.Y(m_lines.n++), text);
  }
  Rule(m_columns.level3 + m_canvas.TextWidth("H[m]=00.00"));
}

}  // namespace telva::pagegrid
