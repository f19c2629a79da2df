// Text files of the program: Windows-1250 on disk, UTF-8 in memory, one string per line.
//
// Reading never fails on content: the five bytes Windows-1250 leaves undefined (0x81, 0x83,
// 0x88, 0x90, 0x98) each become the control character of the same code (U+0081, ...), as
// Windows reads them, and are written back as the same bytes.
// Line ends on reading are LF or CR LF; a CR not followed by LF is ordinary text and stays in
// the line. Writing always ends every line with CR LF; where the bytes go is told below, at
// WriteTextLines.
// Error messages are Polish and meant for the user; paths appear in them as given.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace telva {

// Windows-1250 bytes to UTF-8. Undefined bytes become U+0081, U+0083, U+0088, U+0090 and
// U+0098; every other byte has its character, so the conversion cannot fail.
std::string Cp1250ToUtf8(std::string_view bytes);
// The same in place, in one buffer: the text grows by the exact number of bytes the UTF-8
// form needs (a text of ASCII bytes alone is left as it is).
void Cp1250ToUtf8InPlace(std::string& text);

// UTF-8 to Windows-1250 bytes; the five control characters above give back their bytes, so
// that every text read from a file can be written. On failure returns false, bytes is empty and
// badChar tells why:
// - the first character Windows-1250 cannot hold, as UTF-8 (e.g. "ё");
// - "bajt 0xHH" for the first byte that is not valid UTF-8 (HH its hex code);
// - empty when the system offers no Windows-1250 converter.
bool Utf8ToCp1250(std::string_view utf8, std::string& bytes, std::string& badChar);

// Splits text into lines at LF, dropping a CR right before the LF. A last line without a line
// end is kept; a line end at the very end does not start another (empty) line, so "" gives no
// lines and "\n" one empty line. Works the same on Windows-1250 bytes and on UTF-8.
std::vector<std::string> SplitLines(std::string_view text);

// The largest text file read: a network of 99999 rows takes some 25 MB.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{64} << 20;

// Reads a Windows-1250 file into one UTF-8 text, line ends as they are. Only regular files of
// at most kMaxTextFileBytes are read; a folder, FIFO, device or larger file is refused before
// anything is read. On failure returns false with a Polish message in `error`; `text` is then
// empty.
bool ReadTextFile(const std::string& path, std::string& text, std::string& error);

// ReadTextFile split into lines (see SplitLines); `lines` is empty on failure.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, std::string& error);

// Number of lines before the trailing blank ones (spaces, tabs and CRs only).
std::size_t LinesBeforeTrailingBlanks(const std::vector<std::string>& lines);

// Every write of an output file goes where the path points:
// - a regular file (or a new one) is replaced atomically: the bytes go to a new temporary file
//   beside it, which is flushed to disk and renamed over it; the file is either fully replaced
//   or left as it was, keeps its permission bits, and no temporary file stays behind;
// - a symbolic link is followed, and its target (a new file for a dangling link) is replaced
//   so, with the temporary file beside the target; the link stays;
// - a FIFO, a device, or an open file of this process named by /dev/stdout, /dev/fd/N or
//   /proc/self/fd/N, is written straight into (the open file at its own offset);
// - a read-only regular file is refused, as a folder one may not write into is.
// On failure the functions return false with a Polish message in `error`.

// Writes UTF-8 lines as Windows-1250, each followed by CR LF. Lines must not contain line ends.
// A character Windows-1250 cannot hold fails the write before anything touches the disk.
bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines,
                    std::string& error);

// Writes the bytes to the file. A regular file is replaced through a temporary file that is
// unnamed (O_TMPFILE) until just before the rename, so that no process end leaves it behind;
// SIGINT, SIGTERM and SIGHUP wait while it has a name. Where the file system has no unnamed
// files, as WriteFileThroughNamedTemp.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

// The same through a temporary file named from its creation, with the three signals held
// back from its creation to its rename or removal.
bool WriteFileThroughNamedTemp(const std::string& path, std::string_view bytes, std::string& error);

// The file a write to `path` would replace, as a text that every name of that file gives
// (through links, "." and "..", another spelling); empty when the write would go into a
// stream (FIFO, device, open file) or cannot be made.
std::string ReplacedFileIdentity(const std::string& path);
// The same text for an existing regular file to be read; empty for anything else.
std::string InputFileIdentity(const std::string& path);

// Polish description of a system error (errno), as the file messages give it after the colon.
std::string SystemErrorReason(int err);

// A name or path as the messages quote it: „text”.
std::string Quoted(std::string_view text);

}  // namespace telva
