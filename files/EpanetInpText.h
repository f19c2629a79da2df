// What the EPANET writer and reader share: EPANET's id rules, the comment our export keeps in
// a line, and the physical constants of the conversions. Private to files/.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace telva::epanet {

// EPANET keeps ids of at most 31 bytes and splits lines at blanks; ';' starts a comment.
// EPANET 2.3 tells ids apart by case; the export still gives case twins ids of their own,
// which older versions of EPANET would take for one.
inline constexpr std::size_t kMaxIdBytes = 31;
// Marker of what our own export keeps in the comment of a line.
inline constexpr std::string_view kCommentMarker = "TELVA ";
// After the marker on the specific gravity of water: "woda T=" and its temperature [°C].
inline constexpr std::string_view kWaterMark = "woda T=";
inline constexpr double kGravity = 9.80665;  // [m/s²], as 1 m H2O = 9806.65 Pa
// Kinematic viscosity EPANET's relative viscosity 1 stands for: 1.1e-5 ft²/s [m²/s].
inline constexpr double kReferenceViscosity = 1.1e-5 * 0.3048 * 0.3048;

inline std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace telva::epanet
