// "Włączanie i wyłączanie trybu obliczania długości odcinka": whether the length of a segment
// is computed from the node coordinates when its L cell is entered.
#pragma once

#include <QDialog>

class QRadioButton;

namespace telva {

class TUstawTrybLiczL : public QDialog {
  Q_OBJECT

public:
  explicit TUstawTrybLiczL(QWidget* parent = nullptr);

  // True while lengths are computed from coordinates.
  bool LengthFromCoordinates() const { return m_on; }

private:
  QRadioButton* m_compute = nullptr;
  QRadioButton* m_dontCompute = nullptr;
  bool m_on = false;
};

}  // namespace telva
