#include "files/LineReader.h"

#include "model/NumberText.h"

#include <bit>
#include <cstring>
#include <utility>

namespace telva {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

constexpr std::uint64_t kEightSpaces = 0x2020202020202020ULL;
constexpr std::uint64_t kEightTabs = 0x0909090909090909ULL;
constexpr std::uint64_t kEightCRs = 0x0D0D0D0D0D0D0D0DULL;
constexpr std::uint64_t kLowBits = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Eight bytes of the text, the first in the lowest byte.
std::uint64_t EightBytes(const char* at) {
  static_assert(std::endian::native == std::endian::little);
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Offset of the first byte of the word that is not a space; 8 when all are.
unsigned FirstNotSpace(std::uint64_t word) {
  const std::uint64_t other = word ^ kEightSpaces;
  return other == 0 ? 8U : static_cast<unsigned>(std::countr_zero(other)) / 8U;
}

// Offset of the first byte of the word that is a blank; 8 when none is. Of the bytes marked
// as zero by the borrow trick only those above a true zero can be false, so the lowest mark
// of each kind is its first byte.
unsigned FirstBlank(std::uint64_t word) {
  const auto zeroBytes = [](std::uint64_t v) { return (v - kLowBits) & ~v & kHighBits; };
  const std::uint64_t blanks =
      zeroBytes(word ^ kEightSpaces) | zeroBytes(word ^ kEightTabs) | zeroBytes(word ^ kEightCRs);
  return blanks == 0 ? 8U : static_cast<unsigned>(std::countr_zero(blanks)) / 8U;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines) {
    text += line;
    // A CR that ends the line is text: another CR is what the line end then drops.
    if (!line.empty() && line.back() == '\r') text += '\r';
    text += '\n';
  }
  return text;
}

}  // namespace

std::string FieldLocation(std::size_t line, std::string_view field, std::string_view text) {
  return "Wiersz " + IntText(static_cast<long long>(line)) + " pliku, pole „" + std::string(field) +
         "”: " + std::string(text.empty() ? "brak wartości" : text);
}

LineReader LineReader::OfText(std::string text) { return LineReader(WholeText{}, std::move(text)); }

LineReader::LineReader(WholeText, std::string text) : m_text(std::move(text)) { EnterLine(); }

LineReader::LineReader(const std::vector<std::string>& lines)
    : LineReader(WholeText{}, JoinLines(lines)) {}

void LineReader::EnterLine() {
  m_pos = m_start;
  if (PastEnd()) {
    m_end = m_next = m_start = m_text.size();
    m_pos = m_start;
    return;
  }
  const char* begin = m_text.data() + m_start;
  const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', m_text.size() - m_start));
  if (lf == nullptr) {
    m_end = m_next = m_text.size();
    return;
  }
  m_end = static_cast<std::size_t>(lf - m_text.data());
  m_next = m_end + 1;
  if (m_end > m_start && m_text[m_end - 1] == '\r') --m_end;
}

bool LineReader::NextLine() {
  if (PastEnd()) return false;
  ++m_line;
  m_start = m_next;
  EnterLine();
  return true;
}

bool LineReader::AtEnd() const { return PastEnd() || (m_next >= m_text.size() && m_pos >= m_end); }

bool LineReader::OnlyBlanksLeft() const {
  const std::string_view rest = std::string_view(m_text).substr(m_pos);
  for (char c : rest) {
    if (!IsBlank(c) && c != '\n') return false;
  }
  return true;
}

bool LineReader::AtLineEnd() const { return m_pos >= m_end; }

std::size_t LineReader::LineCount() const {
  if (PastEnd()) return m_line;
  std::size_t count = m_line + 1;
  for (std::size_t p = m_next; p < m_text.size(); ++p) {
    if (m_text[p] == '\n') ++count;
  }
  if (m_next < m_text.size() && m_text.back() != '\n') ++count;
  return count;
}

// The loops below work on locals: the text's characters may alias every member.

namespace {

// Past the blanks from pos on, up to end: the fields of the files are padded with runs of
// spaces, taken eight bytes at a time.
std::size_t PastBlanks(const char* text, std::size_t pos, std::size_t end) {
  while (end - pos >= 8) {
    const unsigned spaces = FirstNotSpace(EightBytes(text + pos));
    pos += spaces;
    if (spaces < 8) break;
  }
  while (pos < end && IsBlank(text[pos])) ++pos;
  return pos;
}

}  // namespace

bool LineReader::SkipBlanks() {
  while (!PastEnd()) {
    const std::size_t pos = PastBlanks(m_text.data(), m_pos, m_end);
    m_pos = pos;
    if (pos < m_end) return true;
    NextLine();
  }
  return false;
}

std::string_view LineReader::Token() {
  m_tokenLength = 0;
  // Blanks within the line inline; the line's end and the lines after it in SkipBlanks.
  // Spaces and the token's characters eight bytes at a time, the rest byte by byte.
  const char* text = m_text.data();
  std::size_t pos = PastBlanks(text, m_pos, m_end);
  m_pos = pos;
  if (pos == m_end && !SkipBlanks()) {
    m_tokenLine = m_line == 0 ? 0 : m_line - 1;
    return {};
  }
  const std::size_t start = m_pos;
  const std::size_t end = m_end;
  pos = start;
  while (end - pos >= 8) {
    const unsigned characters = FirstBlank(EightBytes(text + pos));
    pos += characters;
    if (characters < 8) break;
  }
  while (pos < end && !IsBlank(text[pos])) ++pos;
  m_pos = pos;
  m_tokenLine = m_line;
  m_tokenStart = start;
  m_tokenLength = pos - start;
  return std::string_view(text + start, pos - start);
}

std::string_view LineReader::LastToken() const {
  return std::string_view(m_text).substr(m_tokenStart, m_tokenLength);
}

bool LineReader::ReadReal(double& value) {
  const std::string_view token = Token();
  return !token.empty() && StrToReal(token, value);
}

bool LineReader::ReadInt(std::int32_t& value) {
  const std::string_view token = Token();
  return !token.empty() && StrToInt(token, value);
}

std::string_view LineReader::ReadChars(std::size_t count) {
  const char* const text = m_text.data();
  const std::size_t start = m_pos;
  const std::size_t end = m_end;
  std::size_t pos = start;
  // Eight ASCII bytes are eight characters; continuation bytes after a character (stray ones
  // here) go with it.
  while (count >= 8 && end - pos >= 8 && (EightBytes(text + pos) & kHighBits) == 0) {
    pos += 8;
    count -= 8;
    while (pos < end && IsContinuation(text[pos])) ++pos;
  }
  for (std::size_t taken = 0; taken < count && pos < end; ++taken) {
    ++pos;
    while (pos < end && IsContinuation(text[pos])) ++pos;
  }
  m_pos = pos;
  return std::string_view(text + start, pos - start);
}

bool LineReader::ReadRest(std::string_view& text) {
  if (PastEnd()) return false;
  text = std::string_view(m_text).substr(m_pos, m_end - m_pos);
  NextLine();
  return true;
}

}  // namespace telva
