/*
 * Checks how cell text becomes a number, a name or a diameter with its limit, and how a diameter
 * is written back. The Parse readers return false and report through the dialogs when they refuse
 * a text; the Cell readers take no dialogs and give a fallback or a shortened name instead. Both
 * families must agree, so a rule changed in one has to be changed in the other.
 */
#include "model/CellText.h"

#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telva {
namespace {

using test::ScriptedDialogs;

struct RealCase {
  const char* text;
  bool ok;
  double value;         // the value after parsing (the start value 7 when refused)
  const char* message;  // shown when refused
};

TEST(ParseReal, WhileTyping) {
  // Outer spaces are dropped and commas become points before reading, so the message quotes the
  // changed text: "1,5,2" is reported as 1.5.2. An empty text and a lone minus occur while a
  // number is being typed, hence 0 without a message.
  const RealCase cases[] = {
      {" 12,5", true, 12.5, ""},
      {"12.5 ", true, 12.5, ""},
      {"", true, 0.0, ""},
      {"   ", true, 0.0, ""},
      {"-", true, 0.0, ""},
      {"  -", true, 0.0, ""},
      {"-3e2", true, -300.0, ""},
      {"1,5,2", false, 7.0, "Błąd w zapisie liczby: 1.5.2"},
      {" abc", false, 7.0, "Błąd w zapisie liczby: abc"},
      {"nan", false, 7.0, "Błąd w zapisie liczby: nan"},
      {"inf", false, 7.0, "Błąd w zapisie liczby: inf"},
      {"0x10", false, 7.0, "Błąd w zapisie liczby: 0x10"},
      {"1e999", false, 7.0, "Błąd w zapisie liczby: 1e999"},
      {"1 000", false, 7.0, "Błąd w zapisie liczby: 1 000"},
  };
  for (const RealCase& c : cases) {
    ScriptedDialogs dialogs;
    // No accepted case gives 7, so a 7 afterwards shows that the refused text left the variable
    // alone.
    double value = 7.0;
    EXPECT_EQ(ParseReal(c.text, value, dialogs), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    if (c.ok) {
      EXPECT_TRUE(dialogs.shown().empty()) << c.text;
    } else {
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.message}) << c.text;
    }
  }
}

TEST(ParseInt, WhileTyping) {
  struct Case {
    const char* text;
    bool ok;
    std::int32_t value;
    const char* message;
  };
  // Leading zeros are read as decimal, so 007 is 7. A fraction is refused even when it is zero,
  // and 99999999999 because it does not fit 32 bits.
  const Case cases[] = {
      {" 12 ", true, 12, ""},
      {"-", true, 0, ""},
      {"", true, 0, ""},
      {"007", true, 7, ""},
      {"12.0", false, 5, "Błąd w zapisie liczby całkowitej: 12.0"},
      {" 0x10 ", false, 5, "Błąd w zapisie liczby całkowitej: 0x10"},
      {"99999999999", false, 5, "Błąd w zapisie liczby całkowitej: 99999999999"},
      {"1 000", false, 5, "Błąd w zapisie liczby całkowitej: 1 000"},
  };
  for (const Case& c : cases) {
    ScriptedDialogs dialogs;
    std::int32_t value = 5;
    EXPECT_EQ(ParseInt(c.text, value, dialogs), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    if (!c.ok) {
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.message}) << c.text;
    }
  }
}

TEST(ParseName, SixteenCharactersCountLettersNotBytes) {
  ScriptedDialogs dialogs;
  std::string name;
  // 16 characters with Polish letters: 27 bytes, still a valid name.
  EXPECT_TRUE(ParseName("  Zażółć gęślą j ", name, dialogs));
  EXPECT_EQ(name, "Zażółć gęślą j");
  // Sixteen characters, five of them two bytes long in UTF-8, make 21 bytes; a limit counted in
  // bytes would refuse this name.
  EXPECT_TRUE(ParseName("ŻÓŁWIA_ŚCIEŻKA_1", name, dialogs));
  EXPECT_EQ(name, "ŻÓŁWIA_ŚCIEŻKA_1");
  EXPECT_TRUE(dialogs.shown().empty());

  // After trimming, 17 characters remain. The message quotes them in full, while CellName cuts the
  // name after the sixteenth.
  EXPECT_FALSE(ParseName(" ŻÓŁWIA_ŚCIEŻKA_12", name, dialogs));
  EXPECT_EQ(name, "ŻÓŁWIA_ŚCIEŻKA_1");
  EXPECT_EQ(dialogs.Texts(),
            std::vector<std::string>{
                "Przekroczenie maksymalnej długości nazwy (do 16 znaków): ŻÓŁWIA_ŚCIEŻKA_12"});
  EXPECT_EQ(CellName(" ŻÓŁWIA_ŚCIEŻKA_12"), "ŻÓŁWIA_ŚCIEŻKA_1");
}

TEST(TrimSpaces, OnlyTheSpaceCharacter) {
  EXPECT_EQ(TrimSpaces("  a b  "), "a b");
  EXPECT_EQ(TrimSpaces("\ta\t"), "\ta\t");
  EXPECT_EQ(TrimSpaces("   "), "");
  EXPECT_EQ(CommaToPoint("1,5,2"), "1.5.2");
}

TEST(ParseDiameter, NameAndVmax) {
  struct Case {
    const char* text;
    const char* name;
    double vmax;
  };
  // A missing, empty or zero limit becomes 1.0, and the spaces between name and slash belong to
  // neither part.
  const Case cases[] = {
      {"100/1.5", "100", 1.5}, {"100/0", "100", 1.0},
      {"100", "100", 1.0},     {"100/", "100", 1.0},
      {"0/1,2", "0", 1.2},     {" 100a                         /2.0", "100a", 2.0},
  };
  for (const Case& c : cases) {
    ScriptedDialogs dialogs;
    std::string name;
    double vmax = 0.0;
    EXPECT_TRUE(ParseDiameter(c.text, name, vmax, dialogs)) << c.text;
    EXPECT_EQ(name, c.name) << c.text;
    EXPECT_EQ(vmax, c.vmax) << c.text;
    EXPECT_TRUE(dialogs.shown().empty()) << c.text;

    CellDiameter(c.text, name, vmax);
    EXPECT_EQ(name, c.name) << c.text;
    EXPECT_EQ(vmax, c.vmax) << c.text;
  }
  ScriptedDialogs dialogs;
  std::string name;
  double vmax = 0.0;
  EXPECT_FALSE(ParseDiameter("100/x", name, vmax, dialogs));
  // The limit was 0.0 before the call, so a refused limit is replaced by 1.0 and not left as it
  // was.
  EXPECT_EQ(vmax, 1.0);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Błąd w zapisie liczby: x"});
}

TEST(DiameterCellText, EveryForm) {
  const std::string pad25(25, ' ');
  const std::string pad29(29, ' ');
  // The third argument picks the form. With false the limit is written even when it is 1.0; with
  // true 1.0 is left out and another limit stands behind padding. One decimal is kept, so 2.25
  // becomes 2.2.
  EXPECT_EQ(DiameterCellText("100", 1.0, false, kVmaxPaddingFile), "100/1.0");
  EXPECT_EQ(DiameterCellText("100", 1.5, false, kVmaxPaddingFile), "100/1.5");
  EXPECT_EQ(DiameterCellText("100", 1.0, true, kVmaxPaddingFile), "100");
  EXPECT_EQ(DiameterCellText("100", 1.5, true, kVmaxPaddingFile), "100" + pad25 + "/1.5");
  EXPECT_EQ(DiameterCellText("0", 2.25, true, kVmaxPaddingCalc), "0" + pad29 + "/2.2");
  // Every written form reads back as the same name and limit.
  for (double vmax : {1.0, 1.5, 0.8}) {
    for (bool byUnitLoss : {true, false}) {
      std::string name;
      double read = 0.0;
      CellDiameter(DiameterCellText("150", vmax, byUnitLoss, kVmaxPaddingFile), name, read);
      EXPECT_EQ(name, "150");
      EXPECT_EQ(read, vmax);
    }
  }
}

TEST(CellReal, SilentReading) {
  EXPECT_EQ(CellReal(" 2,5"), 2.5);
  EXPECT_EQ(CellReal("-"), 0.0);
  EXPECT_EQ(CellReal("x", 3.0), 3.0);
  EXPECT_EQ(CellInt(" 12 "), 12);
  EXPECT_EQ(CellInt("1.5", -1), -1);
}

// The silent readers give what the readers with messages give, and the fallback where those
// report: texts with and without spaces around, other blanks, commas, signs and empty ones.
TEST(CellReal, SilentReadingAgreesWithTheReportingReaders) {
  const std::vector<std::string> texts = {
      "",     " ",    "   ",  "-",  " -",  "- ",    "--",     "12",    " 12",  "12 ",
      " 12 ", "\t12", "12\t", "+5", "-7",  "1.5",   "1,5",    " 1,5",  "1,5 ", "1e2",
      "1E-7", ".5",   "5.",   "x",  "1 2", "0.100", "100.00", "1e400", "-0",   "2147483648"};
  SilentDialogs quiet;
  for (const std::string& text : texts) {
    SCOPED_TRACE("\"" + text + "\"");
    // None of the texts reads as -99, so the fallback cannot be mistaken for a parsed value, as 0
    // could be for "" or "-".
    double real = -99.0;
    EXPECT_EQ(CellReal(text, -99.0), ParseReal(text, real, quiet) ? real : -99.0);
    std::int32_t integer = -99;
    EXPECT_EQ(CellInt(text, -99), ParseInt(text, integer, quiet) ? integer : -99);
    std::string name;
    ParseName(text, name, quiet);
    EXPECT_EQ(CellName(text), name);
  }
}

}  // namespace
}  // namespace telva
