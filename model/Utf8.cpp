/*
 * Counts and cuts UTF-8 text by characters: a byte that is not a continuation byte (bits 10xxxxxx)
 * starts a new one, and both padding functions build on that count.
 */
#include "model/Utf8.h"

namespace telva {

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

}  // namespace

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    if (!IsContinuation(c)) ++count;
  }
  return count;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsContinuation(text[i])) {
      // The cut falls just before the next character starts: "żab" with count 1 stops at i = 2.
      if (seen == count) return text.substr(0, i);
      ++seen;
    }
  }
  return text;
}

std::string PadLeft(std::string_view text, std::size_t width) {
  std::size_t length = Utf8Length(text);
  std::string out;
  if (length < width) out.assign(width - length, ' ');
  out.append(text);
  return out;
}

std::string PadRight(std::string_view text, std::size_t width) {
  std::size_t length = Utf8Length(text);
  std::string out(text);
  if (length < width) out.append(width - length, ' ');
  return out;
}

}  // namespace telva
