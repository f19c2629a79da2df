// Fuzzes the pipe catalogue reader with arbitrary Windows-1250 bytes; what it reads is written
// and read again, which must give the same table and the same lines.
#include "files/Catalogues.h"
#include "files/TextFile.h"
#include "fuzz/FuzzInput.h"
#include "model/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using telva::fuzz::Check;

// A line our reader takes back as written: 37 characters, so the name column is 16 wide, and
// the wall thickness leaves the first character of its field blank.
bool ReadsBackAsWritten(const std::string& line) {
  return telva::Utf8Length(line) == 37 && line[line.size() - 10] == ' ';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines = telva::fuzz::InputLines(data, size);

  telva::SilentDialogs silent;
  telva::Document doc = telva::NewDocument();
  telva::ReadPipeCatalogueLines(doc, lines, silent);
  const int count = doc.counts.PipeCount;
  Check(count >= 0 && count <= static_cast<int>(lines.size()));
  Check(doc.rurGrid.RowCount() == std::max(count, 1) + 1);
  if (count == 0) return 0;

  // Every row read holds a name of at most 16 characters and two reals the writer converts.
  std::vector<std::string> written;
  Check(telva::PipeCatalogueLines(doc, written, silent));
  Check(written.size() == static_cast<std::size_t>(count));
  if (!std::all_of(written.begin(), written.end(), ReadsBackAsWritten)) return 0;

  telva::Document again = telva::NewDocument();
  Check(telva::ReadPipeCatalogueLines(again, written, silent));
  Check(again.counts.PipeCount == count);
  for (int r = 1; r <= count; ++r) {
    for (int c = 1; c < telva::RurGrid::kColCount; ++c) {
      Check(again.rurGrid.Text(r, c) == doc.rurGrid.Text(r, c));
    }
  }
  std::vector<std::string> rewritten;
  Check(telva::PipeCatalogueLines(again, rewritten, silent));
  Check(rewritten == written);
  return 0;
}
