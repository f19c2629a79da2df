// "Strona tytułowa": the program's name and picture, "Przewodnik" and "Koniec pracy".
#pragma once

#include <QWidget>

namespace telva::pages {

class TitlePage : public QWidget {
  Q_OBJECT

public:
  explicit TitlePage(QWidget* parent = nullptr);

signals:
  // "Przewodnik" pressed down or released.
  void GuideToggled(bool down);
  // "Koniec pracy".
  void QuitClicked();
};

}  // namespace telva::pages
