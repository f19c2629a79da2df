/*
 * Asks for a node name in a small borderless dialog. "Szukaj" passes the text through ParseName
 * into m_name and accepts; "Anuluj" rejects and leaves m_name untouched, so the result of the
 * dialog tells whether a new name was entered.
 */
#include "ui/SzukajWezel.h"

#include "model/CellText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace telva {

TFSzukajwezel::TFSzukajwezel(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_dialogs(dialogs) {
  setObjectName("FSzukajwezel");
  auto* bevel = new QFrame(this);
  bevel->setFrameShape(QFrame::Panel);
  bevel->setFrameShadow(QFrame::Raised);
  bevel->setLineWidth(2);  // the only edge of a borderless window
  m_edit = new QLineEdit(bevel);
  m_edit->setObjectName("EdSzukaj");
  auto* find = new QPushButton("Szukaj", bevel);
  find->setObjectName("BuSzukaj");
  // Makes Enter in the edit field start the search.
  find->setDefault(true);
  auto* cancel = new QPushButton("Anuluj", bevel);
  cancel->setObjectName("BuAnuluj");
  connect(find, &QPushButton::clicked, this, [this] {
    // m_name has to be filled before accept(), because a caller waiting for the dialog may read it
    // as soon as it returns.
    ParseName(m_edit->text().toStdString(), m_name, m_dialogs);
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(find);
  buttons->addWidget(cancel);
  auto* inner = new QVBoxLayout(bevel);
  inner->addWidget(m_edit);
  inner->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bevel);
}

}  // namespace telva
