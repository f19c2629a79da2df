// The main window's steps on the generated grid of 44 701 segments, as the user takes them:
// the data file and its pipe catalogue opened and the table shown, the turn to "Obliczenia"
// (the analysis and its report), the calculation with its results written into the table, and
// the schematic in the colours of the results drawn. Offscreen; one window for every step.
#include "files/Catalogues.h"
#include "files/NetworkFile.h"
#include "ui/Edycja.h"
#include "ui/FileDialogs.h"
#include "ui/Uschemat.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bench/LargeNetworks.h"

namespace telva {
namespace {

// Every question answered yes; nothing shown.
class YesDialogs : public Dialogs {
public:
  void Information(const std::string&) override {}
  void Error(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return true; }
  Answer AskYesNoCancel(const std::string&) override { return Answer::Yes; }
};

// Every file dialog answers with the path set last.
class FixedFiles : public FileChooser {
public:
  std::optional<std::string> Open(const FileDialogRequest&) override { return path; }
  std::optional<std::string> Save(const FileDialogRequest&) override { return path; }
  std::string path;
};

class Window {
public:
  Window() {
    const bench::LargeNetworkCase& grid = bench::kLargeNetworks[9];
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "telva-window-bench";
    std::filesystem::create_directories(folder);
    m_data = (folder / (std::string(grid.name) + ".tlv")).string();
    m_catalogue = (folder / (std::string(grid.name) + ".rur")).string();
    Document doc = bench::LargeNetwork(grid);
    SilentDialogs silent;
    if (!WriteNetworkFile(doc, m_data, silent) || !WritePipeCatalogue(doc, m_catalogue, silent))
      std::abort();
    m_window = std::make_unique<TEd>(m_dialogs, m_files);
    m_window->show();
    QApplication::processEvents();
  }

  TEd& window() { return *m_window; }

  // The data file opened and its table shown.
  void Open() {
    m_window->Doc().flags = StateFlags{};
    m_files.path = m_data;
    m_window->OpenDataClick();
    m_window->TurnToPage(Page::NetworkTable);
    QApplication::processEvents();
  }
  void ReadCatalogue() {
    m_files.path = m_catalogue;
    m_window->ReadPipeCatalogueClick();
    QApplication::processEvents();
  }
  void TurnToCalculation() {
    m_window->TurnToPage(Page::Calculation);
    QApplication::processEvents();
  }
  void Calculate() {
    m_window->findChild<QPushButton*>("BuOblicz")->click();
    QApplication::processEvents();
  }
  // The second variant with the demands half as large again.
  void CalculateSecondVariant() {
    auto* multiplier = m_window->findChild<QLineEdit*>("Edmnoznik");
    multiplier->setText(QStringLiteral("1.5"));
    emit multiplier->textEdited(multiplier->text());
    m_window->findChild<QPushButton*>("BuKolejneObli2")->click();
    QApplication::processEvents();
  }
  // Opens the schematic of the results, lets it draw, closes it.
  void DrawSchematic() {
    QTimer::singleShot(0, [this] {
      QApplication::processEvents();
      m_window->Schematic()->findChild<QPushButton*>("BuWyjscie")->click();
    });
    m_window->findChild<QPushButton*>("BuRozklad")->click();
  }
  int Rows() { return m_window->Doc().counts.SegmentRowCount; }

private:
  YesDialogs m_dialogs;
  FixedFiles m_files;
  std::string m_data;
  std::string m_catalogue;
  std::unique_ptr<TEd> m_window;
};

// Made at the first benchmark, closed before the application.
std::unique_ptr<Window>& WindowHeld() {
  static std::unique_ptr<Window> window;
  return window;
}
Window& TheWindow() {
  if (!WindowHeld()) WindowHeld() = std::make_unique<Window>();
  return *WindowHeld();
}

void BM_WindowOpen(benchmark::State& state) {
  Window& w = TheWindow();
  for (auto _ : state) w.Open();
  state.counters["rows"] = w.Rows();
}
BENCHMARK(BM_WindowOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WindowReadCatalogue(benchmark::State& state) {
  Window& w = TheWindow();
  for (auto _ : state) {
    state.PauseTiming();
    w.Open();
    state.ResumeTiming();
    w.ReadCatalogue();
  }
}
BENCHMARK(BM_WindowReadCatalogue)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WindowTurnToCalculation(benchmark::State& state) {
  Window& w = TheWindow();
  for (auto _ : state) {
    state.PauseTiming();
    w.Open();
    w.ReadCatalogue();
    state.ResumeTiming();
    w.TurnToCalculation();
  }
}
BENCHMARK(BM_WindowTurnToCalculation)->Unit(benchmark::kMillisecond)->Iterations(5);

// The solver's passes included: see the batch stages for those alone.
void BM_WindowCalculate(benchmark::State& state) {
  Window& w = TheWindow();
  for (auto _ : state) {
    state.PauseTiming();
    w.Open();
    w.ReadCatalogue();
    w.TurnToCalculation();
    state.ResumeTiming();
    w.Calculate();
  }
  if (!w.window().Doc().flags.ResultsShown) state.SkipWithError("no results");
}
BENCHMARK(BM_WindowCalculate)->Unit(benchmark::kMillisecond)->Iterations(3);

// The results of the first variant in the table are replaced by those of the second.
void BM_WindowSecondVariant(benchmark::State& state) {
  Window& w = TheWindow();
  for (auto _ : state) {
    state.PauseTiming();
    w.Open();
    w.ReadCatalogue();
    w.TurnToCalculation();
    w.Calculate();
    state.ResumeTiming();
    w.CalculateSecondVariant();
  }
  if (w.window().Doc().CurrentVariant != 2 || !w.window().Doc().flags.ResultsShown)
    state.SkipWithError("no second variant");
}
BENCHMARK(BM_WindowSecondVariant)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WindowSchematic(benchmark::State& state) {
  Window& w = TheWindow();
  w.Open();
  w.ReadCatalogue();
  w.TurnToCalculation();
  w.Calculate();
  for (auto _ : state) w.DrawSchematic();
}
BENCHMARK(BM_WindowSchematic)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace telva

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  telva::WindowHeld().reset();
  benchmark::Shutdown();
  return 0;
}
