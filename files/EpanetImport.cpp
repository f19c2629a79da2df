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

// Sizes of one quantity in the file's units, as factors to TELVA's.
struct ImportUnits {
  int flowUnit = 6;          // TELVA's flow unit of the imported network
  double flow = 1.0;         // file's flow -> flowUnit
  double length = 1.0;       // -> m (lengths, elevations, heads)
  double diameter = 1.0;     // -> mm
  double dwRoughness = 1.0;  // D-W roughness -> mm
  bool known = true;
};

ImportUnits ImportUnitsOf(const std::string& name) {
  ImportUnits u;
  constexpr double kFoot = 0.3048;
  constexpr double kGallonLitres = 3.785411784;
  const std::string n = Upper(name);
  if (n == "LPS") {
    u.flowUnit = 6;
  } else if (n == "CMH") {
    u.flowUnit = 5;
  } else if (n == "CMS") {
    u.flowUnit = 7;
  } else if (n == "LPM") {
    u.flowUnit = 8;
  } else if (n == "MLD") {
    u.flowUnit = 5;
    u.flow = 1.0e6 / 1000.0 / 24.0;
  } else if (n == "CMD") {
    u.flowUnit = 5;
    u.flow = 1.0 / 24.0;
  } else {
    // US units: flows to l/s, feet and inches to metres and millimetres.
    u.flowUnit = 6;
    u.length = kFoot;
    u.diameter = 25.4;
    u.dwRoughness = kFoot;  // millifeet -> mm
    if (n == "GPM") {
      u.flow = kGallonLitres / 60.0;
    } else if (n == "CFS") {
      u.flow = kFoot * kFoot * kFoot * 1000.0;
    } else if (n == "MGD") {
      u.flow = 1.0e6 * kGallonLitres / 86400.0;
    } else if (n == "IMGD") {
      u.flow = 1.0e6 * 4.54609 / 86400.0;
    } else if (n == "AFD") {
      u.flow = 43560.0 * kFoot * kFoot * kFoot * 1000.0 / 86400.0;
    } else {
      u = ImportUnits{};
      u.known = false;
    }
  }
  return u;
}

struct InpLine {
  std::size_t number = 0;  // 1-based line of the file
  std::vector<std::string> fields;
  std::string comment;  // after ';', trimmed
  std::string text;     // the line as read, for the report
};

struct Junction {
  std::size_t line = 0;
  double elevation = 0.0;
  double demand = 0.0;
  std::string pattern;
  std::string comment;
};

struct Reservoir {
  std::size_t line = 0;
  double head = 0.0;
  std::optional<double> terrain;
  std::string comment;
  bool tank = false;
};

struct Link {
  std::size_t line = 0;
  std::string id;
  std::string node1, node2;  // upper-case keys
  double length = 0.0, diameter = 0.0, roughness = 0.0, minorLoss = 0.0;
  bool closed = false;
  std::string comment;
  // Pumps
  bool pump = false;
  std::string curve;  // head curve (a pipe that took over a pump has one too)
  std::string pumpName;
  std::size_t pumpLine = 0;
  bool merged = false;  // a pump taken over by its pipe
};

struct DemandEntry {
  double base = 0.0;
  std::string pattern;
};

// A line of the file as a report line shows it: tabs as spaces, without the blanks around.
std::string Shown(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '\t', ' ');
  return TrimSpaces(out);
}

// The text of the input: UTF-8 as it is (without a byte-order mark), else Windows-1250.
bool ValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t n = c < 0x80           ? 1
                    : (c >> 5) == 0x6  ? 2
                    : (c >> 4) == 0xE  ? 3
                    : (c >> 3) == 0x1E ? 4
                                       : 0;
    if (n == 0 || (n == 2 && c < 0xC2) || i + n > text.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    if (n == 3) {
      const auto c1 = static_cast<unsigned char>(text[i + 1]);
      if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0)) return false;
    }
    if (n == 4) {
      const auto c1 = static_cast<unsigned char>(text[i + 1]);
      if (c > 0xF4 || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90)) return false;
    }
    i += n;
  }
  return true;
}

InpLine SplitInpLine(std::string_view raw, std::size_t number) {
  InpLine line;
  line.number = number;
  line.text = std::string(raw);
  std::string_view data = raw;
  const std::size_t semicolon = raw.find(';');
  if (semicolon != std::string_view::npos) {
    data = raw.substr(0, semicolon);
    std::string comment(raw.substr(semicolon + 1));
    std::replace(comment.begin(), comment.end(), '\t', ' ');
    while (!comment.empty() && IsBlank(comment.back())) comment.pop_back();
    line.comment = TrimSpaces(comment);
  }
  std::size_t i = 0;
  while (i < data.size()) {
    while (i < data.size() && IsBlank(data[i])) ++i;
    if (i >= data.size()) break;
    std::size_t j = i;
    if (data[i] == '"') {
      // A quoted id holds blanks.
      const std::size_t close = data.find('"', i + 1);
      j = close == std::string_view::npos ? data.size() : close + 1;
      line.fields.emplace_back(
          data.substr(i + 1, (close == std::string_view::npos ? j : close) - i - 1));
    } else {
      while (j < data.size() && !IsBlank(data[j])) ++j;
      line.fields.emplace_back(data.substr(i, j - i));
    }
    i = j;
  }
  return line;
}

// A number of the file: the strict grammar of the program.
bool Number(const std::string& text, double& value) {
  double v = 0.0;
  if (!StrToReal(text, v) || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// What a comment of our own export holds: "TELVA T=<terrain> N=<name>".
struct MarkedComment {
  std::optional<double> terrain;
  std::string name;
};

MarkedComment ReadMarkedComment(const std::string& comment) {
  MarkedComment m;
  if (comment.rfind(kCommentMarker, 0) != 0) return m;
  std::string_view rest = std::string_view(comment).substr(kCommentMarker.size());
  while (!rest.empty()) {
    if (rest.rfind("N=", 0) == 0) {
      m.name = TrimSpaces(rest.substr(2));
      break;
    }
    const std::size_t space = rest.find(' ');
    const std::string_view field = rest.substr(0, space);
    double t = 0.0;
    if (field.rfind("T=", 0) == 0 && Number(std::string(field.substr(2)), t)) m.terrain = t;
    if (space == std::string_view::npos) break;
    rest = rest.substr(space + 1);
  }
  return m;
}

// Equivalent Darcy-Weisbach roughness [mm] of a pipe of inside diameter d [mm] whose loss
// at kEquivalenceVelocity is the one the other formula gives (Colebrook-White, with the
// calculation's 3.71, solved for
// the roughness; 0 when even a smooth pipe loses more).
double EquivalentRoughness(bool hazenWilliams, double coefficient, double d, double nu) {
  const double dm = d / 1000.0;
  const double v = kEquivalenceVelocity;
  const double q = v * std::numbers::pi * dm * dm / 4.0;
  double slope = 0.0;  // [m/m]
  if (hazenWilliams) {
    slope = 10.667 * std::pow(q, 1.852) / (std::pow(coefficient, 1.852) * std::pow(dm, 4.871));
  } else {
    slope = 10.294 * coefficient * coefficient * q * q / std::pow(dm, 16.0 / 3.0);
  }
  const double lambda = slope * dm * 2.0 * kGravity / (v * v);
  const double re = v * dm / nu;
  if (!(lambda > 0.0) || !std::isfinite(lambda)) return 0.0;
  const double root = std::sqrt(lambda);
  const double k = 3.71 * dm * (std::pow(10.0, -1.0 / (2.0 * root)) - 2.51 / (re * root));
  return k > 0.0 && std::isfinite(k) ? k * 1000.0 : 0.0;
}

// A number as a cell shows it: 15 significant digits, so that what a conversion adds below
// them ("3.4000000000000004") does not show.
std::string CellNumber(double value) { return FormatGeneral(value, 15); }

// Where a node of the imported network stands.
struct NodeData {
  std::string name;  // TELVA's
  bool source = false;
  double level = 0.0;
  double terrain = 0.0;
  double demand = 0.0;
  double x = 0.0;
  double y = 0.0;
};

// A segment of the imported network.
struct RowData {
  const Link* link;
  std::string start, end;  // node keys
  double diameter = 0.0;   // [mm]
  double length = 0.0;     // [m]
  double roughness = 0.0;  // [mm]
};

class InpReader {
public:
  explicit InpReader(std::vector<std::string>& report) : m_report(report) {}
  void Read(const std::vector<std::string>& lines);
  bool Build(Document& doc);

private:
  void Line(const std::string& section, const InpLine& line);
  void NotTaken(const InpLine& line, const std::string& section) {
    m_report.push_back("Wiersz " + IntText(static_cast<long long>(line.number)) +
                       ": nie przejęto z sekcji " + section + ": " + Shown(line.text));
  }
  void Malformed(const InpLine& line, const std::string& section) {
    m_report.push_back("Wiersz " + IntText(static_cast<long long>(line.number)) +
                       ": błędny wiersz sekcji " + section + ": " + Shown(line.text));
  }
  void Note(std::size_t line, const std::string& text) {
    m_report.push_back("Wiersz " + IntText(static_cast<long long>(line)) + ": " + text);
  }
  bool NewNode(const std::string& key, const InpLine& line, const std::string& section);
  void ReadOption(const InpLine& line);
  double PatternAtStart(const std::string& pattern, std::size_t line);
  void MergePumps();
  // The stages of Build, in their order.
  void ReadStatuses();
  void SetFluid();
  void BuildNodes();
  bool BuildRows();
  void NumberRows();
  void TurnRowsForDemands();
  void NameDiameters();
  TextGrid FillGrid();

  std::vector<std::string>& m_report;
  std::vector<std::string> m_title;
  std::map<std::string, Junction> m_junctions;  // by upper-case id
  std::map<std::string, Reservoir> m_reservoirs;
  std::vector<std::string> m_nodeOrder;                   // upper-case ids in file order
  std::unordered_map<std::string, std::string> m_nodeId;  // upper-case -> as written
  std::vector<Link> m_links;
  std::unordered_map<std::string, std::size_t> m_linkIndex;
  std::map<std::string, std::vector<std::pair<double, double>>> m_curves;
  std::map<std::string, std::size_t> m_curveLine;
  std::map<std::string, std::vector<double>> m_patterns;
  std::map<std::string, std::vector<DemandEntry>> m_demands;
  std::map<std::string, std::pair<double, double>> m_coordinates;
  std::map<std::string, std::string> m_linkTags;
  std::vector<InpLine> m_statusLines;
  std::set<std::string> m_reportedPatterns;
  ImportUnits m_units;
  std::string m_unitName = "GPM";  // EPANET's default
  std::string m_headloss = "H-W";  // EPANET's default
  std::optional<double> m_specificGravity;
  std::optional<double> m_viscosity;
  std::optional<double> m_waterTemperature;  // [°C], of water exported by TELVA
  std::string m_defaultPattern;
  double m_demandMultiplier = 1.0;
  // What Build makes of them.
  std::set<std::string> m_closed;  // pipes closed by [STATUS]
  NetworkSettings m_settings;
  std::unordered_map<std::string, NodeData> m_built;  // by upper-case id
  std::vector<std::string> m_sourceOrder;
  std::vector<RowData> m_rows;
  std::vector<int> m_numbers;  // segment number of each row
  std::map<double, std::string> m_diameterNames;
};

void InpReader::Read(const std::vector<std::string>& lines) {
  std::string section;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const InpLine line = SplitInpLine(lines[i], i + 1);
    if (line.fields.empty()) continue;
    const std::string& first = line.fields.front();
    if (first.front() == '[') {
      section = Upper(first);
      if (section == "[END]") break;
      static const std::set<std::string> known = {
          "[TITLE]",     "[JUNCTIONS]", "[RESERVOIRS]", "[TANKS]",    "[PIPES]",    "[PUMPS]",
          "[VALVES]",    "[TAGS]",      "[DEMANDS]",    "[STATUS]",   "[PATTERNS]", "[CURVES]",
          "[CONTROLS]",  "[RULES]",     "[ENERGY]",     "[EMITTERS]", "[QUALITY]",  "[SOURCES]",
          "[REACTIONS]", "[MIXING]",    "[TIMES]",      "[REPORT]",   "[OPTIONS]",  "[COORDINATES]",
          "[VERTICES]",  "[LABELS]",    "[BACKDROP]",   "[LEAKAGE]"};
      if (known.count(section) == 0) {
        Note(line.number, "nieznana sekcja " + first + ": jej wiersze nie zostały przejęte.");
      }
      continue;
    }
    if (section.empty()) {
      Malformed(line, "(przed pierwszą sekcją)");
      continue;
    }
    Line(section, line);
  }
  // Units and curves are used only when the network is built: the file may give them last.
  if (!m_units.known) {
    m_report.push_back("Nieznana jednostka strumienia " + m_unitName + ": przyjęto l/s.");
  }
  if (m_units.flowUnit == 6 && Upper(m_unitName) != "LPS" && m_units.known) {
    m_report.push_back("Jednostki pliku (" + Upper(m_unitName) + ") przeliczono na l/s, m i mm.");
  }
}

bool InpReader::NewNode(const std::string& key, const InpLine& line, const std::string& section) {
  if (m_nodeId.count(key) != 0) {
    Note(line.number, "węzeł " + line.fields[0] + " został już opisany: wiersz sekcji " + section +
                          " pominięty.");
    return false;
  }
  m_nodeId[key] = line.fields[0];
  m_nodeOrder.push_back(key);
  return true;
}

void InpReader::ReadOption(const InpLine& line) {
  const std::string key = Upper(line.fields[0]);
  const std::vector<std::string>& f = line.fields;
  auto value = [&f](std::size_t at, double& v) { return f.size() > at && Number(f[at], v); };
  double v = 0.0;
  if (key == "UNITS" && f.size() >= 2) {
    m_unitName = f[1];
    m_units = ImportUnitsOf(f[1]);
  } else if (key == "HEADLOSS" && f.size() >= 2) {
    m_headloss = Upper(f[1]);
    if (m_headloss != "H-W" && m_headloss != "D-W" && m_headloss != "C-M")
      Malformed(line, "[OPTIONS]");
  } else if (key == "SPECIFIC" && f.size() >= 3 && Upper(f[1]) == "GRAVITY" && value(2, v) &&
             v > 0.0) {
    m_specificGravity = v;
    // Our own export of water names its temperature: the network is water again, calculated
    // in water's column as before the export.
    const std::string mark = std::string(kCommentMarker) + std::string(kWaterMark);
    double t = 0.0;
    if (line.comment.rfind(mark, 0) == 0 && Number(TrimSpaces(line.comment.substr(mark.size())), t))
      m_waterTemperature = t;
  } else if (key == "VISCOSITY" && value(1, v) && v > 0.0) {
    m_viscosity = v;
  } else if (key == "PATTERN" && f.size() >= 2) {
    m_defaultPattern = Upper(f[1]);
  } else if (key == "DEMAND" && f.size() >= 3 && Upper(f[1]) == "MULTIPLIER" && value(2, v)) {
    m_demandMultiplier = v;
  } else if (key == "UNITS" || key == "HEADLOSS" || key == "SPECIFIC" || key == "VISCOSITY" ||
             key == "PATTERN" ||
             (key == "DEMAND" && f.size() >= 2 && Upper(f[1]) == "MULTIPLIER")) {
    Malformed(line, "[OPTIONS]");
  } else {
    // EPANET's solver settings too: TELVA's solver has tolerances of its own.
    NotTaken(line, "[OPTIONS]");
  }
}

void InpReader::Line(const std::string& section, const InpLine& line) {
  const std::vector<std::string>& f = line.fields;
  auto number = [&f](std::size_t at, double& v) { return f.size() > at && Number(f[at], v); };
  if (section == "[TITLE]") {
    m_title.push_back(TrimSpaces(line.text.substr(0, line.text.find(';'))));
  } else if (section == "[JUNCTIONS]") {
    Junction j;
    j.line = line.number;
    j.comment = line.comment;
    if (f.size() < 2 || !number(1, j.elevation) || (f.size() > 2 && !number(2, j.demand))) {
      Malformed(line, section);
      return;
    }
    if (f.size() > 3) j.pattern = Upper(f[3]);
    if (!NewNode(Upper(f[0]), line, section)) return;
    m_junctions[Upper(f[0])] = j;
  } else if (section == "[RESERVOIRS]") {
    Reservoir r;
    r.line = line.number;
    r.comment = line.comment;
    if (f.size() < 2 || !number(1, r.head)) {
      Malformed(line, section);
      return;
    }
    if (!NewNode(Upper(f[0]), line, section)) return;
    if (f.size() > 2)
      Note(line.number,
           "wzorzec poziomu zbiornika " + f[0] + " nie został przejęty: przyjęto stały poziom.");
    m_reservoirs[Upper(f[0])] = r;
  } else if (section == "[TANKS]") {
    Reservoir r;
    r.line = line.number;
    r.comment = line.comment;
    r.tank = true;
    double elevation = 0.0, level = 0.0;
    if (f.size() < 3 || !number(1, elevation) || !number(2, level)) {
      Malformed(line, section);
      return;
    }
    if (!NewNode(Upper(f[0]), line, section)) return;
    r.head = elevation + level;
    r.terrain = elevation;
    Note(line.number, "zbiornik " + f[0] +
                          " przyjęto jako źródło o stałym poziomie (poziom początkowy); jego "
                          "pojemność i poziomy graniczne nie zostały przejęte.");
    m_reservoirs[Upper(f[0])] = r;
  } else if (section == "[PIPES]") {
    Link l;
    l.line = line.number;
    l.comment = line.comment;
    if (f.size() < 6 || !number(3, l.length) || !number(4, l.diameter) || !number(5, l.roughness) ||
        (f.size() > 6 && !number(6, l.minorLoss)) || l.length < 0.0 || !(l.diameter > 0.0) ||
        l.roughness < 0.0 || l.minorLoss < 0.0) {
      Malformed(line, section);
      return;
    }
    l.id = f[0];
    l.node1 = Upper(f[1]);
    l.node2 = Upper(f[2]);
    if (f.size() > 7) {
      const std::string status = Upper(f[7]);
      if (status == "CLOSED") {
        l.closed = true;
      } else if (status == "CV") {
        Note(line.number, "zawór zwrotny na przewodzie " + f[0] + " nie został przejęty.");
      } else if (status != "OPEN") {
        Malformed(line, section);
        return;
      }
    }
    if (!m_linkIndex.emplace(Upper(l.id), m_links.size()).second) {
      Note(line.number, "odcinek " + f[0] + " został już opisany: wiersz pominięty.");
      return;
    }
    m_links.push_back(std::move(l));
  } else if (section == "[PUMPS]") {
    Link l;
    l.line = line.number;
    l.comment = line.comment;
    l.pump = true;
    l.pumpLine = line.number;
    if (f.size() < 3) {
      Malformed(line, section);
      return;
    }
    l.id = f[0];
    l.node1 = Upper(f[1]);
    l.node2 = Upper(f[2]);
    l.pumpName = line.comment.empty() ? f[0] : line.comment;
    for (std::size_t i = 3; i + 1 < f.size(); i += 2) {
      const std::string key = Upper(f[i]);
      if (key == "HEAD") {
        l.curve = Upper(f[i + 1]);
      } else {
        Note(line.number,
             "parametr " + f[i] + " " + f[i + 1] + " pompy " + f[0] + " nie został przejęty.");
      }
    }
    if (l.curve.empty()) {
      Note(line.number,
           "pompa " + f[0] + " nie ma krzywej wysokości podnoszenia (HEAD): nie została przejęta.");
      return;
    }
    if (!m_linkIndex.emplace(Upper(l.id), m_links.size()).second) {
      Note(line.number, "odcinek " + f[0] + " został już opisany: wiersz pominięty.");
      return;
    }
    m_links.push_back(std::move(l));
  } else if (section == "[CURVES]") {
    double x = 0.0, y = 0.0;
    if (f.size() < 3 || !number(1, x) || !number(2, y)) {
      Malformed(line, section);
      return;
    }
    const std::string key = Upper(f[0]);
    m_curves[key].push_back({x, y});
    m_curveLine.emplace(key, line.number);
  } else if (section == "[PATTERNS]") {
    std::vector<double>& values = m_patterns[Upper(f[0])];
    const bool first = values.empty();
    for (std::size_t i = 1; i < f.size(); ++i) {
      double v = 0.0;
      if (!Number(f[i], v)) {
        Malformed(line, section);
        return;
      }
      values.push_back(v);
    }
    if (!first || f.size() > 2) {
      Note(line.number, "wartości wzorca " + f[0] +
                            " po chwili 0 nie zostały przejęte (sieć liczona dla chwili 0).");
    }
  } else if (section == "[DEMANDS]") {
    DemandEntry d;
    if (f.size() < 2 || !number(1, d.base)) {
      Malformed(line, section);
      return;
    }
    if (f.size() > 2) d.pattern = Upper(f[2]);
    m_demands[Upper(f[0])].push_back(d);
  } else if (section == "[COORDINATES]") {
    double x = 0.0, y = 0.0;
    if (f.size() < 3 || !number(1, x) || !number(2, y)) {
      Malformed(line, section);
      return;
    }
    m_coordinates[Upper(f[0])] = {x, y};
  } else if (section == "[TAGS]") {
    if (f.size() >= 3 && Upper(f[0]) == "LINK") {
      m_linkTags[Upper(f[1])] = f[2];
    } else {
      NotTaken(line, section);
    }
  } else if (section == "[STATUS]") {
    m_statusLines.push_back(line);
  } else if (section == "[OPTIONS]") {
    ReadOption(line);
  } else if (section == "[TIMES]" || section == "[REPORT]") {
    // Times and the report of an extended simulation have no meaning for one state.
    const std::string key = Upper(f[0]);
    double v = 0.0;
    if (!(section == "[TIMES]" && key == "DURATION" && f.size() == 2 && Number(f[1], v) &&
          v == 0.0))
      NotTaken(line, section);
  } else {
    NotTaken(line, section);
  }
}

double InpReader::PatternAtStart(const std::string& pattern, std::size_t line) {
  std::string key = pattern;
  if (key.empty()) key = m_defaultPattern.empty() ? "1" : m_defaultPattern;
  auto it = m_patterns.find(key);
  if (it == m_patterns.end() || it->second.empty()) {
    if (!pattern.empty() && m_reportedPatterns.insert(pattern).second)
      Note(line, "brak wzorca " + pattern + ": przyjęto mnożnik 1.");
    return 1.0;
  }
  return it->second.front();
}

// A pump joined to one pipe through a junction that nothing else touches and that has no
// demand becomes the pump of that pipe's segment: this is how the export writes a segment
// with a pump.
void InpReader::MergePumps() {
  std::unordered_map<std::string, std::vector<std::size_t>> linksAt;
  for (std::size_t i = 0; i < m_links.size(); ++i) {
    linksAt[m_links[i].node1].push_back(i);
    if (m_links[i].node2 != m_links[i].node1) linksAt[m_links[i].node2].push_back(i);
  }
  auto freeJunction = [&](const std::string& key) {
    auto j = m_junctions.find(key);
    if (j == m_junctions.end() || linksAt[key].size() != 2) return false;
    return j->second.demand == 0.0 && m_demands.count(key) == 0;
  };
  for (std::size_t i = 0; i < m_links.size(); ++i) {
    Link& pump = m_links[i];
    if (!pump.pump) continue;
    for (const bool outlet : {true, false}) {
      const std::string side = outlet ? pump.node2 : pump.node1;
      if (!freeJunction(side)) continue;
      const std::vector<std::size_t>& at = linksAt[side];
      const std::size_t other = at[0] == i ? at[1] : at[0];
      Link& pipe = m_links[other];
      if (pipe.pump || !pipe.curve.empty()) continue;
      const std::string far = pipe.node1 == side ? pipe.node2 : pipe.node1;
      if (far == side) continue;
      // The segment runs through the pump in its direction: from the pump's inlet to the
      // pipe's far end, or from the pipe's far end to the pump's outlet.
      pipe.node1 = outlet ? pump.node1 : far;
      pipe.node2 = outlet ? far : pump.node2;
      pipe.curve = pump.curve;
      pipe.pumpName = pump.comment.empty() ? pump.id : pump.comment;
      pipe.pumpLine = pump.line;
      pump.merged = true;
      m_junctions.erase(side);
      break;
    }
  }
}

std::int32_t CellCoordinate(double value) {
  const long long r = RoundHalfEven(value);
  return static_cast<std::int32_t>(std::clamp<long long>(
      r, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// A name of at most 16 characters that no other node has.
std::string UniqueName(const std::string& wanted, std::set<std::string>& used) {
  std::string name = TrimSpaces(wanted);
  if (Utf8Length(name) > kMaxNameLength) name = std::string(Utf8Prefix(name, kMaxNameLength));
  name = TrimSpaces(name);
  if (!name.empty() && used.insert(name).second) return name;
  for (long long k = 1;; ++k) {
    const std::string suffix = "~" + IntText(k);
    std::string candidate =
        TrimSpaces(Utf8Prefix(name, kMaxNameLength - Utf8Length(suffix))) + suffix;
    if (used.insert(candidate).second) return candidate;
  }
}

bool InpReader::Build(Document& doc) {
  MergePumps();
  ReadStatuses();
  SetFluid();
  BuildNodes();
  if (!BuildRows()) return false;
  NumberRows();
  TurnRowsForDemands();
  NameDiameters();
  TextGrid grid = FillGrid();

  TextGrid sources = MakeZrodlaGrid();
  sources.SetRowCount(std::max<int>(2, static_cast<int>(m_sourceOrder.size()) + 1));
  for (std::size_t i = 0; i < m_sourceOrder.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const NodeData& n = m_built[m_sourceOrder[i]];
    sources.SetText(row, ZrodlaGrid::Name, n.name);
    sources.SetText(row, ZrodlaGrid::Surface, CellNumber(n.level));
    sources.SetText(row, ZrodlaGrid::Terrain, CellNumber(n.terrain));
    sources.SetText(row, ZrodlaGrid::X, IntText(CellCoordinate(n.x)));
    sources.SetText(row, ZrodlaGrid::Y, IntText(CellCoordinate(n.y)));
  }

  TextGrid pipes = MakeRurGrid();
  pipes.SetRowCount(static_cast<int>(m_diameterNames.size()) + 1);
  int pipeRow = 0;
  for (const auto& [d, name] : m_diameterNames) {
    ++pipeRow;
    pipes.SetText(pipeRow, RurGrid::Dn, name);
    pipes.SetText(pipeRow, RurGrid::OutsideDiameter, CellNumber(d));
    pipes.SetText(pipeRow, RurGrid::WallThickness, "0");
  }

  // Everything read: the new data replace the old.
  m_settings.DemandMultiplier = 1.0;
  ApplySettings(m_settings);
  doc.settings = m_settings;
  doc.grid = std::move(grid);
  doc.zrodlaGrid = std::move(sources);
  doc.rurGrid = std::move(pipes);
  doc.route.clear();
  doc.network = NetworkStructure{};
  doc.displaced = DisplacedEndNodes{};
  doc.analysisReport.clear();
  doc.resultsReport.clear();
  doc.counts.SegmentRowCount = static_cast<int>(m_rows.size());
  doc.counts.SourceCount = static_cast<int>(m_sourceOrder.size());
  doc.counts.PipeCount = pipeRow;
  doc.flags.DataModified = true;
  doc.flags.NodeDataStale = false;
  doc.flags.PipeCatalogueModified = true;
  InvalidateResults(doc);
  return true;
}

void InpReader::ReadStatuses() {
  // Statuses: a m_closed pipe becomes a withdrawn segment.
  for (const InpLine& line : m_statusLines) {
    const std::vector<std::string>& f = line.fields;
    const std::string status = f.size() == 2 ? Upper(f[1]) : std::string();
    auto link = m_linkIndex.find(Upper(f[0]));
    const bool pipe = link != m_linkIndex.end() && !m_links[link->second].pump;
    if (pipe && status == "CLOSED") {
      m_closed.insert(Upper(f[0]));
    } else if (!(pipe && status == "OPEN")) {
      NotTaken(line, "[STATUS]");
    }
  }
}

void InpReader::SetFluid() {
  // The fluid: the file's, or water at 20 °C when it names none (EPANET's reference).
  if (m_waterTemperature) {
    m_settings.Fluid = FluidKind::Water;
    m_settings.Temperature = *m_waterTemperature;
  } else if (m_specificGravity || m_viscosity) {
    m_settings.Fluid = FluidKind::OtherLiquid;
    m_settings.Density = 1000.0 * m_specificGravity.value_or(1.0);
    m_settings.Viscosity = m_viscosity.value_or(1.0) * kReferenceViscosity * m_settings.Density;
  } else {
    m_settings.Fluid = FluidKind::Water;
    m_settings.Temperature = 20.0;
    m_report.push_back("Plik nie opisuje cieczy: przyjęto wodę o temperaturze 20 °C.");
  }
  SetFlowUnit(m_settings, m_units.flowUnit);
  SetTitleTexts(m_settings, m_title.empty() ? std::string() : m_title[0],
                m_title.size() > 1 ? m_title[1] : std::string());
  for (std::size_t i = 2; i < m_title.size(); ++i) {
    if (!m_title[i].empty())
      m_report.push_back("Dalszy wiersz tytułu nie został przejęty: " + m_title[i]);
  }
  ApplySettings(m_settings);
}

void InpReader::BuildNodes() {
  // Nodes, named as the export named them or by their ids.
  std::set<std::string> used;
  for (const std::string& key : m_nodeOrder) {
    const auto junction = m_junctions.find(key);
    const auto reservoir = m_reservoirs.find(key);
    if (junction == m_junctions.end() && reservoir == m_reservoirs.end()) continue;
    const bool isJunction = junction != m_junctions.end();
    const std::string& comment = isJunction ? junction->second.comment : reservoir->second.comment;
    const std::size_t line = isJunction ? junction->second.line : reservoir->second.line;
    const MarkedComment marked = ReadMarkedComment(comment);
    const std::string& id = m_nodeId[key];
    const std::string wanted = marked.name.empty() ? id : marked.name;
    NodeData n;
    n.name = UniqueName(wanted, used);
    if (n.name != wanted)
      Note(line,
           "węzeł " + wanted + " otrzymał nazwę " + n.name + " (do 16 znaków, bez powtórzeń).");
    if (auto c = m_coordinates.find(key); c != m_coordinates.end()) {
      n.x = c->second.first;
      n.y = c->second.second;
    }
    if (isJunction) {
      const Junction& j = junction->second;
      n.terrain = j.elevation * m_units.length;
      std::vector<DemandEntry> entries = {{j.demand, j.pattern}};
      if (auto d = m_demands.find(key); d != m_demands.end()) entries = d->second;
      for (const DemandEntry& e : entries)
        n.demand += e.base * PatternAtStart(e.pattern, j.line) * m_demandMultiplier * m_units.flow;
    } else {
      const Reservoir& r = reservoir->second;
      n.source = true;
      n.level = r.head * m_units.length;
      if (r.terrain) {
        n.terrain = *r.terrain * m_units.length;
      } else if (marked.terrain) {
        n.terrain = *marked.terrain * m_units.length;
      } else {
        n.terrain = n.level;
      }
      m_sourceOrder.push_back(key);
    }
    m_built[key] = n;
  }
  for (const auto& entry : m_demands) {
    if (m_junctions.count(entry.first) == 0)
      m_report.push_back("Rozbiory węzła " + entry.first +
                         " z sekcji [DEMANDS] nie zostały przejęte: nie ma takiego węzła.");
  }
  std::size_t missingCoordinates = 0;
  for (const auto& entry : m_built) missingCoordinates += m_coordinates.count(entry.first) == 0;
  if (missingCoordinates > 0) {
    m_report.push_back("Węzły bez współrzędnych (" +
                       IntText(static_cast<long long>(missingCoordinates)) +
                       "): przyjęto X = 0, Y = 0.");
  }
}

bool InpReader::BuildRows() {
  const double nu = m_settings.Viscosity / m_settings.Density;
  // Segments: every pipe, and every pump no pipe took over as a segment of length 0.
  std::unordered_map<std::string, double> largestAt;  // node key -> largest pipe diameter
  for (const Link& l : m_links) {
    if (l.pump || m_built.count(l.node1) == 0 || m_built.count(l.node2) == 0) continue;
    const double d = l.diameter * m_units.diameter;
    largestAt[l.node1] = std::max(largestAt[l.node1], d);
    largestAt[l.node2] = std::max(largestAt[l.node2], d);
  }
  bool converted = false;
  for (const Link& l : m_links) {
    if (l.merged) continue;
    if (m_built.count(l.node1) == 0 || m_built.count(l.node2) == 0) {
      Note(l.line, "odcinek " + l.id + " łączy węzeł, którego nie opisano: nie został przejęty.");
      continue;
    }
    if (l.node1 == l.node2) {
      Note(l.line,
           "odcinek " + l.id + " zaczyna się i kończy w tym samym węźle: nie został przejęty.");
      continue;
    }
    RowData r{&l, l.node1, l.node2};
    if (l.pump) {
      r.diameter = std::max(largestAt[l.node1], largestAt[l.node2]);
      if (!(r.diameter > 0.0)) r.diameter = 100.0;
      Note(l.line, "pompa " + l.id + " stoi w odcinku o długości 0 i średnicy " +
                       CellNumber(r.diameter) + " mm.");
    } else {
      r.diameter = l.diameter * m_units.diameter;
      r.length = l.length * m_units.length;
      if (m_headloss == "H-W" || m_headloss == "C-M") {
        r.roughness = EquivalentRoughness(m_headloss == "H-W", l.roughness, r.diameter, nu);
        converted = true;
      } else {
        r.roughness = l.roughness * m_units.dwRoughness;
      }
    }
    m_rows.push_back(r);
  }
  if (converted) {
    m_report.push_back(std::string("Chropowatość według wzoru ") +
                       (m_headloss == "H-W" ? "Hazena-Williamsa" : "Chézy-Manninga") +
                       " przeliczono na równoważną chropowatość bezwzględną [mm] wzoru "
                       "Darcy-Weisbacha (ta sama strata przy prędkości 1 m/s).");
  }
  if (m_rows.empty()) {
    m_report.push_back("Plik nie zawiera żadnego odcinka, który można przejąć.");
    return false;
  }
  if (m_rows.size() > static_cast<std::size_t>(kMaxSegmentNumber)) {
    m_report.push_back("Sieć ma więcej niż " + IntText(kMaxSegmentNumber) + " odcinków.");
    return false;
  }
  return true;
}

void InpReader::NumberRows() {
  // Numbers: a pipe id from 1 to 9999 keeps its number; the others take the free ones.
  m_numbers.assign(m_rows.size(), 0);
  std::set<int> taken;
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    std::int32_t n = 0;
    if (StrToInt(m_rows[i].link->id, n) && n >= 1 && n <= kMaxSegmentNumber &&
        IntText(n) == m_rows[i].link->id && taken.insert(n).second)
      m_numbers[i] = n;
  }
  int next = 1;
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    if (m_numbers[i] != 0) continue;
    while (taken.count(next) != 0) ++next;
    m_numbers[i] = next;
    taken.insert(next);
    Note(m_rows[i].link->line,
         "odcinek " + m_rows[i].link->id + " otrzymał numer " + IntText(next) + ".");
  }
}

void InpReader::TurnRowsForDemands() {
  // A junction with a demand must end a segment: a segment that starts there is turned.
  std::unordered_map<std::string, int> endings;
  for (const RowData& r : m_rows) ++endings[r.end];
  for (const std::string& key : m_nodeOrder) {
    auto n = m_built.find(key);
    if (n == m_built.end() || n->second.source || endings[key] > 0 || n->second.demand == 0.0)
      continue;
    bool turned = false;
    for (RowData& r : m_rows) {
      if (r.start != key || !r.link->curve.empty()) continue;
      const NodeData& other = m_built[r.end];
      if (endings[r.end] > 1 || other.source || other.demand == 0.0) {
        --endings[r.end];
        std::swap(r.start, r.end);
        ++endings[r.end];
        turned = true;
        break;
      }
    }
    if (!turned)
      Note(m_junctions[key].line, "rozbiór węzła " + n->second.name +
                                      " nie został przejęty: żaden odcinek się w nim nie kończy.");
  }
}

void InpReader::NameDiameters() {
  // The pipe catalogue: one row per inside diameter, named by its tag or by the diameter.
  {
    std::map<double, std::set<std::string>> tagsOf;
    std::map<std::string, std::set<double>> diametersOf;
    for (const RowData& r : m_rows) {
      auto tag = m_linkTags.find(Upper(r.link->id));
      const std::string t = tag == m_linkTags.end() ? std::string() : tag->second;
      tagsOf[r.diameter].insert(t);
      if (!t.empty()) diametersOf[t].insert(r.diameter);
    }
    std::set<std::string> names;
    for (const auto& [d, tags] : tagsOf) {
      std::string name;
      const std::string& tag = *tags.begin();
      if (tags.size() == 1 && !tag.empty() && diametersOf[tag].size() == 1 &&
          Utf8Length(tag) <= kMaxNameLength && tag != "0")
        name = tag;
      if (name.empty()) {
        name = CellNumber(d);
        if (Utf8Length(name) > kMaxNameLength) name = FormatGeneral(d, 10);
      }
      m_diameterNames[d] = UniqueName(name, names);
    }
  }
}

TextGrid InpReader::FillGrid() {
  // The most frequent roughness becomes the setting of new m_rows.
  std::map<double, int> roughnessCount;
  for (const RowData& r : m_rows) ++roughnessCount[r.roughness];
  m_settings.DefaultRoughness =
      std::max_element(roughnessCount.begin(), roughnessCount.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; })
          ->first;

  TextGrid grid = MakeGrid(m_settings);
  grid.SetRowCount(static_cast<int>(m_rows.size()) + 1);
  std::set<std::string> usedCurves;
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const RowData& r = m_rows[i];
    const Link& l = *r.link;
    const NodeData& start = m_built[r.start];
    const NodeData& end = m_built[r.end];
    FillNewGridRow(grid, row, m_settings);
    grid.SetText(row, Grid::Margin, row == 1 ? "*" : "");
    grid.SetText(row, Grid::Number, IntText(m_numbers[i]));
    if (!l.pump && l.comment.rfind(kCommentMarker, 0) != 0)
      grid.SetText(row, Grid::SegmentName, l.comment);
    grid.SetText(row, Grid::StartNode, start.name);
    grid.SetText(row, Grid::EndNode, end.name);
    grid.SetText(row, Grid::Diameter, m_diameterNames[r.diameter]);
    grid.SetText(row, Grid::Length, CellNumber(r.length));
    grid.SetText(row, Grid::SegmentDemand, "0");
    grid.SetText(row, Grid::NodeDemand, CellNumber(end.source ? 0.0 : end.demand));
    grid.SetText(row, Grid::Terrain, CellNumber(end.terrain));
    grid.SetText(row, Grid::X, IntText(CellCoordinate(end.x)));
    grid.SetText(row, Grid::Y, IntText(CellCoordinate(end.y)));
    grid.SetText(row, Grid::Roughness, CellNumber(r.roughness));
    grid.SetRecord(row, Grid::SegmentName, TkierunekOdcinka{1, start.name + "-" + end.name});
    grid.SetRecord(row, Grid::StartNode,
                   TdaneNWP{CellCoordinate(start.x), CellCoordinate(start.y), start.x, start.y,
                            start.terrain, start.source ? 0.0 : start.demand});
    grid.SetRecord(row, Grid::EndNode, TdodatkoweDaneNWK{end.x, end.y});
    if (!l.pump && (l.closed || m_closed.count(Upper(l.id)) != 0)) {
      grid.SetRecord(row, Grid::Number, TWycof{true});
      Note(l.line, "odcinek " + l.id + " jest zamknięty: przyjęto go jako czasowo wycofany.");
    }
    if (!l.pump && l.minorLoss > 0.0) {
      TMOporList losses = NewLocalLossList();
      TMOpor& free = losses.Items[static_cast<std::size_t>(LocalLossIndexOfKind(20))];
      free.Param1 = l.minorLoss;
      free.Count = 1;
      grid.SetText(row, Grid::LocalLosses, LocalLossCellText(losses));
      grid.SetRecord(row, Grid::LocalLosses, std::move(losses));
    }
    if (!l.curve.empty()) {
      usedCurves.insert(l.curve);
      auto curve = m_curves.find(l.curve);
      if (curve == m_curves.end()) {
        Note(l.pumpLine, "brak krzywej " + l.curve + ": pompa nie została przejęta.");
      } else {
        TPompa pump;
        pump.Name = std::string(Utf8Prefix(l.pumpName, kMaxPumpNameLength));
        pump.FlowUnit = m_units.flowUnit;
        const std::size_t count = std::min<std::size_t>(curve->second.size(), kPumpPointCapacity);
        if (curve->second.size() > count)
          Note(l.pumpLine,
               "krzywa " + l.curve + " ma więcej niż 10 punktów: przejęto pierwsze 10.");
        for (std::size_t k = 0; k < count; ++k) {
          pump.Q[k] = curve->second[k].first * m_units.flow;
          pump.H[k] = curve->second[k].second * m_units.length;
        }
        pump.PointCount = static_cast<std::int32_t>(count);
        FitCharacteristic(pump);
        TPompaList list{{pump}};
        grid.SetText(row, Grid::Pump, PumpCellText(list));
        grid.SetRecord(row, Grid::Pump, std::move(list));
      }
    }
  }
  for (const auto& [key, line] : m_curveLine) {
    if (usedCurves.count(key) == 0)
      Note(line, "krzywa " + key + " nie należy do pompy: nie została przejęta.");
  }
  return grid;
}

std::string Excerpt(std::string_view text) {
  const std::string_view cut = Utf8Prefix(text, 100);
  return std::string(cut) + (cut.size() < text.size() ? "…" : "");
}

}  // namespace

bool ImportEpanetText(Document& doc, std::string_view bytes, std::vector<std::string>& report) {
  report.clear();
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const std::string utf8 = ValidUtf8(bytes) ? std::string(bytes) : Cp1250ToUtf8(bytes);
  std::vector<std::string> lines = SplitLines(utf8);
  for (std::string& line : lines) {
    // Control characters other than the tab are blanks here.
    for (char& c : line) {
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') c = ' ';
    }
  }
  InpReader reader(report);
  reader.Read(lines);
  return reader.Build(doc);
}

bool ImportEpanetFile(Document& doc, const std::string& path, std::vector<std::string>& report) {
  report.clear();
  std::error_code ec;
  const std::filesystem::path file(path);
  const bool regular = std::filesystem::is_regular_file(file, ec);
  const std::uintmax_t size = regular ? std::filesystem::file_size(file, ec) : 0;
  if (!regular || ec || size > kMaxTextFileBytes) {
    report.push_back("Nie można odczytać pliku „" + path + "”: to nie jest plik do 64 MB.");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!in || static_cast<std::uintmax_t>(in.gcount()) != size) {
    report.push_back("Nie można odczytać pliku „" + path + "”.");
    return false;
  }
  return ImportEpanetText(doc, bytes, report);
}

bool ConfirmEpanetImport(const Document& doc, Dialogs& dialogs) {
  if (!ConfirmDataLoss(doc, dialogs)) return false;
  if (!doc.flags.PipeCatalogueModified) return true;
  bool pipeRows = false;
  for (int r = 1; r < doc.rurGrid.RowCount() && !pipeRows; ++r) {
    for (int c = RurGrid::Dn; c <= RurGrid::WallThickness; ++c)
      pipeRows = pipeRows || !TrimSpaces(doc.rurGrid.Text(r, c)).empty();
  }
  return !pipeRows || dialogs.AskYesNo(kPipeCatalogueLossQuestion);
}

EpanetImportOutcome ImportEpanetCommand(Document& doc, const std::string& path, Dialogs& dialogs) {
  EpanetImportOutcome outcome;
  if (!ImportEpanetFile(doc, path, outcome.report)) {
    std::string text = kEpanetImportFailed;
    if (!outcome.report.empty()) text += ":\r\n" + outcome.report.back();
    dialogs.Error(text);
    return outcome;
  }
  outcome.success = true;
  outcome.caption = std::string(kProgramName) + " " + kProgramVersion + " " + path;
  outcome.settingsView = ApplySettings(doc.settings);
  std::string text = "Zaimportowano sieć z pliku " + path + ": odcinki " +
                     IntText(doc.counts.SegmentRowCount) + ", źródła " +
                     IntText(doc.counts.SourceCount) + ".";
  const std::size_t shown = std::min(outcome.report.size(), kEpanetReportShown);
  for (std::size_t i = 0; i < shown; ++i) text += "\r\n" + Excerpt(outcome.report[i]);
  if (outcome.report.size() > shown) {
    text += "\r\n... oraz dalsze uwagi: " +
            IntText(static_cast<long long>(outcome.report.size() - shown)) +
            " (wszystkie wypisuje telva-calc --from-inp).";
  }
  dialogs.Information(text);
  return outcome;
}

}  // namespace telva
