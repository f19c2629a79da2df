/*
 * Collects the wishes for a group edit from the controls, passes them on as one request and lists
 * the segment numbers the edit reports as changed. The constructor builds the controls and the
 * connections, Request takes a snapshot of them, and ApplyClick hands that snapshot to
 * ApplyGroupEdit together with the document and the dialogs. The outcome then goes two ways: its
 * numbers to ShowChanges for the list, and the whole of it to the applied callback. No rule of
 * editing is decided here, so the texts travel exactly as typed.
 */
#include "ui/EdycjaGrupowa.h"

#include "ui/GridView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telva {
namespace {

// Sets both the width of the change list and the divisor that places its numbers, so the two
// cannot drift apart.
constexpr int kChangeColumns = 5;

QString Q(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// Qt::Tool keeps the window above its parent without blocking it. Only references to the document
// and the dialogs are stored, so both must outlive this window.
TEdycjaGrupy::TEdycjaGrupy(Document& doc, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_doc(doc), m_dialogs(dialogs) {
  setObjectName("EdycjaGrupy");
  setWindowTitle(Q("Edycja grupy odcinków"));

  auto* which = new QGroupBox(Q("Wskaż odcinki do edycji:"), this);
  // The two radio buttons share the group box as parent, which makes them exclude each other.
  // Numbers is checked at the start, so the edit does not cover all segments until the user asks
  // for that.
  m_all = new QRadioButton(Q("Wszystkie"), which);
  m_all->setObjectName("RBWszystkie");
  m_numbers = new QRadioButton(Q("Wpisz numery odcinków i/lub zakresy "), which);
  m_numbers->setObjectName("RBNumery");
  m_numbers->setChecked(true);
  m_selection = new QLineEdit(which);
  m_selection->setObjectName("EdZakres");
  auto* whichLayout = new QVBoxLayout(which);
  whichLayout->addWidget(m_all);
  whichLayout->addWidget(m_numbers);
  whichLayout->addWidget(m_selection);
  whichLayout->addWidget(new QLabel(Q("Wzór: 1, 3, 5-12, 182-530, 103, 68"), which));

  auto* what = new QGroupBox(Q("Zaznacz żądane zmiany:"), this);
  // The five changes are check boxes rather than radio buttons because one request may combine
  // several of them.
  m_remove = new QCheckBox(Q("Bezpowrotnie usunąć wyżej wymienione odcinki"), what);
  m_remove->setObjectName("CBUsun");
  m_withdraw = new QCheckBox(Q("Chwilowo usunąć / przywrócić"), what);
  m_withdraw->setObjectName("CBWycofaj");
  m_diameter = new QCheckBox(Q("Zmienić średnicę na Dn ="), what);
  m_diameter->setObjectName("CBDn");
  m_diameterText = new CommaLineEdit(what);
  m_diameterText->setObjectName("EdDn");
  m_diameterText->setToolTip(Q("Wpisać wymaganą średnicę nominalną lub zero."));
  m_roughness = new QCheckBox(Q("Zmienić chropowatość na ="), what);
  m_roughness->setObjectName("CBChro");
  m_roughnessText = new CommaLineEdit(what);
  m_roughnessText->setObjectName("EdChroGr");
  m_roughnessText->setToolTip(Q("Wpisać wymaganą chropowatość [mm]"));
  m_losses = new QCheckBox(Q("Zmienić zestaw oporów miejscowych"), what);
  m_losses->setObjectName("CBOpory");
  m_lossesFrom = new QLineEdit(what);
  m_lossesFrom->setObjectName("EdOpory");
  m_lossesFrom->setToolTip(Q("Wpisać numer odcinka z wymaganym zestawem oporów."));
  // Texts and check boxes take column 0, the edits column 2; column 1 is needed only by the label
  // of the last row. The first two boxes have no edit and span all three columns.
  auto* whatLayout = new QGridLayout(what);
  whatLayout->addWidget(m_remove, 0, 0, 1, 3);
  whatLayout->addWidget(m_withdraw, 1, 0, 1, 3);
  whatLayout->addWidget(m_diameter, 2, 0);
  whatLayout->addWidget(m_diameterText, 2, 2);
  whatLayout->addWidget(m_roughness, 3, 0);
  whatLayout->addWidget(m_roughnessText, 3, 2);
  whatLayout->addWidget(m_losses, 4, 0);
  whatLayout->addWidget(new QLabel(Q("na taki, jak w odcinku:"), what), 4, 1);
  whatLayout->addWidget(m_lossesFrom, 4, 2);

  auto* apply = new QPushButton(Q("Wprowadź zmiany"), this);
  apply->setObjectName("BuWprowadz");
  connect(apply, &QPushButton::clicked, this, &TEdycjaGrupy::ApplyClick);
  m_changes = new QTableWidget(0, kChangeColumns, this);
  m_changes->setObjectName("ListaZmian");
  // Both headers are only hidden, not removed: the stretch mode and the row height set below still
  // act through them.
  m_changes->horizontalHeader()->hide();
  m_changes->verticalHeader()->hide();
  m_changes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_changes->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // A list of numbers in five columns, not a table: no grid, rows one line high.
  m_changes->setShowGrid(false);
  m_changes->setSelectionMode(QAbstractItemView::NoSelection);
  m_changes->setFocusPolicy(Qt::NoFocus);
  m_changes->verticalHeader()->setDefaultSectionSize(m_changes->fontMetrics().height() + 4);
  auto* exit = new QPushButton(Q("Wyjście"), this);
  exit->setObjectName("BuWyjscie");
  // Leaving hides the window and keeps its object, so the typed texts and ticks are still there
  // when it is shown again. The change list stays too, until ClearChangeList is called.
  connect(exit, &QPushButton::clicked, this, &QWidget::hide);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(which);
  layout->addWidget(what);
  layout->addWidget(apply);
  layout->addWidget(new QLabel(Q("Numery odcinków, w których dokonano zmian:"), this));
  layout->addWidget(m_changes, 1);
  layout->addWidget(exit);
}

// Each edit's text is copied even when its check box is off; the flag beside it tells whether the
// change is wanted. Nothing is parsed or checked at this point.
GroupEditRequest TEdycjaGrupy::Request() const {
  return {.all = m_all->isChecked(),
          .selection = m_selection->text().toStdString(),
          .removeRows = m_remove->isChecked(),
          .toggleWithdrawn = m_withdraw->isChecked(),
          .changeDiameter = m_diameter->isChecked(),
          .diameter = m_diameterText->text().toStdString(),
          .changeRoughness = m_roughness->isChecked(),
          .roughness = m_roughnessText->text().toStdString(),
          .changeLocalLosses = m_losses->isChecked(),
          .lossesFrom = m_lossesFrom->text().toStdString()};
}

void TEdycjaGrupy::ClearChangeList() { ShowChanges({}); }

// The old list is emptied first, so numbers of an earlier run are not on show while the edit works
// or puts a question through the dialogs.
void TEdycjaGrupy::ApplyClick() {
  ClearChangeList();
  // The roughness text is fetched at the moment of the click, so it is the current one; without a
  // callback an empty text is passed.
  const GroupEditOutcome outcome =
      ApplyGroupEdit(m_doc, Request(), roughnessText ? roughnessText() : "", m_dialogs);
  ShowChanges(outcome.changed);
  // The callback is optional and comes last, when the change list is already filled.
  if (applied) applied(outcome);
}

// Replaces the whole list; an empty vector leaves a table without rows, which is how
// ClearChangeList works.
void TEdycjaGrupy::ShowChanges(const std::vector<std::string>& numbers) {
  const int count = static_cast<int>(numbers.size());
  m_changes->clearContents();
  // Rounds up so that a last, partly filled row gets its place: 7 numbers give (7 + 4) / 5 = 2
  // rows, 5 give 1, and none give 4 / 5 = 0.
  m_changes->setRowCount((count + kChangeColumns - 1) / kChangeColumns);
  // Row by row across the five columns.
  for (int i = 0; i < count; ++i) {
    // Index 6 lands in row 1, column 1. The table takes ownership of each item and deletes it on
    // the next clearContents.
    m_changes->setItem(
        i / kChangeColumns, i % kChangeColumns,
        new QTableWidgetItem(QString::fromStdString(numbers[static_cast<std::size_t>(i)])));
  }
}

}  // namespace telva
