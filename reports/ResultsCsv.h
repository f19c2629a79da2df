// The CSV of the batch tool: every calculated segment's results at full precision.
#pragma once

#include "model/Document.h"

#include <string>
#include <vector>

namespace telva {

// The CSV of every calculated segment in table order: a heading line, then one line per
// segment of the network structure (names quoted when they hold a comma or a quote).
std::vector<std::string> SegmentResultsCsv(const Document& doc);
// The same lines as the bytes of the file: each line ended by LF.
std::string SegmentResultsCsvText(const Document& doc);

}  // namespace telva
