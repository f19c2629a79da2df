// Writes the large generated networks as data files and their pipe catalogue into a folder,
// for timing the batch tool as a whole process: telva-bench-networks FOLDER.
#include "files/Catalogues.h"
#include "files/NetworkFile.h"
#include "model/Validation.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/LargeNetworks.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "telva-bench-networks FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  for (const telva::bench::LargeNetworkCase& c : telva::bench::kLargeNetworks) {
    telva::Document doc = telva::bench::LargeNetwork(c);
    telva::SilentDialogs dialogs;
    const std::string base = (folder / c.name).string();
    if (!telva::WriteNetworkFile(doc, base + ".tlv", dialogs) ||
        !telva::WritePipeCatalogue(doc, base + ".rur", dialogs)) {
      std::fprintf(stderr, "%s: not written\n", c.name);
      return 1;
    }
    std::printf("%s.tlv %s.rur\n", base.c_str(), base.c_str());
  }
  return 0;
}
