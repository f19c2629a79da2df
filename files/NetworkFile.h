// The network data file (.tlv): reading all four generations, writing the current one.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"

#include <string>
#include <vector>

namespace telva {

// Reads a network data file. With replace the sources, the network table and the route are
// emptied first; otherwise what is read is appended. False when a reading stage failed
// (its message shown); what was read before the failure stays.
bool ReadNetworkFile(Document& doc, const std::string& path, bool replace, Dialogs& dialogs);

// Writes the document as a data file of the current generation (12), atomically. False
// when the file cannot be written; the old file then stays as it was.
bool WriteNetworkFile(Document& doc, const std::string& path, Dialogs& dialogs);

}  // namespace telva
