/*
 * Turns the flows and resistances of a solved network into heads and pressures, writes them into
 * the table rows and adds warnings to the results report. ComputeHeads carries the head from each
 * source node down its tree and leaves it in the nodes' SourceLevel; WriteResults reads it from
 * there, so the heads have to be computed first. WriteResults formats the rows in parts that only
 * set message flags, then turns the flags into report lines one after another. Trees under a root
 * with the provisional number count as having no source: they get no heads, and their result
 * columns are emptied.
 */
#include "hydraulics/Heads.h"

#include "hydraulics/Friction.h"
#include "hydraulics/Parallel.h"
#include "model/CellText.h"
#include "model/NumberText.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace telva {

namespace {

// A negative index would wrap to a huge one, so an optional index such as Pump is compared with
// kNone before it gets here.
std::size_t At(int index) { return static_cast<std::size_t>(index); }

// Nodes of negative pressure named one by one in the result messages; more are summed up.
constexpr std::size_t kNegativeNodesNamed = 20;

// Fixed with the given decimals, at most 8 significant digits.
void AppendFixed(std::string& out, double value, int decimals) {
  AppendFormatFixed(out, value, 8, decimals);
}

// The decimals shrink as the flow grows: 12345.6 gives 12346, 1234.56 gives 1234.6. They are
// chosen from the unrounded magnitude, so 999.999 still gets two and reads 1000.00.
void AppendFlowResultText(std::string& out, double flow) {
  const double magnitude = std::fabs(flow);
  AppendFixed(out, flow, magnitude >= 10000.0 ? 0 : magnitude >= 1000.0 ? 1 : 2);
}

}  // namespace

SegmentHeadTerms HeadTermsOf(const NetworkStructure& net, const NetSegment& seg,
                             const NetworkSettings& settings) {
  SegmentHeadTerms terms;
  const double rho = settings.Density / ColumnDensity(settings);
  const double q = seg.Flow;
  double pumpQuadratic = 0.0;  // k²·b
  if (seg.Pump != kNone) {
    const TPompa& pump = net.pumps[At(seg.Pump)];
    const double pumpFactor = PumpFlowFactor(pump, settings.Density);
    // k brings the network's flow to the flow the pump curve is written in. Without a positive
    // pump factor it is 0, which avoids the division and leaves the pump at its constant head.
    const double k = pumpFactor > 0.0 ? settings.FlowFactor / pumpFactor : 0.0;
    pumpQuadratic = k * k * pump.CoefB;
    terms.hasPump = true;
    terms.pumpFlow = q * k;
    terms.pumpHead = (pump.CoefA - pumpQuadratic * q * q) * rho;
  }
  // Resistance includes the quadratic part of the pump curve, so that part is taken out here. The
  // result carries no flow direction, since q enters squared.
  terms.delta = q * q * (seg.Resistance - rho * pumpQuadratic);
  return terms;
}

std::string FlowResultText(double flow) {
  std::string text;
  AppendFlowResultText(text, flow);
  return text;
}

// The result is indexed by segment, not by row. The root itself is marked separately because the
// walk starts at its end node and covers only what lies below.
std::vector<bool> SourcelessSegments(const NetworkStructure& net) {
  std::vector<bool> sourceless(net.segments.size(), false);
  for (int root : net.roots) {
    if (net.segments[At(root)].Number != kProvisionalRootNumber) continue;
    sourceless[At(root)] = true;
    net.ForEachSegmentBelow(net.segments[At(root)].EndNode,
                            [&](int s, int) { sourceless[At(s)] = true; });
  }
  return sourceless;
}

namespace {

// A limit exceeded by more than this share is named.
constexpr double kSelectionTolerance = 1.1;

// The limit J at the segment's final flow. The selection keeps 0.8·UnitLoss below J: its
// bound on UnitLoss is J/0.8.
double SelectionUnitLossLimit(const NetworkSettings& settings, const NetSegment& seg) {
  // FlowFactor brings the flow to the kg/s AllowedUnitLoss takes. At 100 kg/s J is 15 − 6.94 =
  // 8.06, so the selection's bound is 10.075 and a segment is named only above about 11.08.
  return AllowedUnitLoss(std::fabs(seg.Flow) * settings.FlowFactor);
}

// Whether SelectionExceededLine has a line for the segment, without making it.
bool SelectionExceeded(const NetworkSettings& settings, const NetSegment& seg) {
  if (settings.SizingCriterion)
    return seg.UnitLoss > kSelectionTolerance * (SelectionUnitLossLimit(settings, seg) / 0.8);
  return seg.Velocity > kSelectionTolerance * seg.Vmax;
}

}  // namespace

// Gives an empty string when the limit is kept. The test is the same one that sets the flag in
// WriteResults, so a flagged segment gets its line.
std::string SelectionExceededLine(const Document& doc, const NetSegment& seg) {
  const NetworkSettings& settings = doc.settings;
  if (!SelectionExceeded(settings, seg)) return {};
  std::string what;
  if (settings.SizingCriterion) {
    const double limit = SelectionUnitLossLimit(settings, seg);
    const double bound = limit / 0.8;
    // The designer knows J; the bound the selection works to is named beside it.
    what = "i = " + FormatFixed(seg.UnitLoss, 8, 2) + " ‰ > 1.1 × " + FormatFixed(bound, 8, 2) +
           " ‰ (dobór: 0.8·i <= J = " + FormatFixed(limit, 8, 2) + " ‰)";
  } else {
    what = "v = " + FormatFixed(seg.Velocity, 8, 2) + " m/s > 1.1 × " +
           FormatFixed(seg.Vmax, 8, 2) + " m/s";
  }
  return "Dobrana średnica " + seg.DnName + " w odcinku " + SegmentLabel(doc, seg.Row) + ": " +
         what;
}

// Needs the final flows and resistances, and a walk that reaches a segment only after the one
// feeding its start node, because each end head is built on the start head. Without roots the
// earlier results stay untouched.
void ComputeHeads(CalcContext& calc) {
  NetworkStructure& net = calc.net();
  CalculationResults& results = calc.doc.calc;
  if (net.roots.empty()) return;
  const double rho = calc.settings().Density / ColumnDensity(calc.settings());
  const int variant = calc.run.Variant;
  const NetSegment& first = net.segments[At(net.roots.front())];
  // Only variant 1 restarts the head range; the later variants widen the range already there, so
  // it spans the variants calculated since. LargestFlow, in contrast, starts anew in each
  // calculation.
  if (variant == 1) {
    results.LowestHead = results.HighestHead = net.nodes[At(first.EndNode)].SourceLevel;
  }
  // The largest |flow| of a calculated segment: a root's flow is the first sum of its source's
  // demands, which loops leave behind.
  results.LargestFlow = 0.0;
  for (int root : net.roots) {
    if (net.segments[At(root)].Number == kProvisionalRootNumber) continue;
    NetNode& source = net.nodes[At(net.segments[At(root)].EndNode)];
    // A source's level is given, not calculated, so it holds for every variant.
    source.HeadVariant.fill(source.SourceLevel);
    net.ForEachSegmentBelow(net.segments[At(root)].EndNode, [&](int s, int start) {
      const NetSegment& seg = net.segments[At(s)];
      const double q = seg.Flow;
      const double sign = q > 0 ? 1.0 : q < 0 ? -1.0 : 0.0;
      // Only the constant term of the pump curve is added here; the term growing with q² already
      // acts through Resistance, and adding it again would count it twice.
      const double pumpHead = seg.Pump == kNone ? 0.0 : net.pumps[At(seg.Pump)].CoefA * rho;
      NetNode& end = net.nodes[At(seg.EndNode)];
      end.SourceLevel = net.nodes[At(start)].SourceLevel - sign * seg.Resistance * q * q + pumpHead;
      // Later variants take over these heads until they are calculated themselves, while earlier
      // ones keep theirs. Calculating variant 1 again therefore overwrites the heads of all
      // variants.
      for (int k = variant; k <= kVariantCount; ++k) end.HeadVariant[At(k - 1)] = end.SourceLevel;
      results.LargestFlow = std::max(results.LargestFlow, std::fabs(q));
      results.LowestHead = std::min(results.LowestHead, end.SourceLevel);
      results.HighestHead = std::max(results.HighestHead, end.SourceLevel);
    });
  }
  // A largest flow of 200 gives the bounds 0, 50, 100 and 150. When every root is provisional it
  // stays 0, and so do all bounds.
  const double l = results.LargestFlow;
  // The flow classes of the schematic follow every calculation.
  calc.doc.schematic.ClassBounds[2] = {0.0, l / 4.0, l / 2.0, 3.0 * l / 4.0};
  calc.doc.schematic.ClassBounds[3] = {0.0, 0.0, 0.0, 0.0};
}

// Lines are only appended to the results report; it is not emptied here.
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
  const std::vector<bool> sourceless = SourcelessSegments(net);
  std::size_t withoutSource = 0;
  for (int root : net.roots) {
    net.ForEachSegmentBelow(net.segments[At(root)].EndNode, [&](int s, int startNode) {
      order.push_back({s, startNode});
      if (sourceless[At(s)]) ++withoutSource;
    });
  }
  // What each segment's row gets is its own, written in parts straight into the rows (each
  // row is written by one part only); the messages follow in the trees' order. A row's
  // texts are made one after another in one buffer and go into the row at once.
  enum Message : unsigned char {
    kNegative = 1,
    kOverloaded = 2,
    kUnderloaded = 4,
    kSelectionExceeded = 8
  };
  // One byte per segment, sized beforehand, so parts can set flags side by side without sharing an
  // element. The packed sourceless vector is only read inside the parts.
  std::vector<unsigned char> messages(order.size(), 0);
  ForParts(order.size(), [&](std::size_t begin, std::size_t end) {
    std::string texts;
    texts.reserve(256);
    std::string name;
    for (std::size_t i = begin; i < end; ++i) {
      NetSegment& seg = net.segments[At(order[i].segment)];
      const int row = seg.Row;
      const NetNode& start = net.nodes[At(order[i].startNode)];
      const NetNode& endNode = net.nodes[At(seg.EndNode)];
      // The columns written, in column order, as ends of their texts in the buffer.
      struct Piece {
        int col;
        std::size_t end;
      };
      std::array<Piece, 10> written;
      std::size_t count = 0;
      texts.clear();
      // Records where the text just appended ends, so it has to follow directly after the append.
      // A row with a selected diameter and a pump fills all ten places.
      const auto add = [&](int col) {
        assert(count < written.size());
        written[count++] = {col, texts.size()};
      };
      CellDiameter(grid.TextView(row, Grid::Diameter), name, seg.Vmax);
      if (sourceless[At(order[i].segment)]) {
        // Without a source its heads mean nothing: every result column stays empty.
        for (int col = Grid::Flow; col <= Grid::NumberRepeated; ++col) add(col);
        std::array<ColumnText, 10> empty;
        for (std::size_t k = 0; k < count; ++k) empty[k] = {written[k].col, std::string_view()};
        grid.SetTexts(row, std::span(empty.data(), count));
        continue;
      }
      // The name "0" leaves the diameter to the selection. Only then is the cell rewritten and the
      // limit checked; a diameter the user fixed gets neither.
      if (name == "0") {
        if (SelectionExceeded(settings, seg)) messages[i] |= kSelectionExceeded;
        texts += seg.DnName;
        if (settings.SizingCriterion) texts.append(kVmaxPaddingCalc, ' ');
        texts += '/';
        texts += VmaxText(seg.Vmax);
        add(Grid::Diameter);
      }
      texts += LocalLossResultText(grid.Text(row, Grid::LocalLosses), seg.LocalLossSum,
                                   seg.DeviceCoefficient > 0.0,
                                   seg.Flow * seg.Flow * seg.DeviceCoefficient);
      add(Grid::LocalLosses);
      if (seg.Pump != kNone) {
        const TPompa& pump = net.pumps[At(seg.Pump)];
        const SegmentHeadTerms terms = HeadTermsOf(net, seg, settings);
        // The flow in the pump's own terms, comparable with its curve points; seg.Flow would not
        // be.
        const double q = terms.pumpFlow;
        texts += PumpResultText(terms.pumpHead);
        add(Grid::Pump);
        if (pump.PointCount > 1) {
          // The points are not assumed to be sorted: 10, 30, 20 give the range 10 to 30. Both ends
          // still count as inside, and a single point gives no range to check.
          double qMin = pump.Q[0];
          double qMax = pump.Q[0];
          for (std::size_t k = 1; k < At(pump.PointCount); ++k) {
            qMin = std::min(qMin, pump.Q[k]);
            qMax = std::max(qMax, pump.Q[k]);
          }
          if (q > qMax) messages[i] |= kOverloaded;
          if (q < qMin) messages[i] |= kUnderloaded;
        }
      }
      AppendFlowResultText(texts, seg.Flow);
      add(Grid::Flow);
      AppendFixed(texts, seg.Velocity, 2);
      add(Grid::Velocity);
      AppendFixed(texts, seg.UnitLoss, 2);
      add(Grid::UnitLoss);
      AppendFixed(texts, endNode.SourceLevel, 2);
      add(Grid::EndHead);
      AppendFixed(texts, start.SourceLevel - start.Terrain, 2);
      add(Grid::StartPressure);
      // The flag tests the unrounded pressure, so −0.001 is reported although the cell shows only
      // two decimals.
      const double endPressure = endNode.SourceLevel - endNode.Terrain;
      if (endPressure < 0.0) messages[i] |= kNegative;
      AppendFixed(texts, endPressure, 2);
      add(Grid::EndPressure);
      texts += grid.TextView(row, Grid::Number);
      add(Grid::NumberRepeated);
      // The views are cut only now that the buffer is complete, since a further append could move
      // it and leave them dangling. Ends of 7 and 10 make the second text the three characters
      // from position 7.
      std::array<ColumnText, 10> columns;
      std::size_t from = 0;
      for (std::size_t k = 0; k < count; ++k) {
        columns[k] = {written[k].col, std::string_view(texts).substr(from, written[k].end - from)};
        from = written[k].end;
      }
      grid.SetTexts(row, std::span(columns.data(), count));
    }
  });
  // Negative pressure is told once per node, with the node and its pressure; beyond
  // kNegativeNodesNamed nodes one line gives their count and the lowest pressure instead.
  std::vector<int> negativeNodes;
  // A first pass counts the distinct nodes, because the choice between single lines and a summary
  // must be known before the first line is written. Several segments can end in one node.
  std::vector<char> negativeSeen(net.nodes.size(), 0);
  for (std::size_t i = 0; i < order.size(); ++i) {
    if ((messages[i] & kNegative) == 0) continue;
    const int node = net.segments[At(order[i].segment)].EndNode;
    if (negativeSeen[At(node)] != 0) continue;
    negativeSeen[At(node)] = 1;
    negativeNodes.push_back(node);
  }
  const auto pressureOf = [&net](int node) {
    return net.nodes[At(node)].SourceLevel - net.nodes[At(node)].Terrain;
  };
  const std::string unit = std::string(" ") + ColumnUnitName(settings);
  const auto pressureText = [&unit](double pressure) { return FormatFixed(pressure, 8, 2) + unit; };
  // The marks are reused by the second pass, which would otherwise skip every node.
  std::fill(negativeSeen.begin(), negativeSeen.end(), 0);
  bool summaryWritten = false;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (messages[i] == 0) continue;
    const int row = net.segments[At(order[i].segment)].Row;
    const int endNode = net.segments[At(order[i].segment)].EndNode;
    if ((messages[i] & kNegative) != 0 && negativeSeen[At(endNode)] == 0) {
      negativeSeen[At(endNode)] = 1;
      if (negativeNodes.size() <= kNegativeNodesNamed) {
        doc.resultsReport.push_back("Wystąpiło ujemne ciśnienie w węźle " +
                                    net.nodes[At(endNode)].Name + ": " +
                                    pressureText(pressureOf(endNode)));
      } else if (!summaryWritten) {
        // With 21 nodes a single line stands where the first of them would have been named; with
        // 20 each has its own. Among equal lowest pressures the first node is kept.
        summaryWritten = true;
        int lowest = negativeNodes.front();
        for (int node : negativeNodes) {
          if (pressureOf(node) < pressureOf(lowest)) lowest = node;
        }
        doc.resultsReport.push_back("Wystąpiło ujemne ciśnienie w " +
                                    IntText(static_cast<long long>(negativeNodes.size())) +
                                    " węzłach; najniższe: " + pressureText(pressureOf(lowest)) +
                                    " w węźle " + net.nodes[At(lowest)].Name);
      }
    }
    if ((messages[i] & kOverloaded) != 0)
      doc.resultsReport.push_back("Przeciążona pompa w odcinku " + SegmentLabel(doc, row));
    if ((messages[i] & kUnderloaded) != 0)
      doc.resultsReport.push_back("Niedociążona pompa w odcinku " + SegmentLabel(doc, row));
    if ((messages[i] & kSelectionExceeded) != 0)
      doc.resultsReport.push_back(SelectionExceededLine(doc, net.segments[At(order[i].segment)]));
  }
  if (withoutSource > 0) {
    doc.resultsReport.push_back("Odcinki bez połączenia ze źródłem: " +
                                IntText(static_cast<long long>(withoutSource)) + " (bez wyników).");
  }
}

}  // namespace telva
