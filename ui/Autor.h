// "Kontakt z autorem programu": the program's name and version, the maker's contact lines,
// and the e-mail address and web page, opened by the system's programs when clicked.
#pragma once

#include <QDialog>

namespace telva {

class TFAutor : public QDialog {
  Q_OBJECT

public:
  explicit TFAutor(QWidget* parent = nullptr);
};

}  // namespace telva
