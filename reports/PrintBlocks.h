// The blocks under a segment row that the printed results report and the data printout
// share: local losses, the points of a pump and connection trees. Private to reports/.
#pragma once

#include "model/Records.h"
#include "reports/PageGrid.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace telva::pagegrid {

// Where a block's texts go: its title at x0, descriptions and the first pump label at
// `first`, the coefficient column at `coefficient`; connection levels 1..4 at x0, `level2`,
// `level3` and `level4`; the pump's "H[m]=" at `level3`.
struct BlockColumns {
  std::int64_t x0 = 0;
  std::int64_t first = 0;
  std::int64_t level2 = 0;
  std::int64_t level3 = 0;
  std::int64_t level4 = 0;
  std::int64_t coefficient = 0;
};

class BlockWriter {
public:
  // `newPageWhen(m)` starts a new page when the current line has reached L − m.
  BlockWriter(draw::Canvas& canvas, Lines& lines, const BlockColumns& columns,
              std::int64_t penWidth, std::function<void(int)> newPageWhen)
      : m_canvas(canvas),
        m_lines(lines),
        m_columns(columns),
        m_pen(penWidth),
        m_newPageWhen(std::move(newPageWhen)) {}

  // "Opory miejscowe w odcinku …" with one line per listed loss; nothing when none is listed.
  // Without `calculated` coefficients (no calculation has worked them out) only the free
  // coefficient the user typed is shown.
  void LocalLosses(const std::string& title, const TMOporList& list, int networkUnit,
                   bool calculated = true);
  // The pump's title, its name unless empty or "jest", and its characteristic points.
  void Pump(const std::string& title, const TPompa& pump);
  // A connection tree under its title; `unit` the bare flow unit.
  void Tree(const std::string& title, const std::vector<TPrzylacze>& items,
            const std::string& unit);

private:
  void Rule(std::int64_t right);

  draw::Canvas& m_canvas;
  Lines& m_lines;
  BlockColumns m_columns;
  std::int64_t m_pen;
  std::function<void(int)> m_newPageWhen;
};

}  // namespace telva::pagegrid
