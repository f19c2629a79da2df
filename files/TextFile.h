// Text files of the program: Windows-1250 on disk, UTF-8 in memory, one string per line.
//
// Reading never fails on content: the five bytes Windows-1250 leaves undefined (0x81, 0x83,
// 0x88, 0x90, 0x98) each become the control character of the same code (U+0081, ...), as
// Windows reads them, and are written back as the same bytes.
// Line ends on reading are LF or CR LF; a CR not followed by LF is ordinary text and stays in
// the line. Writing always ends every line with CR LF and replaces the target atomically.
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

// The largest text file read: a network of 9999 rows takes a few MB.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{64} << 20;

// Reads a Windows-1250 file into one UTF-8 text, line ends as they are. Only regular files of
// at most kMaxTextFileBytes are read; a folder, FIFO, device or larger file is refused before
// anything is read. On failure returns false with a Polish message in `error`; `text` is then
// empty.
bool ReadTextFile(const std::string& path, std::string& text, std::string& error);

// ReadTextFile split into lines (see SplitLines); `lines` is empty on failure.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, std::string& error);

// Writes UTF-8 lines as Windows-1250, each followed by CR LF. Lines must not contain line ends.
// The text goes to a new temporary file beside the target, which is flushed to disk and then
// renamed over the target: the target is either fully replaced or left as it was, and no
// temporary file stays behind. A replaced target keeps its permission bits. A character
// Windows-1250 cannot hold fails the write before anything touches the disk. On failure
// returns false with a Polish message in `error`.
bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines,
                    std::string& error);

// Writes the bytes to the file atomically: a temporary file beside it, flushed, renamed over
// it; a replaced file keeps its permission bits. On failure the old file stays as it was and
// `error` holds a Polish message. The temporary file is unnamed (O_TMPFILE) until just before
// the rename, so that no process end leaves it behind; SIGINT, SIGTERM and SIGHUP wait while
// it has a name. Where the file system has no unnamed files, WriteFileThroughNamedTemp.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

// The same through a temporary file named from its creation, with the three signals held
// back from its creation to its rename or removal.
bool WriteFileThroughNamedTemp(const std::string& path, std::string_view bytes, std::string& error);

// Polish description of a system error (errno), as the file messages give it after the colon.
std::string SystemErrorReason(int err);

}  // namespace telva
