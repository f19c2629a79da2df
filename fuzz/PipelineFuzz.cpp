// Fuzzes the whole batch path with arbitrary bytes as a network data file: reading, the
// calculation page (validation and preliminary analysis), the calculation of three variants,
// and after each finished variant the CSV, the results report and the GRADEX export, every
// number of which must be finite.
#include "files/Gradex.h"
#include "files/NetworkFile.h"
#include "fuzz/FuzzInput.h"
#include "hydraulics/CalculationRun.h"
#include "model/CalculationPage.h"
#include "model/CellText.h"
#include "model/Document.h"
#include "model/NumberText.h"
#include "model/Settings.h"
#include "reports/ResultsCsv.h"
#include "reports/ResultsText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using telva::fuzz::Check;

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80; }

// "nan" and "inf" as words, the way a number format writes a value that is not finite. Names
// and texts of the input may hold the same words; those the input holds are not checked.
void CheckNoNonFiniteWords(const std::vector<std::string>& lines, const std::string& inputLower) {
  for (const std::string& line : lines) {
    const std::string lower = Lower(line);
    for (std::string_view word : {"nan", "inf"}) {
      if (inputLower.find(word) != std::string::npos) continue;
      for (std::size_t p = lower.find(word); p != std::string::npos; p = lower.find(word, p + 1)) {
        const bool inWord = (p > 0 && IsLetter(lower[p - 1])) ||
                            (p + word.size() < lower.size() && IsLetter(lower[p + word.size()]));
        Check(inWord);
      }
    }
  }
}

// The fields of a CSV line; quoted fields lose their quotes.
std::vector<std::string> CsvFields(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// Columns 5 to 14 are numbers read back by the strict grammar (which has no nan or inf);
// column 15, the pump head, is empty without a pump.
void CheckCsv(const std::vector<std::string>& lines) {
  Check(!lines.empty());
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> fields = CsvFields(lines[i]);
    Check(fields.size() == 15);
    std::int32_t number = 0;
    Check(telva::StrToInt(fields[0], number));
    // A segment that no source reaches keeps its length and has no results at all.
    const bool sourceless = fields[4].empty();
    for (std::size_t f = 4; f < fields.size(); ++f) {
      if (sourceless && f != 5) {
        Check(fields[f].empty());
        continue;
      }
      if (f == 14 && fields[f].empty()) continue;
      double value = 0.0;
      Check(telva::StrToReal(fields[f], value) && std::isfinite(value));
    }
  }
}

void CheckOutputs(const telva::Document& doc, const std::string& inputLower) {
  const std::vector<std::string> csv = telva::SegmentResultsCsv(doc);
  CheckCsv(csv);

  telva::ResultsTextOptions options;
  options.names = options.legend = options.localLosses = options.pumps = true;
  options.connections = true;
  options.date = std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{12},
                                             std::chrono::day{25}};
  CheckNoNonFiniteWords(telva::ResultsTextLines(doc, options), inputLower);

  // As the batch tool exports it.
  const double lowest = std::min(doc.calc.LowestHead, doc.analysis.TerrainMin);
  const double highest = std::max(doc.calc.HighestHead, doc.analysis.TerrainMax);
  CheckNoNonFiniteWords(telva::GradexExportLines(doc, lowest, highest), inputLower);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines = telva::fuzz::InputLines(data, size);
  const std::string inputLower = Lower(std::string_view(reinterpret_cast<const char*>(data), size));
  telva::SilentDialogs quiet;

  // What the batch tool does with a data file named on its command line.
  telva::Document doc = telva::NewDocument();
  if (!telva::ReadNetworkLines(doc, lines, true, quiet)) return 0;
  telva::ApplySettings(doc.settings);
  doc.flags.DataModified = false;
  telva::InvalidateResults(doc);
  telva::EnterCalculationPage(doc, quiet);
  if (doc.analysis.AnalysisFailed) return 0;

  const char* multipliers[] = {nullptr, "1.5", "0.25"};
  for (int variant = 1; variant <= telva::kVariantCount; ++variant) {
    std::string multiplierText = telva::SettingText(doc.settings.DemandMultiplier);
    if (const char* m = multipliers[variant - 1]) {
      multiplierText = m;
      doc.settings.DemandMultiplier = telva::CellReal(multiplierText, 1.0);
      telva::ChangeDemandMultiplier(doc, quiet);
      if (doc.analysis.AnalysisFailed) return 0;
    }
    telva::CalculateVariant(doc, variant, multiplierText, quiet);
    if (!doc.flags.ResultsShown) return 0;
    CheckOutputs(doc, inputLower);
  }
  return 0;
}
