/*
 * Asks for one total demand and spreads it over the document's segments when the calculate button
 * is pressed. Each change of the text is parsed into m_total at once, so the button works from the
 * last stored number and never reads the field itself. Cancelling closes the dialog without
 * touching the document, but the typed total stays in the object for the next showing.
 */
#include "ui/Mikrorejon.h"

#include "model/CellText.h"
#include "model/Document.h"
#include "model/EditingTools.h"
#include "ui/GridView.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace telva {
namespace {

// By the rule told to the user here, lengths act as weights: a total of 15 over lengths 100, 50
// and 0 gives 10, 5 and 0.
constexpr const char* kNote =
    "OBJAŚNIENIE\n"
    "Mikrorejon to obszar, w którym zapotrzebowanie na wodę rozkłada się równomiernie wzdłuż "
    "wszystkich jego odcinków. Metoda wymaga znajomości całkowitego zapotrzebowania całej "
    "sieci i rozdziela je na wszystkie odcinki proporcjonalnie do ich długości.\n"
    "Najpierw należy wypełnić Tabelę Opisu Sieci, wpisując wszystkie rozbiory odcinkowe "
    "równe zero oraz tymczasowe długości, które wyrażają, jak mocno obciążony jest każdy "
    "odcinek: pełną długość geometryczną dla odcinka zasilającego odbiorców po obu stronach, "
    "połowę tej długości dla odbiorców po jednej stronie, długość skróconą dla odcinka "
    "biegnącego przez teren niezabudowany i 0 dla odcinków bez przyłączy.\n"
    "Następnie należy wpisać całkowite zapotrzebowanie i nacisnąć przycisk \"Oblicz rozbiory "
    "odcinkowe\", który wpisze rozbiory do kolumny \"Rozbiór odcinkowy\". Na koniec należy "
    "przywrócić rzeczywiste długości odcinków.";

}  // namespace

TFMikrorejon::TFMikrorejon(Document& doc, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_dialogs(dialogs) {
  setObjectName("FMikrorejon");
  setWindowTitle(QString::fromUtf8("Obliczanie rozbiorów odcinkowych dla mikrorejonu"));
  auto* label = new QLabel(QString::fromUtf8("Całkowite zapotrzebowanie mikrorejonu"), this);
  m_edit = new CommaLineEdit(this);
  m_edit->setObjectName("EdQ");
  // Set before the connection below, so this first text is not parsed; it agrees with the 0.0 that
  // m_total starts from.
  m_edit->setText("0");
  m_unit = new QLabel(this);
  m_unit->setObjectName("LaJednostka");
  // textChanged also fires for pasted or programmatic text, whose commas CommaLineEdit's key
  // handler never sees; hence the conversion here.
  connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
    ParseReal(CommaToPoint(text.toStdString()), m_total, m_dialogs);
  });
  auto* calculate = new QPushButton(QString::fromUtf8("Oblicz rozbiory odcinkowe"), this);
  calculate->setObjectName("BuOblicz");
  auto* cancel = new QPushButton("Anuluj", this);
  cancel->setObjectName("BuAnuluj");
  connect(calculate, &QPushButton::clicked, this, [this] {
    DistributeMicroRegionDemand(m_doc, m_total, m_dialogs);
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* note = new QPlainTextEdit(this);
  note->setObjectName("Memo1");
  note->setReadOnly(true);
  note->setPlainText(QString::fromUtf8(kNote));
  note->setMinimumSize(460, 220);
  auto* layout = new QGridLayout(this);
  layout->addWidget(label, 0, 0);
  layout->addWidget(m_edit, 0, 1);
  layout->addWidget(m_unit, 0, 2);
  layout->addWidget(calculate, 1, 0);
  layout->addWidget(cancel, 1, 1);
  layout->addWidget(note, 2, 0, 1, 3);
}

int TFMikrorejon::exec() {
  // Read at each showing, not in the constructor, because the document's flow unit may change
  // while this object lives on.
  m_unit->setText(QString::fromUtf8(FlowUnitOf(m_doc.settings.FlowUnit).heading));
  return QDialog::exec();
}

}  // namespace telva
