// A Qt table model over one table of the document: model row r is grid row r + 1 (row 0 of
// the grid holds the headings, shown by the header), model column c is grid column c (the
// margin included). The model holds no texts of its own.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "model/Validation.h"
#include "ui/TypingDialogs.h"

#include <QAbstractTableModel>

#include <optional>
#include <string>
#include <string_view>

namespace telva {

// The text a diameter cell of the network table shows: a Vmax that was written out of view
// (after a run of padding blanks) is not shown.
std::string_view ShownDiameterText(std::string_view text);

class GridModel : public QAbstractTableModel {
  Q_OBJECT

public:
  // `kind` is the table whose editing rules apply; none for a grid without them (the pump
  // grid, whose texts are only stored).
  GridModel(Document& doc, Dialogs& dialogs, std::optional<TableKind> kind, TextGrid& grid,
            QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  TextGrid& Table() const { return m_grid; }
  std::optional<TableKind> Kind() const { return m_kind; }
  Document& Doc() const { return m_doc; }

  // A cell typed by the user (grid coordinates): stored as typed, checked by its column's
  // rule, the state flags of an edit set. Text typed into the result columns is only kept.
  // The check's messages are held (TypingDialogs) and the cell marked while its text is at
  // fault; the boxes come when the cell is left.
  void Edit(int row, int col, const std::string& text);
  TypingDialogs& TypingMessages() { return m_typing; }

  // After the library changed the table: the rows and columns shown follow the grid.
  void Refresh();
  // After texts changed but not the shape.
  void RefreshTexts();
  // After the column count may have changed (results shown or hidden).
  void SyncColumns();
  // Grid rows whose cells must be drawn again (the current-row highlight moved).
  void RefreshRows(int firstRow, int lastRow);

  // Result columns 15..20 of the network table: drawn highlighted, never selected.
  bool IsResultColumn(int col) const;
  // Column 0 is the margin of the current-row mark (every table but the pump grid).
  bool HasMargin() const { return m_kind.has_value(); }

signals:
  // A cell was typed: the window hides the results and updates what follows them.
  void CellEdited(int row, int col);

private:
  Document& m_doc;
  TypingDialogs m_typing;
  std::optional<TableKind> m_kind;
  TextGrid& m_grid;
  int m_rows = 0;
  int m_cols = 0;
  // The cell marked as holding a faulty text (grid coordinates), row 0 when none.
  int m_faultyRow = 0;
  int m_faultyCol = 0;

  void MarkFaultyCell(int row, int col);
};

}  // namespace telva
