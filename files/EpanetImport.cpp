#include "files/EpanetInp.h"

#include "files/EpanetInpText.h"

#include "files/DataCommands.h"
#include "files/TextFile.h"
#include "hydraulics/CalculationRun.h"
#include "hydraulics/Friction.h"
#include "hydraulics/Pumps.h"
#include "hydraulics/Resistances.h"
#include "hydraulics/RunState.h"
#include "model/CalculationPage.h"
#include "model/CellText.h"
#include "model/NumberText.h"
#include "model/Tables.h"
#include "model/Utf8.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <queue>
#include <set>
#include <tuple>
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
  std::string pattern;  // of the head, reservoirs only
  bool tank = false;
};

struct Link {
  std::size_t line = 0;
  std::string id;
  std::string node1, node2;
  double length = 0.0, diameter = 0.0, roughness = 0.0, minorLoss = 0.0;
  bool closed = false;
  std::string closedBy;  // what closed it at time 0, for the report
  std::string comment;
  // Pumps
  bool pump = false;
  std::string curve;  // head curve (a pipe that took over a pump has one too)
  std::string pumpName;
  std::string pumpId;
  std::size_t pumpLine = 0;
  double speed = 1.0;  // relative speed at time 0
  std::string speedPattern;
  bool merged = false;  // a pump taken over by its pipe
};

struct DemandEntry {
  double base = 0.0;
  std::string pattern;
  std::size_t line = 0;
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

// EPANET takes a keyword for any word that begins with it, in any case ("Closed", "CLOSEDX").
bool IsKeyword(const std::string& word, std::string_view keyword) {
  return Upper(word).rfind(keyword, 0) == 0;
}

// Seconds of an EPANET time from field `at` on: hours as a decimal number or "h:mm[:ss]",
// optionally followed by SEC, MIN, HOURS or DAYS, or by AM or PM (a clock time, as EPANET
// reads it for a time too).
bool TimeSeconds(const std::vector<std::string>& f, std::size_t at, double& seconds) {
  if (f.size() <= at || f.size() > at + 2) return false;
  const std::string& t = f[at];
  const std::string u = f.size() == at + 2 ? Upper(f[at + 1]) : std::string();
  const bool clock = !u.empty() && (u.rfind("AM", 0) == 0 || u.rfind("PM", 0) == 0);
  double value = 0.0;
  if (t.find(':') != std::string::npos) {
    double parts[3] = {0.0, 0.0, 0.0};
    std::size_t count = 0, from = 0;
    for (;;) {
      const std::size_t colon = t.find(':', from);
      if (count == 3 || !Number(t.substr(from, colon - from), parts[count])) return false;
      ++count;
      if (colon == std::string::npos) break;
      from = colon + 1;
    }
    value = parts[0] * 3600.0 + parts[1] * 60.0 + parts[2];
    if (!u.empty() && !clock) return false;
  } else {
    if (!Number(t, value)) return false;
    double unit = 3600.0;
    if (u.empty() || clock || u.rfind("HOU", 0) == 0) {
      unit = 3600.0;
    } else if (u.rfind("SEC", 0) == 0) {
      unit = 1.0;
    } else if (u.rfind("MIN", 0) == 0) {
      unit = 60.0;
    } else if (u.rfind("DAY", 0) == 0) {
      unit = 86400.0;
    } else {
      return false;
    }
    value *= unit;
  }
  if (clock) {
    // 12 AM is midnight, 12 PM noon; 13 and later are no clock time.
    if (value >= 13.0 * 3600.0) return false;
    const bool noonOrLater = value >= 12.0 * 3600.0;
    if (u.rfind("AM", 0) == 0 && noonOrLater) value -= 12.0 * 3600.0;
    if (u.rfind("PM", 0) == 0 && !noonOrLater) value += 12.0 * 3600.0;
  }
  if (value < 0.0) return false;
  seconds = value;
  return true;
}

// What a comment of our own export holds: "TELVA T=<terrain> N=<name>".
struct MarkedComment {
  std::optional<double> terrain;
  std::optional<double> roughness;  // of a pipe [mm]
  std::optional<double> length;     // of a pipe [m]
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
    if (field.rfind("K=", 0) == 0 && Number(std::string(field.substr(2)), t) && t >= 0.0)
      m.roughness = t;
    if (field.rfind("L=", 0) == 0 && Number(std::string(field.substr(2)), t) && t >= 0.0)
      m.length = t;
    if (space == std::string_view::npos) break;
    rest = rest.substr(space + 1);
  }
  return m;
}

// Hydraulic slope [m/m] EPANET gives a pipe of inside diameter d [m] at flow q [m³/s]:
// Hazen-Williams with EPANET's constant 4.727 (feet and cubic feet per second), or
// Chezy-Manning with the roughness n.
double EpanetSlope(bool hazenWilliams, double coefficient, double d, double q) {
  constexpr double kFoot = 0.3048;
  q = std::fabs(q);
  if (hazenWilliams) {
    return 4.727 * std::pow(q / (kFoot * kFoot * kFoot), 1.852) /
           (std::pow(coefficient, 1.852) * std::pow(d / kFoot, 4.871));
  }
  const double v = q / (std::numbers::pi * d * d / 4.0);
  return coefficient * coefficient * v * v / std::pow(d / 4.0, 4.0 / 3.0);
}

// Roughness [mm] with which the calculation's Colebrook-White (constants 2.51 and 3.71,
// Re' = max(Re, 2300), 64/Re as the lower bound of λ) loses what EPANET's formula loses
// in a pipe of inside diameter d [mm] at velocity v [m/s]; `matched` false where no
// roughness can (the pipe is smoother than smooth, or laminar below the target's λ), the
// nearest one given then.
double MatchingRoughness(bool hazenWilliams, double coefficient, double d, double v, double nu,
                         bool& matched) {
  const double dm = d / 1000.0;
  const double q = v * std::numbers::pi * dm * dm / 4.0;
  const double lambda =
      EpanetSlope(hazenWilliams, coefficient, dm, q) * dm * 2.0 * kGravity / (v * v);
  const double re = v * dm / nu;
  matched = false;
  if (!(lambda > 0.0) || !std::isfinite(lambda) || !(re > 0.0)) return 0.0;
  const double root = std::sqrt(lambda);
  const double reLimited = std::max(re, 2300.0);
  const double eps = 3.71 * (std::exp(-1.0 / (0.8686 * root)) - 2.51 / (reLimited * root));
  matched = eps > 0.0 && std::isfinite(eps) && !(re < 2300.0 && 64.0 / re > lambda);
  return eps > 0.0 && std::isfinite(eps) ? eps * d : 0.0;
}

// A number as a cell shows it: 15 significant digits, so that what a conversion adds below
// them ("3.4000000000000004") does not show.
std::string CellNumber(double value) { return FormatGeneral(value, 15); }

// Plural of "wiersz" after a count.
std::string Lines(std::size_t n) {
  const std::size_t tens = n % 100, ones = n % 10;
  const char* word = n == 1                                               ? "wiersz"
                     : ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? "wiersze"
                                                                          : "wierszy";
  return IntText(static_cast<long long>(n)) + " " + word;
}

// A name Windows-1250 can hold: every other character becomes '_'.
std::string Cp1250Name(const std::string& name) {
  std::string bytes, bad;
  if (Utf8ToCp1250(name, bytes, bad)) return name;
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    std::size_t n = 1;
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0xF0) {
      n = 4;
    } else if (c >= 0xE0) {
      n = 3;
    } else if (c >= 0xC0) {
      n = 2;
    }
    const std::string one = name.substr(i, n);
    out += Utf8ToCp1250(one, bytes, bad) ? one : std::string("_");
    i += n;
  }
  return out;
}

// EPANET's head curve of a pump at relative speed 1: one point (q, h) is the power function
// through (0, 4/3·h), (q, h) and (2q, 0); three points from q = 0 the power function
// h = a − b·q^c through them; any other set straight lines between its points.
struct HeadCurve {
  bool power = false;
  double a = 0.0, b = 0.0, c = 2.0;
  // Flows a power curve is given for: its points after the shut-off one (a point's half and
  // one and a half times for one point).
  double low = 0.0, high = 0.0;
  std::vector<std::pair<double, double>> points;

  double Head(double q) const {
    if (power) return a - b * std::pow(std::max(q, 0.0), c);
    std::size_t i = 1;
    while (i + 1 < points.size() && q > points[i].first) ++i;
    const auto& [q0, h0] = points[i - 1];
    const auto& [q1, h1] = points[i];
    return h0 + (h1 - h0) * (q - q0) / (q1 - q0);
  }
  double Slope(double q) const {
    if (power) return -b * c * std::pow(std::max(q, 1e-300), c - 1.0);
    std::size_t i = 1;
    while (i + 1 < points.size() && q > points[i].first) ++i;
    return (points[i].second - points[i - 1].second) / (points[i].first - points[i - 1].first);
  }
  // The flow at which the head falls to zero (the last point where the lines stop short).
  double ZeroHeadFlow() const {
    if (power) return std::pow(a / b, 1.0 / c);
    const auto& [q0, h0] = points[points.size() - 2];
    const auto& [q1, h1] = points.back();
    if (h1 < h0 && h1 > 0.0) return q1 + h1 * (q1 - q0) / (h0 - h1);
    return q1;
  }
  bool Parabola() const { return power && c == 2.0; }
};

// The curve EPANET makes of the points; false where EPANET refuses them too (error 227).
bool MakeHeadCurve(const std::vector<std::pair<double, double>>& p, HeadCurve& curve) {
  curve = HeadCurve{};
  if (p.size() == 1) {
    const auto [q, h] = p[0];
    if (!(q > 0.0) || !(h > 0.0)) return false;
    curve.power = true;
    curve.a = 4.0 / 3.0 * h;
    curve.b = h / (3.0 * q * q);
    curve.c = 2.0;
    curve.low = 0.5 * q;
    curve.high = 1.5 * q;
    return true;
  }
  if (p.size() == 3 && p[0].first == 0.0) {
    const double h0 = p[0].second, h1 = p[1].second, h2 = p[2].second;
    const double q1 = p[1].first, q2 = p[2].first;
    if (!(h0 > h1 && h1 > h2 && q2 > q1 && q1 > 0.0 && h0 > 0.0)) return false;
    curve.power = true;
    curve.a = h0;
    curve.c = std::log((h0 - h2) / (h0 - h1)) / std::log(q2 / q1);
    curve.b = (h0 - h1) / std::pow(q1, curve.c);
    curve.low = q1;
    curve.high = q2;
    if (!(curve.c > 0.0) || !(curve.b > 0.0) || !std::isfinite(curve.c)) return false;
    if (std::fabs(curve.c - 2.0) < 1e-12) curve.c = 2.0;
    return true;
  }
  if (p.size() < 2) return false;
  for (std::size_t i = 1; i < p.size(); ++i) {
    if (!(p[i].first > p[i - 1].first) || p[i].second > p[i - 1].second) return false;
  }
  if (!(p[0].second > 0.0)) return false;
  curve.points = p;
  return true;
}

// Points of the calculation's pump for an EPANET curve at relative speed s (EPANET's
// affinity: h_s(q) = s²·h(q/s)): the parabola itself where the curve is one, over the flows
// the curve is given for (so that a pump our export wrote keeps its range); else the parabola
// touching the curve at the flow q0 (in the file's units); without a flow yet, points spread
// along the curve. Heads in the file's units.
std::vector<std::pair<double, double>> PumpPoints(const HeadCurve& curve, double s, double q0) {
  std::vector<std::pair<double, double>> out;
  if (curve.Parabola()) {
    for (const double f : {0.0, 0.5, 1.0}) {
      const double q = s * (curve.low + f * (curve.high - curve.low));
      out.push_back({q, s * s * curve.a - curve.b * q * q});
    }
    return out;
  }
  const double qz = s * curve.ZeroHeadFlow();
  if (q0 > 0.0 && q0 < qz) {
    const double h = s * s * curve.Head(q0 / s);
    const double slope = s * curve.Slope(q0 / s);
    const double b = -slope / (2.0 * q0);
    if (b > 0.0 && h > 0.0 && std::isfinite(b)) {
      const double a = h + b * q0 * q0;
      const double limit = std::sqrt(a / b);
      for (const double f : {0.5, 0.75, 1.0, 1.25, 1.5}) {
        const double q = std::min(f * q0, 0.95 * limit);
        if (out.empty() || q > out.back().first) out.push_back({q, a - b * q * q});
      }
      return out;
    }
  }
  // Along the curve where EPANET's points give it (a line may fall to zero far beyond).
  const double qEnd = curve.power ? qz : std::min(qz, s * curve.points.back().first);
  for (int k = 1; k <= 8; ++k) {
    const double q = qEnd * k / 8.0 * (curve.power ? 8.0 / 9.0 : 1.0);
    out.push_back({q, s * s * curve.Head(q / s)});
  }
  return out;
}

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
  const Link* link = nullptr;
  std::string start, end;  // node ids
  double diameter = 0.0;   // [mm]
  double length = 0.0;     // [m]
  double roughness = 0.0;  // [mm]
  bool closed = false;
  HeadCurve curve;
  bool hasCurve = false;
};

// Kinds of lines not taken over, as the report names them.
std::string KindOf(const std::string& section) {
  static const std::map<std::string, std::string> kinds = {
      {"[VERTICES]", "wierzchołki linii"},
      {"[VALVES]", "zawory"},
      {"[CONTROLS]", "sterowania"},
      {"[RULES]", "reguły sterowania"},
      {"[ENERGY]", "dane o energii"},
      {"[EMITTERS]", "emitery"},
      {"[QUALITY]", "jakość wody"},
      {"[SOURCES]", "źródła zanieczyszczeń"},
      {"[REACTIONS]", "reakcje"},
      {"[MIXING]", "mieszanie w zbiornikach"},
      {"[TIMES]", "czasy symulacji"},
      {"[REPORT]", "ustawienia raportu"},
      {"[LABELS]", "etykiety"},
      {"[BACKDROP]", "podkład mapy"},
      {"[TAGS]", "znaczniki"},
      {"[STATUS]", "stany"},
      {"[LEAKAGE]", "wycieki"},
      {"[OPTIONS]", "opcje EPANET"},
      {"[PATTERNS]", "wartości wzorców po chwili 0"},
      {"przed pierwszą sekcją", "tekst"}};
  auto it = kinds.find(section);
  return it == kinds.end() ? "wiersze sekcji" : it->second;
}

class InpReader {
public:
  explicit InpReader(std::vector<std::string>& report) : m_report(report) {}
  void Read(const std::vector<std::string>& lines);
  bool Build(Document& doc);

private:
  void Line(const std::string& section, const InpLine& line);
  // A line not taken over: counted with the others of its kind, one report line per kind.
  void NotTaken(const InpLine& line, const std::string& section) {
    auto [it, added] = m_skippedIndex.emplace(section, m_skipped.size());
    if (added) m_skipped.push_back({section, 0, line.number, line.number, Shown(line.text)});
    Skipped& s = m_skipped[it->second];
    ++s.count;
    s.last = line.number;
  }
  // A line EPANET refuses too: the file is refused, every such line named.
  void Malformed(const InpLine& line, const std::string& section) {
    Error(line.number, "błędny wiersz sekcji " + section + ": " + Shown(line.text));
  }
  // A line EPANET completes with its default values: guessing them would give numbers nobody
  // gave, so the file is refused all the same, without saying that EPANET refuses it.
  void Incomplete(const InpLine& line, const std::string& section) {
    Error(line.number, "niepełny wiersz sekcji " + section +
                           " (EPANET przyjmuje za brakujące pola wartości domyślne; trzeba je "
                           "podać): " +
                           Shown(line.text));
    m_epanetCompletes = true;
  }
  void Error(std::size_t line, const std::string& text) {
    m_errors.push_back({line, "Wiersz " + IntText(static_cast<long long>(line)) + ": " + text});
  }
  void Note(std::size_t line, const std::string& text) {
    m_notes.push_back({line, "Wiersz " + IntText(static_cast<long long>(line)) + ": " + text});
  }
  bool NewNode(const std::string& key, const InpLine& line, const std::string& section);
  // False, with the error, when a link of this id is already described.
  bool NewLink(const std::string& id, const InpLine& line) {
    if (m_linkIndex.count(id) == 0 && m_otherLinks.count(id) == 0) return true;
    Error(line.number, "odcinek " + id + " został już opisany.");
    return false;
  }
  // Fields EPANET passes over after the last one it reads: counted, one report line.
  void ExtraFields(const InpLine& line) {
    if (m_extra.count++ == 0) {
      m_extra.first = line.number;
      m_extra.text = Shown(line.text);
    }
    m_extra.last = line.number;
  }
  void ReadOption(const InpLine& line);
  void ReadTime(const InpLine& line);
  void ReadControl(const InpLine& line);
  std::optional<double> PatternAtStart(const std::string& pattern, std::size_t line);
  void MergePumps();
  // The stages of Build, in their order.
  void ReadStatuses();
  void ReadPumpSpeeds();
  void ApplyControls();
  void CheckReferences();
  void SetFluid();
  void BuildNodes();
  bool BuildRows();
  void NumberRows();
  void OrientRowsFromSources();
  void TurnRowsForDemands();
  void NameZones();
  void NameDiameters();
  TextGrid FillGrid();
  void FinishReport();

  struct Skipped {
    std::string section;
    std::size_t count = 0, first = 0, last = 0;
    std::string text;
  };
  struct Control {
    std::size_t line = 0;
    std::string link, node;
    std::string action;  // OPEN, CLOSED or a setting
    bool below = false;
    double value = 0.0;
    std::optional<double> time;  // AT TIME
    InpLine source;
  };

  std::vector<std::string>& m_report;
  std::vector<std::pair<std::size_t, std::string>> m_notes;   // by line
  std::vector<std::pair<std::size_t, std::string>> m_errors;  // by line
  bool m_epanetCompletes = false;      // an error is a line EPANET takes with default values
  std::vector<std::string> m_general;  // after the lines
  std::vector<Skipped> m_skipped;
  Skipped m_extra;
  std::map<std::string, std::size_t> m_skippedIndex;
  std::vector<std::string> m_title;
  std::map<std::string, Junction> m_junctions;  // by id (EPANET's ids are case-sensitive)
  std::map<std::string, Reservoir> m_reservoirs;
  std::vector<std::string> m_nodeOrder;  // ids in file order
  std::set<std::string> m_nodeIds;
  std::vector<Link> m_links;
  std::unordered_map<std::string, std::size_t> m_linkIndex;
  // Links not taken over (valves, pumps of constant power): their line and nodes.
  struct OtherLink {
    std::size_t line = 0;
    std::string node1, node2;
  };
  std::map<std::string, OtherLink> m_otherLinks;
  std::map<std::string, std::vector<std::pair<double, double>>> m_curves;
  std::map<std::string, std::size_t> m_curveLine;
  std::map<std::string, std::vector<double>> m_patterns;
  std::map<std::string, std::vector<DemandEntry>> m_demands;
  std::map<std::string, std::pair<double, double>> m_coordinates;
  std::map<std::string, std::pair<std::string, std::size_t>> m_linkTags;
  std::map<std::string, InpLine> m_tagLines;
  std::vector<InpLine> m_statusLines;
  std::vector<Control> m_controls;
  std::set<std::string> m_reportedPatterns;
  // EPANET's default units, of a file that names none: US units with flows in GPM.
  ImportUnits m_units = ImportUnitsOf("GPM");
  std::string m_unitName = "GPM";
  bool m_unitsGiven = false;
  std::string m_headloss = "H-W";  // EPANET's default
  std::optional<double> m_specificGravity;
  std::optional<double> m_viscosity;         // as the file gives it (relative above 1e-3)
  std::optional<double> m_waterTemperature;  // [°C], of water exported by TELVA
  std::string m_defaultPattern;
  double m_demandMultiplier = 1.0;
  double m_patternStart = 0.0;    // [s]
  double m_patternStep = 3600.0;  // [s]
  std::size_t m_tooLarge = 0;
  // What Build makes of them.
  NetworkSettings m_settings;
  std::unordered_map<std::string, NodeData> m_built;  // by id
  std::vector<std::string> m_sourceOrder;
  std::vector<RowData> m_rows;
  std::vector<int> m_numbers;  // segment number of each row
  std::map<double, std::string> m_diameterNames;

public:
  // What the calculation of the imported network refines: rows converted from H-W or C-M,
  // pumps whose EPANET curve is no parabola.
  bool Converted() const { return m_headloss == "H-W" || m_headloss == "C-M"; }
  bool HazenWilliams() const { return m_headloss == "H-W"; }
  const std::vector<RowData>& Rows() const { return m_rows; }
  const ImportUnits& Units() const { return m_units; }
  std::vector<std::string>& General() { return m_general; }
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
        Error(line.number, "nieznana sekcja " + first + ".");
        section = "?";
      }
      continue;
    }
    if (section == "?") continue;  // the lines of an unknown section: refused with it
    if (section.empty()) {
      // EPANET passes over what comes before the first section heading.
      NotTaken(line, "przed pierwszą sekcją");
      continue;
    }
    Line(section, line);
  }
  // Units and curves are used only when the network is built: the file may give them last.
  if (m_units.flowUnit == 6 && Upper(m_unitName) != "LPS" && m_units.known) {
    m_general.push_back("Jednostki pliku (" + Upper(m_unitName) + ") przeliczono na l/s, m i mm" +
                        (m_unitsGiven ? "."
                                      : "; plik ich nie podaje, są to jednostki domyślne "
                                        "EPANET."));
  }
}

bool InpReader::NewNode(const std::string& key, const InpLine& line, const std::string& section) {
  if (!m_nodeIds.insert(key).second) {
    Error(line.number, "węzeł " + key + " został już opisany (sekcja " + section + ").");
    return false;
  }
  m_nodeOrder.push_back(key);
  return true;
}

void InpReader::ReadOption(const InpLine& line) {
  const std::string key = Upper(line.fields[0]);
  const std::vector<std::string>& f = line.fields;
  auto value = [&f](std::size_t at, double& v) { return f.size() > at && Number(f[at], v); };
  // EPANET takes a value for any word that begins with it and passes over the fields after
  // the value; an option without its value it passes over whole.
  auto choice = [&f](std::size_t at, const std::vector<std::string_view>& words) {
    for (const std::string_view w : words) {
      if (f.size() > at && IsKeyword(f[at], w)) return std::string(w);
    }
    return std::string();
  };
  const std::size_t words = key == "SPECIFIC" || key == "DEMAND" ? 2 : 1;  // of the option
  const bool known = key == "UNITS" || key == "HEADLOSS" || key == "SPECIFIC" ||
                     key == "VISCOSITY" || key == "PATTERN" ||
                     (key == "DEMAND" && f.size() >= 2 && Upper(f[1]) == "MULTIPLIER");
  if (known && f.size() <= words) {
    NotTaken(line, "[OPTIONS]");
    return;
  }
  if (known && f.size() > words + 1) ExtraFields(line);
  double v = 0.0;
  if (key == "UNITS") {
    const std::string unit =
        choice(1, {"CFS", "GPM", "MGD", "IMGD", "AFD", "LPS", "LPM", "MLD", "CMH", "CMD", "CMS"});
    if (unit.empty()) {
      Malformed(line, "[OPTIONS]");
    } else {
      m_unitName = unit;
      m_units = ImportUnitsOf(unit);
      m_unitsGiven = true;
    }
  } else if (key == "HEADLOSS") {
    m_headloss = choice(1, {"H-W", "D-W", "C-M"});
    if (m_headloss.empty()) Malformed(line, "[OPTIONS]");
  } else if (key == "SPECIFIC" && Upper(f[1]) == "GRAVITY" && value(2, v) && v > 0.0) {
    m_specificGravity = v;
    // Our own export of water names its temperature: the network is water again, calculated
    // in water's column as before the export.
    const std::string mark = std::string(kCommentMarker) + std::string(kWaterMark);
    double t = 0.0;
    if (line.comment.rfind(mark, 0) == 0 && Number(TrimSpaces(line.comment.substr(mark.size())), t))
      m_waterTemperature = t;
  } else if (key == "VISCOSITY" && value(1, v) && v > 0.0) {
    // As EPANET reads it: up to 1e-3 a kinematic viscosity in the file's units (m²/s or
    // ft²/s), above it one relative to EPANET's reference.
    m_viscosity = v;
  } else if (key == "PATTERN") {
    m_defaultPattern = f[1];
  } else if (known && key == "DEMAND" && value(2, v) && v >= 0.0) {
    m_demandMultiplier = v;
  } else if (known) {
    Malformed(line, "[OPTIONS]");
  } else if (key == "DEMAND" && f.size() >= 3 && IsKeyword(f[1], "MODEL") &&
             IsKeyword(f[2], "PDA")) {
    // It changes every demand where the pressure is low: said on its own line.
    Note(line.number,
         "model rozbiorów zależnych od ciśnienia (PDA) nie został przejęty: rozbiory przyjęto w "
         "pełnej wysokości, niezależnie od ciśnienia.");
  } else {
    // EPANET's solver settings too: TELVA's solver has tolerances of its own.
    NotTaken(line, "[OPTIONS]");
  }
}

void InpReader::ReadTime(const InpLine& line) {
  const std::vector<std::string>& f = line.fields;
  const std::string key = Upper(f[0]) + (f.size() > 1 ? " " + Upper(f[1]) : std::string());
  double seconds = 0.0;
  if (key == "PATTERN START" || key == "PATTERN TIMESTEP") {
    if (!TimeSeconds(f, 2, seconds) || (key == "PATTERN TIMESTEP" && seconds <= 0.0)) {
      Malformed(line, "[TIMES]");
    } else if (key == "PATTERN START") {
      m_patternStart = seconds;
    } else {
      m_patternStep = seconds;
    }
    return;
  }
  // Times of an extended simulation have no meaning for one state.
  if (!(Upper(f[0]) == "DURATION" && TimeSeconds(f, 1, seconds) && seconds == 0.0))
    NotTaken(line, "[TIMES]");
}

// "LINK id action IF NODE id ABOVE|BELOW value" and "LINK id action AT TIME t": the ones
// that act at time 0 are applied; the others are counted as not taken over.
void InpReader::ReadControl(const InpLine& line) {
  const std::vector<std::string>& f = line.fields;
  Control c;
  c.line = line.number;
  c.source = line;
  auto action = [](const std::string& word) {
    return IsKeyword(word, "OPEN")     ? std::string("OPEN")
           : IsKeyword(word, "CLOSED") ? std::string("CLOSED")
                                       : Upper(word);
  };
  // Fields after a whole control EPANET passes over.
  if (f.size() >= 8 && Upper(f[0]) == "LINK" && Upper(f[3]) == "IF" && Upper(f[4]) == "NODE" &&
      (Upper(f[6]) == "ABOVE" || Upper(f[6]) == "BELOW") && Number(f[7], c.value)) {
    if (f.size() > 8) ExtraFields(line);
    c.link = f[1];
    c.action = action(f[2]);
    c.node = f[5];
    c.below = Upper(f[6]) == "BELOW";
  } else if (f.size() >= 5 && Upper(f[0]) == "LINK" && Upper(f[3]) == "AT" &&
             Upper(f[4]) == "TIME") {
    double t = 0.0;
    const std::vector<std::string> time(
        f.begin(), f.begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(f.size()), 7));
    if (!TimeSeconds(time, 5, t)) {
      Malformed(line, "[CONTROLS]");
      return;
    }
    if (f.size() > 7) ExtraFields(line);
    c.link = f[1];
    c.action = action(f[2]);
    c.time = t;
  } else if (f.size() >= 5 && Upper(f[0]) == "LINK" && Upper(f[3]) == "AT" &&
             Upper(f[4]) == "CLOCKTIME") {
    c.link = f[1];
    c.action = "CLOCKTIME";
  } else {
    Malformed(line, "[CONTROLS]");
    return;
  }
  double setting = 0.0;
  if (c.action != "OPEN" && c.action != "CLOSED" && c.action != "CLOCKTIME" &&
      !(Number(c.action, setting) && setting >= 0.0)) {
    Malformed(line, "[CONTROLS]");
    return;
  }
  m_controls.push_back(std::move(c));
}

void InpReader::Line(const std::string& section, const InpLine& line) {
  const std::vector<std::string>& f = line.fields;
  auto number = [&f](std::size_t at, double& v) { return f.size() > at && Number(f[at], v); };
  if (section == "[TITLE]") {
    // EPANET keeps a title line whole, a ';' in it too.
    m_title.push_back(Shown(line.text));
  } else if (section == "[JUNCTIONS]") {
    Junction j;
    j.line = line.number;
    j.comment = line.comment;
    if (f.size() == 1) {
      Incomplete(line, section);
      return;
    }
    if (f.size() < 2 || !number(1, j.elevation) || (f.size() > 2 && !number(2, j.demand))) {
      Malformed(line, section);
      return;
    }
    if (f.size() > 3) j.pattern = f[3];
    if (f.size() > 4) ExtraFields(line);
    if (!NewNode(f[0], line, section)) return;
    m_junctions[f[0]] = j;
  } else if (section == "[RESERVOIRS]" || section == "[TANKS]") {
    // EPANET tells a reservoir (id, head, pattern) from a tank (id, elevation, initial,
    // minimum and maximum level, diameter, volume...) by the count of fields, in either
    // section.
    Reservoir r;
    r.line = line.number;
    r.comment = line.comment;
    r.tank = f.size() > 3;
    double elevation = 0.0, level = 0.0, v = 0.0;
    bool valid = f.size() >= 2 && number(1, elevation);
    if (r.tank) {
      valid = valid && f.size() >= 6 && number(2, level);
      for (std::size_t i = 3; i < std::min<std::size_t>(f.size(), 7); ++i)
        valid = valid && number(i, v);
    }
    if (!valid) {
      Malformed(line, section);
      return;
    }
    if (!NewNode(f[0], line, section)) return;
    if (!r.tank) {
      r.head = elevation;
      if (f.size() > 2) r.pattern = f[2];
    } else {
      r.head = elevation + level;
      r.terrain = elevation;
      if (f.size() > 9) ExtraFields(line);
      Note(line.number, "zbiornik " + f[0] +
                            " przyjęto jako źródło o stałym poziomie (poziom początkowy); jego "
                            "pojemność i poziomy graniczne nie zostały przejęte.");
    }
    m_reservoirs[f[0]] = r;
  } else if (section == "[PIPES]") {
    Link l;
    l.line = line.number;
    l.comment = line.comment;
    // EPANET refuses a length, diameter or roughness that is not positive, a negative minor
    // loss, and a pipe from a node to itself. A seventh field is the minor loss or, as EPANET
    // reads it too, the status; fields after the status EPANET passes over.
    auto isStatus = [](const std::string& word) {
      return IsKeyword(word, "CV") || IsKeyword(word, "CLOSED") || IsKeyword(word, "OPEN");
    };
    if (f.size() >= 3 && f.size() < 6 && f[1] != f[2]) {
      bool given = true;
      for (std::size_t i = 3; i < f.size(); ++i) {
        double value = 0.0;
        given = given && number(i, value) && value > 0.0;
      }
      if (given) {
        Incomplete(line, section);
        return;
      }
    }
    bool valid = f.size() >= 6 && number(3, l.length) && number(4, l.diameter) &&
                 number(5, l.roughness) && !(f.size() > 7 && !isStatus(f[7]));
    std::string status;
    if (f.size() == 7 && isStatus(f[6])) {
      status = f[6];
    } else if (f.size() > 6) {
      valid = valid && number(6, l.minorLoss);
      if (f.size() > 7) status = f[7];
    }
    if (!valid || !(l.length > 0.0) || !(l.diameter > 0.0) || !(l.roughness > 0.0) ||
        l.minorLoss < 0.0 || f[1] == f[2]) {
      Malformed(line, section);
      return;
    }
    l.id = f[0];
    l.node1 = f[1];
    l.node2 = f[2];
    if (IsKeyword(status, "CLOSED")) {
      l.closed = true;
      l.closedBy = "zamknięty w sekcji [PIPES]";
    } else if (IsKeyword(status, "CV")) {
      Note(line.number, "zawór zwrotny na przewodzie " + f[0] + " nie został przejęty.");
    }
    if (f.size() > 8) ExtraFields(line);
    if (!NewLink(l.id, line)) return;
    m_linkIndex.emplace(l.id, m_links.size());
    m_links.push_back(std::move(l));
  } else if (section == "[PUMPS]") {
    Link l;
    l.line = line.number;
    l.comment = line.comment;
    l.pump = true;
    l.pumpLine = line.number;
    if (f.size() < 3 || f[1] == f[2]) {
      Malformed(line, section);
      return;
    }
    if (f.size() % 2 == 0) ExtraFields(line);  // a keyword without its value EPANET passes over
    l.id = f[0];
    l.pumpId = f[0];
    l.node1 = f[1];
    l.node2 = f[2];
    l.pumpName = line.comment.empty() ? f[0] : line.comment;
    bool power = false;
    for (std::size_t i = 3; i + 1 < f.size(); i += 2) {
      double v = 0.0;
      if (IsKeyword(f[i], "HEAD")) {
        l.curve = f[i + 1];
      } else if (IsKeyword(f[i], "SPEED") && Number(f[i + 1], v) && v >= 0.0) {
        l.speed = v;
      } else if (IsKeyword(f[i], "PATTERN")) {
        l.speedPattern = f[i + 1];
      } else if (IsKeyword(f[i], "POWER") && Number(f[i + 1], v) && v > 0.0) {
        power = true;
      } else {
        Malformed(line, section);
        return;
      }
    }
    if (!NewLink(l.id, line)) return;
    if (l.curve.empty()) {
      if (!power) {
        Malformed(line, section);
      } else {
        Note(line.number, "pompa " + f[0] +
                              " o stałej mocy (POWER) nie ma krzywej wysokości podnoszenia: nie "
                              "została przejęta.");
        m_otherLinks[l.id] = {line.number, l.node1, l.node2};
      }
      return;
    }
    m_linkIndex.emplace(l.id, m_links.size());
    m_links.push_back(std::move(l));
  } else if (section == "[VALVES]") {
    // Not taken over, but known: EPANET refuses a valve as it refuses a pipe, and the
    // statuses, controls and tags of a valve are lines about it, not about a missing link.
    static const std::vector<std::string_view> types = {"PRV", "PSV", "PBV", "FCV",
                                                        "TCV", "GPV", "PCV"};
    double v = 0.0;
    const bool typed = f.size() >= 5 && std::any_of(types.begin(), types.end(),
                                                    [&](auto t) { return IsKeyword(f[4], t); });
    if (f.size() < 6 || !typed || !number(3, v) || !(v > 0.0) || f[1] == f[2]) {
      Malformed(line, section);
      return;
    }
    if (!NewLink(f[0], line)) return;
    m_otherLinks[f[0]] = {line.number, f[1], f[2]};
    NotTaken(line, section);
  } else if (section == "[CURVES]") {
    double x = 0.0, y = 0.0;
    if (f.size() != 3 || !number(1, x) || !number(2, y)) {
      Malformed(line, section);
      return;
    }
    m_curves[f[0]].push_back({x, y});
    m_curveLine.emplace(f[0], line.number);
  } else if (section == "[PATTERNS]") {
    std::vector<double>& values = m_patterns[f[0]];
    if (!values.empty() || f.size() > 2) NotTaken(line, section);
    for (std::size_t i = 1; i < f.size(); ++i) {
      double v = 0.0;
      if (!Number(f[i], v)) {
        Malformed(line, section);
        return;
      }
      values.push_back(v);
    }
  } else if (section == "[DEMANDS]") {
    DemandEntry d;
    d.line = line.number;
    if (f.size() < 2 || f.size() > 3 || !number(1, d.base)) {
      Malformed(line, section);
      return;
    }
    if (f.size() > 2) d.pattern = f[2];
    m_demands[f[0]].push_back(d);
  } else if (section == "[COORDINATES]") {
    double x = 0.0, y = 0.0;
    if (f.size() < 3 || !number(1, x) || !number(2, y)) {
      // EPANET itself passes over such a line.
      Note(line.number, "błędne współrzędne pominięto: " + Shown(line.text));
      return;
    }
    m_coordinates[f[0]] = {x, y};
  } else if (section == "[TAGS]") {
    if (f.size() >= 3 && Upper(f[0]) == "LINK") {
      m_linkTags[f[1]] = {f[2], line.number};
      m_tagLines[f[1]] = line;
    } else if (f.size() >= 3 && Upper(f[0]) == "NODE") {
      NotTaken(line, section);
    } else {
      Malformed(line, section);
    }
  } else if (section == "[STATUS]") {
    if (f.size() != 2) {
      Malformed(line, section);
      return;
    }
    m_statusLines.push_back(line);
  } else if (section == "[OPTIONS]") {
    ReadOption(line);
  } else if (section == "[TIMES]") {
    ReadTime(line);
  } else if (section == "[CONTROLS]") {
    ReadControl(line);
  } else {
    NotTaken(line, section);
  }
}

// The value of a pattern at time 0 (EPANET's pattern start and step); none for a pattern
// the file does not define, which EPANET refuses.
std::optional<double> InpReader::PatternAtStart(const std::string& pattern, std::size_t line) {
  std::string key = pattern;
  if (key.empty()) key = m_defaultPattern.empty() ? "1" : m_defaultPattern;
  auto it = m_patterns.find(key);
  if (it == m_patterns.end() || it->second.empty()) {
    // Without a pattern of the default's name EPANET takes a factor of 1.
    if (pattern.empty()) return 1.0;
    if (m_reportedPatterns.insert(pattern).second) Error(line, "brak wzorca " + pattern + ".");
    return std::nullopt;
  }
  const std::vector<double>& values = it->second;
  const auto index =
      static_cast<std::size_t>(std::floor(m_patternStart / m_patternStep)) % values.size();
  return values[index];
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
  // A valve at the junction keeps it: it is a node of the network EPANET sees.
  for (const auto& [id, other] : m_otherLinks) {
    for (const std::string* node : {&other.node1, &other.node2})
      linksAt[*node].push_back(m_links.size());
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
      if (other >= m_links.size()) continue;  // a valve
      Link& pipe = m_links[other];
      if (pipe.pump || !pipe.curve.empty()) continue;
      const std::string far = pipe.node1 == side ? pipe.node2 : pipe.node1;
      if (far == side || far == (outlet ? pump.node1 : pump.node2)) continue;
      // The segment runs through the pump in its direction: from the pump's inlet to the
      // pipe's far end, or from the pipe's far end to the pump's outlet.
      pipe.node1 = outlet ? pump.node1 : far;
      pipe.node2 = outlet ? far : pump.node2;
      pipe.curve = pump.curve;
      pipe.pumpName = pump.comment.empty() ? pump.id : pump.comment;
      pipe.pumpId = pump.id;
      pipe.pumpLine = pump.line;
      pipe.speed = pump.speed;
      if (pump.closed && !pipe.closed) {
        pipe.closed = true;
        pipe.closedBy = pump.closedBy + " (pompa " + pump.id + ")";
      }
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

// A name of at most 16 characters that Windows-1250 holds and no other node has.
std::string UniqueName(const std::string& wanted, std::set<std::string>& used) {
  std::string name = Cp1250Name(TrimSpaces(wanted));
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
  CheckReferences();
  ReadStatuses();
  ReadPumpSpeeds();
  ApplyControls();
  MergePumps();
  SetFluid();
  BuildNodes();
  const bool rows = BuildRows();
  if (!m_errors.empty()) {
    std::stable_sort(m_errors.begin(), m_errors.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_report.clear();
    for (const auto& [line, text] : m_errors) m_report.push_back(text);
    m_report.push_back("Błędne wiersze (" + IntText(static_cast<long long>(m_errors.size())) +
                       (m_epanetCompletes
                            ? "): sieć nie została wczytana."
                            : "): EPANET również nie przyjmuje tego pliku, sieć nie została "
                              "wczytana."));
    return false;
  }
  if (!rows) {
    if (m_tooLarge > 0) m_report.clear();
    m_report.push_back(m_general.back());
    return false;
  }
  NumberRows();
  OrientRowsFromSources();
  TurnRowsForDemands();
  NameZones();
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
  FinishReport();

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

// What EPANET checks of the references between sections: demands of junctions, tags and
// statuses of links, the curves of pumps, the nodes of links.
void InpReader::CheckReferences() {
  for (const auto& [id, entries] : m_demands) {
    if (m_junctions.count(id) == 0)
      Error(entries.front().line, "rozbiory z sekcji [DEMANDS] węzła " + id +
                                      ", który nie jest węzłem z sekcji [JUNCTIONS].");
  }
  for (auto tag = m_linkTags.begin(); tag != m_linkTags.end();) {
    if (m_linkIndex.count(tag->first) != 0) {
      ++tag;
      continue;
    }
    if (m_otherLinks.count(tag->first) != 0) {
      NotTaken(m_tagLines[tag->first], "[TAGS]");
    } else {
      Error(tag->second.second, "znacznik odcinka " + tag->first + ", którego nie ma.");
    }
    tag = m_linkTags.erase(tag);
  }
  for (const auto& [id, other] : m_otherLinks) {
    for (const std::string* node : {&other.node1, &other.node2}) {
      if (m_nodeIds.count(*node) == 0)
        Error(other.line, "odcinek " + id + " łączy węzeł " + *node + ", którego nie opisano.");
    }
  }
  for (const Link& l : m_links) {
    for (const std::string* node : {&l.node1, &l.node2}) {
      if (m_nodeIds.count(*node) == 0)
        Error(l.line, "odcinek " + l.id + " łączy węzeł " + *node + ", którego nie opisano.");
    }
    if (l.pump && m_curves.count(l.curve) == 0)
      Error(l.line, "brak krzywej " + l.curve + " pompy " + l.id + ".");
  }
  for (const auto& [id, line] : m_curveLine) {
    HeadCurve curve;
    bool used = false;
    for (const Link& l : m_links) used = used || (l.pump && l.curve == id);
    if (used && !MakeHeadCurve(m_curves[id], curve))
      Error(line, "krzywa " + id + " nie jest krzywą pompy, którą przyjmuje EPANET.");
  }
  for (const Control& c : m_controls) {
    if ((m_linkIndex.count(c.link) == 0 && m_otherLinks.count(c.link) == 0) ||
        (!c.node.empty() && m_nodeIds.count(c.node) == 0))
      Error(c.line, "sterowanie odnosi się do elementu, którego nie ma: " + Shown(c.source.text));
  }
}

void InpReader::ReadStatuses() {
  // Statuses at time 0: a closed pipe or pump, or a pump of speed 0, carries nothing.
  for (const InpLine& line : m_statusLines) {
    const std::vector<std::string>& f = line.fields;
    const std::string status = Upper(f[1]);
    auto link = m_linkIndex.find(f[0]);
    if (link == m_linkIndex.end()) {
      if (m_otherLinks.count(f[0]) != 0) {
        NotTaken(line, "[STATUS]");
      } else {
        Error(line.number, "stan odcinka " + f[0] + ", którego nie ma.");
      }
      continue;
    }
    Link& l = m_links[link->second];
    // EPANET opens a pump at its full speed, whatever its SPEED, and a speed above 0 opens it.
    double speed = 0.0;
    if (IsKeyword(status, "OPEN")) {
      l.closed = false;
      if (l.pump) l.speed = 1.0;
    } else if (IsKeyword(status, "CLOSED")) {
      l.closed = true;
      l.closedBy = "zamknięty w sekcji [STATUS]";
    } else if (l.pump && Number(f[1], speed) && speed >= 0.0) {
      l.speed = speed;
      if (speed > 0.0) l.closed = false;
    } else if (!l.pump && Number(f[1], speed)) {
      NotTaken(line, "[STATUS]");  // a setting EPANET has no use for on a pipe
    } else {
      Malformed(line, "[STATUS]");
    }
  }
}

void InpReader::ApplyControls() {
  for (const Control& c : m_controls) {
    auto link = m_linkIndex.find(c.link);
    if (link == m_linkIndex.end()) {
      NotTaken(c.source, "[CONTROLS]");  // of a link not taken over
      continue;
    }
    bool acts = false;
    std::string why;
    if (c.time) {
      acts = *c.time == 0.0;
      why = "sterowanie w chwili 0";
    } else if (!c.node.empty()) {
      // The level of a tank at time 0 is its initial level, and EPANET acts on a level equal
      // to the control's; the pressure of a junction is known only after the calculation.
      auto tank = m_reservoirs.find(c.node);
      if (tank != m_reservoirs.end() && tank->second.tank && tank->second.terrain) {
        const double head = tank->second.head, grade = *tank->second.terrain + c.value;
        acts = c.below ? head <= grade : head >= grade;
        why = "sterowanie poziomem zbiornika " + c.node + " w chwili 0";
      }
    }
    if (!acts) {
      NotTaken(c.source, "[CONTROLS]");
      continue;
    }
    Link& l = m_links[link->second];
    double setting = 0.0;
    // A setting of 0 closes a pipe as it stops a pump; any other opens it.
    if (c.action == "CLOSED" || (Number(c.action, setting) && setting == 0.0)) {
      l.closed = true;
      l.closedBy = "zamknięty przez " + why;
    } else {
      // Opened, a pump runs at its full speed, as EPANET opens it.
      l.closed = false;
      if (l.pump) l.speed = Number(c.action, setting) ? setting : 1.0;
    }
    Note(c.line, why + ": " + (l.pump ? "pompa " : "odcinek ") + l.id +
                     (l.pump ? (l.closed ? " zamknięta." : " otwarta.")
                             : (l.closed ? " zamknięty." : " otwarty.")));
  }
}

// A pump's speed pattern gives its speed at time 0, as EPANET sets it before the controls
// act: in place of the SPEED and of the [STATUS] line, opening a pump closed there.
void InpReader::ReadPumpSpeeds() {
  for (Link& l : m_links) {
    if (!l.pump) continue;
    if (!l.speedPattern.empty()) {
      if (const auto factor = PatternAtStart(l.speedPattern, l.line)) {
        l.speed = *factor;
        if (l.speed > 0.0) {
          l.closed = false;
          l.closedBy.clear();
        }
      }
    }
    if (l.speed == 0.0 && !l.closed) {
      l.closed = true;
      l.closedBy = "zatrzymany (prędkość obrotowa 0 w chwili 0)";
    }
  }
}

void InpReader::SetFluid() {
  // The fluid of the file: water again where our own export names its temperature, else
  // the file's liquid, EPANET's defaults where it names none (specific gravity 1 and the
  // reference viscosity).
  if (m_waterTemperature) {
    m_settings.Fluid = FluidKind::Water;
    m_settings.Temperature = *m_waterTemperature;
  } else {
    m_settings.Fluid = FluidKind::OtherLiquid;
    m_settings.Density = 1000.0 * m_specificGravity.value_or(1.0);
    // The units may come after the viscosity: converted once the whole file is read.
    const double v = m_viscosity.value_or(1.0);
    const double relative =
        v > 1e-3 ? v : v * m_units.length * m_units.length / kReferenceViscosity;
    m_settings.Viscosity = relative * kReferenceViscosity * m_settings.Density;
  }
  if (!m_specificGravity && !m_viscosity && !m_waterTemperature) {
    m_general.push_back(
        "Plik nie opisuje cieczy: przyjęto ciecz EPANET o gęstości 1000 kg/m3 "
        "i lepkości kinematycznej 1.0219e-6 m2/s.");
  }
  SetFlowUnit(m_settings, m_units.flowUnit);
  std::string title[2];
  for (std::size_t i = 0; i < 2 && i < m_title.size(); ++i) {
    title[i] = Cp1250Name(m_title[i]);
    if (title[i] != m_title[i])
      m_general.push_back("Znaki tytułu spoza strony kodowej Windows-1250 zastąpiono znakiem _.");
    // The data file keeps the two title lines as one text parted by '~'.
    if (title[i].find('~') != std::string::npos) {
      std::replace(title[i].begin(), title[i].end(), '~', '-');
      m_general.push_back(
          "Znak ~ w tytule zastąpiono znakiem -: plik danych oddziela nim dwa wiersze tytułu.");
    }
  }
  SetTitleTexts(m_settings, title[0], title[1]);
  for (std::size_t i = 2; i < m_title.size(); ++i) {
    if (!m_title[i].empty())
      m_general.push_back("Dalszy wiersz tytułu nie został przejęty: " + m_title[i]);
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
    const std::string wanted = marked.name.empty() ? key : marked.name;
    NodeData n;
    n.name = UniqueName(wanted, used);
    if (n.name != wanted)
      Note(line, "węzeł " + wanted + " otrzymał nazwę " + n.name +
                     " (do 16 znaków strony kodowej Windows-1250, bez powtórzeń).");
    if (auto c = m_coordinates.find(key); c != m_coordinates.end()) {
      n.x = c->second.first;
      n.y = c->second.second;
    }
    if (isJunction) {
      const Junction& j = junction->second;
      n.terrain = j.elevation * m_units.length;
      std::vector<DemandEntry> entries = {{j.demand, j.pattern, j.line}};
      if (auto d = m_demands.find(key); d != m_demands.end()) entries = d->second;
      for (const DemandEntry& e : entries) {
        const auto factor = PatternAtStart(e.pattern, e.line);
        n.demand += e.base * factor.value_or(1.0) * m_demandMultiplier * m_units.flow;
      }
    } else {
      const Reservoir& r = reservoir->second;
      n.source = true;
      double factor = 1.0;
      if (!r.pattern.empty()) factor = PatternAtStart(r.pattern, r.line).value_or(1.0);
      n.level = r.head * factor * m_units.length;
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
  std::size_t missingCoordinates = 0;
  for (const auto& entry : m_built) missingCoordinates += m_coordinates.count(entry.first) == 0;
  if (missingCoordinates > 0) {
    m_general.push_back("Węzły bez współrzędnych (" +
                        IntText(static_cast<long long>(missingCoordinates)) +
                        "): przyjęto X = 0, Y = 0.");
  }
}

bool InpReader::BuildRows() {
  // Segments: every pipe, and every pump no pipe took over as a segment of length 0.
  std::unordered_map<std::string, double> largestAt;  // node -> largest pipe diameter
  for (const Link& l : m_links) {
    if (l.pump || m_built.count(l.node1) == 0 || m_built.count(l.node2) == 0) continue;
    const double d = l.diameter * m_units.diameter;
    largestAt[l.node1] = std::max(largestAt[l.node1], d);
    largestAt[l.node2] = std::max(largestAt[l.node2], d);
  }
  std::size_t placeholders = 0, firstPlaceholder = 0;
  for (const Link& l : m_links) {
    if (l.merged || m_built.count(l.node1) == 0 || m_built.count(l.node2) == 0) continue;
    RowData r;
    r.link = &l;
    r.start = l.node1;
    r.end = l.node2;
    r.closed = l.closed;
    if (!l.curve.empty() && m_curves.count(l.curve) != 0)
      r.hasCurve = MakeHeadCurve(m_curves[l.curve], r.curve);
    if (l.pump) {
      r.diameter = std::max(largestAt[l.node1], largestAt[l.node2]);
      if (!(r.diameter > 0.0)) r.diameter = 100.0;
      Note(l.line, "pompa " + l.id + " stoi w odcinku o długości 0 i średnicy " +
                       CellNumber(r.diameter) + " mm.");
    } else {
      r.diameter = l.diameter * m_units.diameter;
      // Our own export keeps a length EPANET refuses (0) in the comment.
      r.length = ReadMarkedComment(l.comment).length.value_or(l.length * m_units.length);
      // The catalogue keeps diameters to 0.01 mm: EPANET's placeholders for a shut pipe
      // (0.0001 in) would read back as 0.
      if (r.diameter < 0.01) {
        Note(l.line, "odcinek " + l.id + " ma umowną średnicę " + CellNumber(r.diameter) +
                         " mm (zamknięcie przewodu w EPANET): przyjęto 0.01 mm, najmniejszą "
                         "średnicę katalogu rur.");
        r.diameter = 0.01;
      }
      if (r.length > 0.0 && r.length < 0.01 && placeholders++ == 0) firstPlaceholder = l.line;
      if (Converted()) {
        bool matched = false;
        const double nu = m_settings.Viscosity / m_settings.Density;
        r.roughness = MatchingRoughness(HazenWilliams(), l.roughness, r.diameter, 1.0, nu, matched);
      } else {
        // Our own export keeps the calculation's roughness in the comment.
        r.roughness =
            ReadMarkedComment(l.comment).roughness.value_or(l.roughness * m_units.dwRoughness);
      }
    }
    m_rows.push_back(r);
  }
  if (placeholders > 0) {
    Note(firstPlaceholder, "odcinki o umownej długości poniżej 1 cm (" +
                               IntText(static_cast<long long>(placeholders)) +
                               "): przyjęto je z tą długością.");
  }
  if (m_rows.empty()) {
    m_general.push_back("Plik nie zawiera żadnego odcinka, który można przejąć.");
    return false;
  }
  if (m_rows.size() > static_cast<std::size_t>(kMaxSegmentNumber)) {
    m_tooLarge = m_rows.size();
    m_general.push_back("Sieć ma więcej niż " + IntText(kMaxSegmentNumber) + " odcinków.");
    return false;
  }
  return true;
}

void InpReader::NumberRows() {
  // Numbers: a pipe id from 1 to kMaxSegmentNumber keeps its number; the others take the free ones.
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

// Segments point away from the sources, as a first estimate of the flow runs, so that the
// analysis has none to turn: unless the file's directions already let every node be reached
// from a source and close no one-way circuit (our own export's do), nodes are ranked by a
// breadth-first walk from the sources, along pipes either way and along pumps only forward,
// and every open pipe turns to run from the lower rank to the higher. Pumps keep their
// direction; where one of them would close a one-way circuit (a pump driving a circulation),
// every segment keeps the direction of the file.
void InpReader::OrientRowsFromSources() {
  std::unordered_map<std::string, int> index;  // node id -> dense index
  std::vector<std::array<int, 2>> ends(m_rows.size());
  auto indexOf = [&](const std::string& key) {
    return index.emplace(key, static_cast<int>(index.size())).first->second;
  };
  for (const std::string& key : m_sourceOrder) indexOf(key);
  for (std::size_t i = 0; i < m_rows.size(); ++i)
    ends[i] = {indexOf(m_rows[i].start), indexOf(m_rows[i].end)};
  const std::size_t nodes = index.size();
  auto fixed = [&](const RowData& r) { return r.link->pump || !r.link->curve.empty(); };
  // Open rows at each node.
  std::vector<std::vector<std::size_t>> at(nodes);
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    if (m_rows[i].closed || ends[i][0] == ends[i][1]) continue;
    at[static_cast<std::size_t>(ends[i][0])].push_back(i);
    at[static_cast<std::size_t>(ends[i][1])].push_back(i);
  }
  constexpr int kUnreached = -1;
  std::vector<int> rank(nodes, kUnreached);
  std::vector<int> queue;
  queue.reserve(nodes);
  for (const std::string& key : m_sourceOrder) {
    const int n = index[key];
    if (rank[static_cast<std::size_t>(n)] != kUnreached) continue;
    rank[static_cast<std::size_t>(n)] = static_cast<int>(queue.size());
    queue.push_back(n);
  }
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const int n = queue[head];
    for (const std::size_t i : at[static_cast<std::size_t>(n)]) {
      const bool forward = ends[i][0] == n;
      if (!forward && fixed(m_rows[i])) continue;
      const int other = forward ? ends[i][1] : ends[i][0];
      if (rank[static_cast<std::size_t>(other)] != kUnreached) continue;
      rank[static_cast<std::size_t>(other)] = static_cast<int>(queue.size());
      queue.push_back(other);
    }
  }
  // The open rows between reached nodes as they run with the rows marked in `turn` turned:
  // true when every reached node but the sources ends one of them and they close no one-way
  // circuit (every node taken off once nothing left flows into it).
  const std::size_t sources = m_sourceOrder.size();  // the first indices
  auto settled = [&](const std::vector<bool>& turn) {
    std::vector<int> inflows(nodes, 0);
    std::vector<std::vector<int>> out(nodes);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
      const int a = ends[i][turn[i] ? 1 : 0], b = ends[i][turn[i] ? 0 : 1];
      if (m_rows[i].closed || a == b || rank[static_cast<std::size_t>(a)] == kUnreached ||
          rank[static_cast<std::size_t>(b)] == kUnreached)
        continue;
      out[static_cast<std::size_t>(a)].push_back(b);
      ++inflows[static_cast<std::size_t>(b)];
    }
    std::vector<int> ready;
    for (const int n : queue) {
      if (inflows[static_cast<std::size_t>(n)] > 0) continue;
      if (static_cast<std::size_t>(n) >= sources) return false;
      ready.push_back(n);
    }
    std::size_t taken = 0;
    while (!ready.empty()) {
      const int n = ready.back();
      ready.pop_back();
      ++taken;
      for (const int b : out[static_cast<std::size_t>(n)]) {
        if (--inflows[static_cast<std::size_t>(b)] == 0) ready.push_back(b);
      }
    }
    return taken == queue.size();
  };
  // Rows that run so already keep the direction the file gives them.
  std::vector<bool> turn(m_rows.size(), false);
  if (settled(turn)) return;
  // An order of the reached nodes that keeps as many of the file's directions as it can: a
  // node comes once every row the file leads into it comes from a node before it. Where none
  // does (a circuit, or a node the file leads nothing into), the next is a node that a pipe, or
  // a pump forward, joins to one before it, with the fewest rows still to turn into it.
  std::vector<int> inflows(nodes, 0);
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    const int a = ends[i][0], b = ends[i][1];
    if (m_rows[i].closed || a == b || rank[static_cast<std::size_t>(a)] == kUnreached ||
        rank[static_cast<std::size_t>(b)] == kUnreached)
      continue;
    ++inflows[static_cast<std::size_t>(b)];
  }
  std::vector<int> order(nodes, kUnreached);
  std::vector<int> ready;
  for (std::size_t n = 0; n < sources; ++n) {
    if (inflows[n] == 0) ready.push_back(static_cast<int>(n));
  }
  // Nodes next to ordered ones: (rows still to turn, rank of the walk, node), the least first;
  // an entry whose count has changed since is passed over.
  using Candidate = std::tuple<int, int, int>;
  std::priority_queue<Candidate, std::vector<Candidate>, std::greater<>> nextTo;
  int placed = 0;
  std::size_t walk = 0;  // the first node of the walk that may not be ordered yet
  for (std::size_t head = 0; placed < static_cast<int>(queue.size());) {
    int n = kUnreached;
    if (head < ready.size()) {
      n = ready[head++];
    } else {
      while (!nextTo.empty() && n == kUnreached) {
        const auto [count, walkRank, m] = nextTo.top();
        nextTo.pop();
        if (order[static_cast<std::size_t>(m)] == kUnreached &&
            count == inflows[static_cast<std::size_t>(m)])
          n = m;
      }
      if (n == kUnreached) {
        while (order[static_cast<std::size_t>(queue[walk])] != kUnreached) ++walk;
        n = queue[walk];
      }
    }
    if (order[static_cast<std::size_t>(n)] != kUnreached) continue;
    order[static_cast<std::size_t>(n)] = placed++;
    for (const std::size_t i : at[static_cast<std::size_t>(n)]) {
      const bool forward = ends[i][0] == n;
      const int m = forward ? ends[i][1] : ends[i][0];
      if (rank[static_cast<std::size_t>(m)] == kUnreached ||
          order[static_cast<std::size_t>(m)] != kUnreached)
        continue;
      if (forward && --inflows[static_cast<std::size_t>(m)] == 0) ready.push_back(m);
      if (forward || !fixed(m_rows[i]))
        nextTo.emplace(inflows[static_cast<std::size_t>(m)], rank[static_cast<std::size_t>(m)], m);
    }
  }
  // Open pipes between two reached nodes turn to run from the earlier node to the later.
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    const int from = order[static_cast<std::size_t>(ends[i][0])];
    const int to = order[static_cast<std::size_t>(ends[i][1])];
    turn[i] = !m_rows[i].closed && !fixed(m_rows[i]) && from != kUnreached && to != kUnreached &&
              from > to;
  }
  // Only a pump against the order can close a one-way circuit.
  if (!settled(turn)) return;
  long long turned = 0;
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    if (!turn[i]) continue;
    std::swap(m_rows[i].start, m_rows[i].end);
    ++turned;
  }
  if (turned > 0)
    m_general.push_back(
        "Odcinki skierowano od źródeł, jak płynie woda w pierwszym przybliżeniu; "
        "odwróconych względem pliku: " +
        IntText(turned) + ".");
}

void InpReader::TurnRowsForDemands() {
  // A junction with a demand must end a segment: a segment that starts there is turned.
  std::unordered_map<std::string, int> endings;
  for (const RowData& r : m_rows) {
    if (!r.closed) ++endings[r.end];
  }
  std::unordered_map<std::string, int> starts;
  for (const RowData& r : m_rows) {
    if (!r.closed) ++starts[r.start];
  }
  for (const std::string& key : m_nodeOrder) {
    auto n = m_built.find(key);
    if (n == m_built.end() || n->second.source || endings[key] > 0 || n->second.demand == 0.0 ||
        starts[key] == 0)
      continue;
    // Where none can be turned, the demand stays in the start-node record: the analysis takes
    // it when it turns a segment to end there, or names the node it cannot reach.
    for (RowData& r : m_rows) {
      if (r.closed || r.start != key || !r.link->curve.empty()) continue;
      const NodeData& other = m_built[r.end];
      if (endings[r.end] > 1 || other.source || other.demand == 0.0) {
        --endings[r.end];
        std::swap(r.start, r.end);
        ++endings[r.end];
        break;
      }
    }
  }
}

// Parts of the network that no source feeds (closed links, links not taken over, a part
// on its own) are named once each with their size; junctions no segment reaches are counted.
void InpReader::NameZones() {
  std::unordered_map<std::string, std::string> parent;
  std::function<std::string(const std::string&)> find = [&](const std::string& x) {
    std::string root = x;
    while (parent[root] != root) root = parent[root];
    for (std::string y = x; parent[y] != root;) {
      std::string next = parent[y];
      parent[y] = root;
      y = next;
    }
    return root;
  };
  for (const RowData& r : m_rows) {
    if (r.closed) continue;
    for (const std::string* n : {&r.start, &r.end}) parent.emplace(*n, *n);
    parent[find(r.start)] = find(r.end);
  }
  std::set<std::string> fed;
  for (const std::string& s : m_sourceOrder) {
    if (parent.count(s) != 0) fed.insert(find(s));
  }
  std::map<std::string, std::pair<std::size_t, std::string>> zones;  // root -> size, first
  std::size_t alone = 0;
  std::string firstAlone;
  for (const std::string& key : m_nodeOrder) {
    auto n = m_built.find(key);
    if (n == m_built.end() || n->second.source) continue;
    if (parent.count(key) == 0) {
      if (alone++ == 0) firstAlone = n->second.name;
      continue;
    }
    const std::string root = find(key);
    if (fed.count(root) != 0) continue;
    auto& zone = zones[root];
    if (zone.first++ == 0) zone.second = n->second.name;
  }
  for (const auto& [root, zone] : zones) {
    const std::size_t n = zone.first, tens = n % 100, ones = n % 10;
    const char* nodes = n == 1                                               ? " węzeł"
                        : ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? " węzły"
                                                                             : " węzłów";
    m_general.push_back(
        "Część sieci bez połączenia ze źródłem: " + IntText(static_cast<long long>(n)) + nodes +
        " (m.in. " + zone.second + "); nie ma w niej ciśnień ani przepływów.");
  }
  if (alone > 0) {
    m_general.push_back("Węzły bez otwartego odcinka (" + IntText(static_cast<long long>(alone)) +
                        ", m.in. " + firstAlone + "): ich rozbiory nie zostały przejęte.");
  }
}

void InpReader::NameDiameters() {
  // The pipe catalogue: one row per inside diameter, named by its tag or by the diameter. A
  // tag is a name only where a diameter cell reads it as itself: "450/2" would read as DN 450
  // with a velocity limit, and so change the pipe.
  auto usable = [](const std::string& tag) {
    std::string name;
    double vmax = 0.0;
    CellDiameter(tag, name, vmax);
    return !tag.empty() && tag != "0" && name == tag && tag.find('/') == std::string::npos &&
           Utf8Length(tag) <= kMaxNameLength && Cp1250Name(tag) == tag;
  };
  std::map<double, std::set<std::string>> tagsOf;
  std::map<std::string, std::set<double>> diametersOf;
  for (const RowData& r : m_rows) {
    auto tag = m_linkTags.find(r.link->id);
    const std::string t = tag == m_linkTags.end() ? std::string() : tag->second.first;
    tagsOf[r.diameter].insert(t);
    if (!t.empty()) diametersOf[t].insert(r.diameter);
  }
  std::set<std::string> names;
  for (const auto& [d, tags] : tagsOf) {
    std::string name;
    const std::string& tag = *tags.begin();
    if (tags.size() == 1 && diametersOf[tag].size() == 1 && usable(tag)) name = tag;
    if (name.empty()) {
      name = CellNumber(d);
      if (Utf8Length(name) > kMaxNameLength) name = FormatGeneral(d, 10);
    }
    m_diameterNames[d] = UniqueName(name, names);
  }
  for (const auto& [id, tag] : m_linkTags) {
    if (!usable(tag.first))
      Note(tag.second, "znacznik " + tag.first + " odcinka " + id +
                           " nie został nazwą średnicy: komórka średnicy odczytałaby go inaczej.");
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
    if (!l.pump) {
      const bool marked = l.comment.rfind(kCommentMarker, 0) == 0;
      const std::string given = marked ? ReadMarkedComment(l.comment).name : l.comment;
      const std::string name = Cp1250Name(given);
      if (name != given)
        Note(l.line, "znaki opisu odcinka spoza strony kodowej Windows-1250 zastąpiono znakiem _.");
      grid.SetText(row, Grid::SegmentName, name);
    }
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
    if (r.closed) {
      grid.SetRecord(row, Grid::Number, TWycof{true});
      // A pump is feminine in Polish: "zamknięta", "zatrzymana".
      std::string by = l.closedBy;
      const std::size_t word = std::min(by.find(' '), by.size());
      if (l.pump && (by.rfind("zamknięty", 0) == 0 || by.rfind("zatrzymany", 0) == 0))
        by[word - 1] = 'a';
      Note(l.line, std::string(l.pump ? "pompa " : "odcinek ") + l.id + " jest " + by +
                       (l.pump ? ": nie niesie przepływu, przyjęto jej odcinek jako czasowo "
                                 "wycofany."
                               : ": nie niesie przepływu, przyjęto go jako czasowo wycofany."));
    }
    if (!l.pump && l.minorLoss > 0.0) {
      TMOporList losses = NewLocalLossList();
      TMOpor& free = losses.Items[static_cast<std::size_t>(LocalLossIndexOfKind(20))];
      free.Param1 = l.minorLoss;
      free.Count = 1;
      grid.SetText(row, Grid::LocalLosses, LocalLossCellText(losses));
      grid.SetRecord(row, Grid::LocalLosses, std::move(losses));
    }
    if (r.hasCurve) {
      usedCurves.insert(l.curve);
      TPompa pump;
      pump.Name = std::string(Utf8Prefix(Cp1250Name(l.pumpName), kMaxPumpNameLength));
      pump.FlowUnit = m_units.flowUnit;
      const auto points = PumpPoints(r.curve, l.speed, 0.0);
      for (std::size_t k = 0; k < points.size(); ++k) {
        pump.Q[k] = points[k].first * m_units.flow;
        pump.H[k] = points[k].second * m_units.length;
      }
      pump.PointCount = static_cast<std::int32_t>(points.size());
      FitCharacteristic(pump);
      const std::size_t given = m_curves[l.curve].size();
      // A parabola of three points (as the export writes one) needs no word.
      if (given != 3 || !r.curve.Parabola() || l.speed != 1.0)
        Note(
            l.pumpLine,
            "pompa " + l.pumpId + ": " +
                (given == 1 ? "krzywa jednopunktowa jak w EPANET, H = 4/3·H0 − H0/3·(Q/Q0)²"
                 : r.curve.power
                     ? "krzywa trzypunktowa jak w EPANET, H = a − b·Q^c"
                     : "krzywa łamana z " + IntText(static_cast<long long>(given)) + " punktów") +
                (l.speed != 1.0 ? ", prędkość względna " + CellNumber(l.speed) : std::string()) +
                (r.curve.Parabola() ? "." : "; w TELVA parabola styczna do niej w punkcie pracy."));
      TPompaList list{{pump}};
      grid.SetText(row, Grid::Pump, PumpCellText(list));
      grid.SetRecord(row, Grid::Pump, std::move(list));
    }
  }
  for (const auto& [key, line] : m_curveLine) {
    if (usedCurves.count(key) == 0)
      Note(line, "krzywa " + key + " nie należy do pompy: nie została przejęta.");
  }
  return grid;
}

// The report: the lines of the file in their order, each kind of line not taken over once
// with its count and range, then what concerns the whole network.
void InpReader::FinishReport() {
  for (const Skipped& s : m_skipped) {
    std::string text;
    if (s.count == 1 && s.section == "[PATTERNS]") {
      text = "Wiersz " + IntText(static_cast<long long>(s.first)) + ": wartości wzorca " +
             s.text.substr(0, s.text.find(' ')) +
             " po chwili 0 nie zostały przejęte (sieć liczona dla chwili 0).";
    } else if (s.count == 1) {
      text = "Wiersz " + IntText(static_cast<long long>(s.first)) + ": nie przejęto " +
             (s.section.front() == '[' ? "z sekcji " : "tekstu ") + s.section + ": " + s.text;
    } else {
      text = KindOf(s.section) + " " + s.section + ": " + Lines(s.count) + " (" +
             IntText(static_cast<long long>(s.first)) + "–" +
             IntText(static_cast<long long>(s.last)) + ") nie zostały przejęte.";
    }
    m_notes.push_back({s.first, text});
  }
  if (m_extra.count == 1) {
    m_notes.push_back({m_extra.first, "Wiersz " + IntText(static_cast<long long>(m_extra.first)) +
                                          ": pola po ostatnim, które czyta EPANET, pominięto "
                                          "jak w EPANET: " +
                                          m_extra.text});
  } else if (m_extra.count > 1) {
    m_notes.push_back(
        {m_extra.first, "pola po ostatnim, które czyta EPANET: " + Lines(m_extra.count) + " (" +
                            IntText(static_cast<long long>(m_extra.first)) + "–" +
                            IntText(static_cast<long long>(m_extra.last)) +
                            "), pominięto je jak w EPANET."});
  }
  std::stable_sort(m_notes.begin(), m_notes.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [line, text] : m_notes) m_report.push_back(text);
  m_report.insert(m_report.end(), m_general.begin(), m_general.end());
}

// The calculation of the imported network, on a copy: false with the reason where the
// analysis or the run stops.
bool CalculateCopy(Document& work, std::string& reason) {
  SilentDialogs silent;
  InvalidateResults(work);
  work.flags.AnalysisStale = true;
  EnterCalculationPage(work, silent);
  if (work.analysis.AnalysisFailed) {
    reason = work.analysisReport.empty() ? std::string("analiza danych nie powiodła się")
                                         : work.analysisReport.back();
    return false;
  }
  CalculateVariant(work, 1, SettingText(work.settings.DemandMultiplier), silent);
  if (!work.flags.ResultsShown) {
    reason = work.calc.Report1;
    return false;
  }
  return true;
}

// H-W and C-M roughness and pump curves that are no parabola are matched at each segment's
// own operating point: calculate, match, and again until the roughness settles.
void RefineAtOperatingPoint(Document& doc, const InpReader& reader,
                            std::vector<std::string>& report) {
  const std::vector<RowData>& rows = reader.Rows();
  bool pumps = false;
  for (const RowData& r : rows) pumps = pumps || (r.hasCurve && !r.curve.Parabola() && !r.closed);
  if (!reader.Converted() && !pumps) return;
  constexpr int kMaxCalculations = 12;
  constexpr double kSettled = 1e-10;
  Document work = doc;
  const double density = work.settings.Density;
  const double nu = work.settings.Viscosity / density;
  const ImportUnits& units = reader.Units();
  std::string reason;
  int calculations = 0;
  std::size_t unmatched = 0;
  bool settled = false;
  while (calculations < kMaxCalculations && !settled) {
    ++calculations;
    if (!CalculateCopy(work, reason)) break;
    // Flows from the row's first start to its first end: [m³/s] and in the network's unit.
    std::vector<double> flowOfRow(rows.size() + 1, 0.0);
    std::vector<double> unitFlowOfRow(rows.size() + 1, 0.0);
    std::vector<bool> computed(rows.size() + 1, false);
    for (const NetSegment& seg : work.network.segments) {
      if (seg.IsRoot() || seg.Row < 1 || seg.Row > static_cast<int>(rows.size())) continue;
      const auto* dir = work.grid.Record<TkierunekOdcinka>(seg.Row, Grid::SegmentName);
      const double sign = dir != nullptr && dir->Sign < 0 ? -1.0 : 1.0;
      flowOfRow[static_cast<std::size_t>(seg.Row)] =
          sign * seg.Flow * work.settings.FlowFactor / density;
      unitFlowOfRow[static_cast<std::size_t>(seg.Row)] = sign * seg.Flow;
      computed[static_cast<std::size_t>(seg.Row)] = true;
    }
    double change = 0.0;
    unmatched = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const RowData& r = rows[i];
      const int row = static_cast<int>(i) + 1;
      if (r.closed || !computed[i + 1]) continue;
      const double q = flowOfRow[i + 1];
      if (reader.Converted() && !r.link->pump) {
        const double area = std::numbers::pi * r.diameter * r.diameter * 1e-6 / 4.0;
        const double v = std::fabs(q) / area;
        if (v * r.diameter / 1000.0 / nu < kMinReynolds) {
          ++unmatched;
          continue;
        }
        bool matched = false;
        const double k = MatchingRoughness(reader.HazenWilliams(), r.link->roughness, r.diameter, v,
                                           nu, matched);
        unmatched += matched ? 0 : 1;
        const double old = CellReal(work.grid.Text(row, Grid::Roughness));
        change = std::max(change, std::fabs(k - old) / std::max(old, 1e-3));
        work.grid.SetText(row, Grid::Roughness, CellNumber(k));
      }
      if (r.hasCurve && !r.curve.Parabola()) {
        auto* list = work.grid.Record<TPompaList>(row, Grid::Pump);
        if (list == nullptr || list->Variants.empty()) continue;
        TPompa& pump = list->Variants[0];
        const double q0 = unitFlowOfRow[i + 1] / units.flow;  // in the file's flow unit
        const auto points = PumpPoints(r.curve, r.link->speed, q0);
        const double before = pump.PointCount > 0 ? pump.H[0] : 0.0;
        pump.PointCount = static_cast<std::int32_t>(points.size());
        for (std::size_t k = 0; k < points.size(); ++k) {
          pump.Q[k] = points[k].first * units.flow;
          pump.H[k] = points[k].second * units.length;
        }
        FitCharacteristic(pump);
        change = std::max(change, std::fabs(pump.H[0] - before) / std::max(before, 1e-3));
        work.grid.SetText(row, Grid::Pump, PumpCellText(*list));
      }
    }
    settled = change < kSettled;
  }
  if (calculations <= 1 && !reason.empty()) {
    report.push_back("Przeliczenia w punktach pracy nie wykonano (" + reason +
                     "): chropowatość przeliczono przy prędkości 1 m/s.");
    return;
  }
  // The refined cells go into the document; the copy's turns and results do not.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    doc.grid.SetText(row, Grid::Roughness, work.grid.Text(row, Grid::Roughness));
    if (const auto* list = work.grid.Record<TPompaList>(row, Grid::Pump)) {
      doc.grid.SetRecord(row, Grid::Pump, *list);
      doc.grid.SetText(row, Grid::Pump, work.grid.Text(row, Grid::Pump));
    }
  }
  std::string text;
  if (reader.Converted()) {
    text = std::string("Chropowatość według wzoru ") +
           (reader.HazenWilliams() ? "Hazena-Williamsa" : "Chézy-Manninga") +
           " przeliczono na chropowatość bezwzględną [mm] wzoru Darcy-Weisbacha w punkcie pracy "
           "każdego odcinka: ta sama strata przy przepływie z obliczenia sieci, powtarzanego do "
           "ustalenia chropowatości (obliczeń: " +
           IntText(calculations) + ").";
    if (unmatched > 0)
      text +=
          " Odcinki z przepływem laminarnym lub przejściowym, w których żadna chropowatość "
          "nie daje tej straty, zachowały najbliższą: " +
          IntText(static_cast<long long>(unmatched)) + ".";
  } else {
    text = "Pompy dopasowano w punktach pracy (obliczeń: " + IntText(calculations) + ").";
  }
  if (!settled)
    text += " Przeliczenie zatrzymano przed ustaleniem" +
            (reason.empty() ? std::string(".") : " (" + reason + ").");
  report.push_back(text);
}

std::string Excerpt(std::string_view text) {
  const std::string_view cut = Utf8Prefix(text, 100);
  return std::string(cut) + (cut.size() < text.size() ? "…" : "");
}

}  // namespace

bool ImportEpanetText(Document& doc, std::string_view bytes, std::vector<std::string>& report) {
  report.clear();
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const bool cp1250 = !ValidUtf8(bytes);
  const std::string utf8 = cp1250 ? Cp1250ToUtf8(bytes) : std::string(bytes);
  std::vector<std::string> lines = SplitLines(utf8);
  for (std::string& line : lines) {
    // Control characters other than the tab are blanks here.
    for (char& c : line) {
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') c = ' ';
    }
  }
  InpReader reader(report);
  reader.Read(lines);
  // A file of UTF-8 with one stray byte would read with other letters: it is said.
  if (cp1250)
    reader.General().push_back(
        "Plik nie jest zapisany w UTF-8: jego tekst odczytano jako Windows-1250.");
  if (!reader.Build(doc)) return false;
  RefineAtOperatingPoint(doc, reader, report);
  return true;
}

bool EpanetRefusalSaysAll(const std::vector<std::string>& report) {
  return report.size() == 1 && report[0].rfind("Sieć ma więcej niż ", 0) == 0;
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
    // Every line the file is refused for, as far as the box shows them.
    if (EpanetRefusalSaysAll(outcome.report)) {
      dialogs.Error(outcome.report[0]);
      return outcome;
    }
    std::string text = kEpanetImportFailed;
    const std::size_t shown = std::min(outcome.report.size(), kEpanetReportShown);
    if (shown > 0) text += ":";
    for (std::size_t i = 0; i < shown; ++i) text += "\r\n" + Excerpt(outcome.report[i]);
    if (outcome.report.size() > shown) {
      text +=
          "\r\n... oraz dalsze: " + IntText(static_cast<long long>(outcome.report.size() - shown)) +
          " (wszystkie wypisuje telva-calc --from-inp).";
    }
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
