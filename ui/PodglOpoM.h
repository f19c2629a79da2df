// TFpodglOpoM: the preview of the fittings declared on a segment, one line each, with their
// parameters and the coefficients of the last calculation. Stays on top; shown modally.
#pragma once

#include "model/Records.h"

#include <QDialog>

class QListWidget;

namespace telva {

class TFpodglOpoM : public QDialog {
  Q_OBJECT

public:
  explicit TFpodglOpoM(QWidget* parent = nullptr);

  // Fills the list from the row's list (the tees' patterns are normalised in it) and sets the
  // caption; the caller places and shows the window.
  void Fill(const std::string& caption, TMOporList& list);
  QListWidget* List() const { return m_list; }
  // Where the window is shown: its right edge at x `right`, its top at y `top` (screen).
  void PlaceAt(int right, int top);

protected:
  void showEvent(QShowEvent* event) override;

private:
  void Place();

  QListWidget* m_list = nullptr;
  int m_right = 0;
  int m_top = 0;
};

}  // namespace telva
