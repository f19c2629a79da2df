/*
 * Offers two radio buttons in a group and keeps the choice in m_on, which changes at the click
 * itself; the OK button just closes the dialog.
 */
#include "ui/UstawTrybL.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace telva {

TUstawTrybLiczL::TUstawTrybLiczL(QWidget* parent) : QDialog(parent) {
  setObjectName("UstawTrybLiczL");
  setWindowTitle(QString::fromUtf8("Włączanie i wyłączanie trybu obliczania długości odcinka"));
  auto* box = new QGroupBox(this);
  box->setObjectName("RadioGroup1");
  m_compute = new QRadioButton(
      QString::fromUtf8("Obliczaj długość poszczególnego odcinka po kliknięciu w kolumnie "
                        "\"L[m]\"."),
      box);
  m_dontCompute = new QRadioButton(QString::fromUtf8("Nie obliczaj długości odcinków. "), box);
  // Matches the initial false of m_on. The two are set separately, because idClicked reports
  // clicks by the user and not setChecked.
  m_dontCompute->setChecked(true);
  auto* group = new QButtonGroup(this);
  group->addButton(m_compute, 0);
  group->addButton(m_dontCompute, 1);
  // The ids given above carry the meaning: 0 turns the computing on, 1 turns it off.
  connect(group, &QButtonGroup::idClicked, this, [this](int id) { m_on = id == 0; });
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->addWidget(m_compute);
  boxLayout->addWidget(m_dontCompute);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("BitBtn1");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
}

}  // namespace telva
