#include "files/EpanetInp.h"

#include "files/EpanetInpText.h"

#include "files/DataCommands.h"
#include "files/TextFile.h"
#include "hydraulics/Pumps.h"
#include "hydraulics/Resistances.h"
#include "hydraulics/RunState.h"
#include "model/CellText.h"
#include "model/NumberText.h"
#include "model/Tables.h"
#include "model/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace telva {

namespace {

using namespace epanet;

// Smallest length [m] and roughness [mm] EPANET takes for a pipe (0 it refuses).
constexpr double kMinimalLength = 0.001;
constexpr double kMinimalRoughness = 1e-6;
// EPANET reads a line in pieces of 1023 bytes, the rest as a line of its own: our lines stay
// well within one.
constexpr std::size_t kMaxLineBytes = 1000;

// `text` cut, at a character's start, to at most `bytes` bytes; true when something was cut.
bool CutToBytes(std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return false;
  std::size_t cut = bytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return true;
}

// Keeps the keyword for the Units option together with the unit number used for scaling, so the
// label in the file and the numbers under it agree.
struct ExportUnit {
  const char* name;  // EPANET's
  int unit;          // TELVA's flow unit of the same size
};

// l/s, m3/h, l/min and m3/s as EPANET has them; the other units go as l/s.
ExportUnit ExportUnitOf(int flowUnit) {
  switch (flowUnit) {
    case 5: return {"CMH", 5};
    case 7: return {"CMS", 7};
    case 8: return {"LPM", 8};
    default: return {"LPS", 6};
  }
}

// Refuses names that would break up a line of the file: blanks separate tokens, ';' opens a
// comment, a quote opens a quoted token and a leading '[' reads as a section heading. The limit
// counts bytes, so a two-byte letter such as "ł" uses two.
bool FitsAsId(std::string_view name) {
  if (name.empty() || name.size() > kMaxIdBytes || name.front() == '[') return false;
  for (char c : name) {
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative there and
    // count as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == ' ' || c == ';' || c == '"')
      return false;
  }
  return true;
}

// EPANET ids for TELVA's node names: the name itself where EPANET can hold it and no
// other name equals it but for case, else a generated "W<n>".
class IdMap {
public:
  // All names must be reserved before the first id is generated; otherwise a generated "W1" could
  // take the id of a node really called W1. Of "a1" and "A1" the first keeps its name, while the
  // second stays without an entry and gets a generated id from IdOf.
  void Reserve(const std::string& name) {
    if (m_ids.count(name) != 0) return;
    if (FitsAsId(name) && m_used.insert(Upper(name)).second) m_ids[name] = name;
  }
  // Stores a generated id at once, so later calls for the same name return the same one. The
  // reference stays valid as the map grows, because unordered_map does not move its elements.
  const std::string& IdOf(const std::string& name) {
    auto it = m_ids.find(name);
    if (it != m_ids.end()) return it->second;
    return m_ids[name] = Generate("W");
  }
  bool Mapped(const std::string& name) const {
    auto it = m_ids.find(name);
    return it != m_ids.end() && it->second != name;
  }
  // One counter serves all prefixes, and an id already in use is passed over: with W1 reserved,
  // the first call for "W" gives W2.
  std::string Generate(const std::string& prefix) {
    for (;;) {
      std::string id = prefix + IntText(++m_next);
      if (m_used.insert(Upper(id)).second) return id;
    }
  }

private:
  std::unordered_map<std::string, std::string> m_ids;
  std::unordered_set<std::string> m_used;
  long long m_next = 0;
};

struct ExportNode {
  std::string name;
  bool source = false;
  bool hasData = false;  // elevation and demand known
  bool placed = false;   // position known
  bool used = true;      // joined to an exported pipe
  double level = 0.0;    // sources [m]
  double elevation = 0.0;
  double demand = 0.0;  // [export unit]
  double x = 0.0;
  double y = 0.0;
};

struct ExportPipe {
  int row = 0;
  std::string number;
  std::string id;  // the number, or a generated id when the number repeats
  std::string segmentName;
  std::string start;
  std::string end;
  std::string dn;
  double length = 0.0;
  double diameter = 0.0;
  double roughness = 0.0;
  double minorLoss = 0.0;
  double velocity = 0.0;  // [m/s] of the last calculation, 0 without one
  const TPompa* pump = nullptr;
};

class InpWriter {
public:
  InpWriter(const Document& doc, std::vector<std::string>& notes) : m_doc(doc), m_notes(notes) {}
  bool Collect(std::string& refusal);
  std::vector<std::string> Lines();

private:
  ExportNode& Node(const std::string& name);
  bool RowDiameter(int row, const std::string& dn, int segment, double& d, std::string& refusal);
  bool RowLocalLoss(int row, int segment, double d, double& z, std::string& refusal);
  std::string Comment(const ExportNode& node, bool withTerrain);
  void PumpLines(const ExportPipe& p, const std::string& midId, std::vector<std::string>& pumps,
                 std::vector<std::string>& curves);
  double EpanetRoughness(const ExportPipe& p);
  std::size_t m_matchedRoughness = 0;
  std::size_t m_unmatchedRoughness = 0;

  const Document& m_doc;
  std::vector<std::string>& m_notes;
  ExportUnit m_unit{"LPS", 6};
  double m_flowScale = 1.0;  // network unit -> export unit
  std::vector<ExportNode> m_nodes;
  std::unordered_map<std::string, std::size_t> m_nodeIndex;
  std::vector<ExportPipe> m_pipes;
  // Nodes and links have separate maps because EPANET lets a node and a link share an id: node 5
  // and pipe 5 both keep theirs.
  IdMap m_ids;      // nodes
  IdMap m_linkIds;  // pipes and pumps
};

// Finds the node or adds an empty one. The reference holds only until the next call that adds a
// node, since the vector may then move its elements.
ExportNode& InpWriter::Node(const std::string& name) {
  auto it = m_nodeIndex.find(name);
  if (it != m_nodeIndex.end()) return m_nodes[it->second];
  m_nodeIndex[name] = m_nodes.size();
  m_nodes.push_back({});
  m_nodes.back().name = name;
  return m_nodes.back();
}

// Inside diameter [mm]: the calculation's when results are shown, else the catalogue's.
bool InpWriter::RowDiameter(int row, const std::string& dn, int segment, double& d,
                            std::string& refusal) {
  const TextGrid& grid = m_doc.grid;
  const std::string label = TrimSpaces(grid.Text(row, Grid::Number));
  if (segment != kNone) {
    d = m_doc.network.segments[static_cast<std::size_t>(segment)].InsideDiameter;
  } else if (dn == "0") {
    refusal = "Średnica odcinka " + label +
              " jest do doboru: wykonaj obliczenia przed eksportem do EPANET.";
    return false;
  } else {
    d = 0.0;
    bool found = false;
    const TextGrid& rur = m_doc.rurGrid;
    for (int r = 1; r < rur.RowCount() && !found; ++r) {
      if (CellName(rur.Text(r, RurGrid::Dn)) != dn) continue;
      double outside = 0.0, wall = 0.0;
      // A row with the right name but an unreadable number does not end the search; a later row of
      // the same name may still serve. An outside diameter of 110 with a wall of 6.6 gives 96.8.
      found = StrToReal(rur.Text(r, RurGrid::OutsideDiameter), outside) &&
              StrToReal(rur.Text(r, RurGrid::WallThickness), wall);
      if (found) d = outside - 2.0 * wall;
    }
    // A name the catalogue lacks is the inside diameter itself, as in the calculation.
    if (!found) StrToReal(dn, d);
  }
  // Written as a negated comparison so that NaN is refused too; d <= 0.0 would let it pass.
  if (!(d > 0.0) || !std::isfinite(d)) {
    refusal = "Brak średnicy wewnętrznej odcinka " + label + " (" + dn + ") w katalogu rur.";
    return false;
  }
  return true;
}

// The local-loss sum Z of the last calculation, with a device's loss turned into the
// coefficient that gives the same loss at every flow.
bool InpWriter::RowLocalLoss(int row, int segment, double d, double& z, std::string& refusal) {
  z = 0.0;
  const auto* losses = m_doc.grid.Record<TMOporList>(row, Grid::LocalLosses);
  const bool any = losses != nullptr && LocalLossPieceCount(*losses) > 0;
  if (segment == kNone) {
    if (!any) return true;
    refusal = "Współczynniki oporów miejscowych odcinka " +
              TrimSpaces(m_doc.grid.Text(row, Grid::Number)) +
              " wynikają z obliczeń: wykonaj obliczenia przed eksportem do EPANET.";
    return false;
  }
  const NetSegment& seg = m_doc.network.segments[static_cast<std::size_t>(segment)];
  z = seg.LocalLossSum;
  if (seg.DeviceCoefficient != 0.0) {
    const double area = std::numbers::pi * (d / 1000.0) * (d / 1000.0) / 4.0;
    const double ff = m_doc.settings.FlowFactor;
    // The device's loss is in metres of the calculation's column (ColumnDensity).
    const double column = ColumnDensity(m_doc.settings) / 1000.0;
    z += seg.DeviceCoefficient * 2.0 * area * area * m_doc.settings.Density *
         (kPascalPerMetreWater * column) / (ff * ff);
  }
  if (!std::isfinite(z)) z = 0.0;
  // Fittings such as tees may sum to a negative coefficient, which an EPANET file cannot
  // carry: the pipe goes out without it, and the note says so.
  if (z < 0.0) {
    m_notes.push_back("Odcinek " + TrimSpaces(m_doc.grid.Text(row, Grid::Number)) +
                      ": ujemną sumę współczynników oporów miejscowych (" + ShortestText(z) +
                      ") zapisano jako 0, bo EPANET nie przyjmuje ujemnych.");
    z = 0.0;
  }
  return true;
}

bool InpWriter::Collect(std::string& refusal) {
  const TextGrid& grid = m_doc.grid;
  const TextGrid& sources = m_doc.zrodlaGrid;
  const NetworkSettings& s = m_doc.settings;
  // EPANET takes neither a specific gravity nor a viscosity that is not positive.
  if (!(s.Density > 0.0) || !std::isfinite(s.Density) || !(s.Viscosity > 0.0) ||
      !std::isfinite(s.Viscosity)) {
    refusal = "Gęstość i lepkość cieczy muszą być dodatnie: pliku EPANET nie można zapisać.";
    return false;
  }
  m_unit = ExportUnitOf(s.FlowUnit);
  m_flowScale = s.FlowFactor / FlowFactorOf(m_unit.unit, s.Density);
  if (m_unit.unit != s.FlowUnit) {
    m_notes.push_back("Strumienie i rozbiory przeliczono z " +
                      std::string(FlowUnitOf(s.FlowUnit).name) + " na l/s (LPS).");
  }
  const double m = s.DemandMultiplier;
  const double nodeFactor = m_doc.MultiplyNodeDemands ? m : 1.0;

  for (int r = 1; r < sources.RowCount(); ++r) {
    const std::string name = CellName(sources.Text(r, ZrodlaGrid::Name));
    if (name.empty()) continue;
    ExportNode& n = Node(name);
    if (n.source) continue;
    n.source = true;
    n.hasData = true;
    n.level = CellReal(sources.Text(r, ZrodlaGrid::Surface));
    n.elevation = CellReal(sources.Text(r, ZrodlaGrid::Terrain));
    n.x = CellInt(sources.Text(r, ZrodlaGrid::X));
    n.y = CellInt(sources.Text(r, ZrodlaGrid::Y));
  }

  std::vector<int> segmentOfRow(static_cast<std::size_t>(grid.RowCount()), kNone);
  if (m_doc.flags.ResultsShown) {
    for (std::size_t i = 0; i < m_doc.network.segments.size(); ++i) {
      const NetSegment& seg = m_doc.network.segments[i];
      if (!seg.IsRoot() && seg.Row > 0 && seg.Row < grid.RowCount())
        segmentOfRow[static_cast<std::size_t>(seg.Row)] = static_cast<int>(i);
    }
  }

  for (int r = 1; r < grid.RowCount(); ++r) {
    const std::string start = CellName(grid.Text(r, Grid::StartNode));
    const std::string end = CellName(grid.Text(r, Grid::EndNode));
    if (start.empty() || end.empty()) continue;
    const std::string number = TrimSpaces(grid.Text(r, Grid::Number));
    if (SegmentIsWithdrawn(grid, r)) {
      m_notes.push_back("Odcinek " + number + " (" + start + " - " + end +
                        ") jest czasowo wycofany: nie został wyeksportowany.");
      continue;
    }
    if (start == end) {
      m_notes.push_back("Odcinek " + number + " (" + start + " - " + end +
                        ") zaczyna się i kończy w tym samym węźle: nie został wyeksportowany, bo "
                        "EPANET nie przyjmuje takiego odcinka.");
      continue;
    }
    ExportPipe p;
    p.row = r;
    p.number = number;
    p.segmentName = TrimSpaces(grid.Text(r, Grid::SegmentName));
    p.start = start;
    p.end = end;
    double vmax = 1.0;
    CellDiameter(grid.Text(r, Grid::Diameter), p.dn, vmax);
    const int segment = segmentOfRow[static_cast<std::size_t>(r)];
    if (segment != kNone) p.dn = m_doc.network.segments[static_cast<std::size_t>(segment)].DnName;
    if (!RowDiameter(r, p.dn, segment, p.diameter, refusal)) return false;
    if (!RowLocalLoss(r, segment, p.diameter, p.minorLoss, refusal)) return false;
    const double length = std::fabs(CellReal(grid.Text(r, Grid::Length)));
    p.length = s.LossLengthPercent == 0.0 ? length : length + length * s.LossLengthPercent / 100.0;
    p.roughness = CellReal(grid.Text(r, Grid::Roughness));
    // The data take any roughness; an EPANET file takes none below zero, nor would reading
    // the file back.
    if (p.roughness < 0.0) {
      refusal = "Chropowatość odcinka " + TrimSpaces(grid.Text(r, Grid::Number)) +
                " jest ujemna (" + ShortestText(p.roughness) +
                " mm): pliku EPANET z taką chropowatością nie można zapisać.";
      return false;
    }
    if (const auto* pumps = grid.Record<TPompaList>(r, Grid::Pump))
      p.pump = PumpForVariant(*pumps, m_doc.CurrentVariant);
    if (segment != kNone) {
      const double g =
          m_doc.network.segments[static_cast<std::size_t>(segment)].Flow * s.FlowFactor;
      const double area = std::numbers::pi * p.diameter * p.diameter * 1e-6 / 4.0;
      p.velocity = std::fabs(g) / (s.Density * area);
    }

    // The first row that ends in a node gives its data, as in the calculation.
    ExportNode& e = Node(end);
    if (!e.hasData && !e.source) {
      e.hasData = true;
      e.elevation = CellReal(grid.Text(r, Grid::Terrain));
      e.demand = CellReal(grid.Text(r, Grid::NodeDemand)) * nodeFactor * m_flowScale;
    }
    // The position from the first row that shows one: a row turned by the analysis may have
    // left its coordinate cells empty.
    if (!e.source && !e.placed && !TrimSpaces(grid.Text(r, Grid::X)).empty() &&
        !TrimSpaces(grid.Text(r, Grid::Y)).empty()) {
      e.placed = true;
      const auto* exact = grid.Record<TdodatkoweDaneNWK>(r, Grid::EndNode);
      e.x = static_cast<double>(CellInt(grid.Text(r, Grid::X)));
      e.y = static_cast<double>(CellInt(grid.Text(r, Grid::Y)));
      // The exact position stands behind the cells when it rounds to them.
      if (exact != nullptr && static_cast<double>(RoundHalfEven(exact->XExact)) == e.x &&
          static_cast<double>(RoundHalfEven(exact->YExact)) == e.y) {
        e.x = exact->XExact;
        e.y = exact->YExact;
      }
    }
    Node(start);
    m_pipes.push_back(std::move(p));
  }
  if (m_pipes.empty()) {
    refusal = "Sieć nie ma odcinków do eksportu.";
    return false;
  }
  // EPANET stops on junctions without a path to a source (error 110) and on nodes without a
  // pipe: such parts are left out, with a note.
  // By node index: every end of a pipe is a node by now.
  std::vector<std::size_t> parent(m_nodes.size());
  for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = i;
  auto find = [&parent](std::size_t x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  const auto index = [this](const std::string& name) { return m_nodeIndex.at(name); };
  for (const ExportPipe& p : m_pipes) parent[find(index(p.start))] = find(index(p.end));
  // A source without a pipe is a part of its own, which no pipe reaches.
  std::vector<char> fed(m_nodes.size(), 0);
  for (std::size_t i = 0; i < m_nodes.size(); ++i) {
    if (m_nodes[i].source) fed[find(i)] = 1;
  }
  std::vector<ExportPipe> kept;
  std::size_t unfed = 0;
  std::string example;
  for (ExportPipe& p : m_pipes) {
    if (fed[find(index(p.start))] != 0) {
      kept.push_back(std::move(p));
    } else if (unfed++ == 0) {
      example = p.number;
    }
  }
  if (unfed > 0) {
    m_notes.push_back("Odcinki bez połączenia ze źródłem (" +
                      IntText(static_cast<long long>(unfed)) + ", m.in. " + example +
                      ") nie zostały wyeksportowane: EPANET nie liczy węzłów bez źródła.");
  }
  m_pipes = std::move(kept);
  if (m_pipes.empty()) {
    refusal = "Żaden odcinek sieci nie łączy się ze źródłem: nie ma czego eksportować do EPANET.";
    return false;
  }
  std::vector<char> joined(m_nodes.size(), 0);
  for (const ExportPipe& p : m_pipes) {
    joined[index(p.start)] = 1;
    joined[index(p.end)] = 1;
  }
  for (std::size_t i = 0; i < m_nodes.size(); ++i) {
    ExportNode& n = m_nodes[i];
    n.used = joined[i] != 0;
    if (!n.used && n.source)
      m_notes.push_back("Źródło " + n.name +
                        " nie łączy się z żadnym odcinkiem: nie zostało wyeksportowane.");
  }
  // Half of a segment's demand is taken at each of its ends; at a source it is the source's
  // own outflow and no pipe carries it.
  for (const ExportPipe& p : m_pipes) {
    const double half = CellReal(grid.Text(p.row, Grid::SegmentDemand)) * 0.5 * m * m_flowScale;
    if (half == 0.0) continue;
    for (const std::string* name : {&p.start, &p.end}) {
      ExportNode& n = Node(*name);
      if (!n.source) n.demand += half;
    }
  }
  // Start nodes that end no row: their data from the row's start-node record.
  for (const ExportPipe& p : m_pipes) {
    ExportNode& n = Node(p.start);
    if (n.source) continue;
    const auto* data = grid.Record<TdaneNWP>(p.row, Grid::StartNode);
    if (!n.hasData) {
      n.hasData = true;
      if (data != nullptr) n.elevation = data->Terrain;
    }
    if (!n.placed && data != nullptr) {
      n.placed = true;
      n.x = data->XExact;
      n.y = data->YExact;
    }
  }
  // Link ids: the segment numbers; a number that repeats gets a generated id.
  for (const ExportPipe& p : m_pipes) m_linkIds.Reserve(p.number);
  std::unordered_set<std::string> given;
  for (ExportPipe& p : m_pipes) {
    p.id = m_linkIds.IdOf(p.number);
    if (!given.insert(p.id).second) {
      p.id = m_linkIds.Generate("S");
      m_notes.push_back("Numer odcinka " + p.number + " powtarza się: odcinek (" + p.start + " - " +
                        p.end + ") otrzymał w EPANET identyfikator " + p.id + ".");
    }
  }
  for (const ExportNode& n : m_nodes) {
    if (n.used) m_ids.Reserve(n.name);
  }
  for (const ExportNode& n : m_nodes) {
    if (n.used && (m_ids.Mapped(n.name) || !FitsAsId(n.name))) {
      m_notes.push_back("Węzeł " + n.name + " otrzymał w EPANET identyfikator " +
                        m_ids.IdOf(n.name) + " (nazwa zachowana w komentarzu).");
    }
  }
  return true;
}

// Carries what the EPANET columns have no place for: the terrain level of a source and a node name
// that differs from its id. A source at 120 named "Stacja 2" gives "T=120 N=Stacja 2" after the
// marker. The result is empty when there is nothing to keep.
std::string InpWriter::Comment(const ExportNode& node, bool withTerrain) {
  std::string fields;
  if (withTerrain) fields += "T=" + ShortestText(node.elevation);
  if (m_ids.IdOf(node.name) != node.name) {
    if (!fields.empty()) fields += ' ';
    fields += "N=" + node.name;
  }
  return fields.empty() ? std::string() : "\t;" + std::string(kCommentMarker) + fields;
}

// A pump as EPANET's three-point curve: the shut-off head and the heads of the fitted
// characteristic at the smallest and largest flow of its points, so that EPANET's fit of
// such a curve gives back the same parabola.
void InpWriter::PumpLines(const ExportPipe& p, const std::string& midId,
                          std::vector<std::string>& pumps, std::vector<std::string>& curves) {
  TPompa pump = *p.pump;
  FitCharacteristic(pump);
  const double factor = PumpFlowFactor(pump, m_doc.settings.Density) /
                        FlowFactorOf(m_unit.unit, m_doc.settings.Density);
  double qMin = 0.0, qMax = 0.0;
  for (int i = 0; i < pump.PointCount; ++i) {
    const double q = pump.Q[static_cast<std::size_t>(i)] * factor;
    qMin = i == 0 ? q : std::min(qMin, q);
    qMax = i == 0 ? q : std::max(qMax, q);
  }
  const std::string curveId = "C" + p.id;
  const std::string pumpId = m_linkIds.Generate("P" + p.id + "_");
  const double a = pump.CoefA;
  const double b = pump.CoefB / (factor * factor);
  std::vector<std::pair<double, double>> points;
  if (pump.PointCount >= 2 && qMax > qMin && b > 0.0 && a - b * qMax * qMax > 0.0) {
    points = {{0.0, a}, {qMin, a - b * qMin * qMin}, {qMax, a - b * qMax * qMax}};
  } else {
    // A constant head: EPANET would make a parabola of one point, so two points of a line
    // that falls by 1e-12 of the head over ten times the largest flow go instead.
    const double q = 10.0 * (qMax > 0.0 ? qMax : 1.0);
    points = {{0.0, a}, {q, a * (1.0 - 1e-12)}};
    m_notes.push_back("Pompa w odcinku " + p.number +
                      " ma stałą wysokość podnoszenia: w EPANET zapisano ją jako krzywą z dwóch "
                      "punktów o prawie równej wysokości.");
  }
  std::string name = pump.Name;
  std::replace(name.begin(), name.end(), ';', ',');
  pumps.push_back(pumpId + "\t" + m_ids.IdOf(p.start) + "\t" + midId + "\tHEAD " + curveId +
                  (name.empty() ? std::string() : "\t;" + name));
  curves.push_back(";PUMP: " + curveId);
  for (const auto& [q, h] : points)
    curves.push_back(curveId + "\t" + ShortestText(q) + "\t" + ShortestText(h));
}

// The roughness [mm] with which EPANET's Darcy-Weisbach friction (Swamee-Jain above Re 4000,
// g = 32.2 ft/s²) loses at the last calculated velocity what the calculation's
// Colebrook-White loses: the two formulas differ by up to a few per cent. Without a
// calculation, or below Re 4000, where EPANET interpolates, the roughness as it is.
double InpWriter::EpanetRoughness(const ExportPipe& p) {
  const NetworkSettings& s = m_doc.settings;
  const double d = p.diameter / 1000.0;
  const double re = p.velocity * d / (s.Viscosity / s.Density);
  if (p.pump != nullptr || !(re >= 4000.0) || !std::isfinite(re)) return p.roughness;
  const double eps = p.roughness / p.diameter;
  double lambda = 0.02;
  // Once a step gives back its own value every further one does: the hundred steps end there.
  for (int i = 0; i < 100; ++i) {
    const double x = -2.0 * std::log10(eps / 3.71 + 2.51 / (re * std::sqrt(lambda)));
    const double next = 1.0 / (x * x);
    if (next == lambda) break;
    lambda = next;
  }
  const double epanetLambda = lambda * (32.2 * 0.3048) / kGravity;
  const double e = 3.7 * (std::exp(-std::log(10.0) / (2.0 * std::sqrt(epanetLambda))) -
                          5.74 / std::pow(re, 0.9));
  if (!(e > 0.0) || !std::isfinite(e)) {
    ++m_unmatchedRoughness;
    return p.roughness;
  }
  ++m_matchedRoughness;
  return e * p.diameter;
}

std::vector<std::string> InpWriter::Lines() {
  const NetworkSettings& s = m_doc.settings;
  std::vector<std::string> junctions, reservoirs, pipes, pumps, curves, tags, coordinates;
  std::vector<ExportNode> midNodes;
  std::vector<std::string> midIds;
  for (const ExportPipe& p : m_pipes) {
    std::string from = m_ids.IdOf(p.start);
    if (p.pump != nullptr) {
      TPompa fitted = *p.pump;
      FitCharacteristic(fitted);
      if (fitted.PointCount == 0 || fitted.CoefA <= 0.0) {
        m_notes.push_back(
            "Pompa w odcinku " + p.number +
            (fitted.CoefA < 0.0 ? " jest reduktorem ciśnienia" : " nie ma wysokości podnoszenia") +
            ": EPANET nie ma jej odpowiednika, odcinek wyeksportowano bez pompy.");
      } else {
        const std::string mid = m_ids.Generate("P" + p.id + "_");
        ExportNode node = Node(p.start);
        node.demand = 0.0;
        node.source = false;
        midNodes.push_back(node);
        midIds.push_back(mid);
        PumpLines(p, mid, pumps, curves);
        from = mid;
      }
    }
    std::string comment = p.segmentName;
    std::replace(comment.begin(), comment.end(), ';', ',');
    // EPANET refuses a length or a roughness of 0: the smallest values that change no loss
    // the calculation sees go instead.
    double length = p.length, roughness = EpanetRoughness(p);
    if (!(length > 0.0)) {
      length = kMinimalLength;
      m_notes.push_back("Odcinek " + p.number + " ma długość 0: w EPANET zapisano " +
                        ShortestText(length) + " m, bo EPANET nie przyjmuje długości 0.");
    }
    if (!(roughness > 0.0)) {
      roughness = kMinimalRoughness;
      m_notes.push_back("Odcinek " + p.number + " ma chropowatość 0: w EPANET zapisano " +
                        ShortestText(roughness) + " mm, bo EPANET nie przyjmuje chropowatości 0.");
    }
    // A segment name that begins as our own comment does goes marked too, or reading the
    // file back would take it for TELVA's roughness and length.
    if (roughness != p.roughness || length != p.length || comment.rfind(kCommentMarker, 0) == 0) {
      // TELVA's own roughness and length travel in the comment, for reading the file back.
      comment = std::string(kCommentMarker) +
                (roughness != p.roughness ? "K=" + ShortestText(p.roughness) : std::string()) +
                (roughness != p.roughness && length != p.length ? " " : "") +
                (length != p.length ? "L=" + ShortestText(p.length) : std::string()) +
                (comment.empty() ? std::string() : " N=" + comment);
    }
    const std::string data = p.id + "\t" + from + "\t" + m_ids.IdOf(p.end) + "\t" +
                             ShortestText(length) + "\t" + ShortestText(p.diameter) + "\t" +
                             ShortestText(roughness) + "\t" + ShortestText(p.minorLoss) + "\tOpen";
    if (CutToBytes(comment, kMaxLineBytes - data.size() - 2)) {
      m_notes.push_back("Opis odcinka " + p.number +
                        " nie mieści się w wierszu pliku EPANET: zapisano jego początek.");
    }
    pipes.push_back(data + (comment.empty() ? std::string() : "\t;" + comment));
    // A name with blanks goes in quotes, which EPANET reads as one token.
    if (p.dn != "0" && !p.dn.empty() && p.dn.find_first_of("\";") == std::string::npos)
      tags.push_back("LINK\t" + p.id + "\t" + (FitsAsId(p.dn) ? p.dn : "\"" + p.dn + "\""));
  }
  for (const ExportNode& n : m_nodes) {
    if (!n.used) continue;
    const std::string& id = m_ids.IdOf(n.name);
    if (n.source) {
      reservoirs.push_back(id + "\t" + ShortestText(n.level) + "\t" + Comment(n, true));
    } else {
      junctions.push_back(id + "\t" + ShortestText(n.elevation) + "\t" + ShortestText(n.demand) +
                          "\t" + Comment(n, false));
    }
    coordinates.push_back(id + "\t" + ShortestText(n.x) + "\t" + ShortestText(n.y));
  }
  for (std::size_t i = 0; i < midNodes.size(); ++i) {
    junctions.push_back(midIds[i] + "\t" + ShortestText(midNodes[i].elevation) + "\t0");
    coordinates.push_back(midIds[i] + "\t" + ShortestText(midNodes[i].x) + "\t" +
                          ShortestText(midNodes[i].y));
  }

  if (m_matchedRoughness > 0) {
    m_notes.push_back(
        "Chropowatość " + IntText(static_cast<long long>(m_matchedRoughness)) +
        " odcinków zapisano tak, by wzór Swamee-Jaina w EPANET dawał przy przepływie z obliczeń "
        "tę samą stratę co wzór Colebrooka-White'a w TELVA (chropowatość TELVA w komentarzu"
        " odcinka)" +
        (m_unmatchedRoughness > 0 ? "; bez takiej chropowatości: " +
                                        IntText(static_cast<long long>(m_unmatchedRoughness))
                                  : std::string()) +
        ".");
  }
  // EPANET reads a ";" as the start of a comment and a line beginning with "[" as a section
  // heading, so the title carries them as "," and "(".
  std::vector<std::string> lines = {"[TITLE]"};
  bool titleChanged = false;
  for (const std::string* text : {&s.ObjectText, &s.CalcText}) {
    std::string t = *text;
    std::replace(t.begin(), t.end(), ';', ',');
    // Control characters are blanks to a reader (a NUL ends EPANET's line): spaces go instead.
    for (char& c : t) {
      if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) c = ' ';
    }
    const std::size_t first = t.find_first_not_of(" \t");
    if (first != std::string::npos && t[first] == '[') t[first] = '(';
    titleChanged = titleChanged || t != *text;
    if (CutToBytes(t, kMaxLineBytes))
      m_notes.push_back(
          "Wiersz tytułu sieci nie mieści się w wierszu pliku EPANET: zapisano "
          "jego początek.");
    if (!TrimSpaces(t).empty()) lines.push_back(t);
  }
  if (titleChanged) {
    m_notes.push_back(
        "W tytule sieci znaki „;” zapisano jako „,”, „[” na początku wiersza jako „(”, a znaki "
        "sterujące jako spacje: EPANET czyta je jako początek komentarza, nagłówek sekcji i "
        "koniec wiersza.");
  }
  auto section = [&lines](const char* heading, const char* columns,
                          const std::vector<std::string>& body) {
    lines.emplace_back();
    lines.emplace_back(heading);
    lines.emplace_back(columns);
    lines.insert(lines.end(), body.begin(), body.end());
  };
  section("[JUNCTIONS]", ";ID\tElev\tDemand", junctions);
  section("[RESERVOIRS]", ";ID\tHead", reservoirs);
  section("[PIPES]", ";ID\tNode1\tNode2\tLength\tDiameter\tRoughness\tMinorLoss\tStatus", pipes);
  section("[PUMPS]", ";ID\tNode1\tNode2\tParameters", pumps);
  section("[CURVES]", ";ID\tX-Value\tY-Value", curves);
  section("[TAGS]", ";Object\tID\tTag", tags);
  const double sg = s.Density / 1000.0;
  // Water is calculated in water's column, another liquid in its own: the import of our own
  // file takes water back as water.
  const std::string water = s.Fluid == FluidKind::Water
                                ? "\t;" + std::string(kCommentMarker) + std::string(kWaterMark) +
                                      ShortestText(s.Temperature)
                                : std::string();
  // EPANET reads a viscosity up to 1e-3 as kinematic [m²/s], above it as relative.
  const double kinematic = s.Viscosity / s.Density;
  const double relative = kinematic / kReferenceViscosity;
  const double viscosity = relative > 1e-3 ? relative : kinematic;
  std::vector<std::string> options = {"Units\t" + std::string(m_unit.name),
                                      "Headloss\tD-W",
                                      "Specific Gravity\t" + ShortestText(sg) + water,
                                      "Viscosity\t" + ShortestText(viscosity),
                                      "Trials\t200",
                                      "Accuracy\t0.00000001",
                                      "Demand Multiplier\t1"};
  if (s.Fluid != FluidKind::Water) {
    options.push_back(";TELVA: ciecz inna niż woda (gęstość " + ShortestText(s.Density) +
                      " kg/m3): EPANET podaje wysokości i ciśnienia w metrach słupa tej cieczy.");
  }
  section("[OPTIONS]", ";Option\tValue", options);
  section("[TIMES]", ";Option\tValue", {"Duration\t0"});
  section("[COORDINATES]", ";Node\tX-Coord\tY-Coord", coordinates);
  lines.emplace_back();
  lines.emplace_back("[END]");
  return lines;
}

}  // namespace

bool EpanetInpLines(const Document& doc, std::vector<std::string>& lines,
                    std::vector<std::string>& notes, std::string& refusal) {
  // Cleared first, so a refusal leaves no lines behind. The notes are only added to, and those
  // made before a refusal remain.
  lines.clear();
  InpWriter writer(doc, notes);
  if (!writer.Collect(refusal)) return false;
  lines = writer.Lines();
  return true;
}

bool WriteEpanetInp(const Document& doc, const std::string& path, std::vector<std::string>& notes,
                    std::string& error) {
  std::vector<std::string> lines;
  // A refusal returns here before the target path is touched, and its text takes the place of a
  // write error.
  if (!EpanetInpLines(doc, lines, notes, error)) return false;
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return WriteFileAtomically(path, bytes, error);
}

// The notes are dropped here; the export builds them again and shows them with its result.
bool PrepareEpanetExport(const Document& doc, Dialogs& dialogs) {
  std::vector<std::string> lines, notes;
  std::string refusal;
  if (EpanetInpLines(doc, lines, notes, refusal)) return true;
  dialogs.Information(refusal);
  return false;
}

bool ExportEpanetCommand(const Document& doc, const std::string& path, Dialogs& dialogs) {
  std::vector<std::string> notes;
  std::string error;
  if (!WriteEpanetInp(doc, path, notes, error)) {
    dialogs.Error(error);
    return false;
  }
  std::string text = "Sieć została zapisana w pliku " + path;
  // Keeps the message box to a readable size: the first notes are listed in full and the rest are
  // only counted, so three beyond the limit end the text with 3.
  const std::size_t shown = std::min(notes.size(), kEpanetReportShown);
  for (std::size_t i = 0; i < shown; ++i) text += "\r\n" + notes[i];
  if (notes.size() > shown) {
    text +=
        "\r\n... oraz dalsze uwagi: " + IntText(static_cast<long long>(notes.size() - shown)) + ".";
  }
  dialogs.Information(text);
  return true;
}

}  // namespace telva
