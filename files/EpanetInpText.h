// What the EPANET writer and reader share: EPANET's id rules, the comment our export keeps in
// a line, and the physical constants of the conversions. Private to files/.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace telva::epanet {

// EPANET keeps ids of at most 31 bytes, compares them without regard to ASCII case and
// splits lines at blanks; ';' starts a comment.
inline constexpr std::size_t kMaxIdBytes = 31;
// Marker of what our own export keeps in the comment of a line.
inline constexpr std::string_view kCommentMarker = "TELVA ";
// After the marker on the specific gravity of water: "woda T=" and its temperature [°C].
inline constexpr std::string_view kWaterMark = "woda T=";
inline constexpr double kGravity = 9.80665;  // [m/s²], as 1 m H2O = 9806.65 Pa
// Velocity at which H-W and C-M roughness are turned into an equivalent D-W one [m/s].
inline constexpr double kEquivalenceVelocity = 1.0;
// Kinematic viscosity EPANET's relative viscosity 1 stands for [m²/s].
inline constexpr double kReferenceViscosity = 1.0e-6;

inline std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace telva::epanet
