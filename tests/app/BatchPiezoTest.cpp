// The batch printout of the piezometric charts: its options, what reaches the writer, and the
// PDF pages it writes.
#include "app/BatchRun.h"

#ifdef TELVA_CALC_PRINTS_PIEZO
#include "reports/PiezoChart.h"
#include "reports/PiezoPrint.h"
#endif

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace telva {
namespace {

using test::TempDir;

const std::string kExample = std::string(TELVA_EXAMPLES) + "/siec-przykladowa.tlv";
const std::string kPipes = std::string(TELVA_EXAMPLES) + "/rury-pe.rur";

// One command line with its expected outcome. The routes per page are compared only for an
// accepted line, so the 0 of the refused cases is not checked.
struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  bool accepted;
  int routesPerPage;
  std::string error;
};

class PiezoOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(PiezoOptions, Parsing) {
  const OptionCase& c = GetParam();
  BatchOptions o;
  std::string error;
  EXPECT_EQ(ParseBatchOptions(c.args, o, error), c.accepted);
  EXPECT_EQ(error, c.error);
  if (c.accepted) {
    EXPECT_EQ(o.routesPerPage, c.routesPerPage);
  }
}

// The cases stand on both sides of each bound: no option gives 1, 10 is accepted, 0 and 11 are
// refused, and 4.5 is refused rather than cut to 4. The names become part of the test names, where
// GoogleTest takes only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    BatchPiezo, PiezoOptions,
    ::testing::Values(
        OptionCase{"OneByDefault", {"a.tlv", "--print-piezo", "w.pdf"}, true, 1, ""},
        OptionCase{"Ten", {"a.tlv", "--routes-per-page", "10"}, true, 10, ""},
        OptionCase{"Zero",
                   {"a.tlv", "--routes-per-page", "0"},
                   false,
                   0,
                   "Liczba tras na stronie musi być liczbą od 1 do 10: 0"},
        OptionCase{"Eleven",
                   {"a.tlv", "--routes-per-page", "11"},
                   false,
                   0,
                   "Liczba tras na stronie musi być liczbą od 1 do 10: 11"},
        OptionCase{"NotANumber",
                   {"a.tlv", "--routes-per-page", "4.5"},
                   false,
                   0,
                   "Liczba tras na stronie musi być liczbą od 1 do 10: 4.5"},
        OptionCase{
            "NoPath", {"a.tlv", "--print-piezo"}, false, 0, "Brak wartości opcji --print-piezo."}),
    [](const testing::TestParamInfo<OptionCase>& p) { return std::string(p.param.name); });

// What the run printed into a temporary file.
class Output {
public:
  // RunBatch prints to C streams, so a temporary file collects the text. The object owns the
  // stream and closes it; a copy would close it a second time, which is why copying is deleted.
  Output() : m_file(std::tmpfile()) {}
  ~Output() { std::fclose(m_file); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  std::FILE* file() { return m_file; }
  // Flushes, goes back to the start and reads to the end, so it is meant for use after the run.
  // The character is kept in an int because EOF has to differ from each byte value.
  std::string Text() {
    std::fflush(m_file);
    std::rewind(m_file);
    std::string text;
    for (int c; (c = std::fgetc(m_file)) != EOF;) text += static_cast<char>(c);
    return text;
  }

private:
  std::FILE* m_file;
};

// The writer here makes no PDF: it records the request and the document's current variant and
// reports success. This checks what the run hands over, apart from the drawing itself.
TEST(BatchPiezo, TheWriterGetsThePathAndTheChartsPerPage) {
  std::optional<PiezoPrintRequest> seen;
  int variant = 0;
  const PiezoPdfWriter writer = [&](const Document& doc, const PiezoPrintRequest& request, Dialogs&,
                                    std::string&) {
    seen = request;
    variant = doc.CurrentVariant;
    return true;
  };
  Output out, err;
  EXPECT_EQ(RunBatch({kExample, kPipes, "--variant", "2", "--print-piezo", "w.pdf",
                      "--routes-per-page", "4"},
                     out.file(), err.file(), {}, writer),
            kExitFinished);
  // Stops the test when the writer was not called, since the lines below read the recorded
  // request.
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->path, "w.pdf");
  EXPECT_EQ(seen->routesPerPage, 4);
  EXPECT_EQ(variant, 2);
}

// Two ways to fail with the same status: without a writer the run has its own message, and with a
// writer that returns false the text it put in `error` has to reach the error stream.
TEST(BatchPiezo, RefusedOrFailedPrintoutIsBadInput) {
  {
    Output out, err;
    EXPECT_EQ(RunBatch({kExample, kPipes, "--print-piezo", "w.pdf"}, out.file(), err.file()),
              kExitBadInput);
    EXPECT_NE(err.Text().find("Wydruk wykresów linii ciśnień nie jest dostępny"),
              std::string::npos);
  }
  Output out, err;
  const PiezoPdfWriter failing = [](const Document&, const PiezoPrintRequest&, Dialogs&,
                                    std::string& error) {
    error = "Nie można zapisać pliku w.pdf.";
    return false;
  };
  EXPECT_EQ(
      RunBatch({kExample, kPipes, "--print-piezo", "w.pdf"}, out.file(), err.file(), {}, failing),
      kExitBadInput);
  EXPECT_NE(err.Text().find("Nie można zapisać pliku w.pdf."), std::string::npos);
}

#ifdef TELVA_CALC_PRINTS_PIEZO
// Pages of a PDF file: its page objects.
int PdfPages(const std::string& path) {
  // "/Type /Page" is also the beginning of "/Type /Pages", the page tree node, so a match is
  // counted only when the twelve characters from it differ from that. One tree node and four page
  // objects give 4.
  std::ifstream in(path, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int pages = 0;
  for (std::size_t p = data.find("/Type /Page"); p != std::string::npos;
       p = data.find("/Type /Page", p + 1)) {
    if (data.compare(p, 12, "/Type /Pages") != 0) ++pages;
  }
  return pages;
}

// The example network has "Moja trasa" and twelve routes: thirteen charts.
TEST(BatchPiezo, PagesOfTheExample) {
  TempDir dir;
  const PiezoPdfWriter writer = [](const Document& doc, const PiezoPrintRequest& request,
                                   Dialogs& dialogs, std::string& error) {
    return qtdraw::WritePiezoPdf(doc, request.routesPerPage, VariantLineColours({0, 4, 2}),
                                 request.path, dialogs, error);
  };
  // The page count is 13 charts divided by the charts per page, rounded up: 13 / 4 gives 4, 13 / 6
  // gives 3 and 13 / 10 gives 2. The file name carries the number, so no pass counts the pages of
  // an earlier one.
  for (const auto& [perPage, pages] : {std::pair{1, 13}, {4, 4}, {6, 3}, {10, 2}}) {
    const std::string pdf = (dir / ("wykresy-" + std::to_string(perPage) + ".pdf")).string();
    Output out, err;
    ASSERT_EQ(RunBatch({kExample, kPipes, "--variant", "2", "--print-piezo", pdf,
                        "--routes-per-page", std::to_string(perPage)},
                       out.file(), err.file(), {}, writer),
              kExitFinished)
        << out.Text();
    EXPECT_EQ(PdfPages(pdf), pages) << perPage;
  }
  Output out, err;
  // The folder "brak" is not created, so the save fails and the message has to name both the file
  // and the folder.
  const std::string unwritable = (dir / "brak" / "w.pdf").string();
  EXPECT_EQ(
      RunBatch({kExample, kPipes, "--print-piezo", unwritable}, out.file(), err.file(), {}, writer),
      kExitBadInput);
  EXPECT_NE(err.Text().find("Nie można zapisać pliku „" + unwritable + "”: folder „" +
                            (dir / "brak").string() + "” nie istnieje."),
            std::string::npos)
      << err.Text();
}
#endif

}  // namespace
}  // namespace telva
