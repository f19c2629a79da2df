/*
 * Turns the text of a table cell into a trimmed text, name, number or diameter with Vmax, and
 * writes the diameter cell back. The Parse functions serve typing: they report bad text through
 * Dialogs and return false. The Cell functions read the same forms silently, replacing unusable
 * text with a fallback or a cut name. Both families treat blanks, a lone minus and a decimal comma
 * alike, so a cell accepted while typing later reads as the same value.
 */
#include "model/CellText.h"

#include "model/NumberText.h"
#include "model/Utf8.h"

#include <algorithm>

namespace telva {

namespace {
constexpr std::size_t kNameLength = 16;
}  // namespace

std::string_view TrimSpacesView(std::string_view text) {
  // No search where the text neither starts nor ends with a space (the common case).
  if (text.empty() || (text.front() != ' ' && text.back() != ' ')) return text;
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // The last position is inclusive, hence the + 1: "  ab " has first 2 and last 3, which gives a
  // length of 2.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string TrimSpaces(std::string_view text) { return std::string(TrimSpacesView(text)); }

std::string CommaToPoint(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), ',', '.');
  return out;
}

bool ParseReal(std::string_view text, double& value, Dialogs& dialogs) {
  const std::size_t first = text.find_first_not_of(' ');
  const std::string_view rest =
      first == std::string_view::npos ? std::string_view{} : text.substr(first);
  if (rest.empty() || rest == "-") {
    value = 0.0;
    return true;
  }
  const std::string converted = CommaToPoint(rest);
  if (StrToReal(converted, value)) return true;
  dialogs.Information("Błąd w zapisie liczby: " + converted);
  return false;
}

bool ParseInt(std::string_view text, std::int32_t& value, Dialogs& dialogs) {
  const std::string trimmed = TrimSpaces(text);
  if (trimmed.empty() || trimmed == "-") {
    value = 0;
    return true;
  }
  if (StrToInt(trimmed, value)) return true;
  dialogs.Information("Błąd w zapisie liczby całkowitej: " + trimmed);
  return false;
}

std::string CellName(std::string_view text) { return std::string(CellNameView(text)); }

std::string_view CellNameView(std::string_view text) {
  const std::string_view name = TrimSpacesView(text);
  // No more bytes than characters allowed: nothing to cut.
  return name.size() > kNameLength ? Utf8Prefix(name, kNameLength) : name;
}

bool ParseName(std::string_view text, std::string& name, Dialogs& dialogs) {
  const std::string trimmed = TrimSpaces(text);
  // The cut name is stored before the length is tested, so the caller has a usable name even when
  // false is returned.
  name = std::string(Utf8Prefix(trimmed, kNameLength));
  if (Utf8Length(trimmed) <= kNameLength) return true;
  dialogs.Information("Przekroczenie maksymalnej długości nazwy (do " + IntText(kNameLength) +
                      " znaków): " + trimmed);
  return false;
}

bool ParseDiameter(std::string_view text, std::string& name, double& vmax, Dialogs& dialogs) {
  vmax = 1.0;
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return ParseName(text, name, dialogs);
  // Both halves are parsed before the results are combined, so a bad name does not hide the
  // message about a bad Vmax.
  const bool nameOk = ParseName(text.substr(0, slash), name, dialogs);
  const bool vmaxOk = ParseReal(text.substr(slash + 1), vmax, dialogs);
  // "100/" and "100/-" parse as 0 without a message; both end as 1 here.
  if (vmax == 0.0) vmax = 1.0;
  return nameOk && vmaxOk;
}

void CellDiameter(std::string_view text, std::string& name, double& vmax) {
  vmax = 1.0;
  const std::size_t slash = text.find('/');
  // Without a slash the position is npos, and substr then takes the whole text as the name.
  name = CellName(text.substr(0, slash));
  if (slash == std::string_view::npos) return;
  vmax = CellReal(text.substr(slash + 1), 1.0);
  if (vmax == 0.0) vmax = 1.0;
}

double CellReal(std::string_view text, double fallback) {
  // A text without a leading space that converts is its own number: no comma, not "-".
  if (double value = 0.0; !text.empty() && text.front() != ' ' && StrToReal(text, value))
    return value;
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0.0;
  const std::string_view rest = text.substr(first);
  if (rest == "-") return 0.0;
  double value = fallback;
  // The copy made by CommaToPoint is needed only when there is a comma to replace.
  if (rest.find(',') == std::string_view::npos) {
    StrToReal(rest, value);
  } else {
    StrToReal(CommaToPoint(rest), value);
  }
  return value;
}

std::int32_t CellInt(std::string_view text, std::int32_t fallback) {
  const std::string_view trimmed = TrimSpacesView(text);
  if (trimmed.empty() || trimmed == "-") return 0;
  std::int32_t value = fallback;
  StrToInt(trimmed, value);
  return value;
}

std::string VmaxText(double vmax) { return FormatFixed(vmax, 2, 1); }

// With padding 25, "A" and 1.5 give "A", 25 spaces and "/1.5". Reading that cell back trims the
// spaces off the name, so the padding never becomes part of it. The bare name written for a Vmax
// of 1 also reads back as 1, the value of an absent Vmax.
std::string DiameterCellText(std::string_view name, double vmax, bool byUnitLoss, int padding) {
  std::string text(name);
  if (!byUnitLoss) return text + "/" + VmaxText(vmax);
  if (vmax == 1.0) return text;
  text.append(static_cast<std::size_t>(padding), ' ');
  return text + "/" + VmaxText(vmax);
}

}  // namespace telva
