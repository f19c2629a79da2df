// The window TFormPiezo ("Wykresy piezometryczne"): the route list of the last calculation,
// the chart of the route shown, navigation through the routes and the selected ones, and the
// printout of the selected routes one to ten a page. Created once with the main window and
// shown modally by "Rzędne linii ciśnień".
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "reports/PiezoRoutes.h"
#include "reports/Primitives.h"

#include <QDialog>
#include <QPageLayout>
#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPrinter;
class QPushButton;
class QSpinBox;

namespace telva {

class TFormPiezo;

// The paint box: the chart of the current route, with its frame.
class ChartBox : public QWidget {
  Q_OBJECT

public:
  ChartBox(TFormPiezo& window, QWidget* parent);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  TFormPiezo& m_window;
};

class TFormPiezo : public QDialog {
  Q_OBJECT

public:
  // `openHelp` opens the help page of a context number; `lineColours` gives the items chosen
  // in CBkolorLi1..3 (-1: none).
  TFormPiezo(Document& doc, Dialogs& dialogs, std::function<void(int)> openHelp,
             std::function<std::array<int, 3>()> lineColours, QWidget* parent = nullptr);

  // Collects the routes, selects the first item and shows the window modally.
  int Open();

  // How the printer is chosen: the print dialog by default; tests set a PDF file instead.
  void SetPrinterChooser(std::function<bool(QPrinter&)> choose) { m_choosePrinter = choose; }

  const RouteList& Routes() const { return m_routes; }
  int CurrentRoute() const { return m_currentRoute; }
  QListWidget* RouteListBox() const { return m_list; }
  ChartBox* PaintBox() const { return m_box; }
  QSpinBox* ChartsPerPage() const { return m_perPage; }
  // The indices of the selected items, in list order.
  std::vector<std::size_t> SelectedRoutes() const;

  // Handlers, as the controls run them.
  void CollectRoutes();
  void NextRouteClick();
  void PreviousRouteClick();
  void NextSelectedClick();
  void PreviousSelectedClick();
  void SelectAllClick();
  void UnselectAllClick();
  void ListClick(int row);
  void PrintCharts();
  // The printout on a printer already chosen.
  bool PrintOn(QPrinter& printer);

  // The chart of the paint box's size, rebuilt when the route or the size changed. Messages
  // of the drawing are shown once the event that asked for it has been handled.
  const draw::DrawList& Drawing();
  // The route shown changed: draws again and repaints.
  void Redraw();

protected:
  void hideEvent(QHideEvent* event) override;

private:
  // Moves to the next (or previous) selected route, round the list.
  void StepSelected(bool forward);
  void BuildControls();
  void ShowSelectedCount();
  std::array<draw::Rgb, 3> Colours() const;

  Document& m_doc;
  Dialogs& m_dialogs;
  std::function<void(int)> m_openHelp;
  std::function<std::array<int, 3>()> m_lineColours;
  std::function<bool(QPrinter&)> m_choosePrinter;

  RouteList m_routes;
  int m_currentRoute = 0;
  draw::DrawList m_drawing;
  bool m_drawingValid = false;
  std::vector<std::string> m_pendingMessages;
  QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
  std::vector<std::string> m_shownMessages;  // the messages shown since the window opened

  QListWidget* m_list = nullptr;
  ChartBox* m_box = nullptr;
  QLabel* m_selectedCount = nullptr;
  QSpinBox* m_perPage = nullptr;
};

}  // namespace telva
