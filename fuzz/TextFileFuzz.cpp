// Fuzzes the Windows-1250 layer with arbitrary bytes: as file content (decoding and line
// splitting) and as would-be UTF-8 text (encoding for writing).
#include "files/TextFile.h"
#include "fuzz/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using telva::fuzz::Check;

// Lines joined back with LF must give the input with every CR LF turned into LF.
void CheckSplit(std::string_view text, const std::vector<std::string>& lines) {
  std::string normalized;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    normalized += text[i];
  }
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  if (!text.empty() && text.back() == '\n') joined += '\n';
  Check(joined == normalized);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // As file content: decoding never fails and is reversible, the five undefined bytes
  // included.
  const std::string utf8 = telva::Cp1250ToUtf8(bytes);
  // In place, with room to grow backwards inside the buffer, gives the same text.
  std::string inPlace(bytes);
  inPlace.reserve(3 * bytes.size());
  telva::Cp1250ToUtf8InPlace(inPlace);
  Check(inPlace == utf8);
  std::string back;
  std::string badChar;
  Check(telva::Utf8ToCp1250(utf8, back, badChar) && back == bytes);

  // Splitting before or after decoding gives the same lines.
  const std::vector<std::string> rawLines = telva::SplitLines(bytes);
  const std::vector<std::string> lines = telva::SplitLines(utf8);
  CheckSplit(bytes, rawLines);
  CheckSplit(utf8, lines);
  Check(rawLines.size() == lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Check(telva::Cp1250ToUtf8(rawLines[i]) == lines[i]);
  }

  // As text to write: whatever encodes must decode back to the same UTF-8.
  std::string written;
  if (telva::Utf8ToCp1250(bytes, written, badChar)) {
    Check(badChar.empty());
    Check(telva::Cp1250ToUtf8(written) == bytes);
  } else {
    Check(!badChar.empty() && written.empty());
  }
  return 0;
}
