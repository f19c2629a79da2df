#include "files/LineReader.h"

#include "model/NumberText.h"

namespace telva {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

}  // namespace

bool LineReader::AtEnd() const {
  if (m_line >= m_lines.size()) return true;
  return m_line + 1 == m_lines.size() && m_pos >= m_lines[m_line].size();
}

bool LineReader::OnlyBlanksLeft() const {
  for (std::size_t l = m_line; l < m_lines.size(); ++l) {
    const std::string& line = m_lines[l];
    for (std::size_t p = l == m_line ? m_pos : 0; p < line.size(); ++p) {
      if (!IsBlank(line[p])) return false;
    }
  }
  return true;
}

bool LineReader::AtLineEnd() const {
  return m_line >= m_lines.size() || m_pos >= m_lines[m_line].size();
}

bool LineReader::SkipBlanks() {
  while (m_line < m_lines.size()) {
    const std::string& line = m_lines[m_line];
    while (m_pos < line.size() && IsBlank(line[m_pos])) ++m_pos;
    if (m_pos < line.size()) return true;
    ++m_line;
    m_pos = 0;
  }
  return false;
}

std::string_view LineReader::Token() {
  m_tokenLength = 0;
  if (!SkipBlanks()) {
    m_tokenLine = m_lines.empty() ? 0 : m_lines.size() - 1;
    return {};
  }
  const std::string& line = m_lines[m_line];
  const std::size_t start = m_pos;
  while (m_pos < line.size() && !IsBlank(line[m_pos])) ++m_pos;
  m_tokenLine = m_line;
  m_tokenStart = start;
  m_tokenLength = m_pos - start;
  return std::string_view(line).substr(start, m_pos - start);
}

std::string_view LineReader::LastToken() const {
  if (m_tokenLength == 0) return {};
  return std::string_view(m_lines[m_tokenLine]).substr(m_tokenStart, m_tokenLength);
}

bool LineReader::ReadReal(double& value) {
  const std::string_view token = Token();
  return !token.empty() && StrToReal(token, value);
}

bool LineReader::ReadInt(std::int32_t& value) {
  const std::string_view token = Token();
  return !token.empty() && StrToInt(token, value);
}

std::string LineReader::ReadChars(std::size_t count) {
  if (m_line >= m_lines.size()) return {};
  const std::string& line = m_lines[m_line];
  const std::size_t start = m_pos;
  for (std::size_t taken = 0; taken < count && m_pos < line.size(); ++taken) {
    ++m_pos;
    while (m_pos < line.size() && IsContinuation(line[m_pos])) ++m_pos;
  }
  return line.substr(start, m_pos - start);
}

bool LineReader::ReadRest(std::string& text) {
  if (m_line >= m_lines.size()) return false;
  text = m_lines[m_line].substr(m_pos);
  ++m_line;
  m_pos = 0;
  return true;
}

bool LineReader::NextLine() {
  if (m_line >= m_lines.size()) return false;
  ++m_line;
  m_pos = 0;
  return true;
}

}  // namespace telva
