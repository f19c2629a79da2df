// "Obliczenia": the preliminary analysis of the data, the calculation buttons of the three
// variants with the demand multiplier, and the calculation's report and results.
#pragma once

#include "model/CalculationPage.h"
#include "model/Dialogs.h"
#include "model/Document.h"
#include "model/PreliminaryAnalysis.h"
#include "ui/TypingDialogs.h"
#include "ui/pages/PageHost.h"

#include <QWidget>

#include <array>
#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace telva {
struct RunControls;
}

namespace telva::pages {

class CalculationPage : public QWidget {
  Q_OBJECT

public:
  // The checks of the settings typed on the page.
  TypingDialogs& TypingMessages() { return m_typing; }
  CalculationPage(Document& doc, Dialogs& dialogs, PageHost& host, QWidget* parent = nullptr);

  const NetworkExtent& Extent() const { return m_extent; }

  // The page was turned to: the data are analysed when they changed.
  void Entered();
  // The page was left: the analysis report goes.
  void Left();
  // After data were read: the data analysed as on entering the page.
  void Analyse();

  // The calculation buttons: variant 1, 2 or 3.
  void Calculate(int variant);
  // A design written into the table by a tool: analysed as on entering the page and
  // calculated as "Wykonaj obliczenia" does, with the tool's `lines` heading the report.
  void CalculateDesign(const std::vector<std::string>& lines);

  // The items chosen in CBkolorLi1..3 (-1: none), the colours of the pressure lines.
  std::array<int, 3> LineColourItems() const;

  // The multiplier edit shows `text`.
  void ShowMultiplier(const QString& text);
  // The counts of the analysis and its report shown again from the document.
  void RefreshAnalysis();
  // "Rozkłady", "Rzędne linii ciśnień", "Wydruk tabeli wyników..." disabled, results list
  // emptied and hidden, report labels emptied, result columns hidden.
  void ClearReport();
  // After an undo or redo: the report, the result buttons and the way of multiplying the
  // demands as the document holds them; the results held stay in the document while hidden.
  void ShowHeldResults();
  void ClearReportLabels();
  void DisableResultViews();
  void ClearResultsList();
  void ClearAnalysisList();

signals:
  // "Koniec pracy".
  void QuitClicked();

private:
  void MultiplierEdited(const QString& text);
  void MultiplierModeChosen(int id);
  void RefreshResultsReport();
  void ApplyAnalysisControls(const AnalysisControls& controls);
  void ApplyRunControls(const RunControls& controls);
  void ApplyExtent(const NetworkExtent& extent);

  Document& m_doc;
  Dialogs& m_dialogs;
  // Checks made while an edit is typed into report once the keystroke has been handled.
  TypingDialogs m_typing{m_dialogs};
  PageHost& m_host;
  NetworkExtent m_extent;

  QTableWidget* m_gridOsie = nullptr;
  QListWidget* m_listBoxAnalizaDanych = nullptr;
  QListWidget* m_listBoxWyni = nullptr;
  QPushButton* m_buSchemat = nullptr;
  QPushButton* m_buDrukDanych = nullptr;
  QLineEdit* m_edMnoznik = nullptr;
  QButtonGroup* m_coMulti = nullptr;
  std::array<QPushButton*, 3> m_buVariant{};
  std::array<QLabel*, 3> m_laMulti{};
  std::array<QComboBox*, 3> m_cbKolorLi{};
  QLabel* m_laRaport1 = nullptr;
  QLabel* m_laRaport2 = nullptr;
  QPushButton* m_buRozklad = nullptr;
  QPushButton* m_buLiCi = nullptr;
  QPushButton* m_buDruWyni = nullptr;
};

}  // namespace telva::pages
