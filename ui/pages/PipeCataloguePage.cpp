/*
 * Shows the document's pipe catalogue as an editable table beside its row buttons and a note on
 * the columns. The view works through a GridModel over m_doc.rurGrid, so page and table commands
 * act on the same rows. The buttons, Enter and a drag by the margin run a command on the document
 * and hand its outcome to ApplyTableOutcome, which brings the view into line.
 */
#include "ui/pages/PipeCataloguePage.h"

#include "model/CellRules.h"
#include "model/TableCommands.h"
#include "ui/GridModel.h"
#include "ui/GridView.h"
#include "ui/pages/Controls.h"
#include "ui/pages/TableRows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace telva::pages {

PipeCataloguePage::PipeCataloguePage(Document& doc, Dialogs& dialogs, PageHost& host,
                                     QWidget* parent)
    : QWidget(parent), m_doc(doc), m_dialogs(dialogs), m_host(host) {
  m_model = new GridModel(m_doc, m_dialogs, TableKind::PipeCatalogue, m_doc.rurGrid, this);
  m_pipes = new TableView(m_model, HeadingLayout::Halves, this);
  m_pipes->setObjectName("RurGrid");
  m_pipes->horizontalHeader()->setFixedHeight(24);
  // Each column is sized by a sample text: a name of the greatest length allowed, two numbers, and
  // the price heading itself.
  m_pipes->FitColumns({QString(), QString(kMaxNameLength, QLatin1Char('N')),
                       QStringLiteral("9999.99"), QStringLiteral("9999.99"),
                       QStringLiteral("Cena [zł/m]")});
  m_pipes->setMinimumWidth(360);

  auto* atEnd = Button("Wstaw nowy wiersz na &koniec tabeli", "BuWstawRurK",
                       "Przygotowuje pusty wiersz do wypełnienia", this);
  auto* between = Button("Wstaw nowy wiersz &między wiersze  ", "BuWstawRurM",
                         "Przygotowuje pusty wiersz do wypełnienia", this);
  auto* remove = Button("Kasuj wskazany wiersz                      ", "BuKasujRur",
                        "Usuwa wiersz z tabeli", this);
  connect(atEnd, &QPushButton::clicked, this, &PipeCataloguePage::InsertRowAtEnd);
  connect(between, &QPushButton::clicked, this, &PipeCataloguePage::InsertRowBetween);
  connect(remove, &QPushButton::clicked, this, &PipeCataloguePage::DeleteRow);
  auto* note = new QPlainTextEdit(this);
  note->setObjectName("Memo1");
  note->setReadOnly(true);
  note->setPlainText(
      Q("Dn - średnica nominalna (nazwa o długości do 16 znaków)\n"
        "Dzew - średnica zewnętrzna\n"
        "gru - grubość ściany rury \n"
        "Cena - cena rury za metr (cennik rur, *.cen)"));
  note->setMaximumHeight(90);

  auto* side = new QVBoxLayout;
  side->addWidget(atEnd);
  side->addWidget(between);
  side->addWidget(remove);
  side->addSpacing(20);
  side->addWidget(new QLabel(Q("Lewy margines tabeli służy do przemieszczania wierszy"), this));
  side->addWidget(new QLabel(Q("metodą 'ciągnij i upuść'."), this));
  side->addSpacing(20);
  side->addWidget(note);
  side->addStretch();
  auto* layout = new QHBoxLayout(ScrolledContent(this));
  layout->addWidget(m_pipes);
  layout->addLayout(side);
  layout->addStretch();

  // Asked through a callback, so the view reads the flag as it is at that moment, not as it was
  // when the page was built.
  m_pipes->resultsShown = [this] { return m_doc.flags.ResultsShown; };
  connect(m_pipes, &TableView::EnterPressed, this, &PipeCataloguePage::InsertRowAtEnd);
  MoveRowsByMargin(m_pipes, m_doc,
                   [this](const CommandOutcome& outcome) { ApplyTableOutcome(m_pipes, outcome); });
  // The row left may already be gone, for example after a deletion, so LeavePipeCell runs only for
  // a row that still exists. Returning true means this rule never refuses a move.
  m_pipes->SetSelectRule([this](int fromRow, int, int toRow, int) {
    if (fromRow < m_doc.rurGrid.RowCount()) LeavePipeCell(m_doc, fromRow, toRow);
    m_model->RefreshTexts();
    return true;
  });
  connect(m_model, &GridModel::CellEdited, this, [this] { m_host.HideResults(); });
  // Row 0 holds the headings and column 0 is the margin, so the first cell for data is 1, 1.
  m_pipes->SetCurrentCell(1, 1);
}

// The view goes before the model it shows.
PipeCataloguePage::~PipeCataloguePage() { delete m_pipes; }

void PipeCataloguePage::Entered() { m_pipes->setFocus(); }

void PipeCataloguePage::InsertRowAtEnd() {
  // The telva:: prefix is needed: inside the class the plain name finds the page's own method,
  // which takes no arguments. The final true sends the new current cell through the selection
  // rules.
  ApplyTableOutcome(
      m_pipes,
      telva::InsertRowAtEnd(m_doc, TableKind::PipeCatalogue, m_host.DefaultRoughnessText()), true);
}

void PipeCataloguePage::InsertRowBetween() {
  ApplyTableOutcome(m_pipes,
                    telva::InsertRowBetween(m_doc, TableKind::PipeCatalogue, m_pipes->LastRow(),
                                            m_host.DefaultRoughnessText()));
}

void PipeCataloguePage::DeleteRow() {
  // The dialogs go along because, unlike the two insertions, this command can put a message to the
  // user.
  ApplyTableOutcome(m_pipes, telva::DeleteRow(m_doc, TableKind::PipeCatalogue, m_pipes->LastRow(),
                                              m_host.DefaultRoughnessText(), m_dialogs));
}

}  // namespace telva::pages
