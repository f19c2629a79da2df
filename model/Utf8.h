// Character counting on UTF-8 text: name lengths and fixed-width fields count characters,
// not bytes ("ż" is one character).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace telva {

// Number of characters (code points) in UTF-8 text; a stray byte counts as one.
std::size_t Utf8Length(std::string_view text);

// The first `count` characters of the text (all of it when it is shorter).
std::string_view Utf8Prefix(std::string_view text, std::size_t count);

// The text padded with spaces on the left (right-aligned) or on the right to `width`
// characters; a longer text is returned whole.
std::string PadLeft(std::string_view text, std::size_t width);
std::string PadRight(std::string_view text, std::size_t width);

}  // namespace telva
