/*
 * Holds back messages raised while a key is handled and shows them as boxes later; questions empty
 * the queue and are asked at once. A check runs between BeginCheck, which clears m_pending, and
 * EndCheck, which marks the focused edit and shows the newest text beside it. Leaving the edit
 * calls FlushLater, whose timer runs Flush from the event loop. OnceDialogs is a separate filter
 * that drops information texts already told.
 */
#include "ui/TypingDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QToolTip>

namespace telva {

namespace {

constexpr const char* kFaultProperty = "telvaFaultyText";

}  // namespace

void MarkFaultyText(QWidget* control, bool faulty) {
  // An unset property reads as false, so clearing a control that was never marked does nothing,
  // and an unchanged state costs no palette change at each keystroke.
  if (control == nullptr || control->property(kFaultProperty).toBool() == faulty) return;
  control->setProperty(kFaultProperty, faulty);
  QPalette palette = control->palette();
  if (faulty) {
    palette.setColor(QPalette::Base, QColor(255, 205, 205));
  } else {
    palette.setColor(QPalette::Base, QApplication::palette(control).color(QPalette::Base));
  }
  control->setPalette(palette);
}

void ShowTypingMessagesOnLeave(QLineEdit* edit, TypingDialogs& typing) {
  // The lambda keeps a reference, so `typing` must live as long as `edit` can emit the signal.
  QObject::connect(edit, &QLineEdit::editingFinished, edit, [&typing] { typing.FlushLater(); });
}

void OnceDialogs::Information(const std::string& text) {
  if (m_told.contains(text)) return;
  // Remembered before the box opens, so the same text raised from the box's own event loop is
  // already suppressed.
  if (recording) m_told.insert(text);
  m_shown.Information(text);
}

void TypingDialogs::Information(const std::string& text) { Queue(false, text); }

void TypingDialogs::Error(const std::string& text) { Queue(true, text); }

bool TypingDialogs::AskYesNo(const std::string& text) {
  Flush();
  return m_shown.AskYesNo(text);
}

Answer TypingDialogs::AskYesNoCancel(const std::string& text) {
  Flush();
  return m_shown.AskYesNoCancel(text);
}

bool TypingDialogs::AskYesNoDefaultNo(const std::string& text) {
  Flush();
  return m_shown.AskYesNoDefaultNo(text);
}

void TypingDialogs::Queue(bool error, const std::string& text) {
  m_pending.emplace_back(error, text);
}

void TypingDialogs::BeginCheck() { m_pending.clear(); }

void TypingDialogs::EndCheck() {
  // The control typed into is the one with the keyboard.
  QWidget* control = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (m_marked != control) {
    MarkFaultyText(m_marked, false);
    m_marked = control;
  }
  MarkFaultyText(m_marked, HasPending());
  // With A and then B held, only B appears beside the edit; Flush later shows both boxes, A first.
  Show(HasPending() ? m_pending.back().second : std::string());
}

void TypingDialogs::Show(const std::string& text) {
  if (showBeside) {
    showBeside(text);
    return;
  }
  if (text.empty() || m_marked == nullptr) {
    QToolTip::hideText();
    return;
  }
  QToolTip::showText(m_marked->mapToGlobal(QPoint(0, m_marked->height())),
                     QString::fromStdString(text), m_marked);
}

void TypingDialogs::Discard() {
  m_pending.clear();
  MarkFaultyText(m_marked, false);
  Show(std::string());
}

void TypingDialogs::FlushLater() {
  // Enter and the loss of focus that follows can both report the end of editing; the flag makes
  // them one showing.
  if (m_scheduled || m_pending.empty()) return;
  m_scheduled = true;
  QTimer::singleShot(0, &m_context, [this] { Flush(); });
}

void TypingDialogs::Flush() {
  // Cleared before a box opens, because leaving another edit while the box is up must be able to
  // schedule a new showing.
  m_scheduled = false;
  if (m_pending.empty()) return;
  Show(std::string());
  // A message shown may lead to another check; it is held behind the ones taken here.
  std::vector<std::pair<bool, std::string>> pending;
  pending.swap(m_pending);
  for (const auto& [error, text] : pending) {
    if (error) {
      m_shown.Error(text);
    } else {
      m_shown.Information(text);
    }
  }
}

}  // namespace telva
