// Messages of a check made while a key is being handled (a cell or an edit checked at every
// keystroke). While the user types, the latest keystroke's messages are only held and shown
// beside the control (the control marked, the text in a notice): a message box would take the
// keys typed after it. The boxes come when the user leaves the control or presses Enter with
// the text still at fault, from the event loop: a message box runs an event loop of its own,
// and inside a widget's key handler that loop could close and delete the very widget whose
// handler is still running.
#pragma once

#include "model/Dialogs.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace telva {

class TypingDialogs : public Dialogs {
public:
  // `shown` shows the messages; it outlives this object.
  explicit TypingDialogs(Dialogs& shown) : m_shown(shown) {}

  // Held until the control is left (Flush).
  void Information(const std::string& text) override;
  void Error(const std::string& text) override;
  // A question needs its answer at once: the held messages go first, then it is asked.
  bool AskYesNo(const std::string& text) override;
  Answer AskYesNoCancel(const std::string& text) override;
  bool AskYesNoDefaultNo(const std::string& text) override;

  // A keystroke's check begins: what the check of the previous text said no longer holds.
  void BeginCheck();
  // The check is over: the control is marked while messages are held, and the latest one is
  // shown beside it (an empty text when there is none).
  void EndCheck();

  // Shows the held messages now, in the order they came.
  void Flush();
  // Shows them once the key or the event being handled is over.
  void FlushLater();
  // Drops the held messages (the text they were about is gone).
  void Discard();
  bool HasPending() const { return !m_pending.empty(); }

  // Shows a text beside the control being typed into; empty: nothing to show. Without it a
  // tooltip at the control shows the text.
  std::function<void(const std::string& text)> showBeside;

private:
  void Queue(bool error, const std::string& text);
  void Show(const std::string& text);

  Dialogs& m_shown;
  std::vector<std::pair<bool, std::string>> m_pending;
  // The control the held messages are about, marked while they are held.
  QPointer<QWidget> m_marked;
  bool m_scheduled = false;
  // Owns the scheduled showing: it is dropped when this object goes away.
  QObject m_context;
};

// One keystroke's check: begun when made, ended when it goes out of scope.
class TypingCheck {
public:
  explicit TypingCheck(TypingDialogs& typing) : m_typing(typing) { m_typing.BeginCheck(); }
  ~TypingCheck() { m_typing.EndCheck(); }
  TypingCheck(const TypingCheck&) = delete;
  TypingCheck& operator=(const TypingCheck&) = delete;

private:
  TypingDialogs& m_typing;
};

// Leaving `edit` (Enter or the focus going elsewhere) shows the held messages of its checks.
void ShowTypingMessagesOnLeave(QLineEdit* edit, TypingDialogs& typing);

// Passes messages on; while `recording`, the texts shown are remembered, and a text
// remembered is not shown again until Forget(). The validation of a table when it is left and
// again when the calculation page is turned to thus tells a cell's fault once.
class OnceDialogs : public Dialogs {
public:
  explicit OnceDialogs(Dialogs& shown) : m_shown(shown) {}

  void Information(const std::string& text) override;
  void Error(const std::string& text) override { m_shown.Error(text); }
  bool AskYesNo(const std::string& text) override { return m_shown.AskYesNo(text); }
  Answer AskYesNoCancel(const std::string& text) override { return m_shown.AskYesNoCancel(text); }

  void Forget() { m_told.clear(); }
  // A text told elsewhere, and that text alone forgotten again.
  void Remember(const std::string& text) { m_told.insert(text); }
  void Forget(const std::string& text) { m_told.erase(text); }
  bool recording = false;

private:
  Dialogs& m_shown;
  std::set<std::string> m_told;
};

// Marks a control whose text is at fault (a light red background), or clears the mark.
void MarkFaultyText(QWidget* control, bool faulty);

}  // namespace telva
