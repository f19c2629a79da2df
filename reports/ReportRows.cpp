/*
 * Gathers what the printed and text reports say from the document: segment rows, sources,
 * messages, and the texts for local losses, connections and pumps. Segment rows follow the order
 * of the table, while their values come from the network structure, joined by segment number.
 * Descriptions are written in one of two notations, fixed fields for the text file and general
 * numbers for print. Several results hold pointers into the document or into the lists passed in,
 * so they are valid only while those stay unchanged.
 */
#include "reports/ReportRows.h"

#include "hydraulics/Heads.h"
#include "hydraulics/LocalLosses.h"
#include "model/CellText.h"
#include "model/NumberText.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace telva {

namespace {

// A negative index would turn into a huge one in the cast, so callers test for kNone first.
std::size_t At(int index) {
  assert(index >= 0);
  return static_cast<std::size_t>(index);
}

// Where a segment of the network table sits in the structure.
struct SegmentPlace {
  int segment = kNone;
  int startNode = kNone;
};

// Segments by number (1..kMaxSegmentNumber), searched depth first from each root in RootList order;
// the first one met wins. Built once, so that finding the segment of a row costs nothing.
std::vector<SegmentPlace> SegmentsByNumber(const NetworkStructure& net) {
  // One entry more than the largest number, so that a segment number is its own index; entry 0
  // stays unused.
  std::vector<SegmentPlace> byNumber(At(kMaxSegmentNumber) + 1);
  for (int root : net.roots) {
    // The search starts at the node where the root segment ends, which is the source; a root
    // without one has nothing below it.
    const int sourceNode = net.segments[At(root)].EndNode;
    if (sourceNode == kNone) continue;
    net.ForEachSegmentBelow(sourceNode, [&](int s, int startNode) {
      const NetSegment& seg = net.segments[At(s)];
      // A number outside the range is left out, and a taken entry is not overwritten, which is
      // what makes the first segment met win.
      if (seg.Number >= 1 && seg.Number <= kMaxSegmentNumber &&
          byNumber[At(seg.Number)].segment == kNone) {
        byNumber[At(seg.Number)] = {s, startNode};
      }
    });
  }
  return byNumber;
}

// Unit labels of a device loss from the unit code kept in its Count: "[m]" or "[hPa]", and
// the flow unit in brackets (the network's own for codes up to 10).
struct DeviceUnitTexts {
  std::string pressure;
  std::string flow;
};

DeviceUnitTexts DeviceUnitLabels(std::int32_t code, int networkUnit) {
  const std::optional<DeviceUnits> units = DecodeDeviceUnitCode(code);
  if (!units) return {"[?]", "[?]"};
  return {units->pressureUnit == 2 ? "[hPa]" : "[m]",
          BracketUnit(units->flowUnit == 0 ? networkUnit : units->flowUnit)};
}

// Pattern of a tee as the calculation reads Param2: below 1 is 1, above 3 is 2; 1 and 2 are
// themselves, anything else is 3.
int TeePattern(double param2) {
  if (param2 < 1.0 || param2 == 1.0) return 1;
  // Exactly 3 is not above 3 and falls through: 0.5 gives 1, 2.5 and 3 give 3, and 4 gives 2.
  if (param2 > 3.0 || param2 == 2.0) return 2;
  return 3;
}

// The values of a description in the form's notation: the text file's fixed fields, the
// print's general numbers.
class Values {
public:
  explicit Values(ReportForm form) : m_text(form == ReportForm::Text) {}
  // Width and decimals matter for the text form alone; print ignores them and uses up to 8
  // significant digits.
  std::string Real(double value, int width, int decimals) const {
    return m_text ? FormatField(value, width, decimals) : FormatGeneral(value, 8);
  }
  std::string Count(std::int32_t count) const {
    return m_text ? FormatIntField(count, 3) : IntText(count);
  }
  bool Text() const { return m_text; }

private:
  bool m_text;
};

std::string ElbowValues(const TMOpor& r, const Values& v) {
  return v.Real(r.Param1, 5, 1) + "  alfa=" + v.Real(r.Param2, 3, 0) +
         "  sztuk=" + v.Count(r.Count);
}

}  // namespace

// Joins each usable table row with its segment in the structure. Two rows with the same number
// would both show the one segment that SegmentsByNumber kept.
std::vector<ReportSegmentRow> ReportSegmentRows(const Document& doc) {
  const NetworkStructure& net = doc.network;
  const std::vector<SegmentPlace> byNumber = SegmentsByNumber(net);
  const std::vector<bool> sourceless = SourcelessSegments(net);
  const TextGrid& grid = doc.grid;
  std::vector<ReportSegmentRow> rows;
  for (int row = 1; row < grid.RowCount(); ++row) {
    if (SegmentIsWithdrawn(grid, row)) continue;
    // Text that is not a number reads as 0 and is dropped by the range test, which also guards the
    // index below.
    const std::int32_t number = CellInt(grid.Text(row, Grid::Number), 0);
    if (number < 1 || number > kMaxSegmentNumber) continue;
    const SegmentPlace place = byNumber[At(number)];
    // The number was not met below any root, so there is no start or end node to report.
    if (place.segment == kNone) continue;
    ReportSegmentRow r;
    r.row = row;
    r.segment = &net.segments[At(place.segment)];
    r.start = &net.nodes[At(place.startNode)];
    r.end = &net.nodes[At(r.segment->EndNode)];
    r.name = TrimSpaces(grid.Text(row, Grid::SegmentName));
    const SegmentHeadTerms terms = HeadTermsOf(net, *r.segment, doc.settings);
    r.delta = terms.delta;
    r.hasPump = terms.hasPump;
    r.pumpHead = terms.pumpHead;
    r.headAboveTerrain = r.end->SourceLevel - r.end->Terrain;
    // False for a segment that SourcelessSegments marks; the row is still listed.
    r.calculated = !sourceless[At(place.segment)];
    rows.push_back(std::move(r));
  }
  return rows;
}

std::vector<ReportSourceRow> ReportSources(const Document& doc) {
  const NetworkStructure& net = doc.network;
  std::vector<ReportSourceRow> sources;
  for (int root : net.roots) {
    const int sourceNode = net.segments[At(root)].EndNode;
    if (sourceNode == kNone) continue;
    const NetNode& source = net.nodes[At(sourceNode)];
    // A source without outgoing segments is a leaf whose FirstChild is its own root segment.
    std::string number;
    // The child has to be tested for being a root, or a source without outgoing segments would
    // show its own root's number. Such a source gets an empty number.
    if (source.FirstChild != kNone && !net.segments[At(source.FirstChild)].IsRoot())
      number = IntText(net.segments[At(source.FirstChild)].Number);
    // A root with the provisional number marks a source that is listed but not fed.
    const bool fed = net.segments[At(root)].Number != kProvisionalRootNumber;
    sources.push_back({&source, std::move(number), fed});
  }
  return sources;
}

// Joins repeated messages in order of first appearance. Two messages that begin with the negative
// pressure text and one other give two lines, the first ending in "(2 razy)".
std::vector<std::string> ReportMessages(const Document& doc) {
  static constexpr std::string_view kNegativePressure = "Wystąpiło ujemne ciśnienie";
  std::vector<std::string> messages;
  std::vector<int> counts;
  // The keys view the document's strings or the constant, not the copies in messages, whose text
  // may move when that vector grows.
  std::unordered_map<std::string_view, std::size_t> seen;
  for (const std::string& message : doc.resultsReport) {
    // The list names the nodes of negative pressure; the report says it once, with their count.
    const std::string_view text = std::string_view(message).starts_with(kNegativePressure)
                                      ? kNegativePressure
                                      : std::string_view(message);
    // The size before adding is the index the new message will get, so the stored value leads to
    // its count.
    const auto [place, added] = seen.try_emplace(text, messages.size());
    if (added) {
      messages.emplace_back(text);
      counts.push_back(1);
    } else {
      ++counts[place->second];
    }
  }
  // Done last, once the counts are final; a message met once stays as it is.
  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (counts[i] > 1) messages[i] += " (" + IntText(counts[i]) + " razy)";
  }
  return messages;
}

std::string ReportFactorText(double value) { return FormatGeneral(value, 8); }

// An unknown unit gives "?" instead of reaching FlowUnitOf, so BracketUnit then gives "[?]".
std::string UnitName(int unit) {
  if (unit < 1 || unit > kFlowUnitCount) return "?";
  return FlowUnitOf(unit).name;
}

std::string BracketUnit(int unit) { return "[" + UnitName(unit) + "]"; }

std::string MultiplierText(const Document& doc) {
  // Variants other than 2 and 3 show no multiplier. The variant counts from 1 and the array from
  // 0, so variant 2 reads entry 1.
  if (doc.CurrentVariant != 2 && doc.CurrentVariant != 3) return {};
  return ", mnożnik=" + FormatGeneral(doc.VariantMultiplier[At(doc.CurrentVariant - 1)], 4);
}

// Builds the line for one loss by its Kind, which also decides what Param1 and Param2 mean. The
// text form ends with the coefficient; print gets the description alone and takes the coefficient
// from LocalLossCoefficient for a column of its own.
std::string LocalLossDescription(const TMOpor& r, int networkUnit, ReportForm form) {
  const Values v(form);
  const std::string p1 = v.Real(r.Param1, 6, 1);
  const std::string lengthLabel = v.Text() ? "  L[mm]=" : ", L[mm]=";
  const std::string angleLabel = v.Text() ? "  alfa=" : ", alfa=";
  std::string text;
  // The text form's coefficient: "  z=", " z=" after the cones, the diffuser and the expansion
  // at the start.
  const char* ending = "  z=";
  switch (r.Kind) {
    case 1: {
      static constexpr std::array<const char*, 3> kPatterns = {"przelot główny", "odgałęzienie",
                                                               "symetryczny"};
      // TeePattern answers 1 to 3 and the table starts at 0, hence the 1 taken off.
      text = std::string("Trójnik rozbieżny (") + kPatterns[At(TeePattern(r.Param2) - 1)] +
             ") na początku odcinka";
      break;
    }
    case 2: {
      static constexpr std::array<const char*, 3> kPatterns = {"przelot główny", "dopływ z boku",
                                                               "symetryczny"};
      text = std::string("Trójnik zbieżny (") + kPatterns[At(TeePattern(r.Param2) - 1)] +
             ") na końcu odcinka";
      break;
    }
    case 3:
      text = "Konfuzor na początku odcinka, D[mm]=" + p1 + lengthLabel + v.Real(r.Param2, 6, 1);
      ending = " z=";
      break;
    case 33:
      text = "Konfuzor na końcu odcinka, d[mm]=" + p1 + lengthLabel + v.Real(r.Param2, 6, 1);
      ending = " z=";
      break;
    case 4: text = "Zwężenie nagłe na początku odcinka, D[mm]=" + p1; break;
    case 5:
      text = "Dyfuzor na końcu odcinka, D[mm]=" + p1 + angleLabel + v.Real(r.Param2, 6, 1);
      ending = " z=";
      break;
    case 6: text = "Rozszerzenie nagłe na końcu odcinka, D[mm]=" + p1; break;
    case 66:
      text = "Rozszerzenie nagłe na początku odcinka, d[mm]=" + p1;
      ending = " z=";
      break;
    case 7: text = "Kryza ostrokrawędziowa, d[mm]=" + p1; break;
    case 8:
    case 9:
    case 10: text = "Kolano gięte,  R/d=" + ElbowValues(r, v); break;
    case 11:
    case 12: text = "Kolano 3-segm. R/d=" + ElbowValues(r, v); break;
    case 13:
    case 14: text = "Kolano 2 lub 1-segm. R/d=" + ElbowValues(r, v); break;
    case 15:
      text = "Zasuwa całkowicie lub częściowo otwarta, H/d=" + v.Real(r.Param1, 4, 2) +
             "  szt=" + v.Count(r.Count);
      break;
    case 16: text = "Zawór grzybkowy całkowicie otwarty, sztuk=" + v.Count(r.Count); break;
    case 22: text = "Trójnik zaślepiony, sztuk=" + v.Count(r.Count); break;
    // The free coefficient's text line carries its own "z=" before the common ending.
    case 20: text = v.Text() ? "INNY  z=" : "INNY"; break;
    case 21: {
      // Count holds a unit code here, not a number of pieces, so it is decoded and not printed.
      // Returning at once skips the coefficient ending, as a device is given by its pressure drop
      // at a flow.
      const DeviceUnitTexts units = DeviceUnitLabels(r.Count, networkUnit);
      return "URZĄDZENIE, DeltaP " + units.pressure + "=" + v.Real(r.Param1, 8, 3) +
             "  przy strumieniu " + units.flow + (v.Text() ? " =" : " = ") + v.Real(r.Param2, 8, 3);
    }
    // An unknown kind gives an empty text, without a coefficient in either form.
    default: return {};
  }
  if (!v.Text()) return text;
  return text + ending + FormatField(r.Zeta, 8, 4);
}

std::string LocalLossCoefficient(const TMOpor& loss) {
  // Agrees with LocalLossDescription, which gives a device no coefficient either.
  if (loss.Kind == 21) return {};
  return "z=" + FormatField(loss.Zeta, 0, 4);
}

std::vector<const TMOpor*> ListedLocalLosses(const TMOporList& list) {
  std::vector<const TMOpor*> listed;
  for (const TMOpor& r : list.Items) {
    // A Count of 0 or less means the loss is not listed. For a device this tests the unit code,
    // which therefore has to be positive.
    if (r.Count > 0) listed.push_back(&r);
  }
  return listed;
}

namespace {

// Puts a parent before its children and numbers siblings from 1 in each list. For A with children
// B and C, followed by D, the level and number pairs are A 1 1, B 2 1, C 2 2, D 1 2.
void Flatten(std::vector<ConnectionLine>& lines, const std::vector<TPrzylacze>& items, int level) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    lines.push_back({level, static_cast<int>(i) + 1, &items[i]});
    Flatten(lines, items[i].Children, level + 1);
  }
}

}  // namespace

std::vector<ConnectionLine> ConnectionLines(const std::vector<TPrzylacze>& items) {
  std::vector<ConnectionLine> lines;
  Flatten(lines, items, 1);
  return lines;
}

// Keeps the count within the point arrays, so that callers can loop up to it: a negative
// PointCount gives 0.
int PumpPoints(const TPompa& pump) { return std::clamp(pump.PointCount, 0, kPumpPointCapacity); }

bool PumpNameShown(const TPompa& pump) { return !pump.Name.empty() && pump.Name != "jest"; }

}  // namespace telva
