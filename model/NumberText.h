// Every conversion between numbers and their texts in TELVA goes through this module.
// The decimal separator is always "." whatever the locale; nothing here reads the locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace telva {

// Strict real grammar: optional blanks (space, tab), optional sign, digits with an optional
// point (at least one digit), optional exponent "e"/"E" with optional sign and digits,
// optional blanks. Refuses "nan", "inf", hexadecimal, "1,5", "1 000", an empty text and
// values outside the range of double. On failure `value` is left unchanged.
bool StrToReal(std::string_view text, double& value);

// Strict integer grammar: optional blanks, optional sign, decimal digits, optional blanks;
// the value must fit in int32. On failure `value` is left unchanged.
bool StrToInt(std::string_view text, std::int32_t& value);

// General format with p significant digits: rounded to p significant digits (halves to
// even), fixed form with trailing zeros removed, or exponent form ("1.5E-7", "2E20") when
// the decimal exponent is below -5 or not below p.
std::string FormatGeneral(double value, int digits);

// Fixed format with `decimals` decimals under `precision` significant digits: fixed point;
// exponent form with `precision` significant digits ("1.00E+20") when the integer part
// needs more digits than `precision`.
std::string FormatFixed(double value, int precision, int decimals);

// Exponent form with `digits` significant digits and at least `minExponentDigits` exponent
// digits: "1.30E-3", "2.50E+2".
std::string FormatExponent(double value, int digits, int minExponentDigits = 1);

// Fixed with `decimals` decimals, right-aligned in a field of `width` characters; a longer
// text is never cut.
std::string FormatField(double value, int width, int decimals);

// An integer right-aligned in a field of `width` characters; a longer text is never cut.
std::string FormatIntField(long long value, int width);

// Decimal text of an integer.
std::string IntText(long long value);

// The shortest text that reads back as exactly the same double.
std::string ShortestText(double value);

// Rounds to the nearest integer, halves to even (canvas coordinates).
long long RoundHalfEven(double value);

}  // namespace telva
