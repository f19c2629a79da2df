/*
 * Tests the conversion between numbers and text in both directions. Fixed tables pin down single
 * results, and long random runs compare the module with a second way to the same answer: the
 * parsers in the reference namespace, the shortest-digit texts, or a formatter read back by the
 * parser. Doubles are mostly compared through Bits, because == can't tell -0.0 from 0.0. The
 * random runs start from constant seeds, so a failing run can be repeated.
 */
#include "model/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace telva {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr long long kLongMax = std::numeric_limits<long long>::max();
constexpr long long kLongMin = std::numeric_limits<long long>::min();

// Bitwise, so that -0.0 and 0.0 differ.
std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Blanks and tabs around the number, a leading plus, leading zeros and a point with digits on one
// side only are all accepted. A text too small for a double is not refused but reads as zero with
// its sign, however long its exponent is.
TEST(StrToReal, AcceptsTheGrammar) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"12.5", 12.5},
      {" 12.5 ", 12.5},
      {"\t-3\t", -3.0},
      {"+7", 7.0},
      {".5", 0.5},
      {"+.5", 0.5},
      {"5.", 5.0},
      {"007", 7.0},
      {"1e3", 1000.0},
      {"1E+3", 1000.0},
      {"1.e-2", 0.01},
      {"-2.5E-3", -0.0025},
      {"0.30000000000000004", 0.30000000000000004},
      {"-0", -0.0},
      {"0e99999", 0.0},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
      {"1e-400", 0.0},  // below the smallest denormal: nearest double
      {"-1e-400", -0.0},
      {"1e-99999999999999999999", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects 42, so a parser that returns true without writing the value fails the
    // comparison below.
    double value = 42.0;
    ASSERT_TRUE(StrToReal(c.text, value));
    EXPECT_EQ(Bits(value), Bits(c.expected)) << value;
  }
}

// A newline is not a blank here, so "1\n" is refused although "\t-3\t" is accepted. The words for
// infinity and NaN are refused too, though std::from_chars would read them. At the top of the
// range 1.7976931348623157e308 is still accepted, while the same text ending in 59 rounds past the
// largest double.
TEST(StrToReal, RefusesAndLeavesTheValue) {
  // clang-format off
  const char* cases[] = {
      "", " ", "\t", "-", "+", ".", "-.",               // no digit
      "e5", ".e5", "1e", "1e+", "1E-", "1e5.5",         // broken exponent
      "1.2.3", "--1", "+-1", "- 1", "1x", "1\n",        // stray characters
      "1 000", "1,5", "12,5", "1_000",                  // separators
      "nan", "NaN", "-nan", "inf", "-inf", "infinity",  // no number
      "0x10", "0X1p3",                                  // hexadecimal
      "1e999", "-1e999", "1.7976931348623159e308", "1e99999999999999999999"};  // too large
  // clang-format on
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    double value = 42.0;
    EXPECT_FALSE(StrToReal(text, value));
    // Callers may rely on a default they stored before the call, so a refusal must not write even
    // a zero.
    EXPECT_EQ(value, 42.0);
  }
}

// Both ends of the 32-bit range are accepted, and "-0" is plain 0 because an integer has no signed
// zero.
TEST(StrToInt, AcceptsTheGrammar) {
  struct Case {
    const char* text;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"0", 0},
      {"007", 7},
      {" -12 ", -12},
      {"\t+5\t", 5},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::int32_t value = 42;
    ASSERT_TRUE(StrToInt(c.text, value));
    EXPECT_EQ(value, c.expected);
  }
}

// Whole values in real notation, "12.0" and "1e3", are refused. 2147483648 and -2147483649 are the
// first numbers past either end of the range.
TEST(StrToInt, RefusesAndLeavesTheValue) {
  const char* cases[] = {
      "",    " ",   "-",   "+",   "0x10", "12.0",       "1e3",         "1 2",
      "- 1", "+-1", "--1", "-+1", "1,5",  "2147483648", "-2147483649", "99999999999999999999"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    std::int32_t value = 42;
    EXPECT_FALSE(StrToInt(text, value));
    EXPECT_EQ(value, 42);
  }
}

// The conversions as they stood before the plain texts had a path of their own: the grammar
// checked, then std::from_chars on the whole text. The module must accept exactly the texts
// these accept, with bit for bit the same values.
namespace reference {

// Only these two characters count as blank. Neither this function nor IsDigit depends on the
// locale.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns a view into the caller's text, so that text must outlive the result. A text of blanks
// only becomes empty.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Returns the first position from pos on that holds no digit, or the size of the text. A result
// equal to pos means there was no digit, which the callers use to refuse "1e" or "-".
std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

// Decimal exponent of the first nonzero digit. The mantissa comes without its sign, the exponent
// without its 'e' but with its sign if it has one. StrToReal needs this to tell a number that is
// too large from one that is too small.
long long LeadingExponent(std::string_view mantissa, std::string_view exponent) {
  // Capping at each step keeps the sum from overflowing: at most 1e9 * 10 + 9, which fits in a
  // long long. The capped exponent is still far outside the range of a double.
  constexpr long long kSaturation = 1'000'000'000;
  long long explicitExponent = 0;
  bool negative = false;
  if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) {
    negative = exponent.front() == '-';
    exponent.remove_prefix(1);
  }
  for (char c : exponent)
    explicitExponent = std::min(explicitExponent * 10 + (c - '0'), kSaturation);
  if (negative) explicitExponent = -explicitExponent;
  const std::size_t point = mantissa.find('.');
  const auto intDigits =
      static_cast<long long>(point == std::string_view::npos ? mantissa.size() : point);
  long long position = 0;
  // Counts the zeros before the first nonzero digit on both sides of the point, without counting
  // the point itself.
  for (char c : mantissa) {
    if (c == '.') continue;
    if (c != '0') break;
    ++position;
  }
  // The first written digit has the exponent intDigits - 1, and each leading zero lowers it by
  // one. For "0.001e5" that is 1 - 1 - 3 + 5 = 2, and the number is indeed 100.
  return intDigits - 1 - position + explicitExponent;
}

// The grammar is checked by hand first, then std::from_chars converts the text without its sign.
// The value is written only at the very end, so each refusal leaves it untouched.
bool StrToReal(std::string_view text, double& value) {
  text = TrimBlanks(text);
  bool negative = false;
  // std::from_chars takes no leading plus, so the sign is removed here and applied to the result.
  // A second sign stays in the text and is refused for want of digits.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::size_t pos = SkipDigits(text, 0);
  std::size_t mantissaDigits = pos;
  if (pos < text.size() && text[pos] == '.') {
    const std::size_t fractionEnd = SkipDigits(text, pos + 1);
    // Adds the digits after the point but not the point. For ".5" pos is 0 and fractionEnd is 2,
    // which gives one digit; for "." the count stays 0 and the text is refused.
    mantissaDigits += fractionEnd - pos - 1;
    pos = fractionEnd;
  }
  if (mantissaDigits == 0) return false;
  const std::string_view mantissa = text.substr(0, pos);
  std::string_view exponent;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    std::size_t digitsStart = pos + 1;
    if (digitsStart < text.size() && (text[digitsStart] == '+' || text[digitsStart] == '-'))
      ++digitsStart;
    const std::size_t end = SkipDigits(text, digitsStart);
    if (end == digitsStart) return false;
    // Keeps the sign for LeadingExponent. In "1e-5" pos is 1 and end is 4, so the exponent is
    // "-5".
    exponent = text.substr(pos + 1, end - pos - 1);
    pos = end;
  }
  // Anything left after the number refuses the whole text, such as the second point in "1.2.3" or
  // the comma in "1,5".
  if (pos != text.size()) return false;
  double parsed = 0.0;
  const auto res =
      std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
  // std::from_chars reports the same error for too large and too small and leaves parsed
  // unchanged. A leading exponent of 0 or more means a magnitude of at least 1, so the number can
  // only be too large and is refused. Below that it is too small and becomes zero: "1e-400" gives
  // -400.
  if (res.ec == std::errc::result_out_of_range) {
    if (LeadingExponent(mantissa, exponent) >= 0) return false;
    parsed = 0.0;
  } else if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
    return false;
  }
  // The sign is applied after the conversion, so "-0" and "-1e-400" give -0.0.
  value = negative ? -parsed : parsed;
  return true;
}

// A plus is removed because std::from_chars refuses it, but a minus stays in the text. That way
// -2147483648 can be read, although its magnitude alone does not fit in 32 bits.
bool StrToInt(std::string_view text, std::int32_t& value) {
  text = TrimBlanks(text);
  std::size_t digitsStart = 0;
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  else if (!text.empty() && text.front() == '-')
    digitsStart = 1;
  // The first condition refuses an empty text and a lone sign. The second also stops "+-1": with
  // the plus removed, std::from_chars would read the rest as -1.
  if (digitsStart == text.size() || SkipDigits(text, digitsStart) != text.size()) return false;
  std::int32_t parsed = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), parsed, 10);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

}  // namespace reference

// Same acceptance and the same bits as the reference, value untouched on refusal.
void ExpectAsReference(const std::string& text) {
  // Both sides start from the same 42, so comparing the values after a refusal also shows that the
  // module left its own alone.
  double value = 42.0;
  double expected = 42.0;
  // The unqualified name is the function of the module; the one to compare with needs the
  // reference prefix.
  const bool accepted = StrToReal(text, value);
  ASSERT_EQ(accepted, reference::StrToReal(text, expected)) << "„" << text << "”";
  ASSERT_EQ(Bits(value), Bits(expected)) << "„" << text << "”";
  std::int32_t integer = 42;
  std::int32_t expectedInteger = 42;
  // Each text goes through the integer parser too, so the real numbers among them also test its
  // refusals.
  ASSERT_EQ(StrToInt(text, integer), reference::StrToInt(text, expectedInteger))
      << "„" << text << "”";
  ASSERT_EQ(integer, expectedInteger) << "„" << text << "”";
}

// Some of the fixed texts lie where a double stops being exact: 9007199254740993 is 2^53 + 1 and
// falls halfway between two doubles, and 1e22 is the largest power of ten a double holds exactly.
TEST(StrToReal, PlainTextsReadAsTheFullConversionReadsThem) {
  // clang-format off
  const char* cases[] = {
      // the plain texts of the files, at the edges of the exact mantissa and power
      "0", "-0", "+0", "0.0", "-0.000", "100.00", "0.100", "-999.7000", "1.30000000E-03",
      "9007199254740992", "9007199254740993", "-9007199254740993", "900719925474099.3",
      "9007199254740992e22", "1e22", "1e23", "1e-22", "1e-23", "1.5e22", "0.1e-21",
      "1234567890123456789", "12345678901234567890", "1234567890.123456789",
      "0.0000000000000000001", "0.00000000000000000001", "4503599627370497.5",
      "2.2250738585072011e-308", "2.2250738585072014e-308", "4.9e-324", "2.4e-324",
      "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
      "0.30000000000000004", "0.1", "0.2", "0.7", "8.5e-7", "3.0e+02", "1e000", "1e0000",
      "1e-0", "5.e3", ".5e-3", "1.", ".5", "-.5", "+.5e+1",
      // texts that are no number
      "", " ", ".", "-", "+", "e5", "1e", "1e+", "1e-", "1.2.3", "--1", "+-1", "1x", "1,5",
      "0x10", "nan", "inf", "1e5.5", "1 2", "1\r", "1\n",
      // integers at the edges of int32 and of the nine-digit path
      "999999999", "-999999999", "1000000000", "-1000000000", "0000000001", "2147483647",
      "2147483648", "-2147483648", "-2147483649", "+2147483647", "00000000000002147483647",
      " \t7\t ", "-+1", "+", "-",
  };
  // clang-format on
  for (const char* text : cases) ExpectAsReference(text);

  // Random texts of digits, points, exponents, signs and blanks.
  constexpr std::uint64_t kSeed = 2026122520;
  // The seed goes into the test report, and the trace below also prints it with a failure.
  RecordProperty("seed", std::to_string(kSeed));
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  std::mt19937_64 random(kSeed);
  // The first 16 characters are all digits, with 0 and 9 repeated so that runs of them are more
  // frequent. The pick below relies on that 16, so the two must change together.
  constexpr std::string_view kAlphabet = "0123456789000999.eE+- \t";
  for (int i = 0; i < 300000; ++i) {
    std::string text;
    const bool digitsOnly = random() % 2 == 0;
    // At least one character, because the insertion of the point takes a remainder by the size of
    // the text. Up to 24 goes beyond the digits a double or a 64-bit integer can hold.
    const std::size_t length = 1 + random() % 24;
    for (std::size_t k = 0; k < length; ++k) {
      const std::size_t pick = random() % (digitsOnly ? 16 : kAlphabet.size());
      text += kAlphabet[pick];
    }
    // The position is always before some digit, so this step makes ".5" but not "5.".
    if (digitsOnly && random() % 2 == 0) text.insert(random() % text.size(), 1, '.');
    // The sign may land in front of another sign or a blank, which gives texts that must be
    // refused.
    if (random() % 4 == 0) text.insert(0, 1, random() % 2 == 0 ? '-' : '+');
    ExpectAsReference(text);
  }
}

// The second argument is the number of significant digits; zeros at the end are dropped. Exponent
// form starts when the rounded number has more integer digits than that: with 4 digits, 1000 stays
// fixed and 9999.6 becomes 1E4. At the small end 0.00001234 is still fixed and 0.000001234 is not.
// Zero loses its sign.
TEST(FormatGeneral, FixedOrExponentForm) {
  struct Case {
    double value;
    int digits;
    const char* expected;
  };
  const Case cases[] = {
      {999.7497, 4, "999.7"},
      {0.00129952, 4, "0.0013"},
      {100.0, 4, "100"},
      {-2.5, 4, "-2.5"},
      {1000.0, 4, "1000"},
      {10000.0, 4, "1E4"},
      {9999.6, 4, "1E4"},  // rounding carries into the next decade
      {0.99996, 4, "1"},
      {1234567.0, 4, "1.235E6"},
      {12345678.0, 8, "12345678"},
      {123456789.0, 8, "1.2345679E8"},
      {1.2346e10, 5, "1.2346E10"},
      {1e20, 4, "1E20"},
      {0.0001234, 4, "0.0001234"},  // last decade in fixed form
      {0.00001234, 4, "0.00001234"},
      {0.000001234, 4, "1.234E-6"},
      {1.5e-7, 4, "1.5E-7"},
      {-1.5e-7, 3, "-1.5E-7"},
      {3.14159265358979, 8, "3.1415927"},
      {1.0 / 3.0, 8, "0.33333333"},
      {0.125, 2, "0.12"},  // exact half to even
      {0.375, 2, "0.38"},
      {0.0, 4, "0"},
      {-0.0, 4, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FormatGeneral(c.value, c.digits), c.expected);
  }
}

// The decimals are always written out, zeros included. The precision limits the integer digits
// after rounding: with precision 2, 99.94 gives "99.9", but 99.96 rounds to 100.0, has three, and
// turns to exponent form. Halves go to the even digit, so 0.015 and 0.025 both give "0.02". A
// result that rounds to zero has no minus.
TEST(FormatFixed, DecimalsOrExponentForm) {
  struct Case {
    double value;
    int precision;
    int decimals;
    const char* expected;
  };
  const Case cases[] = {
      {0.125, 15, 2, "0.12"},  // exact halves to even
      {0.375, 15, 2, "0.38"},
      {2.5, 15, 0, "2"},
      {3.5, 15, 0, "4"},
      {1234.5, 4, 0, "1234"},
      // The number as written is rounded, not its binary neighbour: 0.05 and 0.15 are halves.
      {0.05, 15, 1, "0.0"},
      {0.15, 15, 1, "0.2"},
      {0.015, 8, 2, "0.02"},
      {0.025, 8, 2, "0.02"},
      {0.0251, 8, 2, "0.03"},
      {0.004, 8, 2, "0.00"},
      {0.006, 8, 2, "0.01"},
      {0.0004, 8, 2, "0.00"},
      {999.995, 15, 2, "1000.00"},
      {-0.001, 15, 2, "0.00"},
      {-0.0, 15, 1, "0.0"},
      {-2.5, 15, 1, "-2.5"},
      {1.0, 2, 1, "1.0"},
      {1.5, 2, 1, "1.5"},
      {10.0, 2, 1, "10.0"},
      {99.94, 2, 1, "99.9"},
      {123.4, 2, 1, "1.2E+2"},
      {-123.4, 2, 1, "-1.2E+2"},
      {99.96, 2, 1, "1.0E+2"},  // integer part grows by rounding
      {9999.5, 4, 0, "1.000E+4"},
      {1e20, 3, 2, "1.00E+20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FormatFixed(c.value, c.precision, c.decimals), c.expected);
    // Starts with some text to show that appending keeps what is already there.
    std::string appended = "x=";
    AppendFormatFixed(appended, c.value, c.precision, c.decimals);
    EXPECT_EQ(appended, std::string("x=") + c.expected);
  }
}

// Appended, the text is the one FormatFixed makes, whatever way it takes: values of every
// size, decimals beyond the fast way's, precisions the integer part exceeds, non-finite.
TEST(FormatFixed, AppendedAsMade) {
  std::mt19937_64 random(20261226);
  // Drawing the exponent evenly gives each size an equal share. Values drawn evenly up to 1e16
  // would almost never be small.
  std::uniform_real_distribution<double> exponent(-12.0, 16.0);
  // Starts at -1, so a negative number of decimals is covered too: both functions must treat it
  // alike.
  std::uniform_int_distribution<int> decimals(-1, 12);
  std::uniform_int_distribution<int> precision(0, 18);
  std::string appended;
  for (int i = 0; i < 100000; ++i) {
    const double sign = (i % 2 == 0) ? 1.0 : -1.0;
    const double value = sign * std::pow(10.0, exponent(random));
    const int d = decimals(random);
    const int p = precision(random);
    appended = "ab";
    AppendFormatFixed(appended, value, p, d);
    ASSERT_EQ(appended, "ab" + FormatFixed(value, p, d))
        << ShortestText(value) << " " << p << " " << d;
  }
  for (double value : {kInf, -kInf, std::nan(""), 0.0, -0.0, 0.5, -0.005, 0x1p40, 1e15}) {
    for (int d = 0; d <= 10; ++d) {
      appended.clear();
      AppendFormatFixed(appended, value, 8, d);
      EXPECT_EQ(appended, FormatFixed(value, 8, d)) << ShortestText(value) << " " << d;
    }
  }
}

// The fast way of the fixed texts gives the text of the shortest digits: values of every
// size and near decimal halves (results of a calculation, typed numbers, their neighbours).
TEST(FormatField, SameAsTheShortestDigits) {
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> exponent(-12.0, 16.0);
  std::uniform_int_distribution<int> decimals(0, 12);
  std::uniform_int_distribution<long long> typed(-2000000, 2000000);
  std::uniform_int_distribution<int> nudge(-3, 3);
  // ADD_FAILURE does not end the test, so the result tells the long loop below to stop at the
  // first mismatch instead of reporting thousands.
  auto check = [](double value, int d) {
    // Width 0 adds no padding, so the text can be compared directly with the one made from the
    // shortest digits.
    const std::string fast = FormatField(value, 0, d);
    if (fast != FixedTextByShortestDigits(value, d)) {
      ADD_FAILURE() << ShortestText(value) << " with " << d << " decimals: " << fast;
      return false;
    }
    return true;
  };
  for (int i = 0; i < 400000; ++i) {
    const int d = decimals(random);
    const double sign = (i % 2 == 0) ? 1.0 : -1.0;
    double value = sign * std::pow(10.0, exponent(random));
    // The typed number ends in 5 one place after the last decimal shown. With d = 2 and a draw of
    // 12 it is 125 / 1000 = 0.125, a decimal half at two decimals.
    if (i % 3 == 1) {
      // A typed number with one more decimal than shown, often a half: 0.125, 2.5, 0.015.
      value = static_cast<double>(typed(random) * 10 + 5) / std::pow(10.0, d + 1);
    } else if (i % 3 == 2) {
      // The binary neighbours of such a number.
      value = static_cast<double>(typed(random) * 10 + 5) / std::pow(10.0, d + 1);
      // Up to three doubles away on either side; 0 leaves the half itself. These values look like
      // halves but must round by their own digits.
      const int steps = nudge(random);
      for (int k = 0; k < std::abs(steps); ++k)
        value = std::nextafter(value, steps > 0 ? kInf : -kInf);
    }
    if (!check(value, d)) break;
  }
  // Zeros, halves, denormals, both sides of 2^40 and 2^52 - 0.5, the largest double that still has
  // a fraction. The result of check is ignored here, so each mismatch is reported.
  for (double value : {0.0, -0.0, 0.5, -0.5, 1.5, 2.5, 1e-320, -1e-320, 0x1p40, 0x1p40 - 1.0, 1e15,
                       4503599627370495.5, 999.995, 0.165}) {
    for (int d = 0; d <= 12; ++d) check(value, d);
  }
}

// The digits include the one before the point, so 3 gives two decimals. The last argument is a
// minimum: 3 pads the exponent to "E-003", while 2 does not shorten "E-300". Rounding can raise
// the exponent, as 9.996 becomes 1.00E+1.
TEST(FormatExponent, KeepsZerosAndSignsTheExponent) {
  struct Case {
    double value;
    int digits;
    int minExponentDigits;
    const char* expected;
  };
  const Case cases[] = {
      {0.0012995, 3, 1, "1.30E-3"}, {-0.0012995, 3, 1, "-1.30E-3"}, {0.0012995, 3, 3, "1.30E-003"},
      {250.0, 3, 1, "2.50E+2"},     {123456.0, 1, 2, "1E+05"},      {9.996, 3, 1, "1.00E+1"},
      {1.25, 2, 1, "1.2E+0"},       {1e100, 2, 1, "1.0E+100"},      {1e-300, 2, 2, "1.0E-300"},
      {0.0, 3, 1, "0.00E+0"},       {-0.0, 3, 1, "0.00E+0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FormatExponent(c.value, c.digits, c.minExponentDigits), c.expected);
  }
}

// FormatExponent with 17 digits as std::to_chars gives the shortest digits: they padded
// with zeros, the exponent that of the first digit.
std::string ShortestExponentForm(double value) {
  // The shortest scientific form of a double has at most 24 characters, so the conversion can't
  // run out of room.
  char buffer[64];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific)
          .ptr;
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  // The shortest digits are never more than 17, so this only pads and cuts nothing. For 0.1 the
  // text "1e-01" gives a 1 followed by 16 zeros.
  digits.resize(17, '0');
  int exponent = 0;
  std::string_view exponentText = text.substr(e + 1);
  // std::from_chars refuses a plus but reads a minus.
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  // The exponent is written from its value, so the leading zero of "e-01" disappears and 0.1 ends
  // in "E-1".
  return std::string(value < 0 ? "-" : "") + digits[0] + "." + digits.substr(1) +
         (exponent < 0 ? "E-" : "E+") + std::to_string(std::abs(exponent));
}

TEST(FormatExponent, RoundsTheShortestDigitsOfTypedDecimals) {
  // Typed decimals have short digits found without the general shortest conversion; values
  // beside them, and values of no short decimal, take that conversion.
  const double cases[] = {0.1,
                          0.3,
                          2.675,
                          100.0,
                          1e-7,
                          123456789012345.0,
                          1234567890123456.0,
                          9007199254740992.0,
                          9007199254740994.0,
                          0.1 + 0.2,
                          1.0 / 3.0,
                          std::nextafter(0.1, 1.0),
                          std::nextafter(100.0, 0.0),
                          1e22,
                          1e-22,
                          1e23,
                          5e-324,
                          std::numeric_limits<double>::max()};
  for (double value : cases) {
    SCOPED_TRACE(testing::Message() << value);
    // The third argument is left to its default, which must add no zeros to the exponent, since
    // ShortestExponentForm writes none.
    EXPECT_EQ(FormatExponent(value, 17), ShortestExponentForm(value));
    EXPECT_EQ(FormatExponent(-value, 17), ShortestExponentForm(-value));
  }
  constexpr std::uint64_t kSeed = 2026122521;
  RecordProperty("seed", std::to_string(kSeed));
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  std::mt19937_64 random(kSeed);
  for (int i = 0; i < 200000; ++i) {
    // 1 to 17 digits, the point anywhere among them, an exponent of -25..25 in some.
    std::string text;
    const std::size_t digits = 1 + random() % 17;
    for (std::size_t k = 0; k < digits; ++k) text += static_cast<char>('0' + random() % 10);
    // The point may also come before the first or after the last digit. With at least one digit,
    // StrToReal must accept every text made here.
    text.insert(random() % (text.size() + 1), 1, '.');
    if (random() % 3 == 0) text += "e" + std::to_string(static_cast<int>(random() % 51) - 25);
    double value = 0.0;
    ASSERT_TRUE(StrToReal(text, value)) << text;
    if (value == 0.0) continue;
    ASSERT_EQ(FormatExponent(value, 17), ShortestExponentForm(value)) << text;
  }
}

// The width is a minimum: longer texts stay whole, and -1 acts as no width. Unlike FormatFixed, a
// large number such as 1e17 is written out in full instead of turning to exponent form.
TEST(FormatField, RightAlignedNeverCut) {
  struct Case {
    double value;
    int width;
    int decimals;
    const char* expected;
  };
  const Case cases[] = {
      {12.35, 8, 2, "   12.35"}, {12.35, 3, 2, "12.35"},
      {12.35, -1, 2, "12.35"},   {0.125, 6, 2, "  0.12"},
      {2.5, 3, 0, "  2"},        {-0.001, 6, 2, "  0.00"},
      {-1.5, 4, 0, "  -2"},      {1e17, 0, 0, "100000000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FormatField(c.value, c.width, c.decimals), c.expected);
  }
}

// The smallest long long has no positive counterpart, so a conversion that simply negates it would
// overflow.
TEST(IntegerTexts, FieldAndPlain) {
  EXPECT_EQ(FormatIntField(42, 5), "   42");
  EXPECT_EQ(FormatIntField(-42, 5), "  -42");
  EXPECT_EQ(FormatIntField(123456, 3), "123456");
  EXPECT_EQ(IntText(0), "0");
  EXPECT_EQ(IntText(kLongMin), "-9223372036854775808");
  EXPECT_EQ(IntText(kLongMax), "9223372036854775807");
}

// Infinity keeps its minus, NaN is written without one, and a field still pads them to its width.
TEST(NonFinite, FormatsWithoutDigits) {
  EXPECT_EQ(FormatGeneral(kInf, 4), "inf");
  EXPECT_EQ(FormatFixed(-kInf, 4, 2), "-inf");
  EXPECT_EQ(FormatExponent(kNaN, 3), "nan");
  EXPECT_EQ(FormatField(-kNaN, 5, 1), "  nan");
}

// Here -0.0 keeps its minus, unlike in FormatGeneral and FormatFixed, because reading the text
// back must restore every bit.
TEST(ShortestText, ExamplesAndRoundTrip) {
  EXPECT_EQ(ShortestText(0.1), "0.1");
  EXPECT_EQ(ShortestText(-0.0), "-0");
  EXPECT_EQ(ShortestText(1e20), "1e+20");

  // A failed ASSERT leaves only this lambda, so the loops around it go on with the next value.
  auto expectRoundTrip = [](double value) {
    const std::string text = ShortestText(value);
    double back = 0.0;
    ASSERT_TRUE(StrToReal(text, back)) << text;
    ASSERT_EQ(Bits(back), Bits(value)) << text;
  };
  for (double value : {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                       std::numeric_limits<double>::min(),
                       std::numeric_limits<double>::denorm_min(), -0.0, 0.0, 1.0 / 3.0})
    expectRoundTrip(value);

  // Random bit patterns cover every exponent, denormals and both signs.
  constexpr std::uint64_t kSeed = 20240611;
  RecordProperty("seed", std::to_string(kSeed));
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  std::mt19937_64 random(kSeed);
  for (int i = 0; i < 200000; ++i) {
    const double value = std::bit_cast<double>(random());
    // About one pattern in 2048 is an infinity or a NaN. StrToReal refuses their texts, so they
    // can't make the round trip.
    if (std::isfinite(value)) expectRoundTrip(value);
  }
}

// 0.49999999999999994 is the double just below 0.5; adding 0.5 and rounding down would give 1,
// because the sum itself rounds to 1.0. Values outside the long long range stop at its ends, since
// a plain cast of them is undefined, and NaN gives 0.
TEST(RoundHalfEven, NearestHalvesToEvenClamped) {
  struct Case {
    double value;
    long long expected;
  };
  const Case cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {2.4, 2},
      {2.6, 3},
      {-2.6, -3},
      {0.49999999999999994, 0},
      {-0.49999999999999994, 0},
      {4503599627370497.0, 4503599627370497},        // 2^52 + 1: already an integer
      {9223372036854774784.0, 9223372036854774784},  // largest double below 2^63
      {9223372036854775808.0, kLongMax},
      {-9223372036854775808.0, kLongMin},
      {1e300, kLongMax},
      {-1e300, kLongMin},
      {kInf, kLongMax},
      {-kInf, kLongMin},
      {kNaN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value);
    EXPECT_EQ(RoundHalfEven(c.value), c.expected);
  }
}

}  // namespace
}  // namespace telva
