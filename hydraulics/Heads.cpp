#include "hydraulics/Heads.h"

#include "hydraulics/Parallel.h"
#include "model/CellText.h"
#include "model/NumberText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace telva {

namespace {

std::size_t At(int index) { return static_cast<std::size_t>(index); }

// Fixed with the given decimals, at most 8 significant digits.
std::string Fixed(double value, int decimals) { return FormatFixed(value, 8, decimals); }

}  // namespace

SegmentHeadTerms HeadTermsOf(const NetworkStructure& net, const NetSegment& seg,
                             const NetworkSettings& settings) {
  SegmentHeadTerms terms;
  const double rho = settings.Density / 1000.0;
  const double q = seg.Flow;
  double pumpQuadratic = 0.0;  // k²·b
  if (seg.Pump != kNone) {
    const TPompa& pump = net.pumps[At(seg.Pump)];
    const double pumpFactor = PumpFlowFactor(pump, settings.Density);
    const double k = pumpFactor > 0.0 ? settings.FlowFactor / pumpFactor : 0.0;
    pumpQuadratic = k * k * pump.CoefB;
    terms.hasPump = true;
    terms.pumpFlow = q * k;
    terms.pumpHead = (pump.CoefA - pumpQuadratic * q * q) * rho;
  }
  terms.delta = q * q * (seg.Resistance - rho * pumpQuadratic);
  return terms;
}

std::string FlowResultText(double flow) {
  const double magnitude = std::fabs(flow);
  return Fixed(flow, magnitude >= 10000.0 ? 0 : magnitude >= 1000.0 ? 1 : 2);
}

void ComputeHeads(CalcContext& calc) {
  NetworkStructure& net = calc.net();
  CalculationResults& results = calc.doc.calc;
  if (net.roots.empty()) return;
  const double rho = calc.settings().Density / 1000.0;
  const int variant = calc.run.Variant;
  const NetSegment& first = net.segments[At(net.roots.front())];
  if (variant == 1) {
    results.LowestHead = results.HighestHead = net.nodes[At(first.EndNode)].SourceLevel;
  }
  results.LargestFlow = first.Flow;
  for (int root : net.roots) {
    NetNode& source = net.nodes[At(net.segments[At(root)].EndNode)];
    source.HeadVariant.fill(source.SourceLevel);
    net.ForEachSegmentBelow(net.segments[At(root)].EndNode, [&](int s, int start) {
      const NetSegment& seg = net.segments[At(s)];
      const double q = seg.Flow;
      const double sign = q > 0 ? 1.0 : q < 0 ? -1.0 : 0.0;
      const double pumpHead = seg.Pump == kNone ? 0.0 : net.pumps[At(seg.Pump)].CoefA * rho;
      NetNode& end = net.nodes[At(seg.EndNode)];
      end.SourceLevel = net.nodes[At(start)].SourceLevel - sign * seg.Resistance * q * q + pumpHead;
      for (int k = variant; k <= kVariantCount; ++k) end.HeadVariant[At(k - 1)] = end.SourceLevel;
      results.LargestFlow = std::max(results.LargestFlow, q);
      results.LowestHead = std::min(results.LowestHead, end.SourceLevel);
      results.HighestHead = std::max(results.HighestHead, end.SourceLevel);
    });
  }
  const double l = results.LargestFlow;
  // The flow classes of the schematic follow every calculation.
  calc.doc.schematic.ClassBounds[2] = {0.0, l / 4.0, l / 2.0, 3.0 * l / 4.0};
  calc.doc.schematic.ClassBounds[3] = {0.0, 0.0, 0.0, 0.0};
}

void WriteResults(CalcContext& calc) {
  Document& doc = calc.doc;
  NetworkStructure& net = calc.net();
  TextGrid& grid = doc.grid;
  const NetworkSettings& settings = calc.settings();
  // The segments in the order of the trees, whose messages come in that order.
  struct Written {
    int segment;
    int startNode;
  };
  std::vector<Written> order;
  order.reserve(net.segments.size());
  for (int root : net.roots) {
    net.ForEachSegmentBelow(net.segments[At(root)].EndNode, [&](int s, int startNode) {
      order.push_back({s, startNode});
    });
  }
  // What each segment's row gets is its own: worked out in parts, then put into the table
  // in order with the messages.
  struct RowTexts {
    std::string endHead, startPressure, endPressure, unitLoss, velocity, flow, localLosses;
    std::string pump, diameter;  // empty: the cell stays
    bool negativePressure = false, overloaded = false, underloaded = false;
  };
  std::vector<RowTexts> texts(order.size());
  ForParts(order.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      NetSegment& seg = net.segments[At(order[i].segment)];
      const int row = seg.Row;
      const NetNode& start = net.nodes[At(order[i].startNode)];
      const NetNode& endNode = net.nodes[At(seg.EndNode)];
      RowTexts& t = texts[i];
      t.endHead = Fixed(endNode.SourceLevel, 2);
      t.startPressure = Fixed(start.SourceLevel - start.Terrain, 2);
      const double endPressure = endNode.SourceLevel - endNode.Terrain;
      t.endPressure = Fixed(endPressure, 2);
      t.negativePressure = endPressure < 0.0;
      t.unitLoss = Fixed(seg.UnitLoss, 2);
      t.velocity = Fixed(seg.Velocity, 2);
      t.flow = FlowResultText(seg.Flow);
      t.localLosses = LocalLossResultText(grid.Text(row, Grid::LocalLosses), seg.LocalLossSum,
                                          seg.DeviceCoefficient > 0.0,
                                          seg.Flow * seg.Flow * seg.DeviceCoefficient);
      if (seg.Pump != kNone) {
        const TPompa& pump = net.pumps[At(seg.Pump)];
        const SegmentHeadTerms terms = HeadTermsOf(net, seg, settings);
        const double q = terms.pumpFlow;
        t.pump = PumpResultText(terms.pumpHead);
        if (pump.PointCount > 1) {
          double qMin = pump.Q[0];
          double qMax = pump.Q[0];
          for (std::size_t k = 1; k < At(pump.PointCount); ++k) {
            qMin = std::min(qMin, pump.Q[k]);
            qMax = std::max(qMax, pump.Q[k]);
          }
          t.overloaded = q > qMax;
          t.underloaded = q < qMin;
        }
      }
      std::string name;
      CellDiameter(grid.Text(row, Grid::Diameter), name, seg.Vmax);
      if (name == "0") {
        const std::string blanks =
            settings.SizingCriterion ? std::string(kVmaxPaddingCalc, ' ') : std::string();
        t.diameter = seg.DnName + blanks + "/" + VmaxText(seg.Vmax);
      }
    }
  });
  for (std::size_t i = 0; i < order.size(); ++i) {
    const int row = net.segments[At(order[i].segment)].Row;
    RowTexts& t = texts[i];
    grid.SetText(row, Grid::EndHead, std::move(t.endHead));
    grid.SetText(row, Grid::StartPressure, std::move(t.startPressure));
    grid.SetText(row, Grid::EndPressure, std::move(t.endPressure));
    if (t.negativePressure) doc.resultsReport.push_back("Wystąpiło ujemne ciśnienie");
    grid.SetText(row, Grid::UnitLoss, std::move(t.unitLoss));
    grid.SetText(row, Grid::Velocity, std::move(t.velocity));
    grid.SetText(row, Grid::Flow, std::move(t.flow));
    grid.SetText(row, Grid::NumberRepeated, grid.Text(row, Grid::Number));
    grid.SetText(row, Grid::LocalLosses, std::move(t.localLosses));
    if (!t.pump.empty()) grid.SetText(row, Grid::Pump, std::move(t.pump));
    if (t.overloaded)
      doc.resultsReport.push_back("Przeciążona pompa w odcinku " + SegmentLabel(doc, row));
    if (t.underloaded)
      doc.resultsReport.push_back("Niedociążona pompa w odcinku " + SegmentLabel(doc, row));
    if (!t.diameter.empty()) grid.SetText(row, Grid::Diameter, std::move(t.diameter));
  }
}

}  // namespace telva
