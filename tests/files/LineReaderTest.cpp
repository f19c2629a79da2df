/*
 * Exercises a line reader that serves two kinds of input from one position: free-format numbers,
 * which are looked for across line ends, and counted characters or the rest of a line, which are
 * taken from the current line only. Reads advance that shared position even when a token does not
 * convert, so the order of calls in each test matters. A reader is built either from ready lines
 * or, through OfText, from one text that it splits itself. Fixed cases cover line ends, stray
 * bytes and the end of the text; seeded random texts then hold the two ways of building against
 * each other, and the tokens against a plain splitter.
 */
#include "files/LineReader.h"

#include "files/TextFile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace telva {
namespace {

// A token that fails to convert is still consumed: ReadInt returns false on "x", and the next call
// goes on to 7. Taking the last token of a line does not move to the next line, so the line number
// stays 3 after 1e2.
TEST(LineReader, NumbersInFreeFormatAcrossLines) {
  LineReader reader({"12 -3.5", "", "  \t1e2", "x 7"});
  std::int32_t i = 0;
  double d = 0.0;
  EXPECT_TRUE(reader.ReadInt(i));
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(reader.ReadReal(d));
  EXPECT_EQ(d, -3.5);
  EXPECT_TRUE(reader.ReadReal(d));  // over the empty line and the blanks
  EXPECT_EQ(d, 100.0);
  EXPECT_EQ(reader.LineNumber(), 3u);
  EXPECT_FALSE(reader.ReadInt(i));  // "x" is no number
  EXPECT_TRUE(reader.ReadInt(i));
  EXPECT_EQ(i, 7);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_FALSE(reader.ReadInt(i));  // nothing left
}

// ReadChars stops at the line end and does not go on; ReadRest is what moves to the next line.
// Once "ab" has been taken by a request for 5, a request for 3 gives an empty string.
TEST(LineReader, NamesByCharacterCountStayInTheLine) {
  LineReader reader({" Łódź    Żory 15", "ab"});
  EXPECT_EQ(reader.ReadChars(1), " ");
  EXPECT_EQ(reader.ReadChars(8), "Łódź    ");  // 8 characters, 11 bytes
  EXPECT_EQ(reader.ReadChars(4), "Żory");
  std::string_view rest;
  EXPECT_TRUE(reader.ReadRest(rest));
  EXPECT_EQ(rest, " 15");
  EXPECT_EQ(reader.ReadChars(5), "ab");  // short at the line end
  EXPECT_TRUE(reader.AtLineEnd());
  EXPECT_EQ(reader.ReadChars(3), "");
  EXPECT_TRUE(reader.AtEnd());
}

TEST(LineReader, EndOfText) {
  LineReader empty({});
  EXPECT_TRUE(empty.AtEnd());
  EXPECT_TRUE(empty.OnlyBlanksLeft());
  std::string_view rest;
  EXPECT_FALSE(empty.ReadRest(rest));
  EXPECT_FALSE(empty.NextLine());

  LineReader blanks({"5", "   ", ""});
  std::int32_t i = 0;
  EXPECT_TRUE(blanks.ReadInt(i));
  EXPECT_FALSE(blanks.AtEnd());
  EXPECT_TRUE(blanks.OnlyBlanksLeft());
  EXPECT_TRUE(blanks.NextLine());
  EXPECT_TRUE(blanks.NextLine());
  EXPECT_TRUE(blanks.AtEnd());
}

TEST(LineReader, LineEndsOfTheWholeText) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  // Only a CR directly before LF belongs to the line end, so "a\r\r\n" keeps one CR. The NUL case
  // gives the lengths 4 and 3 because a string built from a plain literal would stop at the NUL.
  const std::vector<Case> cases = {
      {"empty", "", {}},
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"lf", "a\nb\n", {"a", "b"}},
      {"no end", "a\r\nb", {"a", "b"}},
      {"empty lines", "\r\n\n\r\n", {"", "", ""}},
      {"lone cr is text", "a\rb\r\n", {"a\rb"}},
      {"cr before crlf", "a\r\r\n", {"a\r"}},
      {"cr at the end", "a\r", {"a\r"}},
      {"nul kept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineReader reader = LineReader::OfText(c.text);
    EXPECT_EQ(reader.LineCount(), c.lines.size());
    std::vector<std::string> lines;
    // The loop goes by the result of ReadRest, since an empty last line is still a line:
    // "\r\n\n\r\n" has to give three empty strings.
    std::string_view line;
    while (reader.ReadRest(line)) lines.emplace_back(line);
    EXPECT_EQ(lines, c.lines);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.LineNumber(), c.lines.size() + 1);
  }
}

TEST(LineReader, CharacterCountsOverAsciiRunsAndStrayBytes) {
  // "ż" is two bytes; 0x9C alone (a Windows-1250 byte not converted) continues the character
  // before it, as any continuation byte does.
  struct Case {
    const char* name;
    std::string line;
    std::size_t count;
    std::string expected;
  };
  // In "abcdefgżhijklmno" the count is 7 + 1 + 8 = 16 characters in 17 bytes. One literal is split
  // in two because the letters a to f would otherwise be read as further digits of the \x9C
  // escape.
  const std::vector<Case> cases = {
      {"sixteen ascii", "abcdefghijklmnopqr", 16, "abcdefghijklmnop"},
      {"eight ascii", "abcdefghij", 8, "abcdefgh"},
      {"polish letter in the run", "abcdefgżhijklmnopq", 16, "abcdefgżhijklmno"},
      {"polish letter after eight", "abcdefghżijklmnopq", 9, "abcdefghż"},
      {"stray byte after eight", "abcdefgh\x9Cijklmnop", 9, "abcdefgh\x9Ci"},
      {"stray bytes after sixteen", "abcdefghijklmnop\x9C\x9Cq", 16, "abcdefghijklmnop\x9C\x9C"},
      {"stray bytes first are one character",
       "\x9C\x9C"
       "abcdefghij",
       8,
       "\x9C\x9C"
       "abcdefg"},
      {"short line", "abc", 16, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineReader reader({c.line, "next"});
    EXPECT_EQ(reader.ReadChars(c.count), c.expected);
    std::string_view rest;
    ASSERT_TRUE(reader.ReadRest(rest));
    // What was taken and the rest must join to the whole line, so no byte is lost or given twice
    // at the cut.
    EXPECT_EQ(std::string(c.expected) + std::string(rest), c.line);
  }
}

TEST(LineReader, ATokenAtTheEndNamesTheLastLine) {
  LineReader reader = LineReader::OfText("1\r\n  \r\n");
  std::int32_t value = 0;
  EXPECT_TRUE(reader.ReadInt(value));
  EXPECT_FALSE(reader.ReadInt(value));
  EXPECT_EQ(reader.LastToken(), "");
  EXPECT_EQ(reader.LastTokenLine(), 2u);
  EXPECT_EQ(reader.LineCount(), 2u);

  LineReader bad = LineReader::OfText("7\n\n  x1 ");
  EXPECT_TRUE(bad.ReadInt(value));
  EXPECT_FALSE(bad.ReadInt(value));
  EXPECT_EQ(bad.LastToken(), "x1");
  EXPECT_EQ(bad.LastTokenLine(), 3u);
}

// The same walk over a text and over its lines gives the same results: each step is drawn
// from a seeded sequence, the texts from bytes that matter to the reader.
TEST(LineReader, TextAndItsLinesReadAlike) {
  constexpr std::uint64_t kSeed = 2026122522;
  RecordProperty("seed", std::to_string(kSeed));
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  // The walk draws with % straight from the engine, whose output the C++ standard fixes, so a seed
  // gives the same walk with another standard library too.
  std::mt19937_64 random(kSeed);
  const std::vector<std::string> pieces = {" ",    "  ",       "        ", "\t",  "\r", "\n",
                                           "\r\n", "12",       "-3.5",     "1e2", "x",  "ż",
                                           "\x9C", "abcdefgh", "0.100",    "W0_0"};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const std::size_t count = random() % 40;
    // Pieces are joined without separators and so form new cases: "\r" then "\n" becomes one line
    // end, and "12" then "1e2" the token 121e2.
    for (std::size_t i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    LineReader whole = LineReader::OfText(text);
    LineReader split(SplitLines(text));
    ASSERT_EQ(whole.LineCount(), split.LineCount()) << text;
    for (int step = 0; step < 30; ++step) {
      ASSERT_EQ(whole.AtEnd(), split.AtEnd()) << text;
      ASSERT_EQ(whole.AtLineEnd(), split.AtLineEnd()) << text;
      ASSERT_EQ(whole.OnlyBlanksLeft(), split.OnlyBlanksLeft()) << text;
      ASSERT_EQ(whole.LineNumber(), split.LineNumber()) << text;
      switch (random() % 5) {
        case 0: {
          double a = 0.0;
          double b = 0.0;
          ASSERT_EQ(whole.ReadReal(a), split.ReadReal(b)) << text;
          ASSERT_EQ(a, b) << text;
          ASSERT_EQ(whole.LastToken(), split.LastToken()) << text;
          ASSERT_EQ(whole.LastTokenLine(), split.LastTokenLine()) << text;
          break;
        }
        case 1: {
          std::int32_t a = 0;
          std::int32_t b = 0;
          ASSERT_EQ(whole.ReadInt(a), split.ReadInt(b)) << text;
          ASSERT_EQ(a, b) << text;
          ASSERT_EQ(whole.LastToken(), split.LastToken()) << text;
          ASSERT_EQ(whole.LastTokenLine(), split.LastTokenLine()) << text;
          break;
        }
        case 2: {
          // From 0 to 17 characters, so requests fall short of, on and beyond 8 and 16.
          const std::size_t chars = random() % 18;
          ASSERT_EQ(whole.ReadChars(chars), split.ReadChars(chars)) << text;
          break;
        }
        case 3: {
          std::string_view a;
          std::string_view b;
          ASSERT_EQ(whole.ReadRest(a), split.ReadRest(b)) << text;
          ASSERT_EQ(a, b) << text;
          break;
        }
        default: ASSERT_EQ(whole.NextLine(), split.NextLine()) << text;
      }
    }
  }
}

// The tokens of a text are its runs between blanks (space, tab, CR) and line ends, whatever
// the lengths of the runs and where they fall against eight-byte steps.
TEST(LineReader, TokensAreTheRunsBetweenBlanks) {
  constexpr std::uint64_t kSeed = 2026122515;
  RecordProperty("seed", std::to_string(kSeed));
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  std::mt19937_64 random(kSeed);
  const std::string blanks = " \t\r\n";
  const std::string others = "0123456789.-eEx\x9C\x01";
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const std::size_t runs = random() % 12;
    for (std::size_t i = 0; i < runs; ++i) {
      const std::string& from = i % 2 == 0 ? blanks : others;
      // Mostly spaces between tokens, as in the files, sometimes another blank.
      const std::size_t length = 1 + random() % 19;
      // The && binds before the ?:, so in a blank run about three of four characters are a space
      // outright and the others are drawn from all four blanks; a token run draws from the other
      // bytes alone.
      for (std::size_t k = 0; k < length; ++k)
        text += i % 2 == 0 && random() % 4 != 0 ? ' ' : from[random() % from.size()];
    }
    std::vector<std::string> expected;
    std::string run;
    // The added space closes a run that reaches the end of the text; without it the last token
    // would be missing from the expected list.
    for (char c : text + ' ') {
      if (blanks.find(c) == std::string::npos) {
        run += c;
      } else if (!run.empty()) {
        expected.push_back(run);
        run.clear();
      }
    }
    LineReader reader = LineReader::OfText(text);
    std::vector<std::string> tokens;
    for (;;) {
      double value = 0.0;
      // The result is ignored because a run such as "x-.e" is a token without being a number. Each
      // call consumes one token, and an empty LastToken means that none was left.
      reader.ReadReal(value);
      if (reader.LastToken().empty()) break;
      tokens.emplace_back(reader.LastToken());
    }
    ASSERT_EQ(tokens, expected) << text;
  }
}

// Lines given as lines keep a CR at their end; the reader's own line ends never reach them.
TEST(LineReader, GivenLinesKeepTheirLastCr) {
  // The line "\r" has one character here, while in OfText a CR before LF would be part of the line
  // end.
  LineReader reader({"a\r", "\r", "", "b"});
  EXPECT_EQ(reader.LineCount(), 4u);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.ReadRest(line)) lines.emplace_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a\r", "\r", "", "b"}));
}

}  // namespace
}  // namespace telva
