// Fuzzes the pump catalogue reader with arbitrary Windows-1250 bytes, on an empty list and on
// a list that already holds a pump. What it reads is written and read back: every pump comes
// back, and after one more pass (points of less than 0.005 drop out when rounded to two
// decimals) the lines no longer change.
#include "files/Catalogues.h"
#include "files/TextFile.h"
#include "fuzz/FuzzInput.h"
#include "model/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using telva::fuzz::Check;

void CheckPumps(const telva::Document& doc) {
  for (const telva::PumpItem& item : doc.pumps) {
    Check(item.name == item.pump.Name);
    Check(telva::Utf8Length(item.name) <= 25);
    Check(item.pump.PointCount >= 0 && item.pump.PointCount <= 10);
    Check(item.pump.FlowUnit >= 1 && item.pump.FlowUnit <= 8);
  }
}

std::vector<std::string> ReadBack(const std::vector<std::string>& lines, std::size_t count) {
  telva::SilentDialogs silent;
  telva::Document doc = telva::NewDocument();
  Check(telva::ReadPumpCatalogueLines(doc, lines, silent));
  Check(doc.pumps.size() == count);
  CheckPumps(doc);
  return telva::PumpCatalogueLines(doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines = telva::fuzz::InputLines(data, size);
  telva::SilentDialogs silent;

  // Appending: the pump already in the list stays first whatever the file holds.
  telva::Document appended = telva::NewDocument();
  telva::TPompa first;
  first.Name = "Pompa A";
  appended.pumps.push_back({first.Name, first});
  telva::ReadPumpCatalogueLines(appended, lines, silent);
  Check(!appended.pumps.empty() && appended.pumps[0].name == "Pompa A");

  telva::Document doc = telva::NewDocument();
  telva::ReadPumpCatalogueLines(doc, lines, silent);
  Check(doc.pumps.size() + 1 == appended.pumps.size());
  CheckPumps(doc);
  if (doc.pumps.empty()) return 0;

  const std::vector<std::string> written = telva::PumpCatalogueLines(doc);
  Check(written.size() == 4 * doc.pumps.size());
  const std::vector<std::string> second = ReadBack(written, doc.pumps.size());
  Check(ReadBack(second, doc.pumps.size()) == second);
  return 0;
}
