#include "reports/ResultsCsv.h"

#include "hydraulics/Heads.h"
#include "model/CellText.h"
#include "model/NumberText.h"

#include <iterator>

namespace telva {

namespace {

std::string CsvName(const std::string& text) {
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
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
  for (int r = 1; r < doc.grid.RowCount(); ++r) {
    const int s = segmentOfRow[static_cast<std::size_t>(r)];
    if (s == kNone) continue;
    const NetSegment& seg = net.segments[static_cast<std::size_t>(s)];
    const NetNode& start =
        net.nodes[static_cast<std::size_t>(startOf[static_cast<std::size_t>(s)])];
    const NetNode& end = net.nodes[static_cast<std::size_t>(seg.EndNode)];
    const SegmentHeadTerms terms = HeadTermsOf(net, seg, doc.settings);
    const std::string pumpHead = terms.hasPump ? ShortestText(terms.pumpHead) : std::string();
    const double headLoss = terms.delta;
    const std::string fields[] = {IntText(seg.Number),
                                  CsvName(CellName(doc.grid.Text(r, Grid::StartNode))),
                                  CsvName(CellName(doc.grid.Text(r, Grid::EndNode))),
                                  CsvName(seg.DnName),
                                  ShortestText(seg.InsideDiameter),
                                  ShortestText(seg.Length),
                                  ShortestText(seg.Flow),
                                  ShortestText(seg.Velocity),
                                  ShortestText(seg.UnitLoss),
                                  ShortestText(headLoss),
                                  ShortestText(start.SourceLevel),
                                  ShortestText(end.SourceLevel),
                                  ShortestText(start.SourceLevel - start.Terrain),
                                  ShortestText(end.SourceLevel - end.Terrain),
                                  pumpHead};
    std::string line = fields[0];
    for (std::size_t f = 1; f < std::size(fields); ++f) line += "," + fields[f];
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace telva
