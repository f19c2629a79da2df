#include "reports/ResultsText.h"

#include "files/TextFile.h"
#include "hydraulics/Heads.h"
#include "hydraulics/LocalLosses.h"
#include "hydraulics/RunState.h"
#include "model/CellText.h"
#include "model/NumberText.h"
#include "model/Utf8.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <ctime>
#include <optional>
#include <string_view>

namespace telva {

namespace {

std::size_t At(int index) {
  assert(index >= 0);
  return static_cast<std::size_t>(index);
}

std::string Right(std::string_view text, std::size_t width) { return PadLeft(text, width); }

// A flow unit's text, "?" for a code that names none (a pump read with a foreign unit).
std::string UnitName(int unit) {
  if (unit < 1 || unit > kFlowUnitCount) return "?";
  return FlowUnitOf(unit).name;
}

std::string BracketUnit(int unit) { return "[" + UnitName(unit) + "]"; }

// Where a segment of the network table sits in the structure.
struct SegmentPlace {
  int segment = kNone;
  int startNode = kNone;
};

// Segments by number (1..9999), searched depth first from each root in RootList order; the
// first one met wins. Built once, so that finding the segment of a row costs nothing.
std::vector<SegmentPlace> SegmentsByNumber(const NetworkStructure& net) {
  std::vector<SegmentPlace> byNumber(At(kMaxSegmentNumber) + 1);
  for (int root : net.roots) {
    const int sourceNode = net.segments[At(root)].EndNode;
    if (sourceNode == kNone) continue;
    net.ForEachSegmentBelow(sourceNode, [&](int s, int startNode) {
      const NetSegment& seg = net.segments[At(s)];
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
  if (param2 > 3.0 || param2 == 2.0) return 2;
  return 3;
}

std::string ElbowValues(const TMOpor& r) {
  return FormatField(r.Param1, 5, 1) + "  alfa=" + FormatField(r.Param2, 3, 0) +
         "  sztuk=" + FormatIntField(r.Count, 3);
}

// One line of the local-loss block; empty for a kind the report does not know.
std::string LocalLossLine(const TMOpor& r, int networkUnit) {
  const std::string p1 = FormatField(r.Param1, 6, 1);
  std::string text;
  const char* ending = "  z=";
  switch (r.Kind) {
    case 1: {
      static constexpr std::array<const char*, 3> kPatterns = {"przelot główny", "odgałęzienie",
                                                               "symetryczny"};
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
      text = "Konfuzor na początku odcinka, D[mm]=" + p1 + "  L[mm]=" + FormatField(r.Param2, 6, 1);
      ending = " z=";
      break;
    case 33:
      text = "Konfuzor na końcu odcinka, d[mm]=" + p1 + "  L[mm]=" + FormatField(r.Param2, 6, 1);
      ending = " z=";
      break;
    case 4: text = "Zwężenie nagłe na początku odcinka, D[mm]=" + p1; break;
    case 5:
      text = "Dyfuzor na końcu odcinka, D[mm]=" + p1 + "  alfa=" + FormatField(r.Param2, 6, 1);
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
    case 10: text = "Kolano gięte,  R/d=" + ElbowValues(r); break;
    case 11:
    case 12: text = "Kolano 3-segm. R/d=" + ElbowValues(r); break;
    case 13:
    case 14: text = "Kolano 2 lub 1-segm. R/d=" + ElbowValues(r); break;
    case 15:
      text = "Zasuwa całkowicie lub częściowo otwarta, H/d=" + FormatField(r.Param1, 4, 2) +
             "  szt=" + FormatIntField(r.Count, 3);
      break;
    case 16:
      text = "Zawór grzybkowy całkowicie otwarty, sztuk=" + FormatIntField(r.Count, 3);
      break;
    case 22: text = "Trójnik zaślepiony, sztuk=" + FormatIntField(r.Count, 3); break;
    // The free coefficient's description carries its own "z=" before the common ending.
    case 20: text = "INNY  z="; break;
    case 21: {
      const DeviceUnitTexts units = DeviceUnitLabels(r.Count, networkUnit);
      return "URZĄDZENIE, DeltaP " + units.pressure + "=" + FormatField(r.Param1, 8, 3) +
             "  przy strumieniu " + units.flow + " =" + FormatField(r.Param2, 8, 3);
    }
    default: return {};
  }
  return text + ending + FormatField(r.Zeta, 8, 4);
}

void AppendTree(std::vector<std::string>& lines, const std::vector<TPrzylacze>& items, int level) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TPrzylacze& entry = items[i];
    lines.push_back(Right(IntText(static_cast<long long>(i) + 1), At(5 * level)) + " " +
                    entry.Name + "  " + FormatGeneral(entry.Flow, 8) + " *" +
                    FormatGeneral(entry.Multiplier, 8));
    AppendTree(lines, entry.Children, level + 1);
  }
}

std::string Line39() { return std::string(39, '-'); }

class ReportBuilder {
public:
  ReportBuilder(const Document& doc, const ResultsTextOptions& options)
      : m_doc(doc), m_net(doc.network), m_settings(doc.settings), m_options(options) {}

  std::vector<std::string> Build();

private:
  void Header();
  void Legend();
  void Fluid();
  void Messages();
  void Sources();
  void TableHeading();
  void Segments();
  void SegmentRow(int row, const SegmentPlace& place);
  void LocalLossBlock(int row, const NetSegment& seg);
  void PumpBlock(int row, const NetSegment& seg);
  void ConnectionBlocks(int row, const NetSegment& seg, const NetNode& end);

  const Document& m_doc;
  const NetworkStructure& m_net;
  const NetworkSettings& m_settings;
  const ResultsTextOptions& m_options;
  std::vector<std::string> m_lines;
};

std::vector<std::string> ReportBuilder::Build() {
  Header();
  if (m_options.legend) Legend();
  Fluid();
  Messages();
  Sources();
  m_lines.push_back("Suma rozbiorów =" + FormatField(m_doc.analysis.TotalDemand, 5, 1) + " " +
                    UnitName(m_settings.FlowUnit));
  m_lines.emplace_back();
  m_lines.emplace_back();
  m_lines.push_back("D A N E  i  W Y N I K I  dla odcinków i węzłów końcowych \"Konc\"");
  TableHeading();
  Segments();
  return std::move(m_lines);
}

void ReportBuilder::Header() {
  std::string line = m_settings.CombinedText;
  if (m_doc.CurrentVariant == 2 || m_doc.CurrentVariant == 3)
    line += " / " + IntText(m_doc.CurrentVariant);
  m_lines.push_back(line + Right(ReportDateText(m_options.date), 40));
  m_lines.emplace_back();
}

void ReportBuilder::Legend() {
  static constexpr std::array<std::array<const char*, 2>, 18> kLegend = {{
      {"Odc", " - numer odcinka"},
      {"Pocz", " - nazwa węzła początkowego odcinka"},
      {"Konc", " - nazwa węzła końcowego odcinka"},
      {"Dn", " - średnica nominalna"},
      {"Dw", " - średnica wewnętrzna"},
      {"L", " - długość odcinka"},
      {"Suma Z", " - suma współczynnikow strat oporów miejscowych w odcinku"},
      {"Chrop", " - chropowatość wewnętrznej ściany rury"},
      {"Ro i Rw", " - rozbiory wody odpowiednio: rozłożony na odcinku i skupiony w węźle końcowym"},
      {"T", " - poziom terenu w węźle końcowym względem przyjętego zera"},
      {"X i Y", " - współrzędne węzła końcowego na schemacie sieci"},
      {"G", " - strumień w odcinku (minus oznacza odwrotny kierunek)"},
      {"v", " - prędkość liniowa w odcinku"},
      {"i", " - jednostkowa strata ciśnienia [m H2O/1000m]"},
      {"Delta", " - strata ciśnienia w odcinku [m H2O]"},
      {"H(Konc)", " - rzędna ciśnienia w węźle końcowym odcinka względem przyjętego zera"},
      {"H-T", " - ciśnienie nad terenem w węźle końcowym odcinka [m H2O]"},
      {"Hpmp", " - ciśnienie wytwarzane przez pompę (wysokość podnoszenia)[m H2O]"},
  }};
  m_lines.push_back("Objaśnienie skrótów:");
  for (const auto& [abbreviation, meaning] : kLegend)
    m_lines.push_back(Right(abbreviation, 10) + meaning);
  m_lines.push_back(std::string(13, ' ') + "odpowiadające punktowi pracy na charakterystyce");
  m_lines.emplace_back();
}

void ReportBuilder::Fluid() {
  const char* word = m_settings.Fluid == FluidKind::Water ? " wody =" : " cieczy =";
  m_lines.push_back(std::string("Gęstość") + word + FormatFixed(m_settings.Density, 5, 1) +
                    " [kg/m^3]");
  m_lines.push_back(std::string("Lepkość") + word + FormatExponent(m_settings.Viscosity, 3, 1) +
                    " [Pa*s]");
  m_lines.emplace_back();
}

void ReportBuilder::Messages() {
  static constexpr std::string_view kNegativePressure = "Wystąpiło ujemne ciśnienie";
  if (!m_doc.resultsReport.empty()) {
    m_lines.push_back("Uwaga!");
    bool negativeShown = false;
    for (const std::string& message : m_doc.resultsReport) {
      if (message == kNegativePressure) {
        if (negativeShown) continue;
        negativeShown = true;
      }
      m_lines.push_back(message);
    }
    m_lines.emplace_back();
  }
  m_lines.emplace_back();
}

void ReportBuilder::Sources() {
  m_lines.push_back("D A N E  dla węzłów początkowych \"Pocz\"");
  m_lines.push_back(Right("Odc", 4) + Right("Pocz", 5) + Right("Rzędna_lustra", 14) +
                    Right("Rzędna_terenu", 14) + Right("X", 8) + Right("Y", 8));
  for (int root : m_net.roots) {
    const int sourceNode = m_net.segments[At(root)].EndNode;
    if (sourceNode == kNone) continue;
    const NetNode& source = m_net.nodes[At(sourceNode)];
    // A source without outgoing segments is a leaf whose FirstChild is its own root segment.
    std::string number;
    if (source.FirstChild != kNone && !m_net.segments[At(source.FirstChild)].IsRoot())
      number = IntText(m_net.segments[At(source.FirstChild)].Number);
    m_lines.push_back(Right(number, 4) + Right(source.Name, 5) +
                      FormatField(source.SourceLevel, 11, 1) + FormatField(source.Terrain, 14, 1) +
                      FormatIntField(source.X, 11) + FormatIntField(source.Y, 8));
  }
  m_lines.emplace_back();
  m_lines.emplace_back();
  m_lines.emplace_back();
}

void ReportBuilder::TableHeading() {
  m_lines.push_back(std::string(130, '-'));
  m_lines.push_back(Right("Odc", 4) + Right("Pocz", m_options.names ? 20 : 5) + " -" +
                    Right("Konc", 4) + Right("Dn", 5) + Right("Dw", 7) + Right("L[m]", 8) +
                    Right("Suma Z", 7) + Right("Chrop", 6) + Right("Ro", 8) + Right("Rw", 8) +
                    Right("T", 7) + Right("X", 6) + Right("Y", 6) + Right("G", 8) + Right("v", 7) +
                    Right("i", 6) + Right("Delta", 8) + Right("H(konc)", 8) + Right("H-T", 5) +
                    Right("Hpmp", 7));
}

void ReportBuilder::Segments() {
  const std::vector<SegmentPlace> byNumber = SegmentsByNumber(m_net);
  const TextGrid& grid = m_doc.grid;
  int written = 0;
  for (int row = 1; row < grid.RowCount(); ++row) {
    if (SegmentIsWithdrawn(grid, row)) continue;
    const std::int32_t number = CellInt(grid.Text(row, Grid::Number), 0);
    if (number < 1 || number > kMaxSegmentNumber) continue;
    const SegmentPlace place = byNumber[At(number)];
    if (place.segment == kNone) continue;
    SegmentRow(row, place);
    ++written;
    if (written % 50 == 0) {
      TableHeading();
    } else if (written % 5 == 0) {
      m_lines.emplace_back();
    }
    const NetSegment& seg = m_net.segments[At(place.segment)];
    if (m_options.localLosses) LocalLossBlock(row, seg);
    if (m_options.pumps) PumpBlock(row, seg);
    if (m_options.connections) ConnectionBlocks(row, seg, m_net.nodes[At(seg.EndNode)]);
  }
}

void ReportBuilder::SegmentRow(int row, const SegmentPlace& place) {
  const NetSegment& seg = m_net.segments[At(place.segment)];
  const NetNode& start = m_net.nodes[At(place.startNode)];
  const NetNode& end = m_net.nodes[At(seg.EndNode)];
  const double multiplier = m_settings.DemandMultiplier;
  const double q = seg.Flow;

  const SegmentHeadTerms terms = HeadTermsOf(m_net, seg, m_settings);
  const double delta = terms.delta;
  const double pumpHead = terms.pumpHead;

  std::string line;
  line.reserve(192);
  const auto field = [&line](double value, int width, int decimals) {
    line += FormatField(value, width, decimals);
  };
  line += FormatIntField(seg.Number, 4);
  if (m_options.names) line += Right(TrimSpaces(m_doc.grid.Text(row, Grid::SegmentName)), 20);
  line += Right(start.Name, 5);
  line += " -";
  line += Right(end.Name, 4);
  line += Right(seg.DnName, 5);
  field(seg.InsideDiameter, 7, 1);
  field(seg.Length, 8, 1);
  if (m_settings.LossLengthPercent != 0.0) {
    line += '+';
    field(m_settings.LossLengthPercent, 7, 0);
  }
  field(seg.LocalLossSum, 6, 1);
  field(seg.Roughness, 7, 1);
  field(seg.SegmentDemand, 8, 2);
  if (multiplier != 1.0) {
    line += '*';
    field(multiplier, 8, 1);
  }
  field(end.NodeDemand, 8, 2);
  if (multiplier != 1.0 && m_doc.MultiplyNodeDemands) {
    line += '*';
    field(multiplier, 8, 1);
  }
  field(end.Terrain, 7, 1);
  line += FormatIntField(end.X, 6);
  line += FormatIntField(end.Y, 6);
  field(q, 8, 2);
  field(seg.Velocity, 7, 2);
  field(seg.UnitLoss, 6, 2);
  field(delta, 6, 2);
  field(end.SourceLevel, 7, 1);
  field(end.SourceLevel - end.Terrain, 7, 1);
  if (terms.hasPump) field(pumpHead, 7, 1);
  m_lines.push_back(std::move(line));
}

void ReportBuilder::LocalLossBlock(int row, const NetSegment& seg) {
  const TMOporList* losses = m_doc.grid.Record<TMOporList>(row, Grid::LocalLosses);
  if (losses == nullptr) return;
  const auto present = [](const TMOpor& r) { return r.Count > 0; };
  if (std::none_of(losses->Items.begin(), losses->Items.end(), present)) return;
  m_lines.push_back("Opory miejscowe w odcinku " + IntText(seg.Number) + " :");
  for (const TMOpor& record : losses->Items) {
    if (!present(record)) continue;
    std::string line = LocalLossLine(record, m_settings.FlowUnit);
    if (!line.empty()) m_lines.push_back(std::move(line));
  }
  m_lines.push_back(Line39());
}

void ReportBuilder::PumpBlock(int row, const NetSegment& seg) {
  const TPompaList* list = m_doc.grid.Record<TPompaList>(row, Grid::Pump);
  if (list == nullptr) return;
  const TPompa* pump = PumpForVariant(*list, m_doc.CurrentVariant);
  if (pump == nullptr) return;
  m_lines.push_back("Pompa w odcinku " + IntText(seg.Number) + ":");
  if (!pump->Name.empty() && pump->Name != "jest") m_lines.push_back(pump->Name);
  const int points = std::clamp(pump->PointCount, 0, kPumpPointCapacity);
  for (int i = 0; i < points; ++i) {
    const double q = pump->Q[At(i)];
    const double h = pump->H[At(i)];
    if (i == 0) {
      m_lines.push_back(Right("G" + BracketUnit(pump->FlowUnit) + "=", 10) + FormatField(q, 8, 4) +
                        Right("H[m]=", 10) + FormatField(h, 8, 2));
    } else {
      m_lines.push_back(FormatField(q, 18, 4) + FormatField(h, 18, 2));
    }
  }
  m_lines.push_back(Line39());
}

void ReportBuilder::ConnectionBlocks(int row, const NetSegment& seg, const NetNode& end) {
  const TPrzylaczeList* segmentTree = m_doc.grid.Record<TPrzylaczeList>(row, Grid::SegmentDemand);
  if (segmentTree != nullptr && !segmentTree->Items.empty()) {
    m_lines.push_back("Przyłącza odcinka " + IntText(seg.Number) + ":");
    AppendTree(m_lines, segmentTree->Items, 1);
  }
  const TPrzylaczeList* nodeTree = m_doc.grid.Record<TPrzylaczeList>(row, Grid::NodeDemand);
  if (nodeTree != nullptr && !nodeTree->Items.empty()) {
    m_lines.push_back("Przyłącza węzła " + end.Name + ":");
    AppendTree(m_lines, nodeTree->Items, 1);
  }
}

}  // namespace

std::vector<std::string> ResultsTextLines(const Document& doc, const ResultsTextOptions& options) {
  return ReportBuilder(doc, options).Build();
}

bool WriteResultsText(const Document& doc, const ResultsTextOptions& options,
                      const std::string& path, std::string& error) {
  return WriteTextLines(path, ResultsTextLines(doc, options), error);
}

bool ExportResultsText(const Document& doc, const ResultsTextOptions& options,
                       const std::string& path, Dialogs& dialogs) {
  std::string error;
  if (!WriteResultsText(doc, options, path, error)) {
    dialogs.Error(kResultsTextWriteError);
    return false;
  }
  dialogs.Information(kResultsTextSaved + path);
  return true;
}

std::string ReportDateText(std::chrono::year_month_day date) {
  const auto twoDigits = [](unsigned value) {
    std::string text = IntText(value);
    return text.size() < 2 ? "0" + text : text;
  };
  return twoDigits(static_cast<unsigned>(date.day())) + "." +
         twoDigits(static_cast<unsigned>(date.month())) + "." +
         IntText(static_cast<int>(date.year()));
}

std::chrono::year_month_day CurrentLocalDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                     std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                     std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

}  // namespace telva
