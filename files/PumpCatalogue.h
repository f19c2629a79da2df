// The pump catalogue as the page "Katalog pomp" edits it, and the pump lists of the segments
// as the three pump selection dialogs change them. The windows only show what these return.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "model/Records.h"

#include <optional>
#include <string>

namespace telva {

// "Umieść pompę w katalogu": a pump named `name` (cut to 25 characters) in unit
// kFirstVolumetricUnit + `unitIndex`, its points read from rows 1..10 of Pompgrid (a row
// counts when both its cells are filled). Refused with a message for an empty name, no unit
// chosen (`unitIndex` outside the five volumetric units), a
// number that cannot be read or a point no pump has (PumpFlowFault, PumpHeadFault; every
// such row is reported) or no point at all; otherwise the
// points are moved together, the characteristic fitted, the pump appended to the catalogue
// and PumpCatalogueModified set. True when the pump was added.
bool AddPumpToCatalogue(Document& doc, const std::string& name, int unitIndex, Dialogs& dialogs);

// "Usuń z katalogu": removes catalogue pump `index` (nothing for an index outside the list).
// The copies in the segments stay; the catalogue counts as modified.
bool RemovePumpFromCatalogue(Document& doc, int index);

// What a pump selection dialog of `variant` (1..3) shows for a row. `unexpected` is the
// state the dialog cannot be reached in ("Jak się tu znalazłam?"): nothing else is shown.
struct PumpDialogView {
  bool unexpected = false;
  std::optional<std::string> cell;  // the text column 14 gets; none: the cell is not written
  bool nextEnabled = false;         // "Do drugiego wariantu..." / "Do trzeciego wariantu..."
  bool removeEnabled = false;
  std::string status;
};

inline constexpr const char* kUnexpectedPumpDialog = "Jak się tu znalazłam?";
inline constexpr const char* kNoCataloguePumpMarked =
    "Brak katalogu pomp lub żadna pompa nie została zaznaczona.";

PumpDialogView PumpDialogState(const Document& doc, int row, int variant);

// Inserting the copy `pump` in the dialog of `variant`: the first variant creates the list or
// overwrites its first pump; the second appends to a list of one or overwrites the second;
// the third appends to a list of two or overwrites the third. The data count as changed and
// the results are no longer shown. False (nothing changed) when the list is too short for
// the variant.
bool InsertSegmentPump(Document& doc, int row, int variant, const TPompa& pump);

// Removing the pump of `variant`, only from the end of the list: the first with exactly one
// pump (the row then has no pump list), the second with exactly two, the third with three.
bool RemoveSegmentPump(Document& doc, int row, int variant);

// The number of pumps of the row's list; 0 without a list.
int SegmentPumpCount(const Document& doc, int row);

}  // namespace telva
