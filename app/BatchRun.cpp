/*
 * Runs a whole calculation from command-line arguments: parses them, checks the paths, loads the
 * data, analyses it, calculates the variants and writes the outputs. RunBatch and RunBatchToExit
 * both go through RunBatchIn, which wraps RunBatchSteps with the out-of-memory exit and the final
 * flush of both streams. One Document carries the state from step to step, so the order matters:
 * loading comes before the analysis, the analysis before the calculation, and result files follow
 * only when the requested variants have finished. Messages meant for dialog boxes reach
 * PrintingDialogs and become lines. A step that fails ends the run with its exit code, and files
 * written before it stay.
 */
#include "app/BatchRun.h"

#include "files/Catalogues.h"
#include "files/CommandLine.h"
#include "files/EpanetInp.h"
#include "files/Gradex.h"
#include "files/NetworkFile.h"
#include "files/TextFile.h"
#include "hydraulics/CalculationRun.h"
#include "hydraulics/Heads.h"
#include "hydraulics/RunState.h"
#include "model/CalculationPage.h"
#include "model/CellText.h"
#include "model/NumberText.h"
#include "reports/ResultsCsv.h"
#include "reports/ResultsText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <new>
#include <optional>

namespace telva {

namespace {

// Builds the complete line first and writes it by length in one call. "a\r\nb" goes out as "a\nb"
// plus the closing newline. The result of fwrite is not looked at here: a failure stays in the
// stream's error flag, which Flushed reads at the end of the run.
void Print(std::FILE* out, const std::string& line) {
  std::string text = line;
  // Two-line message texts carry CR LF.
  for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p))
    text.replace(p, 2, "\n");
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), out);
}

// Messages the window shows in boxes are printed as lines, error boxes on the error stream;
// every question is answered the way that keeps the data.
class PrintingDialogs : public Dialogs {
public:
  PrintingDialogs(std::FILE* out, std::FILE* err) : m_out(out), m_err(err) {}
  void Information(const std::string& text) override { Print(m_out, text); }
  void Error(const std::string& text) override { Print(m_err, text); }
  // The run does not wait for input, so the answer given is printed behind the question to keep
  // the output understandable on its own.
  bool AskYesNo(const std::string& text) override {
    Print(m_out, text + " [Nie]");
    return false;
  }
  Answer AskYesNoCancel(const std::string& text) override {
    Print(m_out, text + " [Anuluj]");
    return Answer::Cancel;
  }

private:
  // Borrowed streams: they are not closed here and must outlive this object.
  std::FILE* m_out;
  std::FILE* m_err;
};

// Prints what a list gained since `from`.
void PrintNewLines(std::FILE* out, const std::vector<std::string>& lines, std::size_t from) {
  // With `from` at 3 and five lines in the list, the lines at indices 3 and 4 are printed. A list
  // no longer than `from` prints nothing. The caller moves its own count on afterwards.
  for (std::size_t i = from; i < lines.size(); ++i) Print(out, lines[i]);
}

// Every name listed here needs its own branch in ParseBatchOptions, because the last branch there
// takes whatever is left as --save. --schematic-window is absent on purpose: it has four values
// and is recognised before this function is asked.
bool NeedsValue(const std::string& option) {
  return option == "--variant" || option == "--multiplier" || option == "--report" ||
         option == "--csv" || option == "--grx" || option == "--save" ||
         option == "--print-schematic" || option == "--distribution" || option == "--print-piezo" ||
         option == "--routes-per-page" || option == "--print-results" || option == "--print-data" ||
         option == "--print-pipes" || option == "--inp" || option == "--from-inp" ||
         option == "--from-grx" || option == "--save-pipes" || option == "--least-cost" ||
         option == "--min-pressure" || option == "--max-velocity" || option == "--seed" ||
         option == "--time-limit";
}

// "--schematic-window X1 Y1 X2 Y2" at args[i]: the plan window of the schematic printout, in
// either corner order, at least 6 units wide and high as a zoom window must be.
bool ParseSchematicWindow(const std::vector<std::string>& args, std::size_t& i, BatchOptions& o,
                          std::string& error) {
  // i + 4 is the index of the last number. With the option at index 2, the numbers stand at 3 to 6
  // and at least 7 arguments are needed.
  if (i + 4 >= args.size()) {
    error = "Opcja --schematic-window wymaga czterech liczb: X1 Y1 X2 Y2.";
    return false;
  }
  std::int32_t v[4] = {};
  for (int k = 0; k < 4; ++k) {
    const std::string& value = args[i + 1 + static_cast<std::size_t>(k)];
    if (!StrToInt(value, v[k])) {
      error = "Współrzędne okna schematu muszą być liczbami całkowitymi: " + value;
      return false;
    }
  }
  // Leaves `i` on the last number, so that the caller's loop increment moves on to the next
  // option.
  i += 4;
  NetworkExtent w;
  // Any two opposite corners will do: 10 40 4 20 gives X from 4 to 10 and Y from 20 to 40.
  w.XMin = std::min(v[0], v[2]);
  w.XMax = std::max(v[0], v[2]);
  w.YMin = std::min(v[1], v[3]);
  w.YMax = std::max(v[1], v[3]);
  if (w.XSpan() < 6 || w.YSpan() < 6) {
    error = "Okno schematu musi mieć co najmniej 6 jednostek szerokości i wysokości.";
    return false;
  }
  o.schematicWindow = w;
  return true;
}

// A stream the run wrote to: false when a write failed (then or at the final flush).
bool Flushed(std::FILE* stream, int& err) {
  errno = 0;
  if (std::fflush(stream) == 0 && std::ferror(stream) == 0) return true;
  err = errno;
  return false;
}

int RunBatchSteps(std::optional<Document>& doc, const std::vector<std::string>& args,
                  std::FILE* out, std::FILE* err, const SchematicPdfWriter& writeSchematic,
                  const PiezoPdfWriter& writePiezo, const ReportPdfWriter& writeReport);

// Refuses, before anything is read, an output that would replace one of the files read, and
// two outputs that would replace one file (under any of its names): false with a message
// naming both paths. Outputs into FIFOs and devices replace nothing.
bool CheckOutputPaths(const BatchOptions& o, std::string& error) {
  // Two paths are compared by `identity`, not by their text; `option` and `path` serve the
  // messages.
  struct Named {
    std::string option;
    std::string path;
    std::string identity;
  };
  std::vector<Named> inputs;
  // Files given without an option have no option name; the messages about inputs quote just the
  // path.
  for (const std::string& file : o.files) inputs.push_back({"", file, InputFileIdentity(file)});
  if (o.fromInp) inputs.push_back({"--from-inp", *o.fromInp, InputFileIdentity(*o.fromInp)});
  if (o.fromGrx) inputs.push_back({"--from-grx", *o.fromGrx, InputFileIdentity(*o.fromGrx)});
  if (o.leastCost) {
    inputs.push_back({"--least-cost", o.leastCost->prices, InputFileIdentity(o.leastCost->prices)});
  }
  // Each option that writes a file has to be in this table. One left out would pass both checks
  // below unseen.
  const std::pair<const char*, const std::optional<std::string>*> outputs[] = {
      {"--save", &o.save},
      {"--save-pipes", &o.savePipes},
      {"--report", &o.report},
      {"--csv", &o.csv},
      {"--grx", &o.grx},
      {"--inp", &o.inp},
      {"--print-schematic", &o.printSchematic},
      {"--print-piezo", &o.printPiezo},
      {"--print-results", &o.printResults},
      {"--print-data", &o.printData},
      {"--print-pipes", &o.printPipes},
  };
  std::vector<Named> written;
  for (const auto& [option, path] : outputs) {
    if (!path->has_value()) continue;
    const std::string identity = ReplacedFileIdentity(**path);
    // An empty identity means that writing to the path replaces no file, so it is neither compared
    // nor remembered, and several outputs may share such a path.
    if (identity.empty()) continue;
    for (const Named& input : inputs) {
      if (input.identity != identity) continue;
      error = "Plik " + Quoted(**path) + " opcji " + option + " jest plikiem wejściowym " +
              Quoted(input.path) +
              ": nie zostanie zastąpiony. Nic nie zostało obliczone ani zapisane.";
      return false;
    }
    for (const Named& earlier : written) {
      if (earlier.identity != identity) continue;
      error = "Opcje " + earlier.option + " i " + option +
              " wskazują ten sam plik: " + Quoted(earlier.path) + " i " + Quoted(**path) +
              ". Nic nie zostało obliczone ani zapisane.";
      return false;
    }
    // Added only after its own comparisons, so an output is not compared with itself. The second
    // output is checked against the first, the third against both, and so on through every pair.
    written.push_back({option, **path, identity});
  }
  return true;
}

// The whole run with the document in `doc`, which outlives it.
int RunBatchIn(std::optional<Document>& doc, const std::vector<std::string>& args, std::FILE* out,
               std::FILE* err, const SchematicPdfWriter& writeSchematic,
               const PiezoPdfWriter& writePiezo, const ReportPdfWriter& writeReport);

}  // namespace

// The limits, defaults and exit codes quoted here are plain text. A change to ParseBatchOptions,
// to ParseSchematicWindow or to the defaults of the options has to be repeated here by hand.
std::string BatchUsage() {
  return "Użycie: telva-calc [opcje] PLIK...\n"
         "Oblicza sieć wodociągową bez okna programu: czyta pliki (.tlv - dane sieci, .rur - "
         "katalog rur,\n"
         ".pmp - katalog pomp, w podanej kolejności), wykonuje wstępną analizę danych i "
         "obliczenia\n"
         "kolejnych wariantów, wypisuje raport analizy, komunikaty i wyniki obliczeń.\n"
         "\n"
         "Opcje:\n"
         "  --variant N          oblicz warianty 1..N (N = 1, 2 lub 3; domyślnie 1)\n"
         "  --multiplier M       mnożnik rozbiorów kolejnego wariantu (można podać do trzech "
         "razy;\n"
         "                       domyślnie mnożnik z pliku danych)\n"
         "  --multiply-segment-demands-only\n"
         "                       mnożyć tylko rozbiory odcinkowe (domyślnie odcinkowe i węzłowe)\n"
         "  --report PLIK        zapisz Tabelę Danych i Wyników jako plik tekstowy (Windows-1250)\n"
         "  --names, --legend, --losses, --pumps, --connections\n"
         "                       zawartość raportu: nazwy ulic, objaśnienia skrótów, dane oporów\n"
         "                       miejscowych, dane pomp, przyłącza\n"
         "  --csv PLIK           zapisz wyniki odcinków jako CSV (UTF-8)\n"
         "  --grx PLIK           zapisz ciśnienia dla programu GRADEX\n"
         "  --save PLIK          zapisz sieć w obecnej wersji pliku danych (przed obliczeniami)\n"
         "  --inp PLIK           zapisz obliczoną sieć jako plik EPANET (.inp)\n"
         "  --from-inp PLIK      wczytaj sieć z pliku EPANET (.inp) jako nowe dane (przed\n"
         "                       plikami PLIK...; wtedy pliki są nieobowiązkowe)\n"
         "  --from-grx PLIK      wczytaj sieć z pliku GRADEX (.grx) jako nowe dane, jak polecenie\n"
         "                       \"Nowe dane z GRADEX\", po plikach PLIK... (z pliku .tlv zostają\n"
         "                       źródła i ustawienia); wtedy pliki są nieobowiązkowe\n"
         "  --save-pipes PLIK    zapisz katalog rur (wczytany lub zbudowany z pliku .inp\n"
         "                       albo z pliku .grx)\n"
         "  --print-schematic PLIK\n"
         "                       zapisz wydruk schematu sieci jako plik PDF (A4, poziomo)\n"
         "  --distribution pressures|velocities|flows\n"
         "                       schemat w kolorach rozkładu ciśnień, prędkości lub strumieni\n"
         "                       (domyślnie schemat czarno-biały)\n"
         "  --describe-nodes, --describe-segments, --node-demands\n"
         "                       opisz węzły, opisz odcinki, nanieś rozbiory\n"
         "  --short-names        opisz tylko węzły o krótkich nazwach (do 3 znaków)\n"
         "  --schematic-window X1 Y1 X2 Y2\n"
         "                       wydrukuj tylko ten fragment schematu (współrzędne schematu,\n"
         "                       co najmniej 6 jednostek w każdym kierunku) w skali, jaką daje\n"
         "                       to okno, jak powiększenie w oknie programu\n"
         "  --print-piezo PLIK   zapisz wykresy linii ciśnień wszystkich tras ostatniego\n"
         "                       wariantu jako plik PDF (A4)\n"
         "  --routes-per-page N  liczba wykresów na stronie, od 1 do 10 (domyślnie 1)\n"
         "  --print-results PLIK wydruk Tabeli Danych i Wyników jako plik PDF (A4, pionowo),\n"
         "                       z zawartością wybraną opcjami --names ... --connections\n"
         "  --print-data PLIK    roboczy wydruk danych jako plik PDF (A4, pionowo): dane tak,\n"
         "                       jak je wczytano, przed analizą i obliczeniami\n"
         "  --print-pipes PLIK   wydruk Zestawienia Rur jako plik PDF (A4, pionowo)\n"
         "  --least-cost CENNIK  dobór ekonomiczny średnic przed obliczeniami: najtańsze rury\n"
         "                       katalogu z ceną w pliku CENNIK (.cen) dla odcinków o średnicy\n"
         "                       \"0\", przy których każdy węzeł z rozbiorem ma ciśnienie\n"
         "                       minimalne; wynik zapisany w tabeli i obliczony\n"
         "  --min-pressure P     ciśnienie minimalne ponad terenem [m H2O] (domyślnie 30)\n"
         "  --max-velocity V     prędkość największa w odcinkach [m/s] (domyślnie bez granicy)\n"
         "  --all-rows           dobieraj średnice wszystkich odcinków, nie tylko o średnicy "
         "\"0\"\n"
         "  --seed N             ziarno poszukiwania (domyślnie 1): to samo ziarno, ten sam wynik\n"
         "  --time-limit S       przerwij poszukiwanie po S sekundach z najlepszym doborem\n"
         "                       (--save zapisuje wtedy sieć z dobranymi średnicami)\n"
         "  --help               ten opis\n"
         "\n"
         "Komunikaty, które program pokazuje w oknach, są wypisywane jako wiersze; na pytania\n"
         "odpowiedź brzmi zawsze tak, by dane zostały zachowane (Nie / Anuluj). Raport analizy,\n"
         "komunikaty obliczeń i potwierdzenia zapisanych plików idą na standardowe wyjście,\n"
         "błędy na standardowe wyjście błędów.\n"
         "Kod wyjścia: 0 - obliczenia zakończone, 1 - analiza lub obliczenia przerwane albo\n"
         "żaden dobór średnic nie zapewnia ciśnienia minimalnego,\n"
         "2 - błędne opcje, brak pliku danych sieci, plik, którego nie można odczytać lub\n"
         "zapisać, nieudane wypisanie wyników albo brak pamięci.\n";
}

// Reads the arguments once from left to right, filling `o` on the way, and then checks the rules
// that span several options. On false, `o` holds whatever was read before the error and must not
// be used. A repeated option replaces its earlier value, except that multipliers and file names
// add up.
bool ParseBatchOptions(const std::vector<std::string>& args, BatchOptions& o, std::string& error) {
  // The search settings are held back until all arguments are read, so they may stand before
  // --least-cost: "--min-pressure 25 --least-cost a.cen" works like the reverse order.
  std::vector<std::pair<std::string, double>> leastCostSettings;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--schematic-window") {
      if (!ParseSchematicWindow(args, i, o, error)) return false;
    } else if (NeedsValue(a)) {
      if (i + 1 >= args.size()) {
        error = "Brak wartości opcji " + a + ".";
        return false;
      }
      // The next argument is taken as the value whatever it looks like: in "--report --csv", the
      // report's file name becomes "--csv".
      const std::string& value = args[++i];
      if (a == "--variant") {
        std::int32_t n = 0;
        if (!StrToInt(value, n) || n < 1 || n > kVariantCount) {
          error = "Numer wariantu musi być liczbą od 1 do 3: " + value;
          return false;
        }
        o.variants = n;
      } else if (a == "--multiplier") {
        double m = 0.0;
        if (!StrToReal(value, m)) {
          error = "Błąd w zapisie liczby: " + value;
          return false;
        }
        if (o.multipliers.size() == kVariantCount) {
          error = "Mnożnik rozbiorów można podać najwyżej trzy razy.";
          return false;
        }
        // The text is kept as typed, and `m` only proves that it is a number. RunBatchSteps prints
        // this text in the variant's heading and passes it to CalculateVariant.
        o.multipliers.push_back(value);
      } else if (a == "--report") {
        o.report = value;
      } else if (a == "--csv") {
        o.csv = value;
      } else if (a == "--grx") {
        o.grx = value;
      } else if (a == "--inp") {
        o.inp = value;
      } else if (a == "--from-inp") {
        o.fromInp = value;
      } else if (a == "--from-grx") {
        o.fromGrx = value;
      } else if (a == "--save-pipes") {
        o.savePipes = value;
      } else if (a == "--print-schematic") {
        o.printSchematic = value;
      } else if (a == "--print-piezo") {
        o.printPiezo = value;
      } else if (a == "--routes-per-page") {
        std::int32_t n = 0;
        if (!StrToInt(value, n) || n < 1 || n > 10) {
          error = "Liczba tras na stronie musi być liczbą od 1 do 10: " + value;
          return false;
        }
        o.routesPerPage = n;
      } else if (a == "--print-results") {
        o.printResults = value;
      } else if (a == "--print-data") {
        o.printData = value;
      } else if (a == "--print-pipes") {
        o.printPipes = value;
      } else if (a == "--least-cost") {
        // A second --least-cost replaces only the path of the price list.
        if (!o.leastCost) o.leastCost.emplace();
        o.leastCost->prices = value;
      } else if (a == "--min-pressure" || a == "--max-velocity" || a == "--time-limit") {
        double v = 0.0;
        // Infinity and NaN are refused along with negative numbers. Zero is accepted for the
        // pressure and the time limit but not for the velocity.
        if (!StrToReal(value, v) || !std::isfinite(v) || v < 0.0 ||
            (a == "--max-velocity" && v == 0.0)) {
          error = "Opcja " + a + " wymaga liczby nieujemnej" +
                  (a == "--max-velocity" ? std::string(" większej od zera") : std::string()) +
                  ": " + value;
          return false;
        }
        leastCostSettings.emplace_back(a, v);
      } else if (a == "--seed") {
        std::int32_t n = 0;
        if (!StrToInt(value, n) || n < 0) {
          error = "Ziarno musi być liczbą całkowitą nieujemną: " + value;
          return false;
        }
        // The seed travels in the list as a double. It is at most 2147483647 here, which a double
        // holds exactly, so the cast back to an integer below loses nothing.
        leastCostSettings.emplace_back(a, n);
      } else if (a == "--distribution") {
        if (value == "pressures") {
          o.distribution = DistributionKind::Pressures;
        } else if (value == "velocities") {
          o.distribution = DistributionKind::Velocities;
        } else if (value == "flows") {
          o.distribution = DistributionKind::Flows;
        } else {
          error = "Rozkład musi być jednym z: pressures, velocities, flows: " + value;
          return false;
        }
      } else {
        // --save is the one name of NeedsValue without a test of its own above.
        o.save = value;
      }
    } else if (a == "--multiply-segment-demands-only") {
      o.segmentDemandsOnly = true;
    } else if (a == "--names") {
      o.names = true;
    } else if (a == "--legend") {
      o.legend = true;
    } else if (a == "--losses") {
      o.losses = true;
    } else if (a == "--pumps") {
      o.pumps = true;
    } else if (a == "--connections") {
      o.connections = true;
    } else if (a == "--describe-nodes") {
      o.describeNodes = true;
    } else if (a == "--describe-segments") {
      o.describeSegments = true;
    } else if (a == "--node-demands") {
      o.nodeDemands = true;
    } else if (a == "--short-names") {
      o.shortNames = true;
    } else if (a == "--all-rows") {
      // The 1.0 only fills the pair and is not read later. Going through the list makes --all-rows
      // subject to the same --least-cost rule as the other settings.
      leastCostSettings.emplace_back(a, 1.0);
    } else if (a == "--help") {
      o.help = true;
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      error = "Nieznana opcja: " + a;
      return false;
    } else {
      // A lone "-" and an empty argument end up here as file names. Other arguments that begin
      // with a dash were refused above, so a file with such a name has to be given with a path,
      // for example "./-x.tlv".
      o.files.push_back(a);
    }
  }
  // The message names the first of the settings given, in the order of the arguments.
  if (!leastCostSettings.empty() && !o.leastCost) {
    error = "Opcja " + leastCostSettings.front().first + " działa tylko z opcją --least-cost.";
    return false;
  }
  // leastCost is known to be set from here on whenever the list has entries. They are applied in
  // the order given, so the last of a repeated setting wins.
  for (const auto& [option, value] : leastCostSettings) {
    if (option == "--min-pressure") o.leastCost->minPressure = value;
    if (option == "--max-velocity") o.leastCost->maxVelocity = value;
    if (option == "--time-limit") o.leastCost->timeLimit = value;
    if (option == "--seed") o.leastCost->seed = static_cast<std::uint64_t>(value);
    if (option == "--all-rows") o.leastCost->allRows = true;
  }
  if (o.fromInp && o.fromGrx) {
    error = "Opcji --from-inp i --from-grx nie można podać razem: obie wczytują nowe dane.";
    return false;
  }
  // With --help the run ends after printing the usage text, so neither missing files nor the print
  // options below matter then.
  if (!o.help && o.files.empty() && !o.fromInp && !o.fromGrx) {
    error = "Nie podano pliku danych.";
    return false;
  }
  // When both options lack --print-schematic, the message names --distribution.
  if (!o.help && !o.printSchematic && (o.distribution || o.schematicWindow)) {
    error = std::string("Opcja ") + (o.distribution ? "--distribution" : "--schematic-window") +
            " dotyczy wydruku schematu: podaj też --print-schematic PLIK.";
    return false;
  }
  return true;
}

// Parses the arguments separately from the run and throws the result away. Arguments with an
// error, or with --help, count as not printing; the error text is dropped because the run itself
// parses again and reports it.
bool BatchRunPrints(const std::vector<std::string>& args) {
  BatchOptions o;
  std::string error;
  if (!ParseBatchOptions(args, o, error) || o.help) return false;
  return o.printSchematic || o.printPiezo || o.printResults || o.printData || o.printPipes;
}

// For callers that carry on after the run: the document is destroyed on return.
int RunBatch(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
             const SchematicPdfWriter& writeSchematic, const PiezoPdfWriter& writePiezo,
             const ReportPdfWriter& writeReport) {
  std::optional<Document> doc;
  return RunBatchIn(doc, args, out, err, writeSchematic, writePiezo, writeReport);
}

void RunBatchToExit(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
                    const SchematicPdfWriter& writeSchematic, const PiezoPdfWriter& writePiezo,
                    const ReportPdfWriter& writeReport) {
  // The document's memory, tens of thousands of blocks, goes back with the process; the
  // streams are flushed and checked by the run.
  std::optional<Document> doc;
  // _Exit runs no destructors and no atexit handlers. Output waiting in streams other than `out`
  // and `err` cannot count on being written, so it has to be flushed before this point.
  std::_Exit(RunBatchIn(doc, args, out, err, writeSchematic, writePiezo, writeReport));
}

namespace {

int RunBatchIn(std::optional<Document>& doc, const std::vector<std::string>& args, std::FILE* out,
               std::FILE* err, const SchematicPdfWriter& writeSchematic,
               const PiezoPdfWriter& writePiezo, const ReportPdfWriter& writeReport) {
  int status = kExitBadInput;
  try {
    status = RunBatchSteps(doc, args, out, err, writeSchematic, writePiezo, writeReport);
  } catch (const std::bad_alloc&) {
    Print(err, "Za mało pamięci operacyjnej: obliczenia zostały przerwane.");
    status = kExitBadInput;
  }
  // A report cut short by a full disk or a closed output must not pass for a finished run.
  int failure = 0;
  // A failed flush overrides the status of the run, even one that had finished its calculations.
  if (!Flushed(out, failure)) {
    Print(err,
          "Nie można wypisać wyników na standardowe wyjście: " + SystemErrorReason(failure) + ".");
    // The outcome is ignored because the exit code is already decided; the call only pushes the
    // message out.
    Flushed(err, failure);
    return kExitBadInput;
  }
  // With the error stream itself failing there is nowhere left to report, so the exit code alone
  // tells it.
  if (!Flushed(err, failure)) return kExitBadInput;
  return status;
}

int RunBatchSteps(std::optional<Document>& document, const std::vector<std::string>& args,
                  std::FILE* out, std::FILE* err, const SchematicPdfWriter& writeSchematic,
                  const PiezoPdfWriter& writePiezo, const ReportPdfWriter& writeReport) {
  BatchOptions options;
  std::string error;
  if (!ParseBatchOptions(args, options, error)) {
    Print(err, error);
    Print(err, "Opis opcji: telva-calc --help");
    return kExitBadInput;
  }
  if (options.help) {
    std::fputs(BatchUsage().c_str(), out);
    return kExitFinished;
  }
  if (!CheckOutputPaths(options, error)) {
    Print(err, error);
    return kExitBadInput;
  }

  // The document is built inside the caller's optional, so it outlives this function. The
  // reference stays valid because the optional is not filled again during the run.
  Document& doc = document.emplace(NewDocument());
  PrintingDialogs dialogs(out, err);
  // The EPANET import comes before the listed files are opened, as BatchUsage promises, so those
  // files are read into a document that already holds the imported network.
  if (options.fromInp) {
    std::vector<std::string> report;
    const bool imported = ImportEpanetFile(doc, *options.fromInp, report);
    // The same report lines are notes after a successful import and error messages after a refused
    // one, hence the choice of stream.
    for (const std::string& line : report) Print(imported ? out : err, line);
    if (!imported) {
      if (!EpanetRefusalSaysAll(report)) Print(err, kEpanetImportFailed);
      return kExitBadInput;
    }
  }
  // The price list of a search is the file of --least-cost.
  const CommandLineOutcome opened = OpenCommandLineFiles(doc, options.files, dialogs, false);
  // Files of an unknown kind only earn a warning and the run goes on, whereas a single entry in
  // `failed` ends it.
  for (const std::string& ignored : opened.ignored)
    Print(err, "Pominięto plik nieznanego rodzaju: " + ignored);
  if (!opened.failed.empty()) return kExitBadInput;
  // Must stay after OpenCommandLineFiles: BatchUsage promises that sources and settings of a .tlv
  // file survive this import, so they have to be loaded by now.
  if (options.fromGrx &&
      !ImportGradexCommand(doc, *options.fromGrx, GradexMode::NewData, dialogs).success)
    return kExitBadInput;
  // Asking is enough to tell, because an import that failed has already returned.
  const bool imported = options.fromInp || options.fromGrx;
  // Two different refusals follow: no page means that none of the files was usable, and no caption
  // means that no network came with them. An import supplies the network itself and so passes
  // both.
  if (!opened.page.has_value() && !imported) {
    Print(err,
          "Żaden z podanych plików nie jest plikiem danych ani katalogiem (.tlv, .rur, .pmp).");
    return kExitBadInput;
  }
  if (!opened.caption.has_value() && !imported) {
    Print(err, "Nie podano pliku danych sieci (.tlv): nie ma czego obliczać.");
    return kExitBadInput;
  }
  // A least-cost run saves the network with its design.
  if (options.save && !options.leastCost && !WriteNetworkFile(doc, *options.save, dialogs))
    return kExitBadInput;
  // Written before the analysis and the calculation, so the catalogue is saved even when one of
  // them then stops the run.
  if (options.savePipes && !WritePipeCatalogue(doc, *options.savePipes, dialogs))
    return kExitBadInput;

  ResultsTextOptions reportOptions;
  reportOptions.names = options.names;
  reportOptions.legend = options.legend;
  reportOptions.localLosses = options.losses;
  reportOptions.pumps = options.pumps;
  reportOptions.connections = options.connections;
  reportOptions.date = CurrentLocalDate();
  // Each printout asked for, through the Qt half; false after its message.
  const auto printReport = [&](ReportPrintout kind, const std::string& path) {
    // An empty writer is complained about only when a printout is asked for, so runs without
    // printouts work without one.
    if (!writeReport) {
      Print(err, "Wydruki nie są dostępne w tej wersji programu.");
      return false;
    }
    // The data file name is left empty when none of the opened files supplied one.
    const ReportPrintRequest request{kind, path, reportOptions, opened.dataFile.value_or("")};
    if (!writeReport(doc, request, error)) {
      Print(err, error);
      return false;
    }
    Print(out, std::string(kind == ReportPrintout::Results ? "Wydruk Tabeli Danych i Wyników"
                           : kind == ReportPrintout::Data  ? "Roboczy wydruk danych"
                                                           : "Wydruk Zestawienia Rur") +
                   " został zapisany w pliku " + path);
    return true;
  };
  // The data printout shows the tables as read, before the analysis turns rows or the
  // calculation fills in diameters: it is written also when the calculation then stops.
  if (options.printData && !printReport(ReportPrintout::Data, *options.printData))
    return kExitBadInput;

  // Set ahead of the first analysis, so that the analysis and the calculations after it find the
  // same choice.
  doc.MultiplyNodeDemands = !options.segmentDemandsOnly;
  // Counts the lines of doc.analysisReport already printed. The list is printed after each step
  // that may extend it, and this count keeps older lines from appearing twice.
  std::size_t reported = 0;
  EnterCalculationPage(doc, dialogs);
  PrintNewLines(out, doc.analysisReport, reported);
  reported = doc.analysisReport.size();
  // Tested only after the new report lines are out, so the reasons for the failure are visible
  // before the run stops.
  if (doc.analysis.AnalysisFailed) {
    Print(err, "Wstępna analiza danych wykazała błędy: obliczenia nie zostały wykonane.");
    return kExitStopped;
  }

  if (options.leastCost) {
    const int found = RunLeastCostBatch(doc, *options.leastCost, out, err);
    // `found` becomes the exit code as it is, so the 0, 1 and 2 of RunLeastCostBatch have to keep
    // the meaning of kExitFinished, kExitStopped and kExitBadInput.
    if (found != kExitFinished) return found;
    // This is the save put off above: the design is already in the table, and the second analysis
    // and the calculation have not yet run.
    if (options.save && !WriteNetworkFile(doc, *options.save, dialogs)) return kExitBadInput;
    // The new diameters make the earlier analysis stale, so it is repeated before any variant is
    // calculated.
    EnterCalculationPage(doc, dialogs);
    PrintNewLines(out, doc.analysisReport, reported);
    reported = doc.analysisReport.size();
    if (doc.analysis.AnalysisFailed) return kExitStopped;
  }

  int status = kExitFinished;
  for (int variant = 1; variant <= options.variants; ++variant) {
    // A variant without a multiplier of its own uses what the settings hold at that moment. With
    // "--variant 3 --multiplier 1.2 --multiplier 1.5", variants 1 and 2 get 1.2 and 1.5, and
    // variant 3 finds no third entry and reads the settings, where 1.5 was stored last.
    std::string multiplierText = SettingText(doc.settings.DemandMultiplier);
    if (static_cast<std::size_t>(variant) <= options.multipliers.size()) {
      multiplierText = options.multipliers[static_cast<std::size_t>(variant - 1)];
      doc.settings.DemandMultiplier = CellReal(multiplierText, doc.settings.DemandMultiplier);
      // Takes no multiplier, so the new value has to be in doc.settings before this call. It can
      // add report lines and fail the analysis, which is why both are looked at again.
      ChangeDemandMultiplier(doc, dialogs);
      PrintNewLines(out, doc.analysisReport, reported);
      reported = doc.analysisReport.size();
      if (doc.analysis.AnalysisFailed) return kExitStopped;
    }
    Print(out, "Wariant " + IntText(variant) + " (mnożnik rozbiorów " + multiplierText + "):");
    CalculateVariant(doc, variant, multiplierText, dialogs);
    PrintNewLines(out, doc.analysisReport, reported);
    reported = doc.analysisReport.size();
    Print(out, doc.calc.Report1);
    // The window's pointer to its table means nothing here: the confirmations of the
    // outputs below say where the results went.
    if (!doc.calc.Report2.empty() && doc.calc.Report2 != kResultsInTableLabel)
      Print(out, doc.calc.Report2);
    // Printed from its first line for each variant, unlike the analysis report, which continues
    // from `reported`.
    PrintNewLines(out, doc.resultsReport, 0);
    if (!doc.calc.Unsettled.empty()) Print(err, doc.calc.Unsettled);
    // This flag decides whether the variant counts as calculated. Without results the remaining
    // variants are skipped, but the messages above have already been printed.
    if (!doc.flags.ResultsShown) {
      status = kExitStopped;
      break;
    }
  }
  // No result file is written after a stopped variant. What --save, --save-pipes and --print-data
  // asked for was written earlier and stays.
  if (status != kExitFinished) return status;
  // Looks at the document as the last variant left it. When the limits are not kept, the result
  // files below are not written either.
  if (options.leastCost && CheckLeastCostBatch(doc, *options.leastCost, out) != kExitFinished)
    return kExitStopped;

  if (options.report) {
    std::string writeError;
    if (!WriteResultsText(doc, reportOptions, *options.report, writeError)) {
      Print(err, writeError);
      return kExitBadInput;
    }
    Print(out, kResultsTextSaved + *options.report);
  }
  if (options.csv) {
    if (!WriteFileAtomically(*options.csv, SegmentResultsCsvText(doc), error)) {
      Print(err, error);
      return kExitBadInput;
    }
    Print(out, "Wyniki odcinków zostały zapisane w pliku " + *options.csv);
  }
  if (options.grx) {
    // The range has to cover both the heads and the ground. Heads from 140 to 180 over terrain
    // from 120 to 150 give 120 to 180.
    const double lowest = std::min(doc.calc.LowestHead, doc.analysis.TerrainMin);
    const double highest = std::max(doc.calc.HighestHead, doc.analysis.TerrainMax);
    if (!ExportGradex(doc, *options.grx, lowest, highest, dialogs)) return kExitBadInput;
  }
  if (options.inp) {
    std::vector<std::string> notes;
    const bool written = WriteEpanetInp(doc, *options.inp, notes, error);
    // The notes are printed whether or not the file was written, so they come before the error
    // message.
    for (const std::string& note : notes) Print(out, note);
    if (!written) {
      Print(err, error);
      return kExitBadInput;
    }
    Print(out, "Sieć w formacie EPANET została zapisana w pliku " + *options.inp);
  }
  if (options.printSchematic) {
    // Found out only here, after the calculation, whose printed results are therefore not lost.
    if (!writeSchematic) {
      Print(err, "Wydruk schematu sieci nie jest dostępny w tej wersji programu.");
      return kExitBadInput;
    }
    SchematicPrintRequest request;
    request.path = *options.printSchematic;
    request.distribution = options.distribution;
    request.describeNodes = options.describeNodes;
    request.describeSegments = options.describeSegments;
    request.nodeDemands = options.nodeDemands;
    request.shortNames = options.shortNames;
    // An unset window is passed on unset, which leaves the choice of the printed area to the
    // writer.
    request.window = options.schematicWindow;
    if (!writeSchematic(doc, request, error)) {
      Print(err, error);
      return kExitBadInput;
    }
    Print(out, "Wydruk schematu sieci został zapisany w pliku " + request.path);
  }
  if (options.printPiezo) {
    if (!writePiezo) {
      Print(err, "Wydruk wykresów linii ciśnień nie jest dostępny w tej wersji programu.");
      return kExitBadInput;
    }
    // The request is filled by position, the path first and then the charts per page, so it
    // depends on the order of the fields in PiezoPrintRequest.
    if (!writePiezo(doc, {*options.printPiezo, options.routesPerPage}, dialogs, error)) {
      Print(err, error);
      return kExitBadInput;
    }
    Print(out, "Wydruk wykresów linii ciśnień został zapisany w pliku " + *options.printPiezo);
  }
  if (options.printResults && !printReport(ReportPrintout::Results, *options.printResults))
    return kExitBadInput;
  if (options.printPipes && !printReport(ReportPrintout::PipeSummary, *options.printPipes))
    return kExitBadInput;
  // --save, --save-pipes and --print-data are left out of this test because they hold input data,
  // not results. A new kind of result file has to be added here, or the run would claim that
  // nothing was saved.
  if (!options.report && !options.csv && !options.grx && !options.inp && !options.printSchematic &&
      !options.printPiezo && !options.printResults && !options.printPipes)
    Print(out,
          "Wyniki nie zostały zapisane: nie podano pliku wyników (--report, --csv, --grx, "
          "--inp, --print-...).");
  return kExitFinished;
}

}  // namespace

}  // namespace telva
