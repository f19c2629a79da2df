// Turning a segment of the network table around while every node keeps its own data.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace telva {

// Turns the row around: start and end node exchanged, the end-node columns 8..11 given the
// data of the new end node (from the node records, from the memory of displaced end nodes,
// from a source or another row ending there), the direction sign negated. An end node whose
// data would otherwise be lost is remembered (a ring of 100). When the new end node's data
// are found nowhere, tells the user they must be given.
void ReverseRow(Document& doc, int row, Dialogs& dialogs);

// The names of the sources and how many rows of the network table end in each name, read
// from the tables once and kept up to date by the reversals given it: many reversals of one
// analysis then find where a node's data can be found again without reading the tables.
// Only for reversals while nothing else changes the names in the tables.
class EndNodeNames {
public:
  // Whether a source or a row other than `row` is named `name` (as its end node).
  bool Recoverable(const Document& doc, int row, const std::string& name);
  // Row `row`, which ended in `from`, ends in `to` now.
  void Moved(const std::string& from, const std::string& to);

private:
  bool m_read = false;
  std::unordered_set<std::string> m_sources;
  std::unordered_map<std::string, int> m_rows;
};
void ReverseRow(Document& doc, int row, Dialogs& dialogs, EndNodeNames* names);

// Forgets the remembered end-node data (when the "Dane cz.I" page is opened).
void ClearDisplacedEndNodes(Document& doc);

}  // namespace telva
