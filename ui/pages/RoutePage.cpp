#include "ui/pages/RoutePage.h"

#include "model/CellText.h"
#include "model/Route.h"
#include "model/TableCommands.h"
#include "model/Tables.h"
#include "ui/pages/Controls.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace telva::pages {

namespace {

// "Opis " + "mojej trasy" in double quotation marks + ". Szczegóły w przewodniku."
constexpr const char* kRouteHint = "Opis \"mojej trasy\". Szczegóły w przewodniku.";

}  // namespace

RoutePage::RoutePage(Document& doc, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_dialogs(dialogs) {
  m_lbMojaTrasa = new QListWidget(this);
  m_lbMojaTrasa->setObjectName("LBMojaTrasa");
  m_lbMojaTrasa->setToolTip(Q(kRouteHint));
  // Ten columns: the nodes run down each column, then on to the next.
  m_lbMojaTrasa->setFlow(QListView::TopToBottom);
  m_lbMojaTrasa->setWrapping(true);
  m_lbMojaTrasa->setResizeMode(QListView::Adjust);
  // A column holds a name of 16 characters; as many columns as the page has room for are
  // in view, the others a scroll away.
  const int column =
      m_lbMojaTrasa->fontMetrics().horizontalAdvance(QString(kMaxNameLength, QLatin1Char('N'))) +
      10;
  m_lbMojaTrasa->setGridSize(QSize(column, 20));
  m_lbMojaTrasa->setMinimumWidth(4 * column + 8);

  auto* arrow = new QToolButton(this);
  arrow->setObjectName("MojaTrasaArrow");
  arrow->setArrowType(Qt::UpArrow);
  arrow->setToolTip(Q("Dołącz węzeł do trasy"));
  auto* redPanel = new QFrame(this);
  redPanel->setObjectName("Panel2");
  redPanel->setStyleSheet("QFrame#Panel2 { background: #d01010; }");
  m_edTempWez = Edit("EdTempWez", "Tu wpisz nazwę węzła", redPanel, false);
  redPanel->setFixedWidth(220);
  auto* redLayout = new QHBoxLayout(redPanel);
  redLayout->addWidget(m_edTempWez);
  auto* removeLast = Button("Kasuj ostatni węzeł", "BuKasujOstatni", nullptr, this);
  auto* removeAll = Button("Kasuj całą trasę", "BuKasujTrase", nullptr, this);
  connect(arrow, &QToolButton::clicked, this, &RoutePage::AddNodeClick);
  connect(m_edTempWez, &QLineEdit::returnPressed, this, &RoutePage::AddNodeClick);
  // The name is checked while it is typed, as a node name of the network table is.
  connect(m_edTempWez, &QLineEdit::textEdited, this, [this](const QString& text) {
    const TypingCheck check(m_typing);
    std::string name;
    ParseName(S(text), name, m_typing);
  });
  ShowTypingMessagesOnLeave(m_edTempWez, m_typing);
  connect(removeLast, &QPushButton::clicked, this, &RoutePage::DeleteLastNodeClick);
  connect(removeAll, &QPushButton::clicked, this, &RoutePage::DeleteRouteClick);

  auto* controls = new QHBoxLayout;
  controls->addWidget(arrow);
  controls->addWidget(redPanel);
  controls->addWidget(removeLast);
  controls->addWidget(removeAll);
  controls->addStretch();
  auto* layout = new QVBoxLayout(ScrolledContent(this));
  layout->addWidget(m_lbMojaTrasa, 1);
  layout->addLayout(controls);
}

void RoutePage::Entered() { m_edTempWez->setFocus(); }

// Rebuilds the list from nothing, in route order; call it after any change of the route made
// elsewhere.
void RoutePage::Refresh() {
  m_lbMojaTrasa->clear();
  for (const RouteItem& item : m_doc.route) m_lbMojaTrasa->addItem(Q(item.node));
}

void RoutePage::AddNodeClick() {
  // A name at fault is told, not cut and added.
  if (m_typing.HasPending()) {
    m_typing.FlushLater();
    m_edTempWez->setFocus();
    return;
  }
  if (AddRouteNode(m_doc, S(m_edTempWez->text()), m_dialogs)) m_edTempWez->clear();
  // Each node added is a step, though the typing goes on in the edit.
  m_doc.history.Commit(m_doc);
  Refresh();
  m_edTempWez->setFocus();
}

// The list is rebuilt only if a node was really removed; the focus returns either way.
void RoutePage::DeleteLastNodeClick() {
  if (DeleteLastRouteNode(m_doc)) Refresh();
  m_edTempWez->setFocus();
}

void RoutePage::DeleteRouteClick() {
  if (DeleteRoute(m_doc)) Refresh();
  m_edTempWez->setFocus();
}

}  // namespace telva::pages
