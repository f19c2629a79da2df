// Reads the fields of a text file the way the program's file formats are laid out: numbers
// in free format (blanks and line ends before them skipped), names by character count
// within a line, texts to the end of the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace telva {

class LineReader {
public:
  explicit LineReader(std::vector<std::string> lines) : m_lines(std::move(lines)) {}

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
  std::string ReadChars(std::size_t count);
  // The rest of the current line; the position moves to the start of the next line.
  // False past the last line.
  bool ReadRest(std::string& text);
  // Skips the rest of the current line. False when there was no current line.
  bool NextLine();

  // 1-based number of the current line, for messages.
  std::size_t LineNumber() const { return m_line + 1; }
  // The token the last ReadReal or ReadInt took (empty when the text had ended) and the
  // 1-based number of its line, so that a failed read can name both.
  std::string_view LastToken() const;
  std::size_t LastTokenLine() const { return m_tokenLine + 1; }
  // Number of lines of the text.
  std::size_t LineCount() const { return m_lines.size(); }

private:
  // Skips blanks and line ends; false when the text ends first.
  bool SkipBlanks();
  std::string_view Token();

  std::vector<std::string> m_lines;
  std::size_t m_line = 0;
  std::size_t m_pos = 0;  // byte offset in the current line
  std::size_t m_tokenLine = 0;
  std::size_t m_tokenStart = 0;
  std::size_t m_tokenLength = 0;
};

}  // namespace telva
