#include "app/BatchRun.h"

#include "files/NetworkFile.h"
#include "files/TextFile.h"
#include "model/Validation.h"

#include "tests/model/ModelFixtures.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace telva {
namespace {

using test::NetRow;
using test::SetRows;
using test::TempDir;

struct Process {
  int status = -1;
  std::string output;
};

// Runs telva-calc with the arguments and collects what it prints.
Process RunCalc(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {TELVA_CALC};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  Process result;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    result.output.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  if (spawned != 0) return result;
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

const std::string kExamples = TELVA_EXAMPLES;

TEST(TelvaCalc, CalculatesTheExampleAndWritesItsFiles) {
  TempDir dir;
  const std::string csv = (dir / "wyniki.csv").string();
  const std::string report = (dir / "raport.txt").string();
  const std::string grx = (dir / "cisnienia.txt").string();
  const std::string saved = (dir / "zapis.tlv").string();
  const Process p = RunCalc({kExamples + "/rury-pe.rur", kExamples + "/pompy.pmp",
                             kExamples + "/siec-przykladowa.tlv", "--variant", "2", "--multiplier",
                             "1", "--multiplier", "1.5", "--csv", csv, "--report", report,
                             "--losses", "--grx", grx, "--save", saved});
  ASSERT_EQ(p.status, kExitFinished) << p.output;
  const std::vector<std::string> out = Lines(p.output);
  EXPECT_TRUE(Contains(out, "Wariant 1 (mnożnik rozbiorów 1):")) << p.output;
  EXPECT_TRUE(Contains(out, "Wariant 2 (mnożnik rozbiorów 1.5):")) << p.output;
  EXPECT_TRUE(Contains(out, "Koniec obliczeń")) << p.output;

  std::vector<std::string> lines;
  std::string error;
  ASSERT_TRUE(ReadTextLines(csv, lines, error))
      << error;  // plain ASCII and UTF-8 letters read alike
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "segment,start,end,dn,inside_diameter_mm,length_m,flow,velocity_m_s,unit_loss_per_"
            "1000m,head_loss_m,"
            "head_start_m,head_end_m,pressure_start_m,pressure_end_m,pump_head_m");
  for (std::size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), 14) << lines[i];
  ASSERT_TRUE(ReadTextLines(report, lines, error)) << error;
  EXPECT_GT(lines.size(), 20u);
  ASSERT_TRUE(ReadTextLines(grx, lines, error)) << error;
  EXPECT_TRUE(lines.back().find("mH2O") == std::string::npos);
  EXPECT_NE(lines.front().find("mH2O"), std::string::npos);
  ASSERT_TRUE(ReadTextLines(saved, lines, error)) << error;
  EXPECT_EQ(lines[1].substr(0, 2), "12");
}

TEST(TelvaCalc, StoppedCalculationAndBadInput) {
  TempDir dir;
  // Two parallel segments of zero length: a short circuit.
  const std::string network = (dir / "zwarcie.tlv").string();
  {
    Document doc = NewDocument();
    SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
    SetRows(doc.grid, {NetRow("1", "Z", "A", "0"), NetRow("2", "A", "B", "0", "1"),
                       NetRow("3", "A", "B", "0")});
    SilentDialogs dialogs;
    BuildNodeObjects(doc, 1, 3, true);
    ValidateTable(doc, TableKind::Sources, dialogs);
    ValidateTable(doc, TableKind::Network, dialogs);
    ASSERT_TRUE(WriteNetworkFile(doc, network, dialogs));
  }
  Process p = RunCalc({network});
  EXPECT_EQ(p.status, kExitStopped) << p.output;
  const std::vector<std::string> out = Lines(p.output);
  EXPECT_TRUE(Contains(out, "Obliczenia nie zostały zakończone")) << p.output;
  EXPECT_TRUE(Contains(out, "Zwarcie w oczku utworzonym przez odcinki o numerach: 2 3"))
      << p.output;

  p = RunCalc({"--variant", "4", network});
  EXPECT_EQ(p.status, kExitBadInput);
  EXPECT_NE(p.output.find("Numer wariantu musi być liczbą od 1 do 3: 4"), std::string::npos)
      << p.output;
  p = RunCalc({(dir / "brak.tlv").string()});
  EXPECT_EQ(p.status, kExitBadInput);
  EXPECT_NE(p.output.find("Podany plik nie zawiera poprawnych danych"), std::string::npos)
      << p.output;
  p = RunCalc({"--help"});
  EXPECT_EQ(p.status, kExitFinished);
  EXPECT_NE(p.output.find("Użycie: telva-calc"), std::string::npos);
}

TEST(BatchOptions, Parsing) {
  BatchOptions o;
  std::string error;
  EXPECT_TRUE(ParseBatchOptions({"a.tlv", "--variant", "3", "--multiplier", "1,5"}, o, error) ==
              false);
  EXPECT_EQ(error, "Błąd w zapisie liczby: 1,5");
  o = {};
  EXPECT_TRUE(ParseBatchOptions({"--names", "a.tlv", "b.rur", "--csv", "w.csv"}, o, error));
  EXPECT_EQ(o.files, (std::vector<std::string>{"a.tlv", "b.rur"}));
  EXPECT_TRUE(o.names);
  EXPECT_EQ(o.csv, "w.csv");
  o = {};
  EXPECT_FALSE(ParseBatchOptions({"--csv"}, o, error));
  EXPECT_EQ(error, "Brak wartości opcji --csv.");
  o = {};
  EXPECT_FALSE(ParseBatchOptions({"--cokolwiek", "a.tlv"}, o, error));
  EXPECT_EQ(error, "Nieznana opcja: --cokolwiek");
  o = {};
  EXPECT_FALSE(ParseBatchOptions({}, o, error));
  EXPECT_EQ(error, "Nie podano pliku danych.");
}

}  // namespace
}  // namespace telva
