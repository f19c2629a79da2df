#include "model/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace telva {

namespace {

// A double has at most 17 significant decimal digits worth writing.
constexpr int kMaxSignificantDigits = 17;
constexpr int kMaxDecimals = 40;
constexpr int kMaxExponentDigits = 10;
// General format: exponent form below this decimal exponent (1.234E-6, but 0.00001234).
constexpr int kGeneralMinFixedExponent = -5;

// Fixed text of any finite double: up to 309 integer digits, sign, point, decimals.
using FixedBuffer = std::array<char, 320 + kMaxDecimals>;
using ShortBuffer = std::array<char, 64>;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

// Text for values that have no digits; NaN loses its sign.
std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "nan";
  return value < 0 ? "-inf" : "inf";
}

// Digits and decimal exponent of a value: value ~ 0.d1d2d3... * 10^(exponent + 1), i.e.
// exponent is that of the first digit. The sign is dropped. At most 17 digits are kept, one
// more while a carry is put in front.
struct Decimal {
  std::array<char, kMaxSignificantDigits + 2> digits{};
  int count = 0;
  int exponent = 0;
  std::string_view Digits(int from = 0) const {
    return std::string_view(digits.data() + from, static_cast<std::size_t>(count - from));
  }
};

// Powers of ten that are exact doubles.
constexpr std::array<double, 23> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kMaxExactMantissa = std::uint64_t{1} << 53;
// Decimals of at most this many significant digits read as distinct doubles.
constexpr int kDistinctDigits = 15;

// The shortest digits of a value that is n / 10^k for an integer n of at most 15 significant
// digits and k <= 22, the texts numbers are typed and stored with ("0.1", "100.25", "1E-7").
// Reading n / 10^k is one exact division, so the division checks that the text reads back as
// the value; and no other text of at most 15 digits reads as the same double, so those digits
// are the shortest ones. False for any other value (`value` positive and finite).
bool ShortDecimal(double value, Decimal& result) {
  for (std::size_t k = 0; k < kExactPowersOfTen.size(); ++k) {
    const double scaled = value * kExactPowersOfTen[k];
    if (scaled >= static_cast<double>(kMaxExactMantissa)) return false;
    const auto n = static_cast<std::uint64_t>(scaled);
    if (static_cast<double>(n) != scaled) continue;
    if (static_cast<double>(n) / kExactPowersOfTen[k] != value) continue;
    std::array<char, 20> text;
    const auto end = std::to_chars(text.data(), text.data() + text.size(), n).ptr;
    int length = static_cast<int>(end - text.data());
    int significant = length;
    while (significant > 1 && text[static_cast<std::size_t>(significant - 1)] == '0') --significant;
    if (significant > kDistinctDigits) return false;
    std::copy(text.data(), text.data() + significant, result.digits.begin());
    result.count = significant;
    result.exponent = length - 1 - static_cast<int>(k);
    return true;
  }
  return false;
}

// The shortest decimal digits that read back as the value: the number as it was typed or
// written, which is what gets rounded.
Decimal ShortestDecimal(double value) {
  Decimal result;
  if (ShortDecimal(std::fabs(value), result)) return result;
  ShortBuffer buf;
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value),
                                 std::chars_format::scientific);
  const char* p = buf.data();
  for (; p < res.ptr && *p != 'e'; ++p) {
    if (IsDigit(*p)) result.digits[static_cast<std::size_t>(result.count++)] = *p;
  }
  ++p;
  if (p < res.ptr && *p == '+') ++p;
  std::from_chars(p, res.ptr, result.exponent);
  return result;
}

// Keeps the first `keep` (0..17) digits (padding with zeros), rounding the rest away with
// decimal halves to even; a carry out of the first digit raises the exponent. With keep = 0
// the value rounds to nothing or to one unit of the place above its first digit.
Decimal RoundDecimal(Decimal d, int keep) {
  auto at = [](int i) { return static_cast<std::size_t>(i); };
  if (keep >= d.count) {
    std::fill(d.digits.begin() + d.count, d.digits.begin() + keep, '0');
    d.count = keep;
    return d;
  }
  bool up = false;
  if (keep >= 0) {
    const char first = d.digits[at(keep)];
    bool rest = false;
    for (int i = keep + 1; i < d.count; ++i) rest = rest || d.digits[at(i)] != '0';
    const bool lastOdd = keep > 0 && (d.digits[at(keep - 1)] - '0') % 2 == 1;
    up = first > '5' || (first == '5' && (rest || lastOdd));
  }
  d.count = std::max(keep, 0);
  if (!up) return d;
  int i = keep - 1;
  for (; i >= 0; --i) {
    char& c = d.digits[at(i)];
    if (c != '9') {
      ++c;
      break;
    }
    c = '0';
  }
  if (i < 0) {
    // 999 -> 1000, or nothing kept -> one unit at the first dropped place.
    std::copy_backward(d.digits.begin(), d.digits.begin() + d.count,
                       d.digits.begin() + d.count + 1);
    d.digits[0] = '1';
    ++d.exponent;
    if (keep == 0) d.count = 1;
  }
  return d;
}

// `value` rounded to `digits` (1..17) significant digits. `value` must be finite.
Decimal ToDecimal(double value, int digits) {
  if (value == 0.0) {
    Decimal zero;
    std::fill(zero.digits.begin(), zero.digits.begin() + digits, '0');
    zero.count = digits;
    return zero;
  }
  return RoundDecimal(ShortestDecimal(value), digits);
}

// Decimals the fast path of FixedText takes at most, and the characters it writes at most
// (sign, 13 digits below 2^40, point, decimals).
constexpr int kFastFixedDecimals = 9;
constexpr std::size_t kFastFixedLength = 40;

// FixedText without the shortest digits, where the value is far from a decimal half: the
// scaled value |v|·10^d is then within a few units of its last place of both the value and
// its shortest digits scaled, so all three round to the same integer. Writes at most
// kFastFixedLength characters to `out` and returns their count; 0, with nothing written,
// near a half (the shortest digits decide there) and for large values or decimals.
std::size_t FastFixedChars(double value, int decimals, char* out) {
  if (decimals > kFastFixedDecimals) return 0;
  const double scaled = std::fabs(value) * kExactPowersOfTen[static_cast<std::size_t>(decimals)];
  if (!(scaled < 0x1p40)) return 0;
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;  // exact below 2^52
  // 16 units of the last place of `scaled` at least.
  const double margin = scaled * 0x1p-48 + 0x1p-1000;
  if (std::fabs(fraction - 0.5) <= margin) return 0;
  auto n = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1U : 0U);
  std::array<char, 32> digits;  // backwards, at least decimals + 1 of them
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0 || count <= static_cast<std::size_t>(decimals));
  const bool zero = std::all_of(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(count),
                                [](char c) { return c == '0'; });
  std::size_t length = 0;
  if (value < 0 && !zero) out[length++] = '-';
  for (std::size_t i = count; i-- > 0;) {
    if (i + 1 == static_cast<std::size_t>(decimals)) out[length++] = '.';
    out[length++] = digits[i];
  }
  return length;
}

bool FastFixedText(double value, int decimals, std::string& text) {
  std::array<char, kFastFixedLength> out;
  const std::size_t length = FastFixedChars(value, decimals, out.data());
  if (length == 0) return false;
  text.assign(out.data(), length);
  return true;
}

}  // namespace

std::string FixedTextByShortestDigits(double value, int decimals) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  // The digits of the result, the last `decimals` after the point: the shortest digits of
  // the value rounded at the last decimal place (as RoundDecimal does), in a buffer.
  FixedBuffer digits;  // only the places written are read: no need to clear it
  int size = 0;
  if (value != 0.0) {
    const Decimal decimal = ShortestDecimal(value);
    const auto& shortest = decimal.digits;
    const int count = decimal.count;
    int exponent = decimal.exponent;
    const int keep = exponent + 1 + decimals;
    auto at = [](int i) { return static_cast<std::size_t>(i); };
    if (keep >= count) {
      std::copy(shortest.begin(), shortest.begin() + count, digits.begin());
      std::fill(digits.begin() + count, digits.begin() + keep, '0');
      size = keep;
    } else {
      bool up = false;
      if (keep >= 0) {
        const char first = shortest[at(keep)];
        bool rest = false;
        for (int i = keep + 1; i < count; ++i) rest = rest || shortest[at(i)] != '0';
        const bool lastOdd = keep > 0 && (shortest[at(keep - 1)] - '0') % 2 == 1;
        up = first > '5' || (first == '5' && (rest || lastOdd));
      }
      size = std::max(keep, 0);
      std::copy(shortest.begin(), shortest.begin() + size, digits.begin());
      if (up) {
        int i = size - 1;
        for (; i >= 0; --i) {
          if (digits[at(i)] != '9') {
            ++digits[at(i)];
            break;
          }
          digits[at(i)] = '0';
        }
        if (i < 0) {
          // 999 -> 1000, or nothing kept -> one unit at the first dropped place.
          std::copy_backward(digits.begin(), digits.begin() + size, digits.begin() + size + 1);
          digits[0] = '1';
          ++exponent;
          if (keep == 0) size = 1;
        }
      }
    }
    const int places = exponent + 1 + decimals;  // digits from 10^exponent to 10^-decimals
    if (size < places) {
      std::fill(digits.begin() + size, digits.begin() + places, '0');
      size = places;
    }
    if (places <= 0) size = 0;
  }
  if (size <= decimals) {
    const int pad = decimals + 1 - size;
    std::copy_backward(digits.begin(), digits.begin() + size, digits.begin() + size + pad);
    std::fill(digits.begin(), digits.begin() + pad, '0');
    size += pad;
  }
  const bool zero =
      std::all_of(digits.begin(), digits.begin() + size, [](char c) { return c == '0'; });
  FixedBuffer text;
  std::size_t length = 0;
  if (value < 0 && !zero) text[length++] = '-';
  const auto whole = static_cast<std::size_t>(size - decimals);
  std::copy(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(whole),
            text.begin() + static_cast<std::ptrdiff_t>(length));
  length += whole;
  if (decimals > 0) {
    text[length++] = '.';
    std::copy(digits.begin() + static_cast<std::ptrdiff_t>(whole), digits.begin() + size,
              text.begin() + static_cast<std::ptrdiff_t>(length));
    length += static_cast<std::size_t>(decimals);
  }
  return std::string(text.data(), length);
}

namespace {

// Fixed text with exactly `decimals` decimals, rounded with decimal halves to even; a value
// that rounds to zero shows without "-".
std::string FixedText(double value, int decimals) {
  std::string text;
  if (std::isfinite(value) && decimals >= 0 && FastFixedText(value, decimals, text)) return text;
  return FixedTextByShortestDigits(value, decimals);
}

std::string PadLeft(std::string text, int width) {
  const auto size = static_cast<std::size_t>(std::max(width, 0));
  if (text.size() < size) text.insert(0, size - text.size(), ' ');
  return text;
}

// Decimal exponent of the first significant digit of a validated mantissa and exponent,
// saturated far outside the range of double. Only the sign of the result matters.
long long LeadingExponent(std::string_view mantissa, std::string_view exponent) {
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
  long long position = 0;  // index of the first nonzero digit among all mantissa digits
  for (char c : mantissa) {
    if (c == '.') continue;
    if (c != '0') break;
    ++position;
  }
  return intDigits - 1 - position + explicitExponent;
}

// A text of at most 19 characters has at most 19 mantissa digits, which fit in 64 bits.
constexpr std::size_t kMaxPlainLength = 19;

// The value of a text of the grammar without blanks ("12.5", "-0.001", "3e2") when its
// mantissa digits, as one integer, stay within 2^53 and the power of ten they are scaled by
// within 10^22: both are then exact doubles, so one multiplication or division gives the
// correctly rounded value, which is what the full conversion gives. False for any other
// text, which the full conversion then decides.
bool PlainReal(std::string_view text, double& value) {
  if (text.empty() || text.size() > kMaxPlainLength) return false;
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  std::uint64_t mantissa = 0;
  const char* const digitsStart = p;
  for (; p < end; ++p) {
    const auto digit = static_cast<unsigned>(*p - '0');
    if (digit > 9) break;
    mantissa = mantissa * 10 + digit;
  }
  auto digits = p - digitsStart;
  int fractionDigits = 0;
  if (p < end && *p == '.') {
    const char* const fractionStart = ++p;
    for (; p < end; ++p) {
      const auto digit = static_cast<unsigned>(*p - '0');
      if (digit > 9) break;
      mantissa = mantissa * 10 + digit;
    }
    fractionDigits = static_cast<int>(p - fractionStart);
    digits += fractionDigits;
  }
  if (digits == 0) return false;
  int exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool negativeExponent = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) ++p;
    const char* const exponentStart = p;
    for (; p < end; ++p) {
      const auto digit = static_cast<unsigned>(*p - '0');
      if (digit > 9 || p - exponentStart >= 3) return false;
      exponent = exponent * 10 + static_cast<int>(digit);
    }
    if (p == exponentStart) return false;
    if (negativeExponent) exponent = -exponent;
  }
  if (p != end || mantissa > kMaxExactMantissa) return false;
  const int power = exponent - fractionDigits;
  if (power < -22 || power > 22) return false;
  const double scale = kExactPowersOfTen[static_cast<std::size_t>(power < 0 ? -power : power)];
  const double scaled =
      power < 0 ? static_cast<double>(mantissa) / scale : static_cast<double>(mantissa) * scale;
  value = negative ? -scaled : scaled;
  return true;
}

// The value of an optional sign and 1 to 9 digits, which always fit in int32; false for any
// other text.
bool PlainInt(std::string_view text, std::int32_t& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '+' || *p == '-')) ++p;
  if (p == end || end - p > 9) return false;
  std::int32_t parsed = 0;
  for (; p < end; ++p) {
    const auto digit = static_cast<unsigned>(*p - '0');
    if (digit > 9) return false;
    parsed = parsed * 10 + static_cast<std::int32_t>(digit);
  }
  value = negative ? -parsed : parsed;
  return true;
}

// Any text of the grammar, by the general conversion.
[[gnu::noinline]] bool GeneralReal(std::string_view text, double& value) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // mantissa: digits [ "." digits ], at least one digit in all
  std::size_t pos = SkipDigits(text, 0);
  std::size_t mantissaDigits = pos;
  if (pos < text.size() && text[pos] == '.') {
    const std::size_t fractionEnd = SkipDigits(text, pos + 1);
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
    exponent = text.substr(pos + 1, end - pos - 1);
    pos = end;
  }
  if (pos != text.size()) return false;

  double parsed = 0.0;
  const auto res =
      std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Too small for the smallest denormal: the nearest double is zero. Too large: refused.
    if (LeadingExponent(mantissa, exponent) >= 0) return false;
    parsed = 0.0;
  } else if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
    return false;
  }
  value = negative ? -parsed : parsed;
  return true;
}

[[gnu::noinline]] bool GeneralInt(std::string_view text, std::int32_t& value) {
  text = TrimBlanks(text);
  // from_chars takes "-" (kept, so that INT32_MIN parses) but not "+".
  std::size_t digitsStart = 0;
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  else if (!text.empty() && text.front() == '-')
    digitsStart = 1;
  if (digitsStart == text.size() || SkipDigits(text, digitsStart) != text.size()) return false;
  std::int32_t parsed = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), parsed, 10);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

}  // namespace

bool StrToReal(std::string_view text, double& value) {
  return PlainReal(text, value) || GeneralReal(text, value);
}

bool StrToInt(std::string_view text, std::int32_t& value) {
  return PlainInt(text, value) || GeneralInt(text, value);
}

std::string FormatGeneral(double value, int digits) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  if (value == 0.0) return "0";
  digits = std::clamp(digits, 1, kMaxSignificantDigits);
  const Decimal decimal = ToDecimal(value, digits);
  // Sign, 17 digits, point and exponent; or sign, "0.", 5 zeros and 17 digits.
  std::array<char, 40> text;
  char* out = text.data();
  if (value < 0) *out++ = '-';
  const std::string_view all = decimal.Digits();

  if (decimal.exponent < kGeneralMinFixedExponent || decimal.exponent >= digits) {
    const std::size_t last = all.find_last_not_of('0');
    *out++ = all.front();
    if (last > 0) {
      *out++ = '.';
      out = std::copy(all.begin() + 1, all.begin() + static_cast<std::ptrdiff_t>(last) + 1, out);
    }
    *out++ = 'E';
    out = std::to_chars(out, text.data() + text.size(), decimal.exponent).ptr;
    return std::string(text.data(), out);
  }

  if (decimal.exponent >= 0) {
    const auto intDigits = static_cast<std::ptrdiff_t>(decimal.exponent) + 1;
    out = std::copy(all.begin(), all.begin() + intDigits, out);
    *out++ = '.';
    out = std::copy(all.begin() + intDigits, all.end(), out);
  } else {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -decimal.exponent - 1, '0');
    out = std::copy(all.begin(), all.end(), out);
  }
  while (out[-1] == '0') --out;
  if (out[-1] == '.') --out;
  return std::string(text.data(), out);
}

std::string FormatFixed(double value, int precision, int decimals) {
  std::string text;
  AppendFormatFixed(text, value, precision, decimals);
  return text;
}

void AppendFormatFixed(std::string& out, double value, int precision, int decimals) {
  // FixedText, from the scaled value into a buffer where that is exact.
  std::array<char, kFastFixedLength> fast;
  std::string slow;
  std::string_view text;
  const std::size_t length =
      std::isfinite(value) && decimals >= 0 ? FastFixedChars(value, decimals, fast.data()) : 0;
  if (length > 0) {
    text = {fast.data(), length};
  } else {
    slow = FixedTextByShortestDigits(value, decimals);
    text = slow;
  }
  if (std::isfinite(value)) {
    precision = std::clamp(precision, 1, kMaxSignificantDigits);
    const std::size_t intEnd = std::min(text.find('.'), text.size());
    const std::size_t intDigits = intEnd - (text.front() == '-' ? 1 : 0);
    if (intDigits > static_cast<std::size_t>(precision)) {
      out += FormatExponent(value, precision, 1);
      return;
    }
  }
  out += text;
}

std::string FormatExponent(double value, int digits, int minExponentDigits) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  digits = std::clamp(digits, 1, kMaxSignificantDigits);
  const Decimal decimal = ToDecimal(value, digits);
  std::string text = value < 0 ? "-" : "";  // -0.0 compares equal to 0: no sign
  text += decimal.digits.front();
  if (digits > 1) text.append(".").append(decimal.Digits(1));
  text += decimal.exponent < 0 ? "E-" : "E+";
  std::string exponent = IntText(std::abs(decimal.exponent));
  const auto minDigits =
      static_cast<std::size_t>(std::clamp(minExponentDigits, 1, kMaxExponentDigits));
  if (exponent.size() < minDigits) exponent.insert(0, minDigits - exponent.size(), '0');
  return text + exponent;
}

std::string FormatField(double value, int width, int decimals) {
  return PadLeft(FixedText(value, decimals), width);
}

std::string FormatIntField(long long value, int width) { return PadLeft(IntText(value), width); }

std::string IntText(long long value) {
  ShortBuffer buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  return std::string(buf.data(), res.ptr);
}

std::string ShortestText(double value) {
  ShortBuffer buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  return std::string(buf.data(), res.ptr);
}

void AppendShortestText(std::string& out, double value) {
  ShortBuffer buf;
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  out.append(buf.data(), res.ptr);
}

void AppendIntText(std::string& out, long long value) {
  ShortBuffer buf;
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  out.append(buf.data(), res.ptr);
}

long long RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exact in double; every double below it in magnitude fits after rounding.
  constexpr double kLimit = 9223372036854775808.0;
  if (value >= kLimit) return std::numeric_limits<long long>::max();
  if (value < -kLimit) return std::numeric_limits<long long>::min();
  double rounded = std::round(value);  // halves away from zero
  // value - rounded is exact: both are within a factor of two of each other (or rounded is 0).
  if (std::fabs(value - rounded) == 0.5 && std::fmod(rounded, 2.0) != 0.0)
    rounded -= std::copysign(1.0, value);
  return static_cast<long long>(rounded);
}

}  // namespace telva
