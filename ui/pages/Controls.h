// Small helpers shared by the pages of the main window: text conversion and the buttons and
// line edits made the same way on every page.
#pragma once

#include "ui/GridView.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <QVBoxLayout>

#include <optional>
#include <string>

namespace telva::pages {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline QString Q(const char* text) { return QString::fromUtf8(text); }
inline std::string S(const QString& text) { return text.toStdString(); }

inline QPushButton* Button(const char* caption, const char* name, const char* hint,
                           QWidget* parent) {
  auto* button = new QPushButton(Q(caption), parent);
  button->setObjectName(Q(name));
  if (hint != nullptr) button->setToolTip(Q(hint));
  return button;
}

// A line edit; with `commaToPoint` a typed comma becomes the decimal point.
inline QLineEdit* Edit(const char* name, const char* hint, QWidget* parent, bool commaToPoint) {
  QLineEdit* edit = commaToPoint ? new CommaLineEdit(parent) : new QLineEdit(parent);
  edit->setObjectName(Q(name));
  if (hint != nullptr) edit->setToolTip(Q(hint));
  return edit;
}

// The widget a page lays its controls out in: inside a frameless scroll area filling the page,
// so that on a screen too small for the page it scrolls instead of cutting controls off.
inline QWidget* ScrolledContent(QWidget* page) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* area = new QScrollArea(page);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  auto* content = new QWidget(area);
  area->setWidget(content);
  outer->addWidget(area);
  return content;
}

inline void SetOptional(QWidget* widget, const std::optional<bool>& enabled) {
  if (enabled) widget->setEnabled(*enabled);
}

}  // namespace telva::pages
