/*
 * Runs the least-cost search behind a dialog and brings its result into the document. Search reads
 * the fields, analyses the live document and hands a constant copy of it to a worker thread, which
 * posts its progress and result back as queued calls, so widgets are touched on the dialog's
 * thread alone. Finished joins the thread, recalculates the design on a second copy and writes it
 * into the document only if the limits hold there. A joinable m_thread is the mark of a running
 * search, so it must be joined before another search or a close can go ahead.
 */
#include "ui/DoborEkon.h"

#include "files/PriceList.h"
#include "hydraulics/CalculationRun.h"
#include "model/CalculationPage.h"
#include "model/Dialogs.h"
#include "model/Document.h"
#include "model/NumberText.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace telva {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

std::string Fixed(double value) { return FormatFixed(value, 15, 2); }

}  // namespace

TFDoborEkon::TFDoborEkon(Document& doc, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_dialogs(dialogs) {
  setObjectName("DoborEkon");
  setWindowTitle(Q("Dobór ekonomiczny średnic"));
  m_prices = new QLabel(this);
  m_prices->setWordWrap(true);
  m_minPressure = new QLineEdit(QStringLiteral("30"), this);
  m_minPressure->setObjectName("EdCisnienieMin");
  m_maxVelocity = new QLineEdit(this);
  m_maxVelocity->setObjectName("EdPredkoscMax");
  m_maxVelocity->setToolTip(Q("Puste pole: bez granicy prędkości"));
  m_seed = new QLineEdit(QStringLiteral("1"), this);
  m_seed->setObjectName("EdZiarno");
  m_allRows =
      new QCheckBox(Q("Dobieraj średnice wszystkich odcinków (nie tylko o średnicy „0”)"), this);
  m_allRows->setObjectName("CBWszystkie");
  m_bar = new QProgressBar(this);
  m_bar->setObjectName("PasekPostepu");
  m_best = new QLabel(this);
  m_best->setObjectName("LaNajlepszy");
  m_report = new QPlainTextEdit(this);
  m_report->setReadOnly(true);
  m_report->setMinimumHeight(120);
  m_search = new QPushButton(Q("Szukaj"), this);
  m_search->setObjectName("BuSzukaj");
  m_stopButton = new QPushButton(Q("Przerwij"), this);
  m_stopButton->setObjectName("BuPrzerwij");
  // The two buttons change places in Search and Finished: stopping is possible only while a search
  // runs.
  m_stopButton->setEnabled(false);
  m_close = new QPushButton(Q("Zamknij"), this);

  auto* form = new QFormLayout;
  form->addRow(Q("Ciśnienie minimalne ponad terenem [m H2O]"), m_minPressure);
  form->addRow(Q("Prędkość największa [m/s]"), m_maxVelocity);
  form->addRow(Q("Ziarno poszukiwania"), m_seed);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_search);
  buttons->addWidget(m_stopButton);
  buttons->addStretch();
  buttons->addWidget(m_close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_prices);
  layout->addLayout(form);
  layout->addWidget(m_allRows);
  layout->addWidget(m_bar);
  layout->addWidget(m_best);
  layout->addWidget(m_report);
  layout->addLayout(buttons);
  resize(560, 420);

  connect(m_search, &QPushButton::clicked, this, &TFDoborEkon::Search);
  connect(m_stopButton, &QPushButton::clicked, this, &TFDoborEkon::Stop);
  // The button goes through the overridden reject, as Escape and the window's own close button do
  // in a QDialog, so none of them can close the dialog over a running search.
  connect(m_close, &QPushButton::clicked, this, &TFDoborEkon::reject);
}

// Destroying a joinable std::thread ends the program, and the worker still uses m_stop and this
// dialog as the target of its calls. The flag is set before the join so that the wait is not for
// the full search.
TFDoborEkon::~TFDoborEkon() {
  m_stop = true;
  Join();
}

// The dialog object is reused, so the traces of the last run are cleared and the prices counted
// afresh each time, since the catalogue may have changed in between. The limits and the seed typed
// earlier stay.
int TFDoborEkon::exec() {
  m_applied = false;
  const std::size_t priced = LeastCostCandidates(m_doc, TablePrices(m_doc)).size();
  m_prices->setText(
      priced == 0 ? Q("Brak cen w katalogu rur: wpisz je w kolumnie „Cena [zł/m]” strony "
                      "„Katalog rur” albo odczytaj cennik rur (menu „Plik”).")
                  : Q("Rury z ceną w katalogu rur: " + IntText(static_cast<long long>(priced)) +
                      " (kolumna „Cena [zł/m]” strony „Katalog rur”)."));
  m_search->setEnabled(priced > 0);
  m_best->clear();
  m_report->clear();
  m_bar->setValue(0);
  return QDialog::exec();
}

void TFDoborEkon::Search() {
  // Assigning to m_thread while it is joinable would end the program, so a second call during a
  // search does nothing.
  if (Searching()) return;
  LeastCostOptions options;
  double value = 0.0;
  // Zero is accepted here, unlike for the velocity below, where a limit of zero would rule out any
  // flow.
  if (!StrToReal(m_minPressure->text().trimmed().toStdString(), value) || value < 0.0) {
    m_dialogs.Information("Ciśnienie minimalne musi być liczbą nieujemną: " +
                          m_minPressure->text().toStdString());
    return;
  }
  options.minPressure = value;
  const std::string velocity = m_maxVelocity->text().trimmed().toStdString();
  // An empty field leaves maxVelocity at the default of LeastCostOptions; it is not an error.
  if (!velocity.empty()) {
    if (!StrToReal(velocity, value) || !(value > 0.0)) {
      m_dialogs.Information("Prędkość największa musi być liczbą większą od zera: " + velocity);
      return;
    }
    options.maxVelocity = value;
  }
  std::int32_t seed = 0;
  // The seed is read as a signed 32-bit number and refused when negative, so the widening to 64
  // bits below cannot turn -1 into a huge value.
  if (!StrToInt(m_seed->text().trimmed().toStdString(), seed) || seed < 0) {
    m_dialogs.Information("Ziarno musi być liczbą całkowitą nieujemną: " +
                          m_seed->text().toStdString());
    return;
  }
  options.seed = static_cast<std::uint64_t>(seed);
  options.allRows = m_allRows->isChecked();
  // The structure of the network as the calculation page builds it.
  EnterCalculationPage(m_doc, m_dialogs);
  // The analysis ran on the live document, so what its checks changed stays there even when the
  // search is given up at this point.
  if (m_doc.analysis.AnalysisFailed || m_doc.network.roots.empty()) {
    m_dialogs.Information("Wstępna analiza danych wykazała błędy: dobór nie został wykonany.");
    return;
  }
  m_options = options;
  // Copied after the analysis, so that the copy holds the structure just built. The worker keeps
  // its own reference to it and never reads m_doc.
  m_snapshot = std::make_shared<const Document>(m_doc);
  const std::vector<CandidatePipe> pipes =
      LeastCostCandidates(*m_snapshot, TablePrices(*m_snapshot));
  // Cleared before the thread starts; a flag left over from an earlier stop would otherwise reach
  // the new search.
  m_stop = false;
  m_bar->setRange(0, options.restarts);
  m_bar->setValue(0);
  m_best->setText(Q("Trwa dobór zachłanny..."));
  m_report->clear();
  m_search->setEnabled(false);
  m_stopButton->setEnabled(true);
  m_close->setEnabled(false);
  // Pipes and options are captured by value because this function returns while the thread runs.
  // Of the dialog's members the thread itself uses just the atomic m_stop.
  m_thread = std::thread([this, pipes, snapshot = m_snapshot, options] {
    // Called on the worker thread, so the widgets are updated in a queued call. The progress is
    // copied into it, since the reference may be gone by the time the call runs.
    const auto progress = [this](const LeastCostProgress& p) {
      QMetaObject::invokeMethod(
          this,
          [this, p] {
            m_bar->setValue(p.restart);
            m_best->setText(Q("Najlepszy koszt: " + Fixed(p.bestCost) +
                              " zł, obliczeń sieci: " + IntText(p.calculations)));
          },
          Qt::QueuedConnection);
    };
    // The result is posted last to the same receiver, and Qt delivers queued calls in order, so no
    // late progress text can overwrite what Finished shows.
    const LeastCostResult result = SearchLeastCost(*snapshot, pipes, options, progress, &m_stop);
    QMetaObject::invokeMethod(
        this, [this, result] { Finished(result); }, Qt::QueuedConnection);
  });
}

// Only raises the flag; the buttons change back in Finished, once the search has returned.
void TFDoborEkon::Stop() { m_stop = true; }

void TFDoborEkon::reject() {
  if (Searching()) {
    m_stop = true;
    return;  // the search ends with its best design; then the dialog may close
  }
  QDialog::reject();
}

void TFDoborEkon::Join() {
  if (m_thread.joinable()) m_thread.join();
}

// Runs on the dialog's thread as the worker's last posted call, so the join is short. It comes
// first because it makes Searching false, which Search and reject depend on.
void TFDoborEkon::Finished(const LeastCostResult& result) {
  Join();
  m_search->setEnabled(true);
  m_stopButton->setEnabled(false);
  m_close->setEnabled(true);
  std::string lines;
  const auto line = [&lines](const std::string& text) { lines += text + "\n"; };
  if (result.status != LeastCostStatus::Found) {
    line(result.message);
    if (result.status == LeastCostStatus::Infeasible) line("Średnice nie zostały zmienione.");
    m_best->setText(Q("Nie znaleziono doboru."));
    m_report->setPlainText(Q(lines));
    return;
  }
  line("Koszt rur dobieranych odcinków: " + Fixed(result.cost) + " zł (dobór zachłanny " +
       Fixed(result.greedyCost) + " zł).");
  line("Liczba obliczeń sieci: " + IntText(result.calculations) +
       ", wznowień: " + IntText(result.restarts) + ".");
  if (result.stopped) line("Poszukiwanie przerwano: to najlepszy dobór znaleziony do tej chwili.");
  // The design calculated the ordinary way, on a copy: the window's results stay as they are.
  Document check = *m_snapshot;
  // The design goes into the second copy first; m_doc is not touched until the check below has
  // passed.
  ApplyLeastCostDesign(check, result);
  SilentDialogs quiet;
  EnterCalculationPage(check, quiet);
  CalculateVariant(check, 1, SettingText(check.settings.DemandMultiplier), quiet);
  // Checked against the options saved when the search began, because the fields can be edited
  // while it runs.
  const LimitsCheck limits = CheckLimits(check, m_options);
  if (!check.flags.ResultsShown || !limits.kept) {
    line("Obliczenia doboru nie potwierdzają ciśnienia minimalnego" +
         (limits.node.empty() ? std::string() : " w węźle " + limits.node) +
         ": średnice nie zostały zmienione.");
    m_report->setPlainText(Q(lines));
    return;
  }
  ApplyLeastCostDesign(m_doc, result);
  m_applied = true;
  line("Węzeł krytyczny: " + limits.node + ", zapas ciśnienia " + Fixed(limits.margin) +
       " m H2O ponad " + Fixed(m_options.minPressure) + " m H2O.");
  // The lines so far go with the calculation of the design into the report of "Obliczenia".
  std::vector<std::string> design;
  // Each line ends with a newline, so cutting at the newlines loses nothing: "a\nb\n" gives "a"
  // and "b". The lines added after this loop appear in the dialog alone.
  for (std::size_t start = 0, end; (end = lines.find('\n', start)) != std::string::npos;
       start = end + 1) {
    design.push_back(lines.substr(start, end - start));
  }
  line(
      "Średnice zostały wpisane do Tabeli Opisu Sieci (Cofnij przywraca poprzednie) i obliczone; "
      "raport obliczeń jest na stronie „Obliczenia”.");
  for (std::size_t i = 0; i < result.rows.size(); ++i)
    line("Odcinek " + m_doc.grid.Text(result.rows[i], 1) + ": " + result.names[i]);
  m_best->setText(Q("Najlepszy koszt: " + Fixed(result.cost) + " zł"));
  m_report->setPlainText(Q(lines));
  // Called last, with the dialog still open and its report complete, because the listener goes on
  // to calculate the network. Without a listener the design simply stays in the table.
  if (designWritten) designWritten(design);
}

}  // namespace telva
