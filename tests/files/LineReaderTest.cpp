#include "files/LineReader.h"

#include <gtest/gtest.h>

namespace telva {
namespace {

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

}  // namespace
}  // namespace telva
