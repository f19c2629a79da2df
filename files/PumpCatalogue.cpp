/*
 * Turns the points typed into the pump grid into catalogue pumps and edits the list of pumps held
 * in a segment's grid record. Adding a pump checks the name, unit and points, fits the
 * characteristic and only then appends to the document, so a refused pump leaves the catalogue as
 * it was. The segment functions share one rule: a list grows and shrinks only at its end, so pump
 * number v sits at index v - 1. PumpDialogState reads that list to decide which buttons a dialog
 * enables, and insertion and removal test the list length again themselves.
 */
#include "files/PumpCatalogue.h"

#include "hydraulics/Pumps.h"
#include "model/NumberText.h"
#include "model/Settings.h"
#include "model/Tables.h"
#include "model/Utf8.h"

#include <cstddef>

namespace telva {

namespace {

constexpr const char* kNoName = "Proszę wpisać typ pompy lub dowolną nazwę";
constexpr const char* kNoUnit = "Proszę wybrać jednostkę strumienia pompy";
constexpr const char* kNoPoint =
    "Proszę wpisać współrzędne co najmniej jednego punktu na charakterystyce pompy";
constexpr const char* kNoValidPoint =
    "Żaden z podanych punktów nie należy do charakterystyki pompy: strumień musi być większy "
    "od zera, a wysokość podnoszenia różna od zera";

// Null when the row has no pump list, which the callers tell apart from a list that is there but
// empty.
TPompaList* ListOf(Document& doc, int row) { return doc.grid.Record<TPompaList>(row, Grid::Pump); }

const TPompaList* ListOf(const Document& doc, int row) {
  return doc.grid.Record<TPompaList>(row, Grid::Pump);
}

// A pump list changed: the data are edited and the results no longer stand.
void PumpsChanged(Document& doc) {
  doc.flags.DataModified = true;
  InvalidateResults(doc);
}

std::string CountStatus(const TPompaList& list) {
  static constexpr const char* kStatus[] = {
      "W odcinku zadeklarowano jedną pompę: ", "W odcinku zadeklarowano dwie pompy: ",
      "W odcinku zadeklarowano trzy pompy: "};
  // The index n - 1 needs a list of one to three pumps; PumpDialogState returns before this call
  // when the list is empty.
  const std::size_t n = list.Variants.size();
  return std::string(kStatus[n - 1]) + PumpCellText(list);
}

}  // namespace

bool AddPumpToCatalogue(Document& doc, const std::string& name, int unitIndex, Dialogs& dialogs) {
  if (name.empty()) {
    dialogs.Information(kNoName);
    return false;
  }
  if (unitIndex < 0 || unitIndex > kFlowUnitCount - kFirstVolumetricUnit) {
    dialogs.Information(kNoUnit);
    return false;
  }
  TPompa pump;
  pump.Name = std::string(Utf8Prefix(name, kMaxPumpNameLength));
  const TextGrid& grid = doc.pompgrid;
  bool rejected = false;
  int emptyRows = 0;
  for (int row = 1; row <= kPumpPointCapacity && row < grid.RowCount(); ++row) {
    const std::string& q = grid.Text(row, 0);
    const std::string& h = grid.Text(row, 1);
    // A half-filled row counts as empty and is passed over without a message.
    if (q.empty() || h.empty()) {
      ++emptyRows;
      continue;
    }
    double qValue = 0.0;
    double hValue = 0.0;
    if (!StrToReal(q, qValue) || !StrToReal(h, hValue)) {
      dialogs.Error("Błąd w zapisie liczby: " + q + " " + h);
      // The loop goes on after a bad row so that one attempt reports them all; the pump is refused
      // after the loop.
      rejected = true;
      continue;
    }
    std::string fault = PumpFlowFault(qValue, kFirstVolumetricUnit + unitIndex);
    if (fault.empty()) fault = PumpHeadFault(hValue);
    if (!fault.empty()) {
      dialogs.Error("Punkt " + IntText(row) + " charakterystyki pompy: " + q + " " + h + " (" +
                    fault + ")");
      rejected = true;
      continue;
    }
    // The point keeps the index of its row, so gaps remain until the fit: with only rows 1 and 3
    // filled, indices 0 and 2 are set and PointCount becomes 10 - 8 = 2.
    pump.Q[static_cast<std::size_t>(row - 1)] = qValue;
    pump.H[static_cast<std::size_t>(row - 1)] = hValue;
  }
  // Rejected rows are not counted as empty, so this message cannot follow an error about a bad
  // row.
  if (emptyRows == kPumpPointCapacity) {
    dialogs.Information(kNoPoint);
    return false;
  }
  if (rejected) return false;
  pump.PointCount = kPumpPointCapacity - emptyRows;
  pump.FlowUnit = kFirstVolumetricUnit + unitIndex;
  FitCharacteristic(pump);
  if (pump.PointCount == 0) {
    // Every point has no flow or no head: the pump would neither lift nor resist.
    dialogs.Information(kNoValidPoint);
    return false;
  }
  doc.pumps.push_back({pump.Name, pump});
  doc.flags.PumpCatalogueModified = true;
  return true;
}

bool RemovePumpFromCatalogue(Document& doc, int index) {
  if (index < 0 || index >= doc.PumpCount()) return false;
  // Later pumps move down by one, so an index held from before the call may then mean another
  // pump.
  doc.pumps.erase(doc.pumps.begin() + index);
  doc.flags.PumpCatalogueModified = true;
  return true;
}

int SegmentPumpCount(const Document& doc, int row) {
  const TPompaList* list = ListOf(doc, row);
  return list == nullptr ? 0 : static_cast<int>(list->Variants.size());
}

PumpDialogView PumpDialogState(const Document& doc, int row, int variant) {
  PumpDialogView view;
  const TPompaList* list = ListOf(doc, row);
  const int n = SegmentPumpCount(doc, row);
  if (variant == 1) {
    if (list == nullptr) {
      view.cell = "-";
      view.status = "Nie ma pompy w odcinku.";
      return view;
    }
    if (n == 0) {
      view.unexpected = true;
      return view;
    }
    view.cell = PumpCellText(*list);
    view.nextEnabled = true;
    // Only the dialog of the last pump may remove, the same condition RemoveSegmentPump tests.
    view.removeEnabled = n == 1;
    view.status = CountStatus(*list);
    return view;
  }
  if (variant == 2) {
    if (n == 0) {
      view.unexpected = true;
      return view;
    }
    view.cell = PumpCellText(*list);
    view.nextEnabled = n >= 2;
    view.removeEnabled = n == 2;
    view.status = CountStatus(*list);
    return view;
  }
  if (n < 2) {
    view.unexpected = true;
    return view;
  }
  // The third dialog leaves the cell to the second, which refreshes when it closes.
  view.removeEnabled = n == 3;
  view.status = CountStatus(*list);
  return view;
}

bool InsertSegmentPump(Document& doc, int row, int variant, const TPompa& pump) {
  TPompaList* list = ListOf(doc, row);
  const int n = SegmentPumpCount(doc, row);
  // Refuses a gap: variant 3 needs at least two pumps in the list.
  if (variant < 1 || variant > kVariantCount || n < variant - 1) return false;
  // Without a list n is 0, so the check above has left only variant 1 here.
  if (list == nullptr) {
    doc.grid.SetRecord(row, Grid::Pump, TPompaList{{pump}});
  } else if (n == variant - 1) {
    // With one pump, variant 2 appends; with two or three it overwrites index 1 below and the
    // third stays.
    list->Variants.push_back(pump);
  } else {
    list->Variants[static_cast<std::size_t>(variant - 1)] = pump;
  }
  PumpsChanged(doc);
  return true;
}

bool RemoveSegmentPump(Document& doc, int row, int variant) {
  TPompaList* list = ListOf(doc, row);
  if (list == nullptr || static_cast<int>(list->Variants.size()) != variant) return false;
  if (variant == 1) {
    // The whole record goes, because PumpDialogState treats an empty list as an unexpected state,
    // not as a row without pumps.
    doc.grid.ClearRecord(row, Grid::Pump);
  } else {
    list->Variants.pop_back();
  }
  PumpsChanged(doc);
  return true;
}

}  // namespace telva
