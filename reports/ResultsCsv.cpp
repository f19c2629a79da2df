#include "reports/ResultsCsv.h"

#include "hydraulics/Heads.h"
#include "hydraulics/Parallel.h"
#include "model/CellText.h"
#include "model/NumberText.h"

#include <string_view>

namespace telva {

namespace {

// A name as a CSV field, quoted when it holds a comma or a quote.
void AppendCsvName(std::string& line, std::string_view text) {
  if (text.find_first_of(",\"") == std::string_view::npos) {
    line += text;
    return;
  }
  line += '"';
  for (char c : text) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

}  // namespace

std::vector<std::string> SegmentResultsCsv(const Document& doc) {
  std::vector<std::string> lines = {
      "segment,start,end,dn,inside_diameter_mm,length_m,flow,velocity_m_s,unit_loss_per_1000m,"
      "head_loss_m,head_start_m,head_end_m,pressure_start_m,pressure_end_m,pump_head_m"};
  const NetworkStructure& net = doc.network;
  // Row -> segment and segment -> the node it starts from.
  std::vector<int> segmentOfRow(static_cast<std::size_t>(doc.grid.RowCount()), kNone);
  std::vector<int> startOf(net.segments.size(), kNone);
  for (int root : net.roots) {
    net.ForEachSegmentBelow(net.segments[static_cast<std::size_t>(root)].EndNode,
                            [&](int s, int start) {
                              startOf[static_cast<std::size_t>(s)] = start;
                              const int row = net.segments[static_cast<std::size_t>(s)].Row;
                              if (row > 0 && row < doc.grid.RowCount())
                                segmentOfRow[static_cast<std::size_t>(row)] = s;
                            });
  }
  // Rows with a segment, each line made apart from the others.
  std::vector<int> rows;
  rows.reserve(segmentOfRow.size());
  for (int r = 1; r < doc.grid.RowCount(); ++r) {
    if (segmentOfRow[static_cast<std::size_t>(r)] != kNone) rows.push_back(r);
  }
  lines.resize(rows.size() + 1);
  ForParts(rows.size(), [&](std::size_t begin, std::size_t endIndex) {
    for (std::size_t k = begin; k < endIndex; ++k) {
      const int r = rows[k];
      const int s = segmentOfRow[static_cast<std::size_t>(r)];
      const NetSegment& seg = net.segments[static_cast<std::size_t>(s)];
      const NetNode& start =
          net.nodes[static_cast<std::size_t>(startOf[static_cast<std::size_t>(s)])];
      const NetNode& end = net.nodes[static_cast<std::size_t>(seg.EndNode)];
      const SegmentHeadTerms terms = HeadTermsOf(net, seg, doc.settings);
      // The fields straight into the line, without a string of their own.
      std::string& line = lines[k + 1];
      line.reserve(192);
      AppendIntText(line, seg.Number);
      line += ',';
      AppendCsvName(line, CellName(doc.grid.Text(r, Grid::StartNode)));
      line += ',';
      AppendCsvName(line, CellName(doc.grid.Text(r, Grid::EndNode)));
      line += ',';
      AppendCsvName(line, seg.DnName);
      const double numbers[] = {seg.InsideDiameter,
                                seg.Length,
                                seg.Flow,
                                seg.Velocity,
                                seg.UnitLoss,
                                terms.delta,
                                start.SourceLevel,
                                end.SourceLevel,
                                start.SourceLevel - start.Terrain,
                                end.SourceLevel - end.Terrain};
      for (double value : numbers) {
        line += ',';
        AppendShortestText(line, value);
      }
      line += ',';
      if (terms.hasPump) AppendShortestText(line, terms.pumpHead);
    }
  });
  return lines;
}

}  // namespace telva
