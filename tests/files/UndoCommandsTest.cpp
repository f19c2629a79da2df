// Every kind of change of the document, undone and redone: the whole document must be as it
// was before the command, then as the command left it.
#include "files/Catalogues.h"
#include "files/DataCommands.h"
#include "files/EpanetInp.h"
#include "files/Gradex.h"
#include "files/PumpCatalogue.h"
#include "hydraulics/LocalLossEditing.h"
#include "model/CellRules.h"
#include "model/DemandEditing.h"
#include "model/EditingTools.h"
#include "model/Route.h"
#include "model/TableCommands.h"
#include "tests/support/DocumentCompare.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestCases.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace telva {
namespace {

using test::DocumentDifference;
using test::ScriptedDialogs;

// Both macros must be string literals given by the build; each use adds the slash before the file
// name. The lambdas below read these strings only when a test runs, after they have been
// initialised.
const std::string kExamples = TELVA_EXAMPLES;
const std::string kData = TELVA_TEST_DATA;

// The example network with the example catalogues, its history started, as after reading.
Document ExampleDocument() {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  // EXPECT and not ASSERT, as ASSERT needs a function returning void. A file that fails to load is
  // therefore reported here, yet the case runs on.
  EXPECT_TRUE(ReadPipeCatalogueCommand(doc, kExamples + "/rury-pe.rur", dialogs).success);
  EXPECT_TRUE(ReadPumpCatalogueCommand(doc, kExamples + "/pompy.pmp", dialogs).success);
  EXPECT_TRUE(OpenDataFile(doc, kExamples + "/siec-przykladowa.tlv", Page::Title, dialogs).done);
  // Must come after all three reads, so that the loaded example is the state the history starts
  // from.
  doc.history.Reset(doc);
  return doc;
}

struct CommandCase {
  // Googletest wants test names that are unique and made of letters, digits and underscores, so
  // labels keep to that.
  const char* label;
  // Makes the change and leaves Commit to the test, so several calls inside one command count as a
  // single step.
  std::function<void(Document&, ScriptedDialogs&)> command;
  Page page;  // where undo and redo show the change
  // Run and committed before the command, when the command needs more than the example.
  std::function<void(Document&, ScriptedDialogs&)> setup = nullptr;
};

// Each command must really alter the example: one that types a value already in its cell would
// fail the test's check for a difference.
const CommandCase kCommands[] = {
    {"TypedCell",
     [](Document& doc, ScriptedDialogs& d) {
       EditCell(doc, TableKind::Network, 2, Grid::Length, "333", d);
     },
     Page::NetworkTable},
    {"TypedSourceCell",
     [](Document& doc, ScriptedDialogs& d) {
       EditCell(doc, TableKind::Sources, 1, ZrodlaGrid::Surface, "250.5", d);
     },
     Page::DataI},
    {"TypedPipeCell",
     [](Document& doc, ScriptedDialogs& d) {
       EditCell(doc, TableKind::PipeCatalogue, 1, RurGrid::Dn, "17", d);
     },
     Page::PipeCatalogue},
    {"InsertRowAtEnd",
     [](Document& doc, ScriptedDialogs&) { InsertRowAtEnd(doc, TableKind::Network, "0.1"); },
     Page::NetworkTable},
    {"InsertRowBetween",
     [](Document& doc, ScriptedDialogs&) { InsertRowBetween(doc, TableKind::Network, 2, "0.1"); },
     Page::NetworkTable},
    {"DeleteRow",
     [](Document& doc, ScriptedDialogs& d) {
       // The answer has to be queued before the call that asks for it.
       d.Prepare(Answer::Yes);
       DeleteRow(doc, TableKind::Network, 3, "0.1", d);
     },
     Page::NetworkTable},
    {"DeleteSource",
     [](Document& doc, ScriptedDialogs& d) {
       d.Prepare(Answer::Yes);
       DeleteRow(doc, TableKind::Sources, 1, "0.1", d);
     },
     Page::DataI},
    {"ClearNetworkTable",
     [](Document& doc, ScriptedDialogs& d) {
       d.Prepare(Answer::Yes);
       ClearNetworkTable(doc, "0.1", d);
     },
     Page::NetworkTable},
    {"MoveRow",
     [](Document& doc, ScriptedDialogs&) { MoveTableRow(doc, TableKind::Network, 1, 6); },
     Page::NetworkTable},
    {"FillRow",
     [](Document& doc, ScriptedDialogs& d) {
       // Two changes in one step: a row is appended, then filled from row 1. Undo must take away
       // the contents and the row together. Rows count from 0, so with a RowCount of 8 the
       // appended row is 7.
       RowClipboard clipboard;
       CopyGridRow(doc, 1, clipboard);
       InsertRowAtEnd(doc, TableKind::Network, "0.1");
       FillGridRow(doc, doc.grid.RowCount() - 1, clipboard, d);
     },
     Page::NetworkTable},
    {"Withdraw", [](Document& doc, ScriptedDialogs&) { ToggleWithdrawn(doc, 4); },
     Page::NetworkTable},
    {"Reverse", [](Document& doc, ScriptedDialogs& d) { ReverseCurrentRow(doc, 2, d); },
     Page::NetworkTable},
    {"ResetDiameters",
     [](Document& doc, ScriptedDialogs& d) {
       d.Prepare(Answer::Yes);
       ResetDiameters(doc, d);
     },
     Page::NetworkTable},
    {"GroupEditDiameters",
     [](Document& doc, ScriptedDialogs& d) {
       // The selection mixes a single number with a range, so one step spans several places of the
       // table. Fields not named here keep their defaults.
       ApplyGroupEdit(doc, {.selection = "2, 4-6", .changeDiameter = true, .diameter = "150"},
                      "0.1", d);
     },
     Page::NetworkTable},
    {"GroupEditRemovesRows",
     [](Document& doc, ScriptedDialogs& d) {
       ApplyGroupEdit(doc, {.selection = "2, 5", .removeRows = true}, "0.1", d);
     },
     Page::NetworkTable},
    {"MicroRegionDemand",
     [](Document& doc, ScriptedDialogs& d) { DistributeMicroRegionDemand(doc, 42.0, d); },
     Page::NetworkTable},
    {"DemandEditor",
     [](Document& doc, ScriptedDialogs& d) {
       // The demand table is a local, not part of the document; the document changes only in
       // InsertDemandSumIntoGrid. Of its three rows, row 0 is left alone and rows 1 and 2 are
       // filled.
       TextGrid table = MakeDemandTable(1);
       table.SetRowCount(3);
       table.SetText(1, 1, "Blok 1");
       table.SetText(1, 2, "1.5");
       table.SetText(1, 3, "2");
       table.SetText(2, 1, "Blok 2");
       table.SetText(2, 2, "0.5");
       table.SetText(2, 3, "1");
       d.Prepare(Answer::Yes);
       InsertDemandSumIntoGrid(doc, table, 2, Grid::SegmentDemand, d);
     },
     Page::NetworkTable},
    {"LocalLossEditor",
     [](Document& doc, ScriptedDialogs&) {
       // The edits go to a local list, which reaches the document through CommitLocalLosses.
       TMOporList list = LocalLossWorkingList(doc, 2);
       SetLossCount(list, 3, 4);
       CommitLocalLosses(doc, 2, list);
     },
     Page::NetworkTable},
    {"PumpEditor",
     [](Document& doc, ScriptedDialogs&) { InsertSegmentPump(doc, 2, 1, doc.pumps.at(0).pump); },
     Page::NetworkTable},
    {"RouteNodeAdded",
     [](Document& doc, ScriptedDialogs& d) {
       // Clearing first makes the route depend on row 1 alone: its two end nodes. The clearing and
       // both additions form one step.
       doc.route.clear();
       AddRouteNode(doc, doc.grid.Text(1, Grid::StartNode), d);
       AddRouteNode(doc, doc.grid.Text(1, Grid::EndNode), d);
     },
     Page::Route},
    {"RouteDeleted", [](Document& doc, ScriptedDialogs&) { DeleteRoute(doc); }, Page::Route,
     [](Document& doc, ScriptedDialogs& d) {
       // Builds the route that the command deletes. It is committed as a step of its own, so
       // undoing the deletion must bring this route back and not the state before it.
       doc.route.clear();
       AddRouteNode(doc, doc.grid.Text(1, Grid::StartNode), d);
       AddRouteNode(doc, doc.grid.Text(1, Grid::EndNode), d);
     }},
    {"Settings",
     [](Document& doc, ScriptedDialogs&) {
       // Settings are changed directly, so the command drops the results itself; undo has to
       // reverse both.
       SetFlowUnit(doc.settings, 3);
       SetTitleTexts(doc.settings, "Inny obiekt", "Inne obliczenie");
       InvalidateResults(doc);
     },
     Page::DataI},
    {"PumpCatalogueEdit",
     [](Document& doc, ScriptedDialogs&) {
       // Changes the pump list, its grid and the modified flag in one step. Erasing the first pump
       // needs a list that is not empty, which the example catalogue provides.
       doc.pumps.erase(doc.pumps.begin());
       doc.pompgrid.SetText(1, 0, "12.5");
       doc.flags.PumpCatalogueModified = true;
     },
     Page::PumpCatalogue},
    {"AppendDataFile",
     [](Document& doc, ScriptedDialogs& d) {
       d.Prepare(Answer::Yes);
       d.Prepare(Answer::Yes);
       // The page passed in is Title, but the step is expected to show the network table, where
       // the change is.
       EXPECT_TRUE(AppendDataFile(doc, kData + "/siec-10.tlv", Page::Title, d).done);
     },
     Page::NetworkTable},
    {"ReadPipeCatalogue",
     [](Document& doc, ScriptedDialogs& d) {
       EXPECT_TRUE(ReadPipeCatalogueCommand(doc, kData + "/katalog-rury.rur", d).success);
     },
     Page::PipeCatalogue},
    {"ReadPumpCatalogue",
     [](Document& doc, ScriptedDialogs& d) {
       EXPECT_TRUE(ReadPumpCatalogueCommand(doc, kData + "/katalog-pompy.pmp", d).success);
     },
     Page::PumpCatalogue},
    {"GradexNewData",
     [](Document& doc, ScriptedDialogs& d) {
       EXPECT_TRUE(
           ImportGradexCommand(doc, kData + "/gradex-new.grx", GradexMode::NewData, d).success);
     },
     Page::NetworkTable},
    {"GradexCorrection",
     [](Document& doc, ScriptedDialogs& d) {
       ImportGradexCommand(doc, kData + "/gradex-correction.grx", GradexMode::Correction, d);
     },
     Page::NetworkTable},
    {"EpanetImport",
     [](Document& doc, ScriptedDialogs& d) {
       // An absolute path, unlike those built from kExamples and kData, so this case needs the
       // file at exactly that place.
       EXPECT_TRUE(ImportEpanetCommand(doc, "/work/shared/data/epanet/Net1.inp", d).success);
     },
     Page::NetworkTable},
};

class UndoCommand : public ::testing::TestWithParam<CommandCase> {};

// Takes two snapshots, one on each side of the command, and compares the live document with them
// after every move through the history. Each case builds its own example, so none depends on
// another.
TEST_P(UndoCommand, UndoGivesTheDocumentBeforeAndRedoTheDocumentAfter) {
  Document doc = ExampleDocument();
  ScriptedDialogs dialogs;
  // An empty std::function tests as false, so cases without a setup skip this.
  if (GetParam().setup) {
    GetParam().setup(doc, dialogs);
    doc.history.Commit(doc);
  }
  // Counted after the setup, whose step must survive the undo: with n steps here, the count must
  // be n again once the command is undone.
  const int steps = doc.history.UndoCount();
  const Document before = doc;
  GetParam().command(doc, dialogs);
  // Stops here if no step was recorded, since the Undo below would then reverse the setup's step
  // or find nothing.
  ASSERT_TRUE(doc.history.Commit(doc));
  const Document after = doc;
  // Without this, a command that changes nothing would pass every comparison below.
  ASSERT_NE(DocumentDifference(before, after), "");

  const std::optional<StepPlace> undone = doc.history.Undo(doc);
  ASSERT_TRUE(undone.has_value());
  EXPECT_EQ(undone->page, GetParam().page);
  // The history now holds a step to redo, which the snapshot's did not, so the comparison can be
  // empty only if it leaves the history out.
  EXPECT_EQ(DocumentDifference(doc, before), "");
  EXPECT_EQ(doc.history.UndoCount(), steps);
  ASSERT_TRUE(doc.history.CanRedo());
  const std::optional<StepPlace> redone = doc.history.Redo(doc);
  ASSERT_TRUE(redone.has_value());
  EXPECT_EQ(redone->page, GetParam().page);
  EXPECT_EQ(DocumentDifference(doc, after), "");
  // Only one step was undone, so redoing it must use up everything there was to redo.
  EXPECT_FALSE(doc.history.CanRedo());
  // Undone again from the state the redo made.
  doc.history.Undo(doc);
  // The second round starts from a document that Redo made, not the command, so a redo that spoils
  // the history for later moves can show up here.
  doc.history.Redo(doc);
  EXPECT_EQ(DocumentDifference(doc, after), "");
}

// A row added to kCommands becomes a test of its own with no change here.
INSTANTIATE_TEST_SUITE_P(EveryKindOfChange, UndoCommand, ::testing::ValuesIn(kCommands),
                         test::CaseName<CommandCase>);

}  // namespace
}  // namespace telva
