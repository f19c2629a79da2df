/*
 * Sorts the start-up arguments by their ending and hands each to its reader, which works on the
 * one shared Document. What the window has still to apply gathers in the returned outcome. The
 * arguments run strictly in order, so a price list meets the pipe catalogue as the arguments
 * before it left it.
 */
#include "files/CommandLine.h"

#include "files/Catalogues.h"
#include "files/NetworkFile.h"
#include "files/PriceList.h"
#include "model/Utf8.h"

#include <cstddef>

namespace telva {

namespace {

enum class ArgumentKind { PipeCatalogue, PumpCatalogue, PriceList, NetworkFile, Other };

// The last three characters of the argument, ASCII letters upper-cased, choose its kind.
ArgumentKind KindOfArgument(const std::string& arg) {
  // Counted in characters, while substr needs bytes, hence the size of the prefix: "sieć.tlv" has
  // 8 characters in 9 bytes, its first 5 take 6 bytes, and the tail from byte 6 is "tlv".
  const std::size_t length = Utf8Length(arg);
  // The length is unsigned: without this test, length - 3 would wrap to a huge number for a
  // shorter argument.
  if (length < 3) return ArgumentKind::Other;
  std::string tail(arg.substr(Utf8Prefix(arg, length - 3).size()));
  for (char& c : tail) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // No dot is asked for, so a bare "rur" counts as a pipe catalogue too.
  if (tail == "RUR") return ArgumentKind::PipeCatalogue;
  if (tail == "PMP") return ArgumentKind::PumpCatalogue;
  if (tail == "CEN") return ArgumentKind::PriceList;
  if (tail == "TLV") return ArgumentKind::NetworkFile;
  return ArgumentKind::Other;
}

}  // namespace

CommandLineOutcome OpenCommandLineFiles(Document& doc, const std::vector<std::string>& args,
                                        Dialogs& dialogs, bool priceLists) {
  CommandLineOutcome outcome;
  for (const std::string& arg : args) {
    ArgumentKind kind = KindOfArgument(arg);
    // Done before the switch, so a switched-off price list lands in `ignored`, without a message,
    // and not in `failed`.
    if (kind == ArgumentKind::PriceList && !priceLists) kind = ArgumentKind::Other;
    switch (kind) {
      case ArgumentKind::PipeCatalogue:
        if (ReadPipeCatalogue(doc, arg, dialogs)) {
          outcome.page = Page::PipeCatalogue;
          outcome.pipeFile = arg;
        } else {
          dialogs.Information("Podany plik nie zawiera poprawnego katalogu rur");
          outcome.failed.push_back(arg);
        }
        break;
      case ArgumentKind::PumpCatalogue:
        if (ReadPumpCatalogue(doc, arg, dialogs)) {
          outcome.page = Page::PumpCatalogue;
          // Stays set even when a later argument makes another page current.
          outcome.showFirstPump = true;
          outcome.pumpFile = arg;
        } else {
          dialogs.Information("Podany plik nie zawiera poprawnego katalogu pomp");
          outcome.failed.push_back(arg);
        }
        break;
      case ArgumentKind::PriceList:
        // The read tells its own fault, naming the line.
        if (ReadPriceListCommand(doc, arg, dialogs)) {
          outcome.page = Page::PipeCatalogue;
          outcome.priceFile = arg;
        } else {
          outcome.failed.push_back(arg);
        }
        break;
      case ArgumentKind::NetworkFile:
        if (ReadNetworkFile(doc, arg, true, dialogs)) {
          outcome.caption = DataFileCaption(arg);
          // Must follow the read, since it works from the settings then in the document.
          outcome.settings = ApplySettings(doc.settings);
          doc.flags.DataModified = false;
          InvalidateResults(doc);
          outcome.page = Page::DataI;
          outcome.dataFile = arg;
        } else {
          // Part of the file may be in the tables: they match no file and no analysis.
          doc.flags.DataModified = true;
          InvalidateResults(doc);
          dialogs.Information("Podany plik nie zawiera poprawnych danych");
          outcome.failed.push_back(arg);
        }
        break;
      case ArgumentKind::Other: outcome.ignored.push_back(arg); break;
    }
  }
  return outcome;
}

}  // namespace telva
