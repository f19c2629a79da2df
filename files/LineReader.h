// Reads the fields of a text file the way the program's file formats are laid out: numbers
// in free format (blanks and line ends before them skipped), names by character count
// within a line, texts to the end of the line.
//
// The reader walks one text in place: lines end at LF, a CR right before the LF is not part
// of the line, a last line without a line end is a line, and a line end at the very end of
// the text does not start another (empty) line, as SplitLines splits them. Texts the reader
// hands out are views into that text, valid while the reader lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace telva {

// Where a reader met a field it cannot take, for the line after its message: "Wiersz N
// pliku, pole „field”: text" ("brak wartości" for an empty text).
std::string FieldLocation(std::size_t line, std::string_view field, std::string_view text);

// The text of FieldLocation for a field the file ends before.
inline constexpr std::string_view kFileEndsBeforeField = "plik kończy się przed tym polem";

class LineReader {
public:
  // The whole text of a file, line ends included.
  static LineReader OfText(std::string text);
  // Lines without their line ends (none holds an LF): read as the text of those lines, each
  // ended by LF, so that a CR at the end of a line stays in it.
  explicit LineReader(const std::vector<std::string>& lines);

  // True when no character is left: the position is past the last line, or at the end of
  // the last line.
  bool AtEnd() const;
  // True when only blanks and line ends are left.
  bool OnlyBlanksLeft() const;
  // True at the end of the current line (or past the last one).
  bool AtLineEnd() const;

  // A number in free format: blanks and line ends are skipped, then the characters up to
  // the next blank or line end are converted by the strict grammar. False at the end of the
  // text or when the token does not convert; the position is then after the token.
  bool ReadReal(double& value);
  bool ReadInt(std::int32_t& value);

  // Up to `count` characters of the current line from the position; fewer at its end.
  // Never passes the line end.
  std::string_view ReadChars(std::size_t count);
  // The rest of the current line; the position moves to the start of the next line.
  // False past the last line.
  bool ReadRest(std::string_view& text);
  // Skips the rest of the current line. False when there was no current line.
  bool NextLine();

  // 1-based number of the current line, for messages.
  std::size_t LineNumber() const { return m_line + 1; }
  // The token the last ReadReal or ReadInt took (empty when the text had ended) and the
  // 1-based number of its line, so that a failed read can name both.
  std::string_view LastToken() const;
  std::size_t LastTokenLine() const { return m_tokenLine + 1; }
  // Number of lines of the text.
  std::size_t LineCount() const;

private:
  struct WholeText {};
  LineReader(WholeText, std::string text);

  // Makes the line starting at m_start current (past the last line when m_start is the end).
  void EnterLine();
  // Skips blanks and line ends; false when the text ends first.
  bool SkipBlanks();
  std::string_view Token();
  bool PastEnd() const { return m_start >= m_text.size(); }

  std::string m_text;
  std::size_t m_line = 0;   // 0-based number of the current line
  std::size_t m_start = 0;  // offset of the current line in m_text
  std::size_t m_end = 0;    // offset of its end, before CR LF or LF
  std::size_t m_next = 0;   // offset of the next line
  std::size_t m_pos = 0;    // offset of the position, m_start..m_end
  std::size_t m_tokenLine = 0;
  std::size_t m_tokenStart = 0;
  std::size_t m_tokenLength = 0;
};

}  // namespace telva
