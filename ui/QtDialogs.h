// Dialogs shown as Qt message boxes: an information box with OK, an error box, and the
// Yes/No and Yes/No/Cancel questions with a question icon and an empty caption.
#pragma once

#include "model/Dialogs.h"

#include <QPointer>
#include <QWidget>

namespace telva {

class QtDialogs : public Dialogs {
public:
  // The boxes are centred on `parent` (the main window).
  explicit QtDialogs(QWidget* parent = nullptr) : m_parent(parent) {}

  void SetParent(QWidget* parent) { m_parent = parent; }

  void Information(const std::string& text) override;
  void Error(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  Answer AskYesNoCancel(const std::string& text) override;
  bool AskYesNoDefaultNo(const std::string& text) override;

private:
  bool Ask(const std::string& text, bool defaultNo);

  QPointer<QWidget> m_parent;
};

}  // namespace telva
