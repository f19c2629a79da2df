/*
 * Runs the dialog that puts a pump from the catalogue into a segment, or takes it out, for one
 * calculation variant. Open binds the dialog to a table row, fills the list and blocks in exec()
 * until the window closes. The insert and remove handlers change the document and then call
 * Refresh, which asks PumpDialogState how things stand and carries the answer to the table cell,
 * the buttons and the status line. NextClicked runs the next variant's dialog on the same row
 * inside this one's event loop.
 */
#include "ui/UPomp.h"

#include "files/PumpCatalogue.h"
#include "ui/Placement.h"
#include "ui/pages/Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace telva {

namespace {

using pages::Q;

// The entries of kTexts are filled in by position, so a field added or moved here must be added or
// moved there too.
struct VariantTexts {
  const char* name;
  const char* title;
  const char* insert;
  const char* insertHint;
  const char* remove;
  const char* removeHint;
  const char* next;  // none for the last variant
  const char* nextHint;
};

constexpr std::array<VariantTexts, kVariantCount> kTexts = {{
    {"PompForm", "Pierwszy wariant obliczeń", "Wstaw pompę do odcinka",
     "Kopiuje wybraną pompę z katalogu pomp do odcinka", "Usuń pompę z odcinka",
     "Usuwa pompę z odcinka", "Do drugiego wariantu...", "Przejście do wprowadzania drugiej pompy"},
    {"PompForm2", "Drugi wariant obliczeń", "Wstaw drugą pompę", "Kopiuje wybraną pompę jako drugą",
     "Usuń drugą pompę", "Usuwa z odcinka drugą pompę", "Do trzeciego wariantu...",
     "Przejście do wprowadzania lub usuwania trzeciej pompy"},
    {"PompForm3", "Trzeci wariant obliczeń", "Wstaw trzecią pompę",
     "Kopiuje zaznaczoną pompę jako trzecią", "Usuń trzecią pompę", "Usuwa trzecią pompę", nullptr,
     nullptr},
}};

// The size the dialog is made with, and what a title bar takes beside its caption.
constexpr int kWidth = 560;
constexpr int kTitleBarRoom = 160;

// The spacing of a chained dialog from the one it was opened from.
constexpr QPoint kChainOffset{50, 2};

}  // namespace

TPompForm::TPompForm(Document& doc, Dialogs& dialogs, int variant, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_dialogs(dialogs), m_variant(variant) {
  // `variant` counts from 1 and must not exceed kVariantCount: variant 3 reads entry 2, whose null
  // `next` leaves the dialog without a button to a further one.
  const VariantTexts& texts = kTexts[static_cast<std::size_t>(variant - 1)];
  setObjectName(Q(texts.name));
  setModal(true);
  m_title = new QLabel(Q(texts.title), this);
  m_title->setObjectName("LaWariant");
  QFont big = m_title->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.2);
  m_title->setFont(big);
  m_pompBox = new QListWidget(this);
  m_pompBox->setObjectName("PompBox");
  m_pompBox->setToolTip(Q("Zawartość katalogu pomp"));
  m_insert = pages::Button(texts.insert, "BuWstaw", texts.insertHint, this);
  m_remove = pages::Button(texts.remove, "BuUsun", texts.removeHint, this);
  auto* back = pages::Button("Wróć", "BuWroc", nullptr, this);
  connect(m_insert, &QPushButton::clicked, this, &TPompForm::InsertClicked);
  connect(m_remove, &QPushButton::clicked, this, &TPompForm::RemoveClicked);
  connect(back, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(m_insert);
  buttons->addWidget(m_remove);
  if (texts.next != nullptr) {
    m_nextButton = pages::Button(texts.next, "BuDalej", texts.nextHint, this);
    connect(m_nextButton, &QPushButton::clicked, this, &TPompForm::NextClicked);
    buttons->addWidget(m_nextButton);
  }
  buttons->addStretch();
  buttons->addWidget(back);
  // This has to come after the last button is made, as findChildren sees only those that exist. It
  // keeps Enter in the pump list from inserting or removing a pump.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);

  m_statusBar = new QStatusBar(this);
  m_statusBar->setObjectName("StatusBar1");
  m_statusBar->setSizeGripEnabled(false);
  m_status = new QLabel(m_statusBar);
  m_status->setObjectName("StatusPanel");
  m_statusBar->addWidget(m_status, 1);

  auto* body = new QHBoxLayout;
  body->addWidget(m_pompBox, 1);
  body->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_title);
  layout->addLayout(body, 1);
  layout->addWidget(m_statusBar);
  resize(kWidth, 300);
}

QString TPompForm::Status() const { return m_status->text(); }

void TPompForm::Open(int row, const QString& caption) {
  // Set before Refresh and exec(), because Refresh and the button handlers all work on this row.
  m_row = row;
  setWindowTitle(caption);
  // The caption names the segment and its nodes: the window is as wide as it needs, with room
  // for the title bar's buttons, within the screen.
  const int needed = fontMetrics().horizontalAdvance(caption) + kTitleBarRoom;
  // A caption 300 wide needs 460, so the window keeps its 560; one 500 wide makes it 660, if the
  // screen has that much room.
  int width = std::max(kWidth, needed);
  if (const QScreen* screen = this->screen())
    width = std::min(width, screen->availableSize().width());
  resize(width, height());
  // Rebuilt at each opening so that list row i stands for m_doc.pumps[i]; InsertClicked relies on
  // this match.
  m_pompBox->clear();
  for (const PumpItem& item : m_doc.pumps) m_pompBox->addItem(Q(item.name));
  // Only the first variant is placed here. A chained dialog has already been moved by NextClicked,
  // and placing it again would undo that.
  if (m_variant == 1) PlaceWindow(this, nullptr);
  Refresh();
  exec();
}

void TPompForm::Refresh() {
  // With a RowCount of 5, rows 1 to 4 are accepted; for others the controls stay as they were.
  if (m_row < 1 || m_row >= m_doc.grid.RowCount()) return;
  const PumpDialogView view = PumpDialogState(m_doc, m_row, m_variant);
  // An unexpected state is only reported: the cell, the buttons and the status line keep what they
  // had.
  if (view.unexpected) {
    m_dialogs.Information(kUnexpectedPumpDialog);
    return;
  }
  // `cell` is optional; when it is empty the table text is left alone and no change is announced.
  if (view.cell) {
    m_doc.grid.SetText(m_row, Grid::Pump, *view.cell);
    if (tableChanged) tableChanged();
  }
  if (m_nextButton != nullptr) m_nextButton->setEnabled(view.nextEnabled);
  m_remove->setEnabled(view.removeEnabled);
  m_status->setText(Q(view.status));
}

void TPompForm::InsertClicked() {
  const QList<QListWidgetItem*> selected = m_pompBox->selectedItems();
  // No selection becomes -1, so the range check below handles it together with an index outside
  // the catalogue.
  const int index = selected.isEmpty() ? -1 : m_pompBox->row(selected.front());
  if (index < 0 || index >= m_doc.PumpCount()) {
    m_dialogs.Information(kNoCataloguePumpMarked);
    return;
  }
  // Taken by value, so the insertion works on a copy and not on the catalogue's own entry.
  const TPompa copy = m_doc.pumps[static_cast<std::size_t>(index)].pump;
  // The table is reported as changed only if the insertion succeeded, while Refresh runs either
  // way and may report a change of its own.
  if (InsertSegmentPump(m_doc, m_row, m_variant, copy) && tableChanged) tableChanged();
  Refresh();
}

void TPompForm::RemoveClicked() {
  if (RemoveSegmentPump(m_doc, m_row, m_variant) && tableChanged) tableChanged();
  Refresh();
}

void TPompForm::NextClicked() {
  if (m_next == nullptr) return;
  // The move must come before Open, which blocks until the dialog closes. From a window at (100,
  // 80) the next one opens at (150, 82).
  m_next->move(pos() + kChainOffset);
  m_next->Open(m_row, windowTitle());
  // The dialog just closed may have changed the pumps of this same row, so the buttons and status
  // here are worked out again.
  Refresh();
}

}  // namespace telva
