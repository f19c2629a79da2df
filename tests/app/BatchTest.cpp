/*
 * Tests the batch tool from two sides: by starting the built program as a process and judging its
 * exit status, its streams and the files it leaves, and by calling the option parser and RunBatch
 * directly with recording writers. One launcher merges output and error stream; the other keeps
 * them apart and can redirect the output or limit the memory. Test networks are made by filling
 * the tables, building the node objects, validating and writing a data file, in that order.
 * TELVA_CALC_PRINTS selects between the tests of the printouts and those of their refusal.
 */
#include "app/BatchRun.h"

#include "files/Catalogues.h"
#include "files/NetworkFile.h"
#include "files/TextFile.h"
#include "model/CellText.h"
#include "model/Tables.h"
#include "model/Validation.h"

#include "tests/model/ModelFixtures.h"

#include "tests/support/FifoReader.h"
#include "tests/support/TempDir.h"
#include "tests/support/TwoLoopNetworks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child runs
// in the environment of the test.
extern char** environ;

namespace telva {
namespace {

using test::NetRow;
using test::SetRows;
using test::TempDir;

// The status stays -1 when the process could not be started or was ended by a signal, so it equals
// no real exit status. The output holds both streams.
struct Process {
  int status = -1;
  std::string output;
};

// Runs the program with the arguments and collects what it prints.
Process RunProgram(const std::string& program, const std::vector<std::string>& args) {
  // The strings own the characters that `pointers` refers to, so `argv` must not change once the
  // pointers are taken. The array ends with a null pointer, as the exec functions require.
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both streams go into the same pipe, so messages are found wherever the program prints them.
  // Tests that care about the stream use RunHostile.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end has to go before the reading: read reports the end of the data only
  // when no process holds the pipe open for writing.
  close(pipeFds[1]);
  Process result;
  char buffer[4096];
  // The pipe is emptied before the wait below. A child with more output than the pipe holds would
  // otherwise block in its write while the parent waits for its end.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    result.output.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  // posix_spawn returns an error number instead of setting a pid, so after a failure there is no
  // child to wait for.
  if (spawned != 0) return result;
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

Process RunCalc(const std::vector<std::string>& args) { return RunProgram(TELVA_CALC, args); }

// Splits at line feeds and drops them. A line feed at the end adds no empty line: "a\nb\n" gives
// two lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Compares whole lines, not parts of them, so an expected message has to be complete. Tests that
// know only a part of a line search the text with find.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

const std::string kExamples = TELVA_EXAMPLES;

// One run with the example, two multipliers and four output files, each of which is then read
// back. A failed status stops the test, since the files would not be worth reading.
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
  // The multipliers are taken in the order given: the first belongs to variant 1 and the second to
  // variant 2.
  EXPECT_TRUE(Contains(out, "Wariant 1 (mnożnik rozbiorów 1):")) << p.output;
  EXPECT_TRUE(Contains(out, "Wariant 2 (mnożnik rozbiorów 1.5):")) << p.output;
  EXPECT_TRUE(Contains(out, "Koniec obliczeń")) << p.output;

  std::vector<std::string> lines;
  std::string error;
  ASSERT_TRUE(ReadTextLines(csv, lines, error))
      << error;  // plain ASCII and UTF-8 letters read alike
  // At least one row of results has to follow the heading, otherwise the loop over the rows would
  // check nothing.
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "segment,start,end,dn,inside_diameter_mm,length_m,flow,velocity_m_s,unit_loss_per_"
            "1000m,head_loss_m,"
            "head_start_m,head_end_m,pressure_start_m,pressure_end_m,pump_head_m");
  // Fourteen commas separate the fifteen columns of the heading; a row with a field too few or too
  // many is printed by the message.
  for (std::size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), 14) << lines[i];
  ASSERT_TRUE(ReadTextLines(report, lines, error)) << error;
  EXPECT_GT(lines.size(), 20u);
  ASSERT_TRUE(ReadTextLines(grx, lines, error)) << error;
  // The pressure unit stands in the first line of the exchange file and must not appear in the
  // last.
  EXPECT_TRUE(lines.back().find("mH2O") == std::string::npos);
  EXPECT_NE(lines.front().find("mH2O"), std::string::npos);
  ASSERT_TRUE(ReadTextLines(saved, lines, error)) << error;
  EXPECT_EQ(lines[1].substr(0, 2), "12");
}

// Keeps the two failing statuses apart: kExitStopped for a network that was read but cannot be
// calculated, kExitBadInput for a wrong option or a file that does not exist. Asking for help
// counts as finished.
TEST(TelvaCalc, StoppedCalculationAndBadInput) {
  TempDir dir;
  // Two parallel segments of zero length: a short circuit.
  const std::string network = (dir / "zwarcie.tlv").string();
  {
    Document doc = NewDocument();
    SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
    // Segments 2 and 3 both join A and B with length 0 and so form a loop without resistance.
    // Segment 1 has no length either but lies in no loop, and the expected message names only 2
    // and 3.
    SetRows(doc.grid, {NetRow("1", "Z", "A", "0"), NetRow("2", "A", "B", "0", "1"),
                       NetRow("3", "A", "B", "0")});
    SilentDialogs dialogs;
    // The counts are those of the rows set above: one source and three segments.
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

  // The variant is one above the range of 1 to 3, and the message has to repeat the value given.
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

// Keeps the streams apart and records the signal, so a test can tell an orderly refusal from a
// crash or from a run ended by the alarm.
struct HostileRun {
  int status = -1;  // exit status; -1 when ended by a signal
  int signal = 0;
  std::string out;
  std::string err;
};

// Reads to the end of the data and closes the descriptor, so the caller must not use or close it
// afterwards.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// Runs telva-calc with stdout to `stdoutPath` (a pipe when empty), stderr to a pipe, at most
// `addressSpaceMb` of memory when given, and killed by SIGALRM after 60 s.
HostileRun RunHostile(const std::vector<std::string>& args, const std::string& stdoutPath = {},
                      rlim_t addressSpaceMb = 0) {
  std::vector<std::string> argv = {TELVA_CALC};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  // The pointers are prepared before the fork, so the child has only system calls left to make
  // before it becomes the program.
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    // The file is opened without being created or emptied, so it has to exist beforehand. A device
    // such as /dev/full can be given in the same way.
    const int outFd = stdoutPath.empty() ? outPipe[1] : open(stdoutPath.c_str(), O_WRONLY);
    dup2(outFd, 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    // Set in the child after the fork, so the test process stays unlimited; the limit is kept
    // across execv. The shift by 20 turns megabytes into bytes: 128 << 20 is 134217728.
    if (addressSpaceMb > 0) {
      const rlimit limit{addressSpaceMb << 20, addressSpaceMb << 20};
      setrlimit(RLIMIT_AS, &limit);
    }
    // A pending alarm survives execv. A program that hangs is therefore ended by the signal, and
    // the run comes back with status -1 and the signal's number instead of blocking the tests.
    alarm(60);
    execv(argv[0].c_str(), pointers.data());
    // Reached only when execv failed. _exit leaves out the exit handlers and the flushing of
    // buffers that the child inherited from the test process; 127 is the shell's customary status
    // for a command that cannot be run.
    _exit(127);
  }
  // As in RunProgram, the parent gives up its write ends first, or the reading below would not
  // come to an end.
  close(outPipe[1]);
  close(errPipe[1]);
  HostileRun run;
  // With `stdoutPath` given, the program's output goes to that path, and `run.out` stays empty.
  run.out = ReadAll(outPipe[0]);
  run.err = ReadAll(errPipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

// Passes that flip between two states to the last: the results are written and the run
// ends as finished, with the line telling it on the output, on stderr and in the report.
TEST(TelvaCalc, FlowsThatDidNotSettleAreToldOnStderrToo) {
  TempDir dir;
  const std::string network = (dir / "naprzemian.tlv").string();
  const std::string pipes = (dir / "rury.rur").string();
  const std::string report = (dir / "raport.txt").string();
  {
    Document doc = test::AlternatingTwoLoops();
    SilentDialogs dialogs;
    // The row count includes the heading row 0, so one less is the number of the last segment row.
    BuildNodeObjects(doc, 1, doc.grid.RowCount() - 1, true);
    ValidateTable(doc, TableKind::Sources, dialogs);
    ValidateTable(doc, TableKind::Network, dialogs);
    ASSERT_TRUE(WriteNetworkFile(doc, network, dialogs));
    ASSERT_TRUE(WritePipeCatalogue(doc, pipes, dialogs));
  }
  const HostileRun run = RunHostile({pipes, network, "--report", report});
  // The line is compared whole. A change in the passes, in the largest change or in the choice of
  // the segment named makes this test fail, even when the run still finishes.
  const std::string line =
      "Przepływy nie ustaliły się po 100 przebiegach: największa zmiana 0.0000179 m3/h w "
      "odcinku 2 (A - B); kolejne przebiegi dają na przemian dwa różne stany przepływów";
  EXPECT_EQ(run.status, kExitFinished) << run.out << run.err;
  EXPECT_TRUE(Contains(Lines(run.out), "Koniec obliczeń")) << run.out;
  EXPECT_TRUE(Contains(Lines(run.out), line)) << run.out;
  // On the error stream the warning has to stand alone, while the output and the report hold it
  // among other lines.
  EXPECT_EQ(Lines(run.err), std::vector<std::string>{line}) << run.err;
  std::vector<std::string> lines;
  std::string error;
  ASSERT_TRUE(ReadTextLines(report, lines, error)) << error;
  EXPECT_TRUE(Contains(lines, line));
}

// One source and a chain of two segments, written as a data file; `edit` changes the
// document before it is written.
template <typename Edit>
std::string WriteChain(const TempDir& dir, const std::string& name, Edit edit) {
  // Source Z feeds A over segment 1 of length 300, and A feeds B over segment 2 of length 200. The
  // tests below rely on these values when they patch the file or name its rows.
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  SetRows(doc.grid, {NetRow("1", "Z", "A", "300", "1", "90", "100", "0"),
                     NetRow("2", "A", "B", "200", "2", "80", "200", "50")});
  // Applied before the node objects are built and the tables validated, so that both work on the
  // edited tables. The counts in the next step are taken from the grids because an edit may change
  // the number of rows.
  edit(doc);
  SilentDialogs dialogs;
  BuildNodeObjects(doc, doc.zrodlaGrid.RowCount() - 1, doc.grid.RowCount() - 1, true);
  ValidateTable(doc, TableKind::Sources, dialogs);
  ValidateTable(doc, TableKind::Network, dialogs);
  const std::string path = (dir / name).string();
  // An EXPECT, because GoogleTest's fatal assertions can be used only in functions that return
  // void. The path is returned even after a failed write.
  EXPECT_TRUE(WriteNetworkFile(doc, path, dialogs));
  return path;
}

// The chain without changes, for tests that need just a network that calculates.
std::string WriteChain(const TempDir& dir, const std::string& name) {
  return WriteChain(dir, name, [](Document&) {});
}

// A diameter selected beyond its limit is told in the text report as on the output, by
// velocity and by unit loss: the line holds only characters the report's code page has.
TEST(TelvaCalc, SelectedDiameterBeyondItsLimitReachesTheReport) {
  TempDir dir;
  const std::string pipes = (dir / "rury.rur").string();
  {
    Document doc = NewDocument();
    // The only pipe in the catalogue, so no larger one can be selected. A wall of 5.4 mm leaves 90
    // − 2 × 5.4 = 79.2 mm inside, an area of 0.00493 m2; 30 m3/h is 0.00833 m3/s, which gives 1.69
    // m/s.
    SetRows(doc.rurGrid, {{"90", "90", "5.4"}});
    SilentDialogs dialogs;
    ASSERT_TRUE(WritePipeCatalogue(doc, pipes, dialogs));
  }
  // The first pass selects by velocity, the second by unit loss. Both write to the same file
  // names, the network being written anew each time.
  for (const bool byUnitLoss : {false, true}) {
    // 30 m3/h through a selected DN 90: v = 1.69 m/s, i beyond 1.1 × 12.5 ‰.
    const std::string network = WriteChain(dir, "dobor.tlv", [byUnitLoss](Document& doc) {
      doc.settings.SizingCriterion = byUnitLoss;
      SetRows(doc.grid, {NetRow("1", "Z", "A", "100", "30")});
      // A diameter of "0" leaves the choice of the pipe to the program.
      doc.grid.SetText(1, Grid::Diameter, "0");
    });
    const std::string report = (dir / "raport.txt").string();
    // Removes the report of the first pass, so the second cannot succeed by reading the old file.
    std::filesystem::remove(report);
    const Process p = RunCalc({pipes, network, "--report", report});
    EXPECT_EQ(p.status, kExitFinished) << p.output;
    std::string told;
    // The message is recognised by its beginning only, and its whole text as printed is then
    // looked for in the report. That compares the two outputs without fixing the numbers in the
    // line.
    for (const std::string& line : Lines(p.output))
      if (line.rfind("Dobrana średnica 90 w odcinku 1", 0) == 0) told = line;
    ASSERT_FALSE(told.empty()) << p.output;
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(ReadTextLines(report, lines, error)) << error;
    // Searches within the lines, so the report may set other text around the message.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(told) != std::string::npos;
    })) << told;
  }
}

// The file with the first occurrence of `from` replaced by `to`.
void Patch(const std::string& path, const std::string& from, const std::string& to) {
  // Reads and writes in binary mode, so the bytes outside the replaced part stay as they were. The
  // input is closed before the same file is opened again and emptied.
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  const std::size_t at = bytes.find(from);
  // A text that is not found fails the test, rather than leaving the file unpatched. The assertion
  // returns from this function only; the calling test goes on.
  ASSERT_NE(at, std::string::npos) << from;
  bytes.replace(at, from.size(), to);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(TelvaCalcHostileInput, BadFieldsFailTheReadAndNameTheirLine) {
  TempDir dir;
  const std::string chain = WriteChain(dir, "lancuch.tlv");
  HostileRun run = RunHostile({chain});
  // The unpatched chain has to calculate, otherwise the refusals below could have another cause
  // than the patched field.
  ASSERT_EQ(run.status, kExitFinished) << run.out << run.err;

  // A typo in the level of the first source, then in a length.
  const std::string firstSource = WriteChain(dir, "zrodlo.tlv");
  // A capital letter O takes the place of a zero. The text keeps its length, so the fields after
  // it stay in their positions and only this one is bad.
  Patch(firstSource, "150.00000", "15O.00000");
  run = RunHostile({firstSource});
  EXPECT_EQ(run.status, kExitBadInput) << run.out;
  std::vector<std::string> out = Lines(run.out);
  EXPECT_TRUE(Contains(out, "Błąd odczytu tabeli źródeł")) << run.out;
  EXPECT_TRUE(Contains(out, "Wiersz 4 pliku, pole „rzędna zwierciadła”: 15O.00000")) << run.out;
  // A bad field must end the run at the reading; the closing line would show that it calculated
  // with a value put in its place.
  EXPECT_FALSE(Contains(out, "Koniec obliczeń")) << run.out;

  const std::string length = WriteChain(dir, "dlugosc.tlv");
  // Again letters for zeros, now in the length of segment 2. The message gives the line of the
  // file, not the row of the table.
  Patch(length, "200.00", "2OO.00");
  run = RunHostile({length});
  EXPECT_EQ(run.status, kExitBadInput) << run.out;
  out = Lines(run.out);
  EXPECT_TRUE(Contains(out, "Błąd odczytu Tabeli Opisu Sieci lub Trasy")) << run.out;
  EXPECT_TRUE(Contains(out, "Wiersz 14 pliku, pole „długość”: 2OO.00")) << run.out;
}

// Each case writes a file that can be read but holds a setting outside its range. The status is
// therefore kExitStopped, not kExitBadInput, and the message has to give the value found.
TEST(TelvaCalcHostileInput, ImpossibleSettingsStopBeforeTheAnalysis) {
  TempDir dir;
  struct Case {
    const char* name;
    // A plain function pointer is enough, because the lambdas of the cases capture nothing and
    // convert to it. The cases can so stand in a constant array.
    void (*edit)(Document&);
    const char* message;
  };
  const Case cases[] = {
      {"gestosc.tlv",
       [](Document& doc) {
         doc.settings.Fluid = FluidKind::OtherLiquid;
         doc.settings.Density = -1000.0;
         // With a pump the calculation gave a message about its unit.
         doc.grid.SetText(1, Grid::Pump, "P");
         TPompa pump;
         pump.Name = "P";
         pump.FlowUnit = 5;
         // The point count has to match the values given: the flows 0, 10 and 20 go with the heads
         // 30, 25 and 15.
         pump.PointCount = 3;
         pump.Q = {0, 10, 20};
         pump.H = {30, 25, 15};
         TPompaList pumps;
         pumps.Variants.push_back(pump);
         doc.grid.SetRecord(1, Grid::Pump, pumps);
       },
       "Gęstość cieczy musi być większa od zera: -1000"},
      {"lepkosc.tlv",
       [](Document& doc) {
         doc.settings.Fluid = FluidKind::OtherLiquid;
         doc.settings.Viscosity = -1e-3;
       },
       "Lepkość cieczy musi być większa od zera: -0.001"},
      {"opory.tlv", [](Document& doc) { doc.settings.LossLengthPercent = -200.0; },
       "Długość zastępująca opory miejscowe musi być większa od -100 %: -200 %"},
      {"goraca.tlv", [](Document& doc) { doc.settings.Temperature = 1000.0; },
       "Temperatura wody musi wynosić od 0 do 100 °C: 1000 °C"},
      {"zimna.tlv", [](Document& doc) { doc.settings.Temperature = -300.0; },
       "Temperatura wody musi wynosić od 0 do 100 °C: -300 °C"},
  };
  for (const Case& c : cases) {
    // Adds the file name of the case to each failure, since the cases share the same checks.
    SCOPED_TRACE(c.name);
    const HostileRun run = RunHostile({WriteChain(dir, c.name, c.edit)});
    EXPECT_EQ(run.status, kExitStopped) << run.out;
    const std::vector<std::string> out = Lines(run.out);
    EXPECT_TRUE(Contains(out, c.message)) << run.out;
    EXPECT_FALSE(Contains(out, "Koniec obliczeń")) << run.out;
  }
}

// The edit gives row 2 the number of row 1, so the numbers 1 and 2 become 1 and 1. The message
// names the rows, and no CSV file may be left behind by a run that stopped.
TEST(TelvaCalcHostileInput, RepeatedSegmentNumbersAreRefused) {
  TempDir dir;
  const std::string path =
      WriteChain(dir, "numery.tlv", [](Document& doc) { doc.grid.SetText(2, Grid::Number, "1"); });
  const HostileRun run = RunHostile({path, "--csv", (dir / "wyniki.csv").string()});
  EXPECT_EQ(run.status, kExitStopped) << run.out;
  EXPECT_TRUE(Contains(Lines(run.out), "W wierszach 1 , 2 powtarzają się numery odcinka."))
      << run.out;
  EXPECT_FALSE(std::filesystem::exists(dir / "wyniki.csv"));
}

// Two kinds of nothing to calculate: without a data file the run is bad input and says so on the
// error stream, while a data file without segments is read, stops in the analysis and says so on
// the output.
TEST(TelvaCalcHostileInput, MissingNetworkIsNamed) {
  TempDir dir;
  // Only a catalogue: nothing to calculate is bad input.
  HostileRun run = RunHostile({kExamples + "/rury-pe.rur"});
  EXPECT_EQ(run.status, kExitBadInput) << run.out << run.err;
  EXPECT_NE(run.err.find("Nie podano pliku danych sieci (.tlv)"), std::string::npos) << run.err;
  // A data file without segments says why the analysis fails.
  const std::string empty = WriteChain(dir, "pusta.tlv", [](Document& doc) {
    // Two rows are the heading and one segment row, which is then cleared.
    doc.grid.SetRowCount(2);
    doc.grid.ClearRow(1);
  });
  run = RunHostile({empty});
  EXPECT_EQ(run.status, kExitStopped) << run.out;
  EXPECT_TRUE(Contains(Lines(run.out), "Tabela Opisu Sieci nie zawiera żadnego odcinka."))
      << run.out;
}

// /dev/full can be opened but fails each write for lack of space. Output is often buffered, so the
// loss may show only when it is flushed; the run has to notice it and not report success, and the
// error stream has to hold exactly this message.
TEST(TelvaCalcHostileInput, FailedOutputIsNoSuccess) {
  TempDir dir;
  const HostileRun run = RunHostile({WriteChain(dir, "lancuch.tlv")}, "/dev/full");
  EXPECT_EQ(run.status, kExitBadInput);
  EXPECT_EQ(run.err, "Nie można wypisać wyników na standardowe wyjście: brak miejsca na dysku.\n");
}

TEST(TelvaCalcHostileInput, SpecialAndHugeFilesAreRefused) {
  TempDir dir;
  const std::string fifo = (dir / "x.tlv").string();
  // Nothing writes into this FIFO, so a program that simply opened it for reading would wait until
  // the alarm. The signal is printed on failure to show that case.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  HostileRun run = RunHostile({fifo});
  EXPECT_EQ(run.status, kExitBadInput) << "signal " << run.signal;
  EXPECT_NE(run.err.find("to nie jest zwykły plik"), std::string::npos) << run.err;

  const std::string huge = (dir / "duzy.tlv").string();
  { std::ofstream(huge, std::ios::binary) << ""; }
  // Growing the empty file gives it a size of 1 GiB without writing that much data. The refusal
  // has to come from the size, at the limit of 64 MB that the message names.
  std::filesystem::resize_file(huge, std::uintmax_t{1} << 30);
  run = RunHostile({huge});
  EXPECT_EQ(run.status, kExitBadInput) << "signal " << run.signal;
  EXPECT_NE(run.err.find("plik jest za duży (ponad 64 MB)"), std::string::npos) << run.err;
}

// Results and confirmations on the output, errors on the error stream; the window's pointer
// to its table is no line of the tool.
TEST(TelvaCalc, LinesGoToTheirStreams) {
  TempDir dir;
  const std::string report = (dir / "raport.txt").string();
  const std::string csv = (dir / "wyniki.csv").string();
  const std::vector<std::string> files = {kExamples + "/rury-pe.rur",
                                          kExamples + "/siec-przykladowa.tlv"};
  // The argument list starts from the two example files again for each of the three runs, so no
  // option is carried over from the run before.
  std::vector<std::string> args = files;
  args.insert(args.end(), {"--report", report, "--csv", csv});
  HostileRun run = RunHostile(args);
  ASSERT_EQ(run.status, kExitFinished) << run.out << run.err;
  // A run that succeeds leaves the error stream empty; the confirmations belong to the output.
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> out = Lines(run.out);
  EXPECT_TRUE(Contains(out, "Tabela Danych i Wyników została poprawnie zapisana w pliku " + report))
      << run.out;
  EXPECT_TRUE(Contains(out, "Wyniki odcinków zostały zapisane w pliku " + csv)) << run.out;
  // This sentence points the user to the table in the window and would make no sense in a batch
  // run.
  EXPECT_EQ(run.out.find("Wyniki można oglądnąć"), std::string::npos) << run.out;
  // Without an output the run says that nothing was written.
  run = RunHostile(files);
  ASSERT_EQ(run.status, kExitFinished) << run.err;
  EXPECT_NE(run.out.find("Wyniki nie zostały zapisane"), std::string::npos) << run.out;
  // A report that cannot be written: its reason on the error stream only.
  args = files;
  // The folder "brak" does not exist, so the report cannot be created.
  args.insert(args.end(), {"--report", (dir / "brak" / "raport.txt").string()});
  run = RunHostile(args);
  EXPECT_EQ(run.status, kExitBadInput);
  EXPECT_NE(run.err.find("Nie można zapisać pliku"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("Nie można zapisać pliku"), std::string::npos) << run.out;
}

// Reads the raw bytes without any conversion of line ends. A file that cannot be opened gives an
// empty string, so comparing with known content also shows that the file exists.
std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The beginning of the CSV heading, enough to recognise that a table was written. The first test
// compares the whole heading.
const std::string kCsvHeading = "segment,start,end,dn,inside_diameter_mm";

// Both texts are in `text`, the first before the second.
bool InOrder(const std::string& text, const std::string& first, const std::string& second) {
  // The second search starts where the first text begins, not where it ends, so the two may share
  // characters. "Koniec obliczeń\n" and "\nsegment" share the line feed when the table follows
  // directly; a search from the end of the first would miss it.
  const std::size_t at = text.find(first);
  return at != std::string::npos && text.find(second, at) != std::string::npos;
}

// Outputs go where their path points: a link's target is replaced, a FIFO, a device or the
// standard output is written into, a read-only file is refused.
TEST(TelvaCalcHostileInput, OutputsGoWhereTheirPathPoints) {
  namespace fs = std::filesystem;
  TempDir dir;
  const std::string network = WriteChain(dir, "lancuch.tlv");
  fs::create_directory(dir / "wyniki");
  std::ofstream(dir / "wyniki" / "siec.csv") << "stara\n";
  // A relative target is resolved from the folder of the link, so it leads to the old file in
  // "wyniki".
  fs::create_symlink("wyniki/siec.csv", dir / "link.csv");
  HostileRun run = RunHostile({network, "--csv", (dir / "link.csv").string()});
  EXPECT_EQ(run.status, kExitFinished) << run.out << run.err;
  // The new table has to be in the file the link points to, and the link itself has to remain.
  // Replacing the path directly would leave a regular file here and the old text in the target.
  EXPECT_TRUE(FileBytes(dir / "wyniki" / "siec.csv").starts_with(kCsvHeading));
  EXPECT_TRUE(fs::is_symlink(dir / "link.csv"));

  // A FIFO read by another thread.
  const std::string fifo = (dir / "wyniki.fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The reader has to be started before the program: opening a FIFO for writing waits until
  // somebody has it open for reading.
  auto reading = test::ReadFifo(fifo);
  run = RunHostile({network, "--csv", fifo});
  EXPECT_EQ(run.status, kExitFinished) << run.out << run.err;
  // Waits for the reader and takes what it read. The check after it makes sure that the FIFO was
  // written into and not replaced by a file.
  EXPECT_TRUE(reading.get().starts_with(kCsvHeading));
  EXPECT_TRUE(fs::is_fifo(fifo));

  // The standard output through a link as the system's /dev/stdout, to a pipe and to a file:
  // the table comes after the lines printed before it.
  fs::create_symlink("/proc/self/fd/1", dir / "stdout");
  const std::string stdoutLink = (dir / "stdout").string();
  run = RunHostile({network, "--csv", stdoutLink});
  EXPECT_EQ(run.status, kExitFinished) << run.err;
  // The lines printed earlier have to be flushed before the table is written through the second
  // way to the same output. The leading line feed makes sure that the heading starts a line of its
  // own.
  EXPECT_TRUE(InOrder(run.out, "Koniec obliczeń\n", "\n" + kCsvHeading)) << run.out;
  const std::string outFile = (dir / "wyjscie.txt").string();
  // Created empty beforehand, because RunHostile opens the output file without creating it.
  std::ofstream(outFile) << "";
  run = RunHostile({network, "--csv", stdoutLink}, outFile);
  EXPECT_EQ(run.status, kExitFinished) << run.err;
  EXPECT_TRUE(InOrder(FileBytes(outFile), "Koniec obliczeń\n", "\n" + kCsvHeading))
      << FileBytes(outFile);
  EXPECT_TRUE(fs::is_symlink(dir / "stdout"));

  // A full device fails the save; the device stays.
  const std::string full = dir.Device("full", "/dev/full");
  // The network is read and the save then fails for lack of space, so the status is kExitBadInput
  // although the input was good.
  run = RunHostile({network, "--save", full});
  EXPECT_EQ(run.status, kExitBadInput) << run.out << run.err;
  EXPECT_TRUE(
      Contains(Lines(run.err), "Nie można zapisać pliku „" + full + "”: brak miejsca na dysku."))
      << run.err;
  // Still a character device: the failed save neither removed it nor put a regular file in its
  // place.
  EXPECT_TRUE(fs::is_character_file(full));

  // A read-only file is kept as it was.
  const fs::path readOnly = dir / "chroniony.csv";
  std::ofstream(readOnly) << "stara\n";
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
  // Replacing a file by renaming a new one over it needs rights on the folder, not on the file.
  // The program therefore has to look at the file's own permission, or the old text would be lost.
  run = RunHostile({network, "--csv", readOnly.string()});
  EXPECT_EQ(run.status, kExitBadInput) << run.out << run.err;
  EXPECT_TRUE(Contains(Lines(run.err), "Nie można zapisać pliku „" + readOnly.string() +
                                           "”: plik jest tylko do odczytu."))
      << run.err;
  EXPECT_EQ(FileBytes(readOnly), "stara\n");
}

// An output onto an input, or two outputs onto one file, under any of its names, are refused
// before anything is read or written.
TEST(TelvaCalcHostileInput, OutputsThatWouldReplaceAnInputOrEachOtherAreRefused) {
  namespace fs = std::filesystem;
  TempDir dir;
  const std::string network = WriteChain(dir, "lancuch.tlv");
  // Kept for comparison after each run: a refusal must leave the input byte for byte as it was.
  const std::string networkBytes = FileBytes(network);
  fs::create_directory(dir / "pod");
  fs::create_symlink("lancuch.tlv", dir / "link.tlv");
  // This link leads to a report that does not exist yet. Two outputs have to be recognised as the
  // same file even when neither can be opened for comparison.
  fs::create_symlink("raport.txt", dir / "link.txt");
  // Goes into "pod" and back out again, so the text of the path differs while the file is the
  // same.
  const std::string otherSpelling = (dir / "pod" / ".." / "lancuch.tlv").string();
  const std::string report = (dir / "raport.txt").string();
  const std::string reportLink = (dir / "link.txt").string();
  const std::string networkLink = (dir / "link.tlv").string();
  const std::string gradex = (dir / "wymiana.grx").string();
  std::ofstream(gradex) << "grx\n";
  const std::string gradexSpelling = (dir / "pod" / ".." / "wymiana.grx").string();
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The cases cover an input and an output with a different spelling, an input given through a
  // link, a GRADEX input, and two pairs of outputs. The messages repeat the paths as they were
  // given; in the last case --save is named first although --csv comes first on the command line.
  const Case cases[] = {
      {{network, "--csv", otherSpelling},
       "Plik „" + otherSpelling + "” opcji --csv jest plikiem wejściowym „" + network +
           "”: nie zostanie zastąpiony. Nic nie zostało obliczone ani zapisane."},
      {{networkLink, "--save", network},
       "Plik „" + network + "” opcji --save jest plikiem wejściowym „" + networkLink +
           "”: nie zostanie zastąpiony. Nic nie zostało obliczone ani zapisane."},
      {{"--from-grx", gradex, "--csv", gradexSpelling},
       "Plik „" + gradexSpelling + "” opcji --csv jest plikiem wejściowym „" + gradex +
           "”: nie zostanie zastąpiony. Nic nie zostało obliczone ani zapisane."},
      {{network, "--report", report, "--grx", reportLink},
       "Opcje --report i --grx wskazują ten sam plik: „" + report + "” i „" + reportLink +
           "”. Nic nie zostało obliczone ani zapisane."},
      {{network, "--csv", report, "--save", (dir / "pod" / ".." / "raport.txt").string()},
       "Opcje --save i --csv wskazują ten sam plik: „" +
           (dir / "pod" / ".." / "raport.txt").string() + "” i „" + report +
           "”. Nic nie zostało obliczone ani zapisane."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const HostileRun run = RunHostile(c.args);
    EXPECT_EQ(run.status, kExitBadInput) << run.out << run.err;
    // The error stream has to hold this message and nothing else, and the output nothing at all,
    // which shows that the run ended before its first result line.
    EXPECT_EQ(run.err, c.message + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FileBytes(network), networkBytes);
    // No case may create the report, so this holds through the whole loop.
    EXPECT_FALSE(fs::exists(report));
    EXPECT_EQ(FileBytes(gradex), "grx\n");
    EXPECT_TRUE(fs::is_symlink(networkLink));
  }
  // Outputs into one device replace nothing: they are let through.
  const std::string null = dir.Device("null", "/dev/null");
  // Both options name the same device, which the rule for two outputs would refuse if it looked at
  // the path alone.
  const HostileRun run = RunHostile({network, "--csv", null, "--report", null});
  EXPECT_EQ(run.status, kExitFinished) << run.out << run.err;
}

TEST(TelvaCalcHostileInput, RunningOutOfMemoryIsAMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  // A file just under the limit read with too little memory for its text: the text and a copy
  // of its one line alone take the 128 MB of address space allowed.
  TempDir dir;
  const std::string big = (dir / "duzy.tlv").string();
  { std::ofstream(big, std::ios::binary) << ""; }
  // One byte below the limit passes the size check, so the memory runs out during the reading. The
  // added bytes are zeros without a line feed, which makes the whole file one line.
  std::filesystem::resize_file(big, kMaxTextFileBytes - 1);
  // The empty path keeps the output on a pipe, and 128 is the limit in megabytes.
  const HostileRun run = RunHostile({big}, {}, 128);
  EXPECT_EQ(run.status, kExitBadInput) << "signal " << run.signal;
  EXPECT_EQ(run.err, "Za mało pamięci operacyjnej: obliczenia zostały przerwane.\n");
}

#ifndef TELVA_CALC_PRINTS
// Without the printing part the option is still known, and the run is refused with a message
// instead of finishing without the file asked for.
TEST(TelvaCalc, RefusesTheSchematicWithoutThePrinter) {
  TempDir dir;
  const Process p = RunCalc({kExamples + "/rury-pe.rur", kExamples + "/siec-przykladowa.tlv",
                             "--print-schematic", (dir / "schemat.pdf").string()});
  EXPECT_EQ(p.status, kExitBadInput) << p.output;
  EXPECT_TRUE(
      Contains(Lines(p.output), "Wydruk schematu sieci nie jest dostępny w tej wersji programu."))
      << p.output;
}
#else
// Occurrences of a text in a file's bytes.
std::size_t Occurrences(const std::string& bytes, const std::string& text) {
  // The search goes on one character after each match, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  std::size_t count = 0;
  for (std::size_t p = bytes.find(text); p != std::string::npos; p = bytes.find(text, p + 1))
    ++count;
  return count;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TelvaCalc, PrintsTheSchematicOfEachDistributionAsOnePdfPage) {
  TempDir dir;
  // Each entry is added to the same command line. The empty one prints with the default options,
  // and the others go through the three distributions with different descriptions.
  const std::vector<std::vector<std::string>> variants = {
      {},
      {"--distribution", "pressures", "--describe-nodes", "--describe-segments"},
      {"--distribution", "velocities", "--describe-segments", "--node-demands"},
      {"--distribution", "flows", "--describe-nodes", "--short-names"}};
  for (std::size_t i = 0; i < variants.size(); ++i) {
    const std::string pdf = (dir / ("schemat" + std::to_string(i) + ".pdf")).string();
    std::vector<std::string> args = {kExamples + "/rury-pe.rur", kExamples + "/pompy.pmp",
                                     kExamples + "/siec-przykladowa.tlv", "--print-schematic", pdf};
    args.insert(args.end(), variants[i].begin(), variants[i].end());
    const Process p = RunCalc(args);
    ASSERT_EQ(p.status, kExitFinished) << p.output;
    const std::string bytes = Bytes(pdf);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-") << i;
    // The character after "/Type /Page" is part of each text searched for, which leaves out the
    // page tree node "/Type /Pages". Line feed, carriage return and space are tried because a PDF
    // may use any of them there; together they have to give one page.
    EXPECT_EQ(Occurrences(bytes, "/Type /Page\n") + Occurrences(bytes, "/Type /Page\r") +
                  Occurrences(bytes, "/Type /Page "),
              1u)
        << i;
  }
}

// telva-calc hands a run that prints to telva-calc-print in its own executable's folder,
// whatever folder it was started through; a copy without it calculates but cannot print.
TEST(TelvaCalc, PrintsThroughTheProgramBesideItsExecutable) {
  TempDir dir;
  const std::vector<std::string> files = {kExamples + "/rury-pe.rur",
                                          kExamples + "/siec-przykladowa.tlv"};
  const std::filesystem::path linked = dir / "dowiazanie";
  std::filesystem::create_directory(linked);
  // The folder of the link holds nothing but the link. The printing program is found only if the
  // path is followed to the real executable.
  std::filesystem::create_symlink(TELVA_CALC, linked / "telva-calc");
  const std::string pdf = (dir / "rury.pdf").string();
  std::vector<std::string> args = files;
  args.insert(args.end(), {"--print-pipes", pdf});
  Process p = RunProgram((linked / "telva-calc").string(), args);
  ASSERT_EQ(p.status, kExitFinished) << p.output;
  EXPECT_TRUE(Bytes(pdf).starts_with("%PDF-"));

  const std::filesystem::path alone = dir / "kopia";
  std::filesystem::create_directory(alone);
  // A true copy this time: its own folder is the one searched, and no printing program lies there.
  std::filesystem::copy_file(TELVA_CALC, alone / "telva-calc");
  const std::string copy = (alone / "telva-calc").string();
  const std::string missingPdf = (dir / "brak.pdf").string();
  args = files;
  args.insert(args.end(), {"--print-pipes", missingPdf});
  p = RunProgram(copy, args);
  EXPECT_EQ(p.status, kExitBadInput) << p.output;
  // The whole output is compared, so the message has to give the full path that was tried, and no
  // result line may come before it.
  EXPECT_EQ(p.output, "Wydruki PDF wykonuje program " + (alone / "telva-calc-print").string() +
                          ", którego nie można uruchomić: plik nie istnieje.\n");
  EXPECT_FALSE(std::filesystem::exists(missingPdf));
  // Without a printout the copy needs nothing beside it; wrong options are its own message.
  p = RunProgram(copy, files);
  EXPECT_EQ(p.status, kExitFinished) << p.output;
  // The list still asks for a printout, but the wrong variant has to be told first. The options
  // are thus checked before the printing program is looked for.
  args.insert(args.end(), {"--variant", "4"});
  p = RunProgram(copy, args);
  EXPECT_EQ(p.status, kExitBadInput) << p.output;
  EXPECT_EQ(p.output,
            "Numer wariantu musi być liczbą od 1 do 3: 4\nOpis opcji: telva-calc --help\n");
  // Help is answered by the copy itself, even with a printout on the same command line.
  p = RunProgram(copy, {"--help", "--print-pipes", missingPdf});
  EXPECT_EQ(p.status, kExitFinished) << p.output;
  EXPECT_TRUE(p.output.starts_with("Użycie: telva-calc")) << p.output;
}

// A run that prints writes no notes of the toolkit on the error stream, and confirms its file.
TEST(TelvaCalc, PrintingLeavesTheErrorStreamEmpty) {
  TempDir dir;
  const std::string pdf = (dir / "schemat.pdf").string();
  // The streams have to be told apart here, hence RunHostile. The window is given by two corners,
  // X1 Y1 and X2 Y2.
  const HostileRun run =
      RunHostile({kExamples + "/rury-pe.rur", kExamples + "/siec-przykladowa.tlv",
                  "--print-schematic", pdf, "--schematic-window", "100", "300", "400", "600"});
  ASSERT_EQ(run.status, kExitFinished) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(Contains(Lines(run.out), "Wydruk schematu sieci został zapisany w pliku " + pdf))
      << run.out;
  EXPECT_TRUE(Bytes(pdf).starts_with("%PDF-"));
}

TEST(TelvaCalc, SchematicThatCannotBePrinted) {
  TempDir dir;
  // All nodes within a square of 5 × 5 units.
  const std::string network = (dir / "ciasna.tlv").string();
  {
    Document doc = NewDocument();
    SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
    // Source Z lies at 0, 0 and node A at 5, 5.
    SetRows(doc.grid, {NetRow("1", "Z", "A", "100", "1", "0", "5", "5")});
    SilentDialogs dialogs;
    BuildNodeObjects(doc, 1, 1, true);
    ValidateTable(doc, TableKind::Sources, dialogs);
    ValidateTable(doc, TableKind::Network, dialogs);
    ASSERT_TRUE(WriteNetworkFile(doc, network, dialogs));
  }
  const std::string pdf = (dir / "schemat.pdf").string();
  // No window is given, so the view window is printed, and it is too small for these nodes. The
  // calculation itself can succeed; it is the refused printout that makes the status
  // kExitBadInput.
  Process p = RunCalc({network, "--print-schematic", pdf});
  EXPECT_EQ(p.status, kExitBadInput) << p.output;
  EXPECT_TRUE(Contains(Lines(p.output), "Za mały fragment")) << p.output;
  const std::string nowhere = (dir / "brak" / "schemat.pdf").string();
  // The example can be printed, so this failure comes from the folder that does not exist.
  p = RunCalc({kExamples + "/rury-pe.rur", kExamples + "/siec-przykladowa.tlv", "--print-schematic",
               nowhere});
  EXPECT_EQ(p.status, kExitBadInput) << p.output;
  EXPECT_TRUE(Contains(Lines(p.output), "Nie można zapisać pliku „" + nowhere + "”: folder „" +
                                            (dir / "brak").string() + "” nie istnieje."))
      << p.output;
  // Without the Qt printer (the library alone) the printout is refused, not skipped.
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  // RunBatch is called without a writer for the schematic. Both streams are the same temporary
  // file, since only the status is checked.
  EXPECT_EQ(RunBatch({kExamples + "/rury-pe.rur", kExamples + "/siec-przykladowa.tlv",
                      "--print-schematic", pdf},
                     out, out),
            kExitBadInput);
  std::fclose(out);
}
#endif

// Options that were given are set and the others stay off. A word outside the list is refused with
// the words that are allowed, and an option at the end of the line without its value is refused by
// name.
TEST(BatchOptions, SchematicOptions) {
  BatchOptions o;
  std::string error;
  ASSERT_TRUE(ParseBatchOptions({"a.tlv", "--print-schematic", "s.pdf", "--distribution",
                                 "velocities", "--describe-nodes", "--short-names"},
                                o, error))
      << error;
  EXPECT_EQ(o.printSchematic, "s.pdf");
  EXPECT_EQ(o.distribution, DistributionKind::Velocities);
  EXPECT_TRUE(o.describeNodes && o.shortNames);
  EXPECT_FALSE(o.describeSegments || o.nodeDemands);
  // Starts from fresh options, so no value of the parse before can show in the next one.
  o = {};
  EXPECT_FALSE(ParseBatchOptions({"a.tlv", "--distribution", "heads"}, o, error));
  EXPECT_EQ(error, "Rozkład musi być jednym z: pressures, velocities, flows: heads");
  o = {};
  EXPECT_FALSE(ParseBatchOptions({"a.tlv", "--print-schematic"}, o, error));
  EXPECT_EQ(error, "Brak wartości opcji --print-schematic.");
}

// The schematic's own options need its printout; the window is four integers spanning at
// least 6 units each way, in either corner order.
TEST(BatchOptions, SchematicWindow) {
  BatchOptions o;
  std::string error;
  ASSERT_TRUE(ParseBatchOptions(
      {"a.tlv", "--print-schematic", "s.pdf", "--schematic-window", "500", "-20", "100", "300"}, o,
      error))
      << error;
  // The corners were given as 500, -20 and 100, 300. Each axis is put in order by itself, so X
  // runs from 100 to 500 and Y from -20 to 300.
  ASSERT_TRUE(o.schematicWindow.has_value());
  EXPECT_EQ(o.schematicWindow->XMin, 100);
  EXPECT_EQ(o.schematicWindow->XMax, 500);
  EXPECT_EQ(o.schematicWindow->YMin, -20);
  EXPECT_EQ(o.schematicWindow->YMax, 300);
  // The four numbers belong to the window and must not be taken for data files; -20 in particular
  // must not be read as an option.
  EXPECT_EQ(o.files, std::vector<std::string>{"a.tlv"});
  // Refused in turn: a distribution and a window without the printout, three numbers instead of
  // four, a number that is not written as an integer, and a height of 5 where 6 is the least.
  const struct {
    std::vector<std::string> args;
    std::string error;
  } kRefused[] = {
      {{"a.tlv", "--distribution", "flows"},
       "Opcja --distribution dotyczy wydruku schematu: podaj też --print-schematic PLIK."},
      {{"a.tlv", "--schematic-window", "0", "0", "100", "100"},
       "Opcja --schematic-window dotyczy wydruku schematu: podaj też --print-schematic PLIK."},
      {{"a.tlv", "--print-schematic", "s.pdf", "--schematic-window", "0", "0", "100"},
       "Opcja --schematic-window wymaga czterech liczb: X1 Y1 X2 Y2."},
      {{"a.tlv", "--print-schematic", "s.pdf", "--schematic-window", "0", "0", "1e2", "100"},
       "Współrzędne okna schematu muszą być liczbami całkowitymi: 1e2"},
      {{"a.tlv", "--print-schematic", "s.pdf", "--schematic-window", "0", "0", "100", "5"},
       "Okno schematu musi mieć co najmniej 6 jednostek szerokości i wysokości."},
  };
  for (const auto& c : kRefused) {
    o = {};
    EXPECT_FALSE(ParseBatchOptions(c.args, o, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// The printout gets the window asked for, the view window without one.
TEST(BatchOptions, SchematicWindowReachesThePrintout) {
  std::vector<std::optional<NetworkExtent>> seen;
  // Records the window of each request and reports success, so no PDF is made and "s.pdf" is not
  // written by it.
  const SchematicPdfWriter writer = [&seen](const Document&, const SchematicPrintRequest& request,
                                            std::string&) {
    seen.push_back(request.window);
    return true;
  };
  const std::vector<std::string> files = {kExamples + "/rury-pe.rur",
                                          kExamples + "/siec-przykladowa.tlv"};
  // The run without a window comes first, so seen[0] belongs to it and seen[1] to the run with
  // one.
  for (const bool windowed : {false, true}) {
    std::vector<std::string> args = files;
    args.insert(args.end(), {"--print-schematic", "s.pdf"});
    if (windowed) args.insert(args.end(), {"--schematic-window", "100", "300", "400", "600"});
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(RunBatch(args, out, out, writer), kExitFinished);
    std::fclose(out);
  }
  ASSERT_EQ(seen.size(), 2u);
  // The request leaves the window empty instead of filling one in; it is up to the writer to take
  // the view window then.
  EXPECT_FALSE(seen[0].has_value());
  ASSERT_TRUE(seen[1].has_value());
  EXPECT_EQ(seen[1]->XMin, 100);
  EXPECT_EQ(seen[1]->YMax, 600);
}

// --print-data prints the tables as read: before the analysis and the calculation, which
// fill in the selected diameters.
TEST(BatchOptions, DataPrintoutBeforeTheAnalysis) {
  std::vector<std::string> diameters;
  // Starts as true, so the test fails if the writer is not called for the data printout.
  bool resultsShown = true;
  const ReportPdfWriter writer = [&](const Document& doc, const ReportPrintRequest& request,
                                     std::string&) {
    // Requests for other printouts are accepted without being recorded; the values below have to
    // come from the data printout alone.
    if (request.kind != ReportPrintout::Data) return true;
    resultsShown = doc.flags.ResultsShown;
    // Row 0 is the heading, so the segments start at 1.
    for (int row = 1; row < doc.grid.RowCount(); ++row)
      diameters.push_back(TrimSpaces(doc.grid.Text(row, Grid::Diameter)));
    return true;
  };
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  // The two empty arguments are the writers of the schematic and of the piezometric charts, which
  // come before the writer of the reports.
  EXPECT_EQ(RunBatch({kExamples + "/rury-pe.rur", kExamples + "/siec-przykladowa.tlv",
                      "--print-data", "d.pdf"},
                     out, out, {}, {}, writer),
            kExitFinished);
  std::fclose(out);
  EXPECT_FALSE(resultsShown);
  // The first entry is read next, so an empty list has to stop the test here. Its text is compared
  // up to the first space; without a space the whole text is taken.
  ASSERT_FALSE(diameters.empty());
  // The example leaves the first segment's diameter to be selected, with a limit of 1.2 m/s.
  EXPECT_EQ(diameters[0].substr(0, diameters[0].find(' ')), "0") << diameters[0];
}

TEST(BatchOptions, Parsing) {
  BatchOptions o;
  std::string error;
  // The decimal sign is the point: 1.5 is accepted in the runs above, 1,5 is refused and repeated
  // in the message.
  EXPECT_TRUE(ParseBatchOptions({"a.tlv", "--variant", "3", "--multiplier", "1,5"}, o, error) ==
              false);
  EXPECT_EQ(error, "Błąd w zapisie liczby: 1,5");
  o = {};
  // --names takes no value, so the word after it is a data file, while the word after --csv is
  // that option's value. The files keep their order.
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
  // An empty command line is refused by the parser, before any run begins.
  EXPECT_FALSE(ParseBatchOptions({}, o, error));
  EXPECT_EQ(error, "Nie podano pliku danych.");
}

#ifdef TELVA_CALC_PRINTS
// Pages of a PDF file written by Qt: its page objects.
std::size_t PdfPages(const std::string& pdf) { return Occurrences(pdf, "/Type /Page\n"); }

// The three printouts of the example as PDF files, without a display; the results report
// with every block runs to more pages than without them.
TEST(TelvaCalc, PrintsTheReportsAsPdf) {
  TempDir dir;
  const std::string results = (dir / "wyniki.pdf").string();
  const std::string all = (dir / "wyniki-wszystko.pdf").string();
  const std::string data = (dir / "dane.pdf").string();
  const std::string pipes = (dir / "rury.pdf").string();
  const std::vector<std::string> files = {kExamples + "/rury-pe.rur", kExamples + "/pompy.pmp",
                                          kExamples + "/siec-przykladowa.tlv"};
  std::vector<std::string> args = files;
  // One run makes all three printouts, so they must not disturb each other.
  args.insert(args.end(),
              {"--print-results", results, "--print-data", data, "--print-pipes", pipes});
  Process p = RunCalc(args);
  ASSERT_EQ(p.status, kExitFinished) << p.output;
  for (const std::string& path : {results, data, pipes}) {
    const std::string pdf = Bytes(path);
    EXPECT_TRUE(pdf.starts_with("%PDF")) << path;
    EXPECT_GE(PdfPages(pdf), 1u) << path;
  }
  // The pipe catalogue of the example fits on one page.
  EXPECT_EQ(PdfPages(Bytes(pipes)), 1u);
  args = files;
  // The same results with the further blocks switched on. The page counts are compared with each
  // other and not with fixed numbers, so a change of layout does not break the test as long as the
  // blocks need more room.
  args.insert(args.end(), {"--print-results", all, "--names", "--legend", "--losses", "--pumps",
                           "--connections"});
  p = RunCalc(args);
  ASSERT_EQ(p.status, kExitFinished) << p.output;
  EXPECT_GT(PdfPages(Bytes(all)), PdfPages(Bytes(results)));

  // A file that cannot be written: its message and exit status 2.
  args = files;
  const std::string bad = (dir / "brak" / "wyniki.pdf").string();
  args.insert(args.end(), {"--print-pipes", bad});
  p = RunCalc(args);
  EXPECT_EQ(p.status, kExitBadInput);
  EXPECT_TRUE(Contains(Lines(p.output), "Nie można zapisać pliku „" + bad + "”: folder „" +
                                            (dir / "brak").string() + "” nie istnieje."))
      << p.output;
}

#else
// The counterpart for a program built without the printing part: a printout that was asked for
// makes the run bad input.
TEST(TelvaCalc, RefusesThePrintoutsWithoutThePrinter) {
  TempDir dir;
  const Process p = RunCalc({kExamples + "/rury-pe.rur", kExamples + "/siec-przykladowa.tlv",
                             "--print-results", (dir / "wyniki.pdf").string()});
  EXPECT_EQ(p.status, kExitBadInput) << p.output;
  EXPECT_TRUE(Contains(Lines(p.output), "Wydruki nie są dostępne w tej wersji programu."))
      << p.output;
}
#endif

// In-process without the Qt half the printouts are refused; the options keep their values.
TEST(BatchOptions, PrintoutsWithoutPrinter) {
  BatchOptions o;
  std::string error;
  ASSERT_TRUE(ParseBatchOptions({"a.tlv", "--print-results", "w.pdf", "--print-data", "d.pdf",
                                 "--print-pipes", "r.pdf", "--pumps"},
                                o, error));
  // The parser accepts the printouts even where nothing can print them; the refusal comes later,
  // from the run.
  EXPECT_EQ(o.printResults, "w.pdf");
  EXPECT_EQ(o.printData, "d.pdf");
  EXPECT_EQ(o.printPipes, "r.pdf");
  EXPECT_FALSE(ParseBatchOptions({"a.tlv", "--print-data"}, o, error));
  EXPECT_EQ(error, "Brak wartości opcji --print-data.");

  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  const int status = RunBatch(
      {kExamples + "/rury-pe.rur", kExamples + "/siec-przykladowa.tlv", "--print-pipes", "r.pdf"},
      out, out);
  // Output and errors share this stream. C requires a positioning call between writing and reading
  // the same stream, and rewind serves for that as well as for going back to the start.
  std::rewind(out);
  std::string printed;
  for (int ch; (ch = std::fgetc(out)) != EOF;) printed += static_cast<char>(ch);
  std::fclose(out);
  EXPECT_EQ(status, kExitBadInput);
  EXPECT_NE(printed.find("Wydruki nie są dostępne w tej wersji programu."), std::string::npos)
      << printed;
}

}  // namespace
}  // namespace telva

namespace telva {
namespace {

// The CSV lines without the columns a round trip through EPANET may name otherwise.
std::vector<std::string> CsvResults(const std::string& path) {
  // Returns the lines as read, the heading included. The caller skips the heading and decides for
  // each column how to compare it.
  std::vector<std::string> lines;
  std::string error;
  EXPECT_TRUE(ReadTextLines(path, lines, error)) << error;
  return lines;
}

// The network goes out as an EPANET file and comes back in a second run that gets neither the data
// file nor the catalogues. Equal results show that the exchange file carries all that the
// calculation of this example needs.
TEST(TelvaCalc, RoundTripThroughEpanetInTwoCommands) {
  TempDir dir;
  const std::string inp = (dir / "siec.inp").string();
  const std::string tlv = (dir / "z-epanet.tlv").string();
  const std::string rur = (dir / "z-epanet.rur").string();
  const std::string before = (dir / "przed.csv").string();
  const std::string after = (dir / "po.csv").string();
  Process p = RunCalc({kExamples + "/rury-pe.rur", kExamples + "/pompy.pmp",
                       kExamples + "/siec-przykladowa.tlv", "--inp", inp, "--csv", before});
  ASSERT_EQ(p.status, kExitFinished) << p.output;
  // The run has to say that it left out the withdrawn segment, since the exported network has one
  // segment fewer than the table.
  EXPECT_TRUE(Contains(Lines(p.output),
                       "Odcinek 27 (Żytnia - Mostowa) jest czasowo wycofany: nie został "
                       "wyeksportowany."))
      << p.output;

  p = RunCalc({"--from-inp", inp, "--save", tlv, "--save-pipes", rur, "--csv", after});
  ASSERT_EQ(p.status, kExitFinished) << p.output;
  // The saved network and catalogue read back and calculate alike.
  p = RunCalc({rur, tlv});
  ASSERT_EQ(p.status, kExitFinished) << p.output;

  const std::vector<std::string> a = CsvResults(before);
  const std::vector<std::string> b = CsvResults(after);
  // Segment 27 was not exported, so it cannot be in the second table; the counts agree only if the
  // first table leaves it out too.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 1; i < a.size(); ++i) {
    // Segment, nodes and diameter name equal; numbers within 1e-9.
    std::vector<std::string> fa, fb;
    // Splitting with getline drops an empty field at the very end of a line. A line that has one
    // on one side only is caught by the comparison of the sizes.
    std::stringstream sa(a[i]), sb(b[i]);
    for (std::string f; std::getline(sa, f, ',');) fa.push_back(f);
    for (std::string f; std::getline(sb, f, ',');) fb.push_back(f);
    ASSERT_EQ(fa.size(), fb.size()) << a[i] << "\n" << b[i];
    for (std::size_t c = 0; c < 4; ++c) EXPECT_EQ(fa[c], fb[c]) << a[i];
    for (std::size_t c = 4; c < fa.size(); ++c) {
      // stod throws on an empty text, so a pair of empty fields is passed over. A field empty on
      // one side only still throws and fails the test.
      if (fa[c].empty() && fb[c].empty()) continue;
      const double x = std::stod(fa[c]), y = std::stod(fb[c]);
      // The tolerance is relative for values above 1 and absolute below: 150 may differ by 1.5e-7,
      // 0.2 by 1e-9.
      EXPECT_NEAR(x, y, 1e-9 * std::max(1.0, std::fabs(x))) << a[i] << "\n" << b[i];
    }
  }
}

// Goes through the ways an import or export can fail: bad input gives kExitBadInput, and a network
// that was imported but cannot be analysed gives kExitStopped.
TEST(TelvaCalc, EpanetOptionsKeepTheExitStatuses) {
  TempDir dir;
  const std::string bad = (dir / "zly.inp").string();
  {
    std::ofstream out(bad, std::ios::binary);
    out << "[JUNCTIONS]\nA 1\n";
  }
  Process p = RunCalc({"--from-inp", bad});
  EXPECT_EQ(p.status, kExitBadInput) << p.output;
  EXPECT_TRUE(Contains(Lines(p.output), "Podany plik nie zawiera sieci EPANET")) << p.output;
  p = RunCalc({"--from-inp", (dir / "brak.inp").string()});
  EXPECT_EQ(p.status, kExitBadInput) << p.output;
  // A file EPANET refuses, refused whole with every bad line named.
  const std::string badLines = (dir / "zle-wiersze.inp").string();
  {
    std::ofstream out(badLines, std::ios::binary);
    out << "[RESERVOIRS]\nR 50\n[JUNCTIONS]\nA 10 1\nB x 1\n[PIPES]\n1 R A 100 100 0.1\n"
           "2 A C 100 100 0.1\n[OPTIONS]\nHeadloss D-W\n";
  }
  p = RunCalc({"--from-inp", badLines});
  EXPECT_EQ(p.status, kExitBadInput) << p.output;
  EXPECT_NE(p.output.find("Wiersz 5: błędny wiersz sekcji [JUNCTIONS]: B x 1"), std::string::npos)
      << p.output;
  EXPECT_NE(p.output.find("Wiersz 8: odcinek 2 łączy węzeł C, którego nie opisano."),
            std::string::npos)
      << p.output;
  // A network larger than TELVA holds: that one message.
  const std::string large = (dir / "duza.inp").string();
  {
    std::ofstream out(large, std::ios::binary);
    out << "[RESERVOIRS]\nR 50\n[JUNCTIONS]\n";
    // One junction and one pipe more than allowed, so the limit is passed by exactly one segment.
    for (int i = 1; i <= kMaxSegmentNumber + 1; ++i) out << "J" << i << " 0 0\n";
    out << "[PIPES]\n";
    // A single chain: the first pipe leaves the reservoir R and pipe i joins J(i − 1) to J(i), so
    // all nodes are connected and only the size is wrong.
    for (int i = 1; i <= kMaxSegmentNumber + 1; ++i)
      out << i << " " << (i == 1 ? std::string("R") : "J" + std::to_string(i - 1)) << " J" << i
          << " 10 100 0.1\n";
    out << "[OPTIONS]\nHeadloss D-W\n";
  }
  p = RunCalc({"--from-inp", large});
  EXPECT_EQ(p.status, kExitBadInput) << p.output;
  // The whole output is this one line; the surplus must not be told once for each segment.
  EXPECT_EQ(Lines(p.output),
            std::vector<std::string>{"Sieć ma więcej niż " + std::to_string(kMaxSegmentNumber) +
                                     " odcinków."});
  p = RunCalc({"--from-inp"});
  EXPECT_EQ(p.status, kExitBadInput) << p.output;
  // An .inp written where no file can be: status 2 after a finished calculation.
  p = RunCalc({kExamples + "/rury-pe.rur", kExamples + "/pompy.pmp",
               kExamples + "/siec-przykladowa.tlv", "--inp", (dir / "brak" / "x.inp").string()});
  EXPECT_EQ(p.status, kExitBadInput) << p.output;

  // A network without a source imports, and its analysis stops: status 1.
  const std::string sourceless = (dir / "bez-zrodla.inp").string();
  {
    std::ofstream out(sourceless, std::ios::binary);
    // Two junctions and a pipe between them, each line correct in itself, so the import succeeds
    // and the lack of a reservoir shows only in the analysis.
    out << "[JUNCTIONS]\nA 1 1\nB 1 1\n[PIPES]\n1 A B 10 100 0.1\n[OPTIONS]\nHeadloss D-W\n";
  }
  p = RunCalc({"--from-inp", sourceless});
  EXPECT_EQ(p.status, kExitStopped) << p.output;
}

TEST(TelvaCalc, GradexFileImportedAsNewDataAfterTheFiles) {
  TempDir dir;
  const std::string data = TELVA_TEST_DATA;
  const std::string tlv = (dir / "z-gradex.tlv").string();
  const std::string rur = (dir / "z-gradex.rur").string();
  // The source and settings of the data file, the network and catalogue of the GRADEX file.
  Process p = RunCalc({data + "/zrodlo-zr.tlv", "--from-grx", data + "/gradex-new.grx", "--save",
                       tlv, "--save-pipes", rur});
  ASSERT_EQ(p.status, kExitFinished) << p.output;
  // The saved pair has to calculate without the files it was made from.
  p = RunCalc({rur, tlv});
  ASSERT_EQ(p.status, kExitFinished) << p.output;
  Document saved = NewDocument();
  SilentDialogs quiet;
  // Reads the saved file in the test itself, to see what the two sources of data gave: three
  // segments from the GRADEX file and one source from the data file. The last end node also shows
  // that Polish letters survive the import and the save.
  ASSERT_TRUE(ReadNetworkFile(saved, tlv, true, quiet));
  EXPECT_EQ(saved.counts.SegmentRowCount, 3);
  EXPECT_EQ(saved.counts.SourceCount, 1);
  EXPECT_EQ(saved.grid.Text(3, Grid::EndNode), "Żabia");

  // The menu command's messages; a file that does not import is bad input.
  p = RunCalc({"--from-grx", data + "/gradex-eleven-fields.grx"});
  EXPECT_EQ(p.status, kExitBadInput) << p.output;
  // The output is compared line by line, so the order counts, and the sentence about the wrong
  // data has to appear twice.
  EXPECT_EQ(Lines(p.output),
            (std::vector<std::string>{"Błąd importu z GRADEX.",
                                      "Podany plik nie zawiera poprawnych danych",
                                      "Wiersz 3 pliku: mniej niż 12 pól odcinka",
                                      "Podany plik nie zawiera poprawnych danych"}));
  const std::string missing = (dir / "brak.grx").string();
  p = RunCalc({"--from-grx", missing});
  EXPECT_EQ(p.status, kExitBadInput) << p.output;
  EXPECT_TRUE(Contains(Lines(p.output), "Nie znaleziono pliku " + missing)) << p.output;
  // The merge of two cut names is told, and the run goes on.
  p = RunCalc({data + "/zrodlo-zr.tlv", "--from-grx", data + "/gradex-dlugie-nazwy.grx"});
  EXPECT_TRUE(
      Contains(Lines(p.output),
               "Nazwy węzłów „Przepompownia_Północ_1” (wiersz 1) i „Przepompownia_Północ_2” "
               "(wiersz 3) skrócone do 16 znaków dają jeden węzeł „Przepompownia_Pó”."))
      << p.output;
  // The file read is never an output.
  const std::string grx = (dir / "siec.grx").string();
  // Works on a copy, so that a run which did overwrite its input would not spoil the shared test
  // data. The original then serves for the comparison.
  std::filesystem::copy_file(data + "/gradex-new.grx", grx);
  p = RunCalc({data + "/zrodlo-zr.tlv", "--from-grx", grx, "--grx", grx});
  EXPECT_EQ(p.status, kExitBadInput) << p.output;
  EXPECT_EQ(FileBytes(grx), FileBytes(data + "/gradex-new.grx"));
  // Without a source the analysis stops.
  p = RunCalc({"--from-grx", data + "/gradex-new.grx"});
  EXPECT_EQ(p.status, kExitStopped) << p.output;
  // Two imports of new data at once are refused.
  p = RunCalc({"--from-grx", data + "/gradex-new.grx", "--from-inp", "siec.inp"});
  EXPECT_EQ(p.status, kExitBadInput) << p.output;
  EXPECT_TRUE(Contains(Lines(p.output),
                       "Opcji --from-inp i --from-grx nie można podać razem: obie wczytują nowe "
                       "dane."))
      << p.output;
}

}  // namespace
}  // namespace telva
