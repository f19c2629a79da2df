// Reading numbers and names from table cells, with the messages shown while typing; the
// diameter cell's texts.
#pragma once

#include "model/Dialogs.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace telva {

// Removes leading and trailing spaces (only the space character).
std::string TrimSpaces(std::string_view text);
// The same as a view of the text.
std::string_view TrimSpacesView(std::string_view text);
// Replaces every "," by ".".
std::string CommaToPoint(std::string_view text);

// Real of a cell: leading spaces removed, "" and "-" are 0, "," read as ".". A text that
// does not convert shows "Błąd w zapisie liczby: <text>" and leaves `value` unchanged.
bool ParseReal(std::string_view text, double& value, Dialogs& dialogs);
// Integer of a cell: trimmed, "" and "-" are 0. A text that does not convert shows
// "Błąd w zapisie liczby całkowitej: <text>" and leaves `value` unchanged.
bool ParseInt(std::string_view text, std::int32_t& value, Dialogs& dialogs);
// Name of at most 16 characters: trimmed and cut; a longer text is reported and cut.
bool ParseName(std::string_view text, std::string& name, Dialogs& dialogs);
// Diameter cell: a name, optionally "/" and a real Vmax [m/s]; an absent or zero Vmax is 1.
// Returns false when a part was reported.
bool ParseDiameter(std::string_view text, std::string& name, double& vmax, Dialogs& dialogs);

// The name a cell holds, without messages: trimmed and cut to 16 characters. Names are
// compared as these exact, case-sensitive texts.
std::string CellName(std::string_view text);
// CellName as a view into `text`, without a copy.
std::string_view CellNameView(std::string_view text);
// The diameter name and Vmax a cell holds, without messages (a Vmax that does not convert
// stays 1).
void CellDiameter(std::string_view text, std::string& name, double& vmax);

// The real or integer a cell holds, read as ParseReal and ParseInt read it but without a
// message: a text that does not convert gives `fallback`.
double CellReal(std::string_view text, double fallback = 0.0);
std::int32_t CellInt(std::string_view text, std::int32_t fallback = 0);

// Vmax as the diameter cell writes it: fixed, precision 2, 1 decimal ("1.0", "1.5").
std::string VmaxText(double vmax);

// Spaces that push the Vmax of a unit-loss cell out of the visible width.
inline constexpr int kVmaxPaddingFile = 25;
inline constexpr int kVmaxPaddingCalc = 29;

// The diameter cell as the file reader (padding 25) or the calculation (padding 29)
// writes it: by velocity "name/Vmax"; by unit loss the name alone when Vmax is 1, else the
// name, the padding spaces, "/" and Vmax.
std::string DiameterCellText(std::string_view name, double vmax, bool byUnitLoss, int padding);

}  // namespace telva
