/*
 * Builds a route node by node over a small segment table. A node is accepted when a usable row
 * joins it to the last node entered, whichever way the row runs, and its record takes that row's
 * length. Refusals leave the route as it was and are read back from the texts the scripted dialogs
 * collected.
 */
#include "model/Route.h"

#include "tests/model/ModelFixtures.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace telva {
namespace {

using test::NetRow;
using test::ScriptedDialogs;
using test::SetRows;

Document Chain() {
  Document doc = NewDocument();
  SetRows(doc.grid, {NetRow("1", "Z", "A", "120.5"), NetRow("2", "A", "B", "80"),
                     NetRow("3", "B", "C", "60")});
  // The withdrawal is a record on the Number cell: row B - C stays in the table, but a route may
  // not use it.
  doc.grid.SetRecord(3, Grid::Number, TWycof{true});
  return doc;
}

TEST(Route, NodesAreAddedAlongSegmentsInEitherDirection) {
  Document doc = Chain();
  ScriptedDialogs dialogs;
  EXPECT_TRUE(AddRouteNode(doc, " B", dialogs));
  EXPECT_TRUE(AddRouteNode(doc, "A", dialogs));  // against the segment direction
  EXPECT_TRUE(AddRouteNode(doc, "Z", dialogs));
  EXPECT_TRUE(dialogs.shown().empty());
  ASSERT_EQ(doc.RouteNodeCount(), 3);
  EXPECT_EQ(doc.route[0].node, "B");
  EXPECT_EQ(doc.route[0].record.Length, 0.0);
  EXPECT_EQ(doc.route[1].record.Length, 80.0);
  EXPECT_EQ(doc.route[2].record.Length, 120.5);
  EXPECT_TRUE(doc.flags.DataModified);
}

TEST(Route, RefusalsAndTheirMessages) {
  Document doc = Chain();
  ScriptedDialogs dialogs;
  EXPECT_FALSE(AddRouteNode(doc, "Q", dialogs));
  EXPECT_TRUE(AddRouteNode(doc, "Z", dialogs));
  // No row joins Z and B directly; once A is entered, the same B is accepted.
  EXPECT_FALSE(AddRouteNode(doc, "B", dialogs));
  EXPECT_TRUE(AddRouteNode(doc, "A", dialogs));
  EXPECT_TRUE(AddRouteNode(doc, "B", dialogs));
  EXPECT_FALSE(AddRouteNode(doc, "C", dialogs));
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{
                                 "\"Moja trasa\" sygnalizuje: Nie ma takiego węzła!",
                                 "\"Moja trasa\" sygnalizuje: Nie ma takiego odcinka: (Z - B)",
                                 "Odcinek (B - C) czasowo wycofany",
                             }));
  EXPECT_EQ(doc.RouteNodeCount(), 3);
}

TEST(Route, NeedsTwoRowsAndLastJoiningRowWins) {
  Document doc = NewDocument();
  SetRows(doc.grid, {NetRow("1", "A", "B")});
  // With a single data row the refusal is silent, although A is in that row.
  ScriptedDialogs dialogs;
  EXPECT_FALSE(AddRouteNode(doc, "A", dialogs));
  EXPECT_TRUE(dialogs.shown().empty());

  SetRows(doc.grid, {NetRow("1", "A", "B", "50"), NetRow("2", "B", "A", "70")});
  double length = 0.0;
  EXPECT_TRUE(RouteSegment(doc, "A", "B", length, true, dialogs));
  // Both rows join A and B; the later one gives 70, not 50.
  EXPECT_EQ(length, 70.0);
  EXPECT_FALSE(RouteHasNode(doc, "C", false, dialogs));
  EXPECT_TRUE(dialogs.shown().empty());
}

}  // namespace
}  // namespace telva
