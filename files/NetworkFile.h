// The network data file (.tlv): reading all four generations, writing the current one.
//
// Generations, told by the version on the second line: 12 (written), 11 (no node lines C,
// D, E), 10 (no connection lists either), any other version the oldest one (no segment
// names, names of 4 characters, pumps without name and unit).
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"

#include <string>
#include <string_view>
#include <vector>

namespace telva {

// The version the writer writes.
inline constexpr int kNetworkFileVersion = 12;

// Reads a network data file. With replace the sources, the network table and the route are
// emptied first; otherwise what is read is appended. False when a reading stage failed
// (its message shown); what was read before the failure stays.
bool ReadNetworkFile(Document& doc, const std::string& path, bool replace, Dialogs& dialogs);

// Writes the document as a data file of the current generation (12), atomically. False
// when the file cannot be written; the old file then stays as it was.
bool WriteNetworkFile(Document& doc, const std::string& path, Dialogs& dialogs);

// The reader on the file's lines (UTF-8, without line ends). A row block the file ends in
// is not appended; rows and route nodes read before it stay.
bool ReadNetworkLines(Document& doc, const std::vector<std::string>& lines, bool replace,
                      Dialogs& dialogs);

// The writer's lines. Sets FileVersion to 12 and builds stale node records first. False
// (with "Były błędy w tabeli źródeł") when a source cell does not convert: `lines` is then
// incomplete and nothing may be saved. A network cell that does not convert is written as
// 0 after "Były błędy w Tabeli Opisu Sieci".
bool NetworkFileLines(Document& doc, std::vector<std::string>& lines, Dialogs& dialogs);

// Width (4, 8 or 16 characters) of the name fields of a file older than the current
// generation (whose names are always 16 characters wide), told from its first source line (leading
// space, then the name): 4 when the 5th character is not a space and the 6th is one, else 16 when
// the 9th is a space, else 8 when the 10th is a space, else 16. A character beyond the end of the
// line is not a space.
int DetectNameWidth(std::string_view firstSourceLine);

// Text of an exact coordinate in lines D and E: the shortest text that reads back as the
// same double, or, when that needs more than 16 characters, the shortest text of the value
// rounded to as many significant digits as fit in 16 characters. Not padded.
std::string ExactCoordinateText(double value);

}  // namespace telva
