// "Dobór ekonomiczny średnic": the least-cost design of the network from the prices of the
// pipe catalogue, searched on a thread of its own while the window stays responsive; the
// design is checked by an ordinary calculation of a copy of the network, then written into
// the network table, and the main window makes it one step of the history and calculates it.
#pragma once

#include "hydraulics/LeastCost.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace telva {

class Dialogs;
struct Document;

class TFDoborEkon : public QDialog {
  Q_OBJECT

public:
  TFDoborEkon(Document& doc, Dialogs& dialogs, QWidget* parent = nullptr);
  ~TFDoborEkon() override;

  // Shows how many catalogue pipes have a price, then the dialog.
  int exec() override;
  // Whether the last search wrote a design into the table.
  bool Applied() const { return m_applied; }
  bool Searching() const { return m_thread.joinable(); }

  // Called once a design was written into the table, with the report lines of the design
  // (its cost, the calculations made, the critical node and its margin).
  std::function<void(const std::vector<std::string>&)> designWritten;

  QLineEdit* MinPressureEdit() const { return m_minPressure; }
  QLineEdit* MaxVelocityEdit() const { return m_maxVelocity; }
  QCheckBox* AllRowsBox() const { return m_allRows; }
  QPushButton* SearchButton() const { return m_search; }
  QPushButton* StopButton() const { return m_stopButton; }
  QPlainTextEdit* Report() const { return m_report; }
  QLabel* BestLabel() const { return m_best; }
  QProgressBar* Bar() const { return m_bar; }

  void Search();
  void Stop();
  // While a search runs: stops it (the dialog closes after it ends); else closes the dialog.
  void reject() override;

private:
  void Finished(const LeastCostResult& result);
  void Join();

  Document& m_doc;
  Dialogs& m_dialogs;
  QLabel* m_prices = nullptr;
  QLineEdit* m_minPressure = nullptr;
  QLineEdit* m_maxVelocity = nullptr;
  QCheckBox* m_allRows = nullptr;
  QLineEdit* m_seed = nullptr;
  QProgressBar* m_bar = nullptr;
  QLabel* m_best = nullptr;
  QPlainTextEdit* m_report = nullptr;
  QPushButton* m_search = nullptr;
  QPushButton* m_stopButton = nullptr;
  QPushButton* m_close = nullptr;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::shared_ptr<const Document> m_snapshot;  // what the search reads
  LeastCostOptions m_options;
  bool m_applied = false;
};

}  // namespace telva
