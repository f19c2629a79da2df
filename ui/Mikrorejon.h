// "Obliczanie rozbiorów odcinkowych dla mikrorejonu": the total demand of a micro-region
// spread over the segments in proportion to their lengths. The total is kept while the
// program runs.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace telva {

class Dialogs;
struct Document;

class TFMikrorejon : public QDialog {
  Q_OBJECT

public:
  TFMikrorejon(Document& doc, Dialogs& dialogs, QWidget* parent = nullptr);

  // Shows the flow unit of the document beside the total, then the dialog.
  int exec() override;
  double Total() const { return m_total; }
  QLineEdit* TotalEdit() const { return m_edit; }

private:
  Document& m_doc;
  Dialogs& m_dialogs;
  QLineEdit* m_edit = nullptr;
  QLabel* m_unit = nullptr;
  double m_total = 0.0;  // [FlowUnit]
};

}  // namespace telva
