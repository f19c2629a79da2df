// "Moja trasa": the user's route through the network, node by node.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "ui/TypingDialogs.h"

#include <QWidget>

class QLineEdit;
class QListWidget;

namespace telva::pages {

class RoutePage : public QWidget {
  Q_OBJECT

public:
  // The check of the node name being typed.
  TypingDialogs& TypingMessages() { return m_typing; }
  RoutePage(Document& doc, Dialogs& dialogs, QWidget* parent = nullptr);

  void Entered();
  // The list shows the document's route.
  void Refresh();

private:
  void AddNodeClick();
  void DeleteLastNodeClick();
  void DeleteRouteClick();

  Document& m_doc;
  Dialogs& m_dialogs;
  TypingDialogs m_typing{m_dialogs};
  QListWidget* m_lbMojaTrasa = nullptr;
  QLineEdit* m_edTempWez = nullptr;
};

}  // namespace telva::pages
