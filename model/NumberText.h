// Every conversion between numbers and their texts in TELVA goes through this module.
// The decimal separator is always "." whatever the locale; nothing here reads the locale.
// Rounding works on the number as written, the shortest decimal text that reads back as the
// double, with decimal halves to even: 0.015 -> "0.02", 0.125 -> "0.12", 2.5 -> "2".
// Significant digits are clamped to 1..17 and decimals to 0..40. Infinite and NaN values
// format as "inf", "-inf" and "nan".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace telva {

// Strict real grammar: optional blanks (space, tab), optional sign, digits with an optional
// point (at least one digit), optional exponent "e"/"E" with optional sign and digits,
// optional blanks. Refuses "nan", "inf", hexadecimal, "1,5", "1 000", an empty text and
// values too large for double. A value too small even for a denormal reads as zero of its
// sign ("1e-400" -> 0). On failure `value` is left unchanged.
bool StrToReal(std::string_view text, double& value);

// Strict integer grammar: optional blanks, optional sign, decimal digits, optional blanks;
// the value must fit in int32. On failure `value` is left unchanged.
bool StrToInt(std::string_view text, std::int32_t& value);

// General format with p significant digits: rounded to p significant digits (halves to
// even), fixed form with trailing zeros removed ("999.7", "0.0013", "100"), or exponent form
// ("1.5E-7", "2E20", "1.234E-6") when the decimal exponent of the rounded value is below -5
// or not below p. Zero, also -0, is "0".
std::string FormatGeneral(double value, int digits);

// Fixed format with `decimals` decimals under `precision` significant digits: fixed point
// ("10.0"), or FormatExponent(value, precision) ("1.2E+2") when the integer part of the
// rounded value needs more digits than `precision`. A value rounding to zero has no "-".
std::string FormatFixed(double value, int precision, int decimals);
// FormatFixed appended to `out`, without a string of its own where it can.
void AppendFormatFixed(std::string& out, double value, int precision, int decimals);

// Fixed text with exactly `decimals` (0..40) decimals, worked out from the shortest digits of
// the value; FormatFixed and FormatField take a faster way wherever it gives the same text.
std::string FixedTextByShortestDigits(double value, int decimals);

// Exponent form with `digits` significant digits (digits-1 decimals, zeros kept), exponent
// always signed, at least `minExponentDigits` (1..10) exponent digits: "1.30E-3", "2.50E+2",
// "1.30E-003"; zero is "0.00E+0".
std::string FormatExponent(double value, int digits, int minExponentDigits = 1);

// Fixed with `decimals` decimals (never exponent form), right-aligned in a field of `width`
// characters; a longer text is never cut.
std::string FormatField(double value, int width, int decimals);

// An integer right-aligned in a field of `width` characters; a longer text is never cut.
std::string FormatIntField(long long value, int width);

// Decimal text of an integer.
std::string IntText(long long value);

// The shortest text that reads back with StrToReal as exactly the same double ("0.1",
// "1e+20", "-0").
std::string ShortestText(double value);
// ShortestText and IntText appended to `out`, without a string of their own.
void AppendShortestText(std::string& out, double value);
void AppendIntText(std::string& out, long long value);

// Rounds to the nearest integer, halves to even (canvas coordinates). Values beyond the range
// of long long clamp to its limits; NaN gives 0.
long long RoundHalfEven(double value);

}  // namespace telva
