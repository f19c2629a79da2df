// "Katalog rur": the pipe catalogue's table and its row buttons.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "ui/pages/PageHost.h"

#include <QWidget>

namespace telva {
class GridModel;
class TableView;
}  // namespace telva

namespace telva::pages {

class PipeCataloguePage : public QWidget {
  Q_OBJECT

public:
  PipeCataloguePage(Document& doc, Dialogs& dialogs, PageHost& host, QWidget* parent = nullptr);
  ~PipeCataloguePage() override;

  TableView* View() const { return m_pipes; }
  GridModel* Model() const { return m_model; }

  // The page was turned to.
  void Entered();

  // The row buttons; Enter in the table inserts at the end too.
  void InsertRowAtEnd();
  void InsertRowBetween();
  void DeleteRow();

private:
  Document& m_doc;
  Dialogs& m_dialogs;
  PageHost& m_host;
  GridModel* m_model = nullptr;
  TableView* m_pipes = nullptr;
};

}  // namespace telva::pages
