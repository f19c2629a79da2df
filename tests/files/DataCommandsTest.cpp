/*
 * Runs the commands behind opening, appending, validating and saving a network file, and checks
 * the result each returns against the document and the boxes shown. Asking about unsaved data and
 * validating the tables are separate calls: ConfirmDataLoss comes before opening and
 * ValidateForSave before SaveDataFile. Most checks rest on the flags DataModified, AnalysisStale
 * and ResultsShown, which are first set to the opposite of what the command should leave. Failure
 * cases also check what survives: the rows already read, or the old file on disk.
 */
#include "files/DataCommands.h"

#include "files/NetworkFile.h"
#include "files/TextFile.h"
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

namespace fs = std::filesystem;
using test::ScriptedDialogs;
using Kind = ScriptedDialogs::Kind;

std::string DataPath(const std::string& name) { return std::string(TELVA_TEST_DATA) + "/" + name; }

// Binary mode keeps CR LF intact for byte comparisons. A file that cannot be opened gives an empty
// string, not an error.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content, and the temporary stream is closed before the function returns.
void PutBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A document with unsaved changes, shown results and filled report lists.
Document BusyDocument() {
  Document doc = NewDocument();
  SilentDialogs quiet;
  EXPECT_TRUE(ReadNetworkFile(doc, DataPath("siec-dos.tlv"), true, quiet));
  // Set after the read, so that nothing the read does to the flags can undo them.
  doc.flags.DataModified = true;
  doc.flags.AnalysisStale = false;
  ShowResultColumns(doc, true);
  doc.analysisReport = {"Taką sieć widzi program"};
  doc.resultsReport = {"wynik"};
  return doc;
}

TEST(ConfirmDataLoss, AsksOnlyWhenDataWereModified) {
  struct Case {
    bool modified;
    // Empty means that no question may appear. Then no answer is prepared either, and an
    // unexpected question fails the test.
    std::optional<Answer> answer;
    bool goOn;
  };
  const Case cases[] = {
      {false, std::nullopt, true}, {true, Answer::Yes, true}, {true, Answer::No, false}};
  for (const Case& c : cases) {
    Document doc = NewDocument();
    doc.flags.DataModified = c.modified;
    ScriptedDialogs dialogs;
    if (c.answer) dialogs.Prepare(*c.answer);
    EXPECT_EQ(ConfirmDataLoss(doc, dialogs), c.goOn);
    if (c.answer) {
      ASSERT_EQ(dialogs.shown().size(), 1u);
      EXPECT_EQ(dialogs.shown()[0].kind, Kind::YesNo);
      EXPECT_EQ(dialogs.shown()[0].text,
                "Odczyt danych spowoduje zniknięcie aktualnych danych. Czy mogą zniknąć?");
    } else {
      EXPECT_TRUE(dialogs.shown().empty());
    }
    // Asking changes nothing: even after Yes the flag stays set, and it is the later read that
    // clears it.
    EXPECT_EQ(doc.flags.DataModified, c.modified);
  }
}

TEST(OpenDataFile, ReplacesTheDataAndResetsTheState) {
  struct Case {
    Page current;
    // Empty means stay on the current page. That happens only from Calculation, which is refreshed
    // in place instead.
    std::optional<Page> page;
    bool refresh;
  };
  const Case cases[] = {{Page::Title, Page::DataI, false},
                        {Page::NetworkTable, Page::DataI, false},
                        {Page::DataI, Page::DataI, false},
                        {Page::Calculation, std::nullopt, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.current));
    Document doc = BusyDocument();
    const std::string path = DataPath("siec-12.tlv");
    // No answer is prepared although BusyDocument has unsaved changes: OpenDataFile does not ask,
    // so its caller must call ConfirmDataLoss first.
    ScriptedDialogs dialogs;
    const DataFileResult result = OpenDataFile(doc, path, c.current, dialogs);
    EXPECT_TRUE(result.done);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(result.caption, "TELVA 14.1 - " + path);
    EXPECT_EQ(result.page, c.page);
    EXPECT_EQ(result.refreshCalculation, c.refresh);
    EXPECT_FALSE(doc.flags.DataModified);
    EXPECT_TRUE(doc.flags.AnalysisStale);
    EXPECT_FALSE(doc.flags.ResultsShown);
    EXPECT_EQ(doc.grid.ColCount(), Grid::kInputColCount);
    EXPECT_TRUE(doc.analysisReport.empty());
    EXPECT_TRUE(doc.resultsReport.empty());
    // Settings applied: the combined text split, the view filled.
    EXPECT_EQ(doc.settings.ObjectText, "Osiedle Zielone");
    EXPECT_EQ(doc.settings.CalcText, "Wariant podstawowy");
    EXPECT_EQ(result.settingsView.calcText, "Wariant podstawowy");
    EXPECT_EQ(result.settingsView.flowUnitIndex, 5);
    EXPECT_EQ(result.settingsView.multiplierLabel, "(1.2)");
    // The counts are those of siec-12.tlv alone, so none of BusyDocument's rows were kept.
    EXPECT_EQ(doc.counts.SegmentRowCount, 6);
    EXPECT_EQ(doc.counts.SourceCount, 2);
  }
}

TEST(OpenDataFile, BadFileShowsItsErrorAndKeepsWhatWasRead) {
  test::TempDir dir;
  const std::string whole = FileBytes(DataPath("siec-12.tlv"));
  const fs::path path = dir / "urwany.tlv";
  // The cut keeps 20 bytes from the start of the marker: its own four characters and 16 bytes
  // after it. Rows 1 and 2 stay whole and row 3 breaks off.
  PutBytes(path, whole.substr(0, whole.find("3 \r\n") + 20));  // ends in row 3's line B
  Document doc = BusyDocument();
  // Cleared first, so the final check proves that the failed read itself sets the flag.
  doc.flags.DataModified = false;
  ScriptedDialogs dialogs;
  const DataFileResult result = OpenDataFile(doc, path.string(), Page::DataI, dialogs);
  EXPECT_FALSE(result.done);
  EXPECT_TRUE(result.caption.empty());
  // Two boxes in a fixed order: the reader's, with the file line and the field, then the command's
  // general one.
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(dialogs.shown()[0].text,
            "Błąd odczytu Tabeli Opisu Sieci lub Trasy\r\n"
            "Wiersz 40 pliku, pole „długość”: plik kończy się przed tym polem");
  EXPECT_EQ(dialogs.shown()[1].kind, Kind::Error);
  EXPECT_EQ(dialogs.shown()[1].text, "Podany plik nie zawiera poprawnych danych");
  // The two complete rows and both sources stay in the tables; the broken third row is not
  // counted.
  EXPECT_EQ(doc.counts.SegmentRowCount, 2);
  EXPECT_EQ(doc.counts.SourceCount, 2);
  EXPECT_TRUE(doc.flags.DataModified) << "the tables no longer match any file";
  EXPECT_TRUE(doc.flags.AnalysisStale);
  EXPECT_FALSE(doc.flags.ResultsShown);
}

TEST(AppendDataFile, AppendsWithoutAQuestion) {
  Document doc = BusyDocument();
  const std::string path = DataPath("siec-12.tlv");
  ScriptedDialogs dialogs;  // an unprepared question would fail the test
  const DataFileResult result = AppendDataFile(doc, path, Page::Route, dialogs);
  EXPECT_TRUE(result.done);
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(result.caption, "TELVA 14.1 - " + path);
  EXPECT_EQ(result.page, Page::DataI);
  // BusyDocument's 1 source and 3 segments plus the file's 2 and 6 give 3 and 9.
  EXPECT_EQ(doc.counts.SourceCount, 3);
  EXPECT_EQ(doc.counts.SegmentRowCount, 9);
  EXPECT_EQ(doc.RouteNodeCount(), 7);
  EXPECT_EQ(doc.settings.FlowUnit, 6);
  EXPECT_FALSE(doc.flags.DataModified);
  EXPECT_FALSE(doc.flags.ResultsShown);
}

TEST(ValidateForSave, TellsWhichTableHasErrors) {
  struct Case {
    const char* name;
    bool badSource;
    bool badNetwork;
    const char* message;  // the last text shown; none when valid
  };
  const Case cases[] = {
      {"Valid", false, false, nullptr},
      {"Sources", true, false, "Błędy w tabeli źródeł. Dane nie zostały zapisane!"},
      {"Network", false, true, "Błędy w Tabeli Opisu Sieci. Dane nie zostały zapisane!"},
      {"Both", true, true, "Błędy w tabeli źródeł. Dane nie zostały zapisane!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc = NewDocument();
    SilentDialogs quiet;
    ASSERT_TRUE(ReadNetworkFile(doc, DataPath("siec-12.tlv"), true, quiet));
    if (c.badSource) doc.zrodlaGrid.SetText(1, ZrodlaGrid::Surface, "1x");
    if (c.badNetwork) doc.grid.SetText(3, Grid::Length, "dużo");
    ScriptedDialogs dialogs;
    // Valid exactly when the case expects no message.
    EXPECT_EQ(ValidateForSave(doc, dialogs), c.message == nullptr);
    if (c.message == nullptr) {
      EXPECT_TRUE(dialogs.shown().empty());
    } else {
      ASSERT_FALSE(dialogs.shown().empty());
      EXPECT_EQ(dialogs.shown().back().text, c.message);
      // Both tables are validated: each bad cell was reported.
      EXPECT_EQ(dialogs.shown().size(), static_cast<std::size_t>(c.badSource + c.badNetwork + 1));
    }
  }
}

TEST(SaveDataFile, WritesTheFileAndClearsTheModifiedFlag) {
  test::TempDir dir;
  Document doc = NewDocument();
  SilentDialogs quiet;
  ASSERT_TRUE(ReadNetworkFile(doc, DataPath("siec-12.tlv"), true, quiet));
  doc.flags.DataModified = true;
  const std::string path = (dir / "zapis.tlv").string();
  ScriptedDialogs dialogs;
  ASSERT_TRUE(ValidateForSave(doc, dialogs));
  const DataFileResult result = SaveDataFile(doc, path, dialogs);
  EXPECT_TRUE(result.done);
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(result.caption, "TELVA 14.1 - " + path);
  EXPECT_EQ(result.notice, "Dane zostały poprawnie zapisane w pliku " + path);
  EXPECT_FALSE(doc.flags.DataModified);
  // Reading and saving unchanged data must give back the same bytes, so any change in number
  // format, spacing or encoding shows here.
  EXPECT_EQ(FileBytes(path), FileBytes(DataPath("siec-12.tlv")));
}

TEST(SaveDataFile, FailedSaveKeepsTheOldFileAndTheModifiedFlag) {
  test::TempDir dir;
  const fs::path existing = dir / "siec.tlv";
  PutBytes(existing, "poprzednia wersja\r\n");
  struct Case {
    const char* name;
    std::string node;
    std::string path;
  };
  // The first case fails on a character the file's encoding lacks, with an existing file as the
  // target. The second fails because the folder brak does not exist.
  const Case cases[] = {{"CharacterOutsideWindows1250", "Węzeł ☃", existing.string()},
                        {"MissingFolder", "Węzeł", (dir / "brak" / "siec.tlv").string()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc = NewDocument();
    SilentDialogs quiet;
    ASSERT_TRUE(ReadNetworkFile(doc, DataPath("siec-12.tlv"), true, quiet));
    // Row 6 is the last segment, so most of the data precedes the name that cannot be encoded. A
    // writer working directly on the target would already have destroyed the old file.
    doc.grid.SetText(6, Grid::EndNode, c.node);
    doc.flags.DataModified = true;
    ScriptedDialogs dialogs;
    // Validation accepts the snowman; only the write finds that it cannot be encoded.
    ASSERT_TRUE(ValidateForSave(doc, dialogs));
    const DataFileResult result = SaveDataFile(doc, c.path, dialogs);
    EXPECT_FALSE(result.done);
    EXPECT_TRUE(result.caption.empty());
    EXPECT_TRUE(result.notice.empty());
    ASSERT_EQ(dialogs.shown().size(), 2u) << "why the write failed, then the command's box";
    EXPECT_EQ(dialogs.shown()[1].kind, Kind::Error);
    EXPECT_EQ(dialogs.shown()[1].text,
              "Błąd zapisu. Zmiana dokonana w danych nie została zapisana.");
    EXPECT_TRUE(doc.flags.DataModified);
    // Checked in both cases, since a failed save must leave the earlier file byte for byte as it
    // was.
    EXPECT_EQ(FileBytes(existing), "poprzednia wersja\r\n");
  }
}

}  // namespace
}  // namespace telva
