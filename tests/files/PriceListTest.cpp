/*
 * Drives price lists of pipe diameters from parsing single lines, through files on disk, to the
 * price column of a document's pipe table. Reading fills a PriceList or gives a text saying what
 * was wrong; writing refuses a list that would not read back. The table tests put files in a
 * TempDir, run the commands against a Document and look at cells, modification flags and the
 * dialogs recorded by ScriptedDialogs. Messages are compared letter for letter, so rewording one
 * in the program means changing it here too.
 */
#include "files/PriceList.h"

#include "files/Catalogues.h"
#include "files/TextFile.h"
#include "model/CellRules.h"
#include "model/CellText.h"
#include "tests/model/ModelFixtures.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace telva {
namespace {

using test::ScriptedDialogs;
using test::SetRows;
using test::TempDir;

const std::string kData = TELVA_TEST_DATA;

// Binary mode keeps CR LF and Windows-1250 bytes as they are on disk. A file that does not open
// gives an empty string, not an error.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fixture has to stay in the exact layout the writer produces, or the last comparison fails
// though its prices are right. The prices 45.5, 1234 and 0 are exact in binary, so plain equality
// works.
TEST(PriceListFile, FixtureReadsAndWritesBackByteForByte) {
  TempDir dir;
  PriceList prices;
  std::string error;
  ASSERT_TRUE(ReadPriceList(kData + "/cennik-rury.cen", prices, error)) << error;
  ASSERT_EQ(prices.size(), 3u);
  EXPECT_EQ(prices[0].name, "100");
  EXPECT_EQ(prices[0].price, 45.5);
  EXPECT_EQ(prices[1].name, "PE100 łuk 45°");
  EXPECT_EQ(prices[1].price, 1234.0);
  EXPECT_EQ(prices[2].name, "ąćęłńóśźżĄĆĘŁŃÓŚ");
  EXPECT_EQ(prices[2].price, 0.0);
  const std::string path = (dir / "kopia.cen").string();
  ASSERT_TRUE(WritePriceList(path, prices, error)) << error;
  EXPECT_EQ(FileBytes(path), FileBytes(kData + "/cennik-rury.cen"));
}

TEST(PriceListFile, ReadsAnyWidthAndTrailingBlankLines) {
  PriceList prices;
  std::string error;
  // One blank or a tab parts the name from the price, leading spaces are ignored, and the two
  // blank lines at the end add no entry.
  ASSERT_TRUE(ParsePriceListLines({"110 12.5", "  160a\t7", "", "  "}, "c.cen", prices, error))
      << error;
  ASSERT_EQ(prices.size(), 2u);
  EXPECT_EQ(prices[1].name, "160a");
  EXPECT_EQ(prices[1].price, 7.0);
}

TEST(PriceListFile, BadLinesAreNamedAndGiveNothing) {
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  };
  // Lines are counted from one. A blank line is an error here because a price follows it, and a
  // lone number is taken for a price without a name. The last name has 17 letters, one over the
  // limit.
  const std::vector<Case> cases = {
      {{"110 12.5", "", "160 3"},
       "Wiersz 2 pliku „c.cen”: pusty wiersz, a cennik podaje w każdym nazwę i cenę"},
      {{"12.5"}, "Wiersz 1 pliku „c.cen”: brak nazwy średnicy przed ceną „12.5”"},
      {{"110 12,5"}, "Wiersz 1 pliku „c.cen”: błąd w zapisie ceny „12,5” średnicy „110”"},
      {{"110 nan"}, "Wiersz 1 pliku „c.cen”: błąd w zapisie ceny „nan” średnicy „110”"},
      {{"110 -1"}, "Wiersz 1 pliku „c.cen”: cena ujemna: „-1” średnicy „110”"},
      {{"110 1", "110 2"}, "Wiersz 2 pliku „c.cen”: cena średnicy „110” podana drugi raz"},
      {{"abcdefghijklmnopq 2"},
       "Wiersz 1 pliku „c.cen”: nazwa średnicy „abcdefghijklmnopq” dłuższa niż 16 znaków"},
  };
  for (const Case& c : cases) {
    PriceList prices;
    std::string error;
    EXPECT_FALSE(ParsePriceListLines(c.lines, "c.cen", prices, error)) << c.message;
    EXPECT_EQ(error, c.message);
    // Even {"110 1", "110 2"}, whose first line is good, must leave no entry behind.
    EXPECT_TRUE(prices.empty());
  }
}

TEST(PriceListFile, WriteRefusesWhatCannotBeReadBackAndKeepsTheOldFile) {
  TempDir dir;
  const std::string path = (dir / "c.cen").string();
  std::string error;
  ASSERT_TRUE(WritePriceList(path, {{"110", 2.0}}, error));
  const std::string before = FileBytes(path);
  // "110" and " 110" differ as strings but would be one name once reading drops the leading blank,
  // so they count as a repeat.
  const std::vector<std::pair<PriceList, std::string>> cases = {
      {{{"110", 1.0}, {" 110", 2.0}},
       "Cennik rur nie może zostać zapisany: „ 110” (średnica podana drugi raz)"},
      {{{"", 1.0}}, "Cennik rur nie może zostać zapisany: „” (brak nazwy średnicy)"},
      {{{"160", 1e10}},
       "Cennik rur nie może zostać zapisany: „160” (cena większa niż 999999999.99)"},
  };
  for (const auto& [prices, message] : cases) {
    EXPECT_FALSE(WritePriceList(path, prices, error));
    EXPECT_EQ(error, message);
    // A refusal must leave the file untouched: its bytes are still those of the first write.
    EXPECT_EQ(FileBytes(path), before);
  }
}

TEST(PriceListTable, ThePriceColumnTakesTheFileAndGivesItBack) {
  TempDir dir;
  Document doc = NewDocument();
  SetRows(doc.rurGrid, {{"110", "110.00", "6.60", "1.00"}, {"160", "160.00", "9.50", ""}});
  const std::string path = (dir / "c.cen").string();
  std::string error;
  ASSERT_TRUE(WritePriceList(path, {{"160", 12.5}, {"200", 3.0}}, error));
  ScriptedDialogs dialogs;
  ASSERT_TRUE(ReadPriceListCommand(doc, path, dialogs));
  // The price the file does not give is emptied; the one the catalogue lacks is told.
  EXPECT_EQ(doc.rurGrid.Text(1, RurGrid::Price), "");
  EXPECT_EQ(doc.rurGrid.Text(2, RurGrid::Price), "12.50");
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{
                                 "Cennik podaje ceny średnic, których nie ma w katalogu rur (nie "
                                 "zostały wpisane): 200"}));
  // Row 110, now without a price, is left out of the list rather than given as zero.
  EXPECT_EQ(TablePrices(doc), (std::vector<std::pair<std::string, double>>{{"160", 12.5}}));
  ASSERT_TRUE(PrepareWritePriceList(doc, dialogs));
  const std::string copy = (dir / "kopia.cen").string();
  EXPECT_EQ(WritePriceListCommand(doc, copy, dialogs),
            "Cennik rur został poprawnie zapisany w pliku " + copy);
  EXPECT_EQ(FileBytes(copy), "              160       12.50\r\n");

  EXPECT_FALSE(doc.flags.PriceListModified);
  // A typed price is a change of the price list, not of the catalogue file.
  EditCell(doc, TableKind::PipeCatalogue, 1, RurGrid::Price, "4", dialogs);
  EXPECT_TRUE(doc.flags.PriceListModified);
  EXPECT_FALSE(doc.flags.PipeCatalogueModified);
  EXPECT_FALSE(WritePriceListCommand(doc, copy, dialogs).empty());
  EXPECT_FALSE(doc.flags.PriceListModified);

  // A price below zero is an error of the table, not a price.
  doc.rurGrid.SetText(2, RurGrid::Price, "-1");
  dialogs.Clear();
  EXPECT_FALSE(PrepareWritePriceList(doc, dialogs));
  EXPECT_EQ(dialogs.Texts().back(), "Błędy w katalogu rur");
  // A file that does not read leaves the column as it was.
  doc.rurGrid.SetText(2, RurGrid::Price, "7");
  ASSERT_TRUE(WriteTextLines(path, {"160 x"}, error));
  EXPECT_FALSE(ReadPriceListCommand(doc, path, dialogs));
  EXPECT_EQ(doc.rurGrid.Text(2, RurGrid::Price), "7");
}

// Reading a pipe catalogue keeps the prices of the names it holds and names those it drops.
TEST(PriceListTable, ReadingACatalogueKeepsThePricesOfItsNames) {
  Document doc = NewDocument();
  SetRows(doc.rurGrid, {{"110", "110.00", "6.60", "41.5"}, {"160", "160.00", "9.50", "80"}});
  ScriptedDialogs dialogs;
  // Neither line has a price. 160 moves from row 2 to row 1 and takes its price along by name, 225
  // is new and gets none, and 110 disappears with its 41.5.
  const std::vector<std::string> lines = {"              160    160.00      9.50",
                                          "              225    225.00     13.40"};
  ASSERT_TRUE(ReadPipeCatalogueLines(doc, lines, dialogs));
  ASSERT_EQ(TrimSpaces(doc.rurGrid.Text(1, RurGrid::Dn)), "160");
  // The typed text is carried over as it is, not rewritten as 80.00.
  EXPECT_EQ(doc.rurGrid.Text(1, RurGrid::Price), "80");
  EXPECT_EQ(doc.rurGrid.Text(2, RurGrid::Price), "");
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{"Odczytany katalog rur nie zawiera średnic, dla których "
                                      "podano ceny; ceny te zostały pominięte: 110 (41.5)"}));
  EXPECT_TRUE(doc.flags.PriceListModified);
}

}  // namespace
}  // namespace telva
