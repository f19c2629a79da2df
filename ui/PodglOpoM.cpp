/*
 * Shows the lines made from a segment's fittings in a small fixed-size modal window. Fill replaces
 * the text; PlaceAt stores the wanted top right corner, and Place turns it into a position once
 * the frame's width can be asked for.
 */
#include "ui/PodglOpoM.h"

#include "hydraulics/LocalLossEditing.h"

#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace telva {

TFpodglOpoM::TFpodglOpoM(QWidget* parent) : QDialog(parent) {
  setObjectName("FpodglOpoM");
  setWindowTitle(QString::fromUtf8("Podgląd oporów miejscowych"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(true);
  m_list = new QListWidget(this);
  m_list->setObjectName("ListBoxOpoM");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_list);
  setFixedSize(560, 260);
}

void TFpodglOpoM::Fill(const std::string& caption, TMOporList& list) {
  m_list->clear();
  setWindowTitle(QString::fromStdString(caption));
  for (const std::string& line : LocalLossPreviewLines(list))
    m_list->addItem(QString::fromStdString(line));
}

void TFpodglOpoM::PlaceAt(int right, int top) {
  m_right = right;
  m_top = top;
  if (isVisible()) Place();
}

void TFpodglOpoM::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The frame around the window is known only once the window system has shown it.
  Place();
  // A second pass from the event loop corrects the position if the frame's size arrives only after
  // the show event.
  QTimer::singleShot(0, this, &TFpodglOpoM::Place);
}

// The right edge is x + width - 1, so for m_right 1000 and a frame 568 wide x is 433.
void TFpodglOpoM::Place() { move(m_right - frameGeometry().width() + 1, m_top); }

}  // namespace telva
