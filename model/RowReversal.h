// Turning a segment of the network table around while every node keeps its own data.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"

namespace telva {

// Turns the row around: start and end node exchanged, the end-node columns 8..11 given the
// data of the new end node (from the node records, from the memory of displaced end nodes,
// from a source or another row ending there), the direction sign negated. An end node whose
// data would otherwise be lost is remembered (a ring of 100). When the new end node's data
// are found nowhere, tells the user they must be given.
void ReverseRow(Document& doc, int row, Dialogs& dialogs);

// Forgets the remembered end-node data (when the "Dane cz.I" page is opened).
void ClearDisplacedEndNodes(Document& doc);

}  // namespace telva
